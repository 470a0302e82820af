#pragma once
// Recovery of past sales into the sale document, for a reprint, an invoice
// of past tickets or a return ("Búsqueda de Ventas"). What is still
// returnable of a sale rests on movimientos_detalle.id_movim_cancela: a
// return line carries the id of the sale it returns, and quantities carry
// the stock sign (sold negative, returned positive).
#include <QDialog>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TModeloRejillaBusqueda;

namespace data {
class DataSet;
class DataSetModel;
class Query;
} // namespace data

class TFrmRecuperaVentas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRecuperaVentas(QWidget* owner = nullptr);
    ~TFrmRecuperaVentas() override;

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;              // upper case, at most 20
    QTableView* GridMaestro;           // the chosen movements
    QTableView* GridArticulos;         // lines of the current one and of its returns
    QTableView* GridPagos;             // its tenders
    QPushButton* btnConsulta;          // "F1 &Consulta"
    QPushButton* BtnAceptar;           // "F3 &Recupera todo"
    QPushButton* btnCapturaArticulos;  // "F5 &Captura Articulos"
    QPushButton* BtnDevolucionManual;  // "F8 &Devolución libre"
    // the pop-up entries, with the keys, enabled as their buttons
    QAction* mnuConsultaMovimientos = nullptr;  // F1 "Consulta Movimientos"
    QAction* mnuAceptar = nullptr;              // F3 "Recupera Todo"
    QAction* mnuCapturaArticulos = nullptr;     // F5 "Captura Artículos"
    QAction* MnuDevolucionManual = nullptr;     // F8 "Devolución Manual"
    QStatusBar* StatusBar1;
    // One record per chosen movement, with its own header values.
    std::unique_ptr<data::DataSet> DataMovsRecupera;
    std::unique_ptr<data::Query> QryCortes;

    // Enter in the search box: the movements of the typed text.
    void BuscaDatos();
    // F1: the past-sale search; a choice is searched at once.
    void mnuConsultaMovimientosClick();
    // F3: every chosen movement into the sale.
    void mnuAceptarClick();
    // F5: the manual return capture over the current chosen movement.
    void mnuCapturaArticulosClick();
    // F8: the free return (right 22).
    void MnuDevolucionManualClick();
    // F2 (+1) / Shift+F2 (-1).
    void CambiaColumnaBusqueda(int paso);
    void TituloClick(int columna);
    // Lines and tenders of the current chosen movement.
    void MuestraMovimiento();
    // The lines of the current chosen movement into the sale.
    void CargaRenglonesRecuperados();
    // The tenders of the first chosen movement into DataFormasPago.
    void TarjetasMonederoReimpresas(int id, const QString& sucursal);
    void CargaPagosRecuperados();

    void done(int resultado) override;

    // The search state of the unit (lives while the program runs).
    static int ColumnaBusqueda;
    static QString Direccion;
    static QString Clausula;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The message that stops the search at the current row of QryMovMaestro;
    // salta: the row is left out and the search goes on.
    QString RevisaMovimiento(bool& salta, bool& preguntado, bool primero);
    void AgregaMovimiento();
    void PintaTitulos();
    double descuentoFinVenta_ = 0;
    double bonificaFinVenta_ = 0;
    bool mostrado_ = false;
    bool global_ = false;
    bool forzado_ = false;
    TModeloRejillaBusqueda* modeloMaestro_ = nullptr;   // a close the grids' focus does not hold back
    QString pendiente_;   // the notice of a movement whose net amount is zero
};

// Shows the recovery dialog for the current operation. True when it was
// closed with OK (and a return's wallet check passed) or a free return was
// chosen.
bool RecuperaVentas();
