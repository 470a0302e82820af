#include "pos/customers/CvnUtilsVenta.h"

#include <cmath>

#include "core/util/CvnNoDisponible.h"

TServiciosUtilsVenta ServiciosUtilsVenta;
[[maybe_unused]] const bool kServiciosUtilsVenta = RegistraServicios<ServiciosUtilsVenta>();

namespace {
TServiciosUtilsVenta& S = ServiciosUtilsVenta;
}

bool ValidaAnticipoApartado(QString& mensaje, double importe)
{
    if (S.ValidaAnticipoApartado)
        return S.ValidaAnticipoApartado(mensaje, importe);
    return NoDisponible("ValidaAnticipoApartado", mensaje);
}

bool ValidaClienteVenta(QString& mensaje)
{
    if (S.ValidaClienteVenta)
        return S.ValidaClienteVenta(mensaje);
    return NoDisponible("ValidaClienteVenta", mensaje);
}

bool AsignaClienteRecuperado(int numeroCliente, const QString& sucursalCliente, QString& mensaje)
{
    if (S.AsignaClienteRecuperado)
        return S.AsignaClienteRecuperado(numeroCliente, sucursalCliente, mensaje);
    return NoDisponible("AsignaClienteRecuperado", mensaje);
}

bool AsignaVendedorRecuperado(const QString& codigoVendedor, QString& mensaje)
{
    if (S.AsignaVendedorRecuperado)
        return S.AsignaVendedorRecuperado(codigoVendedor, mensaje);
    return NoDisponible("AsignaVendedorRecuperado", mensaje);
}

bool ActualizaEstatusMostrador(int numeroOperacion, int folioCobro, QChar estatus,
                               const QDateTime& fechaHora, const QString& codigoMovimiento,
                               QString& mensaje)
{
    if (S.ActualizaEstatusMostrador)
        return S.ActualizaEstatusMostrador(numeroOperacion, folioCobro, estatus, fechaHora,
                                           codigoMovimiento, mensaje);
    return NoDisponible("ActualizaEstatusMostrador", mensaje);
}

bool CobraMostradoresRecuperados(int folio, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.CobraMostradoresRecuperados)
        return S.CobraMostradoresRecuperados(folio, mensaje, fechaHora);
    return NoDisponible("CobraMostradoresRecuperados", mensaje);
}

bool RegistraMostrador(int numeroOperacion, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraMostrador)
        return S.RegistraMostrador(numeroOperacion, mensaje, fechaHora);
    return NoDisponible("RegistraMostrador", mensaje);
}

bool RegistraMostradorDetalle(int numeroOperacion, QString& mensaje)
{
    if (S.RegistraMostradorDetalle)
        return S.RegistraMostradorDetalle(numeroOperacion, mensaje);
    return NoDisponible("RegistraMostradorDetalle", mensaje);
}

bool RegistraOrdenServicio(int folio, bool prorrateaAnticipo, int& numeroOrden, QString& mensaje,
                           const QDateTime& fechaHora, double anticipo)
{
    if (S.RegistraOrdenServicio)
        return S.RegistraOrdenServicio(folio, prorrateaAnticipo, numeroOrden, mensaje, fechaHora,
                                       anticipo);
    return NoDisponible("RegistraOrdenServicio", mensaje);
}

bool RegistraApartado(int folio, int& numeroApartado, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraApartado)
        return S.RegistraApartado(folio, numeroApartado, mensaje, fechaHora);
    return NoDisponible("RegistraApartado", mensaje);
}

bool RegistraCotizacion(const QString& serieFactura, int numerosReservar, int numeroFactura,
                        const QDateTime& fechaHora, const QDateTime& fechaHoraFactura,
                        int idMovimientoCobro, int& numeroCotizacion, QString& mensaje)
{
    if (S.RegistraCotizacion)
        return S.RegistraCotizacion(serieFactura, numerosReservar, numeroFactura, fechaHora,
                                    fechaHoraFactura, idMovimientoCobro, numeroCotizacion,
                                    mensaje);
    return NoDisponible("RegistraCotizacion", mensaje);
}

