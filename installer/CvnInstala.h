#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmInstala : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmInstala(QWidget* parent = nullptr);
};
