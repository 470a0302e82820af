#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmVentas : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmVentas(QWidget* parent = nullptr);
};
