#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmMenuExporta : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuExporta(QWidget* parent = nullptr);
};
