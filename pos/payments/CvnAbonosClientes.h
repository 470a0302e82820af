#pragma once
// Payments of a customer on his open charges ("Abonos del Cliente"): the
// pending receivables of the sale's customer in a grid, the payment typed
// on each, then the payment dialog for their sum.
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloRejillaBusqueda;

class TFrmAbonosClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbonosClientes(QWidget* owner = nullptr);

    void FormShow();
    // The customer's pending charges into DMVenta->DataGridAbonos.
    void CargaCuentasCliente();
    // Rests and the header's SubTotal from the payments typed.
    void RecalculaAbonos();
    // Commits the payment being edited; false when it was negative.
    bool AceptaAbono();
    void OrdenaBusqueda();
    // A payment on a row without a charge needs right 30.
    bool ValidaAbonosSinCargo();
    void PagarClick();
    void RestaPagarClick();

    QLabel *lblBuscar, *lblTotalAbonos, *lblTotalPorPagar;
    QLineEdit* edtBuscar;
    QTableView* GridAbonos;
    TModeloRejillaBusqueda* Modelo;   // titles in the search colours
    QPushButton *BtnPagar, *BtnRestaPagar, *BtnSalir;
    QAction *mnuPagar, *mnuRestaPagar;   // pop-up "Pagar" (F3), "RestaPagar" (F7)

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    int columnaBusqueda = 0;
    QString orden = QStringLiteral(" DESC");
    bool mostrado = false;
};

// Loads the tenders, shows "Abonos del Cliente" modally for the customer
// already in the sale header (it fills and reads DMVenta->DataGridAbonos), then
// resets the tenders. True on OK.
bool PideAbonosCliente();

// Shows the payment dialog for the payment in DMVenta and posts it: the
// till's (CobraOperacion), which puts it here when it is linked in. None:
// the payment goes back to the grid.
extern int (*gCobraAbonosCliente)(QWidget* owner);
