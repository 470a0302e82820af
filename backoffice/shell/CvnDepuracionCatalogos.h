#pragma once
// The page "Catálogos" of the purge window: filter lines, the candidate list
// of articles or customers in this window's own work set, and the purge of
// the rows marked "S". The window (TfrmDepuracion) inherits it and lends it
// its status bar and its close.
#include <QString>

class QWidget;

class TDepuracionCatalogos {
public:
    virtual ~TDepuracionCatalogos();

    // Builds the page's widgets inside `pagina`; `ventana` is the window.
    void CreaPaginaCatalogos(QWidget* ventana, QWidget* pagina);
    void PreparaFiltrosArticulos();
    void PreparaFiltrosClientes();
    // The window's close: false keeps it open (a list is shown and the user
    // answered No); CatalogosCierra closes the queries and empties the work set.
    bool CatalogosPuedeCerrar();
    void CatalogosCierra();

protected:
    // Supplied by the window.
    virtual void PanelEstado(int panel, const QString& texto) = 0;
    virtual void CierraVentana() = 0;
};
