#pragma once
// Main window of the program; its menus and commands come with their units.
#include <QMainWindow>

class TfrmMenuCatalogos : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuCatalogos(QWidget* parent = nullptr);
};
