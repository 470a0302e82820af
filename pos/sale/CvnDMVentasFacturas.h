#pragma once
// Replaceable bodies of the sale document's invoice links and
// customer-document views (declared on TDMVenta): a test puts its double
// here; empty, the module's own body runs.
#include <QChar>
#include <QString>
#include <functional>

#include "pos/sale/CvnDMVentas.h"

// Empty: the module's own. Reset with ServiciosDMVentasFacturas = {}.
struct TServiciosDMVentasFacturas {
    std::function<bool(TDMVenta&, const QString&, const QString&, QChar, int, int, double, double,
                       double, QString&)>
        RegistraFacturaMovimiento;
    std::function<bool(TDMVenta&, const QString&, int, int, double, double, double, QString&)>
        ActualizaImportesFactura;
    std::function<bool(TDMVenta&, QString&)> CancelaFacturasRecuperadas;
    std::function<void(TDMVenta&, const QString&, int, int)> AgregaFacturaRecuperada;
    std::function<void(TDMVenta&)> ObtieneMonederoDevolucion;
    std::function<bool(TDMVenta&, const QString&, const QString&)> AbreMostradorMaestro;
    std::function<bool(TDMVenta&, const QString&)> AbreMostradorDetalle;
    std::function<bool(TDMVenta&, const QString&, const QString&, int)> AbreOrdenesServicio;
    std::function<bool(TDMVenta&, const QString&, const QString&)> AbreApartadoMaestro;
    std::function<bool(TDMVenta&, const QString&)> AbreApartadoArticulos;
    std::function<bool(TDMVenta&, int)> AbreApartadoPagos;
};
extern TServiciosDMVentasFacturas ServiciosDMVentasFacturas;

// The guards of DataTerminaOrden (quantity and price limits, its Total and
// the header's TotalOrdenTerminada) and of DataDevolucionManual (the most
// that may be returned); the module gives them when it is created.
void PreparaGuardasDocumentos(TDMVenta& dm);

// The calculated texts and scroll links of the customer-document views
// (given once): a browser that opens a view with its own statement calls it first.
void PreparaVistasDocumentos(TDMVenta& dm);
