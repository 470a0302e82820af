#pragma once
// The layaway search ("Búsqueda de Apartados de Artículos"): layaways of a
// date range and status with their articles and payments; F8 starts a new
// layaway through the customer prompt, selecting an open one loads it into
// the sale (articles, payments as paid advance, customer, salesperson,
// end-of-sale discount and bonus), F9 prints the listing.

#include "core/search/CvnBuscaDocumentosBase.h"

class QAction;

// True on OK: numero is the chosen layaway, or 0 for a new one (F8, which
// never passes on a number left in the search box); a non-numeric box gives
// false and 0.
bool BuscaApartado(int& numero);

class TFrmBuscaApartados : public TFrmBuscaDocumentosBase {
    Q_OBJECT
public:
    explicit TFrmBuscaApartados(QWidget* owner = nullptr);

    QTableView* GridArticulos = nullptr;
    QTableView* GridPagos = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnImprimir = nullptr;
    QAction* mnuNuevo = nullptr;
    QAction* mnuImprimir = nullptr;

    void FormShow() override;
    // F8: a new layaway for the customer the prompt gives.
    void Nuevo();
    // F9: the listing of the range (and of the number or customer typed).
    void Imprime();
    // Loads the open layaway that the dialog found into the sale.
    void CargaApartado(int numero);

    void accept() override;
    void reject() override;

protected:
    bool TeclaForma(QKeyEvent* k) override;
    void ListaVacia() override;

private:
    bool nuevo_ = false;
};
