#pragma once
// The counter-sale search ("Búsqueda de Ventas de Mostrador"): counter sales
// of a date range and status, their lines below, the receipt's bar code from
// the scanner, and the listing of the range (F8). In the reports program
// ("REPORTES") it only browses and prints.

#include "core/search/CvnBuscaDocumentosBase.h"

// True when OK was pressed on a valid number; DMVenta's DataMostradorMaestro
// and DataMostradorDetalle are then left open on that counter sale.
bool BuscaVentaMostrador(int& numero);

class TFrmBuscaMostrador : public TFrmBuscaDocumentosBase {
    Q_OBJECT
public:
    explicit TFrmBuscaMostrador(QWidget* owner = nullptr);

    QTableView* GridDetalle = nullptr;
    QPushButton* btnImprimir = nullptr;

    void FormShow() override;
    // The receipt code: "24" + number + check digit.
    QString NumeroDeScanner(const QString& recibido) const override;
    // The listing: the rows the cashier selected in the list, else the
    // whole range. The row the cursor stands on is selected by the list
    // itself and alone does not count.
    void Imprime();

    void accept() override;
    void reject() override;

protected:
    bool TeclaForma(QKeyEvent* k) override;
    void ListaVacia() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Ctrl or Shift of the last click or key on the list: a selection it
    // changed was made by the cashier.
    Qt::KeyboardModifiers modificadoresLista_;
    bool seleccionElegida_ = false;
};
