#pragma once
// The past-sale search ("Consulta de Movimientos") of this branch's sale
// movements over a date range: the list filters as the cashier types, shows
// the lines and tenders of the current movement, and hands back the chosen
// one. It reads and never writes.
#include <QString>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

class QAction;
class QDateEdit;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
class Query;
} // namespace data

// The search box (edtBuscar) is upper case, at most 20; BtnAceptar is
// "&Selecciona".
class TFrmBuscaVentas : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaVentas(QWidget* owner = nullptr);
    ~TFrmBuscaVentas() override;

    QDateEdit* DTPDesde;
    QDateEdit* DTPHasta;
    QPushButton* btnVerDetalles;   // "F6 &Ver detalles"
    QAction* mnuVerDetalle;        // pop-up "Ver Detalle" (F6)
    QTableView* GridMaestro;
    QTableView* GridArticulos;
    QTableView* GridPagos;
    std::unique_ptr<data::Query> QryMovMaestro, QryMovDetalle, QryCortes;

    // The header query of the date range, kind filter and search clause.
    void ConsultaMovimientos();
    // The search text changed: the clause of the search column, then the query.
    void FiltraTexto(const QString& texto);
    // Lines and tenders of the current movement (while details are on).
    void MuestraDetalles();
    // F6: details on or off.
    void VerDetalles();
    // A click on a title: sort by it and make it the search column.
    void TituloClick(int columna) override;
    // Wraps the search column and shows it (label, titles, current cell).
    void MarcaColumnaBusqueda() override;

    void done(int resultado) override;

    // The search clause and order of the header query.
    QString Clausula;

protected:
    void showEvent(QShowEvent* event) override;
    bool TeclaBuscar(QKeyEvent* k) override;
    bool EventoControl(QObject* objeto, QEvent* evento) override;

private:
    bool mostrado_ = false;
};

// True when a movement was chosen: its id, customer number and customer
// branch come back.
bool BuscaVentas(int& idMovimiento, int& numeroCliente, QString& sucursalCliente);