bool ActualizaCotizacion(int numeroCotizacion, int numeroFactura, int idMovimientoCobro,
                         const QString& serieFactura, const QDateTime& fechaHoraFactura,
                         QString& mensaje)
{
    if (S.ActualizaCotizacion)
        return S.ActualizaCotizacion(numeroCotizacion, numeroFactura, idMovimientoCobro,
                                     serieFactura, fechaHoraFactura, mensaje);
    return NoDisponible("ActualizaCotizacion", mensaje);
}

bool BorraCotizacion(int numeroCotizacion, QString& mensaje)
{
    if (S.BorraCotizacion)
        return S.BorraCotizacion(numeroCotizacion, mensaje);
    return NoDisponible("BorraCotizacion", mensaje);
}

bool ActualizaClienteVenta(int idMovimiento, int folio, QString& mensaje,
                           const QDateTime& fechaHora)
{
    if (S.ActualizaClienteVenta)
        return S.ActualizaClienteVenta(idMovimiento, folio, mensaje, fechaHora);
    return NoDisponible("ActualizaClienteVenta", mensaje);
}

void CalculaPuntosVenta(int& ganados, int& redimidos)
{
    if (S.CalculaPuntosVenta)
        return S.CalculaPuntosVenta(ganados, redimidos);
    NoDisponible("CalculaPuntosVenta");
}

void CalculaPuntosGanados(int& ganados)
{
    if (S.CalculaPuntosGanados)
        return S.CalculaPuntosGanados(ganados);
    NoDisponible("CalculaPuntosGanados");
}

void CalculaPuntosRedimidos(int& puntos)
{
    if (S.CalculaPuntosRedimidos)
        return S.CalculaPuntosRedimidos(puntos);
    NoDisponible("CalculaPuntosRedimidos");
}

void CalculaPuntos(QChar tipo, int& puntos, double factor, double importe)
{
    puntos = 0;
    if (importe <= 0 || factor <= 0)
        return;
    // std::nearbyint rounds halves to the even neighbour (default rounding mode).
    puntos = static_cast<int>(std::nearbyint(tipo == u'%' ? importe * factor : importe / factor));
}

bool RegistraCreditoCliente(int idMovimiento, int folio, QString& mensaje,
                            const QDateTime& vencimiento, const QDateTime& fechaHora,
                            double tipoCambio, double dolares, double importe,
                            const QString& saldoAfecta)
{
    if (S.RegistraCreditoCliente)
        return S.RegistraCreditoCliente(idMovimiento, folio, mensaje, vencimiento, fechaHora,
                                        tipoCambio, dolares, importe, saldoAfecta);
    return NoDisponible("RegistraCreditoCliente", mensaje);
}

bool RegistraAbonosCliente(int folio, QDateTime& fechaHoraMonedero, QString& mensaje,
                           const QDateTime& fechaHora)
{
    if (S.RegistraAbonosCliente)
        return S.RegistraAbonosCliente(folio, fechaHoraMonedero, mensaje, fechaHora);
    return NoDisponible("RegistraAbonosCliente", mensaje);
}

bool RegistraRegalosAdquiridos(int idMovimiento, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraRegalosAdquiridos)
        return S.RegistraRegalosAdquiridos(idMovimiento, mensaje, fechaHora);
    return NoDisponible("RegistraRegalosAdquiridos", mensaje);
}

bool RegistraMovimientoMonedero(int idMovimiento, const QString& tarjeta, QChar codigo,
                                const QString& autorizacion, const QString& idOpera,
                                const QString& referencia, double cargaInicial, double importe,
                                double saldo, QDateTime& fechaHora, QString& mensaje)
{
    if (S.RegistraMovimientoMonedero)
        return S.RegistraMovimientoMonedero(idMovimiento, tarjeta, codigo, autorizacion, idOpera,
                                            referencia, cargaInicial, importe, saldo, fechaHora,
                                            mensaje);
    return NoDisponible("RegistraMovimientoMonedero", mensaje);
}
