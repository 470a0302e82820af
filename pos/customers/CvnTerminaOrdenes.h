#pragma once
// The finishing of service orders ("Terminación de Orden de Servicio"):
// the lines of the order in DMVenta->DataOrdenes become DataTerminaOrden,
// where quantity and price can be changed under the set's guards, and on
// "&Aceptar" the main line of each order is priced by the minimum-charge
// rule (CvnCobroMinimo.h).
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

// For the order held in DMVenta->DataOrdenes: fills DataTerminaOrden with
// the order's rows (IdOrden, CodArticulo, CodAtributo1, CodAtributo2,
// Descripcion, Cantidad, Precio, PrecioPrevio, NumeroOrden, CobroMinimo,
// SumaATotal); rows with IdOrden above 1 become the kit components of the sale
// line. ordenElegida: the order was picked in the search dialog (one order,
// priced from all the lines); otherwise each order of the set is priced from
// its own lines. Sets gFormaSumarComponentesEnOrdenes from the operation that
// took the order ('N' when unknown or with a single line). True when confirmed.
bool PideTerminaOrdenes(bool ordenElegida);

class TfrmTerminaOrdenes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTerminaOrdenes(QWidget* owner = nullptr);

    QTableView* dbgOrdenes = nullptr;
    QLabel* lblSubTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnSalir = nullptr;
    bool OrdenUnica = true;

    // Fills the work set from DataOrdenes, each line through the set's guards.
    void FormShow();
    // Prices the main lines; true when every one ends above 0.
    bool AplicaCobroMinimo();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Leaves the grid by Tab (forwards) or Shift+Tab, the line taken first.
    void SaleDeRejilla(bool adelante);

private:
    void MuestraTotales();
};

// The notice of a minimum charge, shown without waiting (a window that
// stays until closed); object name "FrmAvisoCobroMinimo".
void MuestraAvisoSinEspera(const QString& texto);
