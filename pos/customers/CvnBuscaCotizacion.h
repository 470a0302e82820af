#pragma once
// The quotation search ("Búsqueda de Cotizaciones"): quotations of a date
// range, paid or not, with their lines; selecting one recovers it into the
// sale (lines, customer, salesperson, currency, end-of-sale discount and
// bonus), Del deletes one not yet charged (function 7), F8 starts a new one
// under a quotation operation.

#include "core/search/CvnBuscaDocumentosBase.h"

class QAction;
class QComboBox;
class QLabel;

// True on OK: numero is the chosen quotation, or 0 for a new one (F8, which
// never passes on a number left in the search box); a non-numeric box gives
// false and 0.
bool BuscaCotizacion(int& numero);

class TFrmBuscaCotizaciones : public TFrmBuscaDocumentosBase {
    Q_OBJECT
public:
    explicit TFrmBuscaCotizaciones(QWidget* owner = nullptr);

    QComboBox* cmbPagadas = nullptr;
    QLabel* lblEntregas = nullptr;
    QComboBox* cmbEntregas = nullptr;
    QTableView* GridDetalle = nullptr;
    QPushButton* btnEntregas = nullptr;
    QPushButton* btnNueva = nullptr;
    QAction* mnuEntregas = nullptr;
    QAction* mnuNueva = nullptr;
    bool Nueva = false;

    void FormShow() override;
    // " and ..." for the paid and delivery lists.
    QString CondicionListas() const;
    // F8: a new quotation (through the customer prompt when the type asks).
    void NuevaCotizacion();
    // F6: the gift deliveries of the current quotation.
    void Entregas();
    // Del: deletes the current quotation once asked and allowed.
    void EliminaCotizacion();
    // Recovers the quotation of the search box into the sale, or with
    // delRenglon the one the list's cursor stands on; false with the
    // message (empty: nothing to show).
    bool RecuperaCotizacion(QString& mensaje, bool delRenglon = false);
    // Lists the range again with the cursor on the quotation typed in the box.
    void RefrescaLista();

    void accept() override;
    void reject() override;

protected:
    bool TeclaForma(QKeyEvent* k) override;
    void ListaVacia() override;
    // a read code lists the range again, as Enter in the box
    void DespuesDeScanner() override { RefrescaLista(); }

private:
    void CargaLineas(int numero);
};
