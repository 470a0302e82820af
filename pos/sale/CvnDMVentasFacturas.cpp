// Invoice links and customer-document views of the sale document; until
// they are built they answer through the replaceable bodies.
#include "pos/sale/CvnDMVentasFacturas.h"

#include "core/util/CvnNoDisponible.h"

TServiciosDMVentasFacturas ServiciosDMVentasFacturas;
[[maybe_unused]] const bool kServiciosDMVentasFacturas =
    RegistraServicios<ServiciosDMVentasFacturas>();

namespace {
TServiciosDMVentasFacturas& S = ServiciosDMVentasFacturas;
}

bool TDMVenta::RegistraFacturaMovimiento(const QString& sucursal, const QString& serie,
                                         QChar tipoMovim, int idMovimiento, int numeroDocumento,
                                         double total, double iva, double ieps, QString& error)
{
    if (S.RegistraFacturaMovimiento)
        return S.RegistraFacturaMovimiento(*this, sucursal, serie, tipoMovim, idMovimiento,
                                           numeroDocumento, total, iva, ieps, error);
    return NoDisponible("RegistraFacturaMovimiento", error);
}

bool TDMVenta::ActualizaImportesFactura(const QString& serie, int idMovimiento,
                                        int numeroDocumento, double total, double iva, double ieps,
                                        QString& error)
{
    if (S.ActualizaImportesFactura)
        return S.ActualizaImportesFactura(*this, serie, idMovimiento, numeroDocumento, total, iva,
                                          ieps, error);
    return NoDisponible("ActualizaImportesFactura", error);
}

bool TDMVenta::CancelaFacturasRecuperadas(QString& error)
{
    if (S.CancelaFacturasRecuperadas)
        return S.CancelaFacturasRecuperadas(*this, error);
    return NoDisponible("CancelaFacturasRecuperadas", error);
}

void TDMVenta::AgregaFacturaRecuperada(const QString& serie, int numeroInicial, int numeroFinal)
{
    if (S.AgregaFacturaRecuperada)
        return S.AgregaFacturaRecuperada(*this, serie, numeroInicial, numeroFinal);
    NoDisponible("AgregaFacturaRecuperada");
}

void TDMVenta::ObtieneMonederoDevolucion()
{
    if (S.ObtieneMonederoDevolucion)
        return S.ObtieneMonederoDevolucion(*this);
    NoDisponible("ObtieneMonederoDevolucion");
}

bool TDMVenta::AbreMostradorMaestro(const QString& numero, const QString& orden)
{
    if (S.AbreMostradorMaestro)
        return S.AbreMostradorMaestro(*this, numero, orden);
    return NoDisponible("AbreMostradorMaestro");
}

bool TDMVenta::AbreMostradorDetalle(const QString& numero)
{
    if (S.AbreMostradorDetalle)
        return S.AbreMostradorDetalle(*this, numero);
    return NoDisponible("AbreMostradorDetalle");
}

bool TDMVenta::AbreOrdenesServicio(const QString& numero, const QString& orden, int folioVenta)
{
    if (S.AbreOrdenesServicio)
        return S.AbreOrdenesServicio(*this, numero, orden, folioVenta);
    return NoDisponible("AbreOrdenesServicio");
}

bool TDMVenta::AbreApartadoMaestro(const QString& numero, const QString& orden)
{
    if (S.AbreApartadoMaestro)
        return S.AbreApartadoMaestro(*this, numero, orden);
    return NoDisponible("AbreApartadoMaestro");
}

bool TDMVenta::AbreApartadoArticulos(const QString& numero)
{
    if (S.AbreApartadoArticulos)
        return S.AbreApartadoArticulos(*this, numero);
    return NoDisponible("AbreApartadoArticulos");
}

bool TDMVenta::AbreApartadoPagos(int numero)
{
    if (S.AbreApartadoPagos)
        return S.AbreApartadoPagos(*this, numero);
    return NoDisponible("AbreApartadoPagos");
}
