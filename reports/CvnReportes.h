#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmMenuReportes : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuReportes(QWidget* parent = nullptr);
};
