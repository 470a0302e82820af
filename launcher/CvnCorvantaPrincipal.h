#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmCorvantaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmCorvantaPrincipal(QWidget* parent = nullptr);
};
