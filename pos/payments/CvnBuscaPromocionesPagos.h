#pragma once
// End-of-sale promotions by tender, applied to the sale document.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"), shown. Its body
// can be put into the replaceable hook below (a test puts its double there).
#include <QString>
#include <functional>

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

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaPromocionesPagos = {}.
struct TServiciosBuscaPromocionesPagos {
    std::function<void(QString&)> AplicaPromocionesPago;
};
extern TServiciosBuscaPromocionesPagos ServiciosBuscaPromocionesPagos;
