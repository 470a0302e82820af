#pragma once
// End-of-sale promotions by tender, applied to the sale document.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QString>
#include <functional>

// Evaluates and applies the end-of-sale promotions by tender to DMVenta:
// restricts the tenders through gFiltroFormaPago around CargaFormasPago, clears
// gPideAutorizacionDescuentos while it writes PtjeDescuentoMonedero,
// ImporteDescuentoMonedero and Descuento2 into the lines (and sets it again),
// fills DataVentasXCategoria, sets gCalculaTotales, gLeyendaPromocion and
// gFormaPagoPromocion, and recomputes with CalculaSubtotalVenta,
// CalculaTotalVenta and CalculaImpuestosVenta. Problems come back in mensaje.
bool AplicaPromocionesPago(QString& mensaje);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaPromocionesPagos = {}.
struct TServiciosBuscaPromocionesPagos {
    std::function<bool(QString&)> AplicaPromocionesPago;
};
extern TServiciosBuscaPromocionesPagos ServiciosBuscaPromocionesPagos;
