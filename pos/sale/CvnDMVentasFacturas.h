#pragma once
// Replaceable bodies of the sale document's invoice links and
// customer-document views (declared on TDMVenta). Until they are built each
// reports plainly that it is not available yet ("Función no disponible
// todavía: <routine>"): in its error text with a false result, or shown when
// it has none. A test puts its double here.
#include <QChar>
#include <QString>
#include <functional>

#include "pos/sale/CvnDMVentas.h"

// Empty: not available yet. Reset with ServiciosDMVentasFacturas = {}.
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
