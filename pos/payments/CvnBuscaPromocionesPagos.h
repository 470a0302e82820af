#pragma once
// End-of-sale promotions by tender, applied to the sale document.
#include <QString>

// Evaluates the end-of-sale promotions by tender of the sale in DMVenta and
// changes it in place: restricts the tenders through gFiltroFormaPago around
// CargaFormasPago, clears gPideAutorizacionDescuentos while it writes
// PtjeDescuentoMonedero, ImporteDescuentoMonedero and Descuento2 into the
// lines (and sets it again), fills DataVentasXCategoria, sets
// gCalculaTotales, gLeyendaPromocion and gFormaPagoPromocion, and recomputes
// with CalculaSubtotalVenta, CalculaTotalVenta and CalculaImpuestosVenta.
// formaPago enters with the tender to preselect (the payment dialog passes
// the operation type's bank tender, the sale window an empty text) and comes
// back with the tender a promotion chose. Messages are shown to the cashier.
void AplicaPromocionesPago(QString& formaPago);

// --- the promotions run and its browser --------------------------------------
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

namespace data {
class Query;
}
class QPushButton;
class QTableWidget;

// State of the sale kept between runs (the sale window clears them for a new
// sale): line discounts or rebates stand or a promotion was taken; a run
// changed the sale and the next one undoes it first; the customer of the
// sale's own wallet operation.
extern bool gVentaConDescuentos;
extern bool gPromocionesAplicadas;
extern int gClienteMonedero;
// A promotion discount or rebate stands on a line in this run.
extern bool gDescuentoPromocionRenglon;

// Selects into DMVenta->QryDescuentosFinVenta the promotion of one scope
// (empty scope: the whole sale); true when it was taken. Free articles of a
// taken promotion are added to the sale.
bool BuscaPromocionFinVenta(const QString& sucursal, const QString& grupo, const QString& cliente,
                            const QString& sucursalCliente, const QString& idCategoria,
                            const QString& codCategoria, const QString& articulo,
                            const QString& codPago, double cantidad, double importe);

// Adds the current sale line (or, with codPago, a tender) to
// DataVentasXCategoria.
void AcumulaVentaPromocion(const QString& idCategoria, const QString& codCategoria,
                           const QString& articulo, const QString& codPago);

// The promotions-by-tender browser: the caller sets and opens
// QryPromocionesPagos and shows it when it has rows; OK leaves the chosen
// promotion current. Columns: the query's plus the calculated ones
// (NombreCategoria, NombreArticulo, NombreArticuloGratis, FormaAplica).
// It has no search box; its grid is a table of texts of its own.
class TfrmBuscaPromocionesPagos : public TFrmBusquedaBase {
public:
    explicit TfrmBuscaPromocionesPagos(QWidget* owner = nullptr);
    ~TfrmBuscaPromocionesPagos() override;

    // Fills the grid from the open query (the calculated columns too).
    void Carga();
    // A value of the chosen (current) row: a query field or a calculated one.
    QString Valor(const QString& campo) const;

    std::unique_ptr<data::Query> QryPromocionesPagos;
    std::unique_ptr<data::Query> QryArticulos;
    QTableWidget* GridPromociones;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QHash<QString, QString>> calculados_;
};
