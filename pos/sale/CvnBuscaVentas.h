#pragma once
// The past-sale search ("Consulta de Movimientos") of this branch's sale
// movements over a date range: the list filters as the cashier types, shows
// the lines and tenders of the current movement, and hands back the chosen
// one. It reads and never writes.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TFrmBuscaVentas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaVentas(QWidget* owner = nullptr);
    ~TFrmBuscaVentas() override;

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;          // upper case, at most 20
    QDateEdit* DTPDesde;
    QDateEdit* DTPHasta;
    QPushButton* BtnAceptar;       // "&Selecciona"
    QPushButton* btnVerDetalles;   // "F6 &Ver detalles"
    QTableView* GridMaestro;
    QTableView* GridArticulos;
    QTableView* GridPagos;
    QStatusBar* StatusBar1;
    std::unique_ptr<data::Query> QryMovMaestro, QryMovDetalle, QryCortes;

    // The header query of the date range, kind filter and search clause.
    void ConsultaMovimientos();
    // The search text changed: the clause of the search column, then the query.
    void FiltraTexto(const QString& texto);
    // Lines and tenders of the current movement (while details are on).
    void MuestraDetalles();
    // F6: details on or off.
    void VerDetalles();
    // F2 (+1) / Shift+F2 (-1).
    void CambiaColumnaBusqueda(int paso);
    // A click on a title: sort by it and make it the search column.
    void TituloClick(int columna);

    void done(int resultado) override;

    // The search state of the unit (lives while the program runs).
    static int ColumnaBusqueda;
    static int UltimaColumna;
    static QString Direccion;
    static QString Clausula;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void PintaTitulos();
    data::DataSetModel* modeloMaestro_ = nullptr;
    bool mostrado_ = false;
};

// True when a movement was chosen: its id, customer number and customer
// branch come back.
bool BuscaVentas(int& idMovimiento, int& numeroCliente, QString& sucursalCliente);

// Replaceable bodies; empty: the dialog. Reset with ServiciosBuscaVentas = {}.
struct TServiciosBuscaVentas {
    std::function<bool(int&, int&, QString&)> BuscaVentas;
};
extern TServiciosBuscaVentas ServiciosBuscaVentas;
