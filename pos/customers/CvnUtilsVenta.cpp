#include "pos/customers/CvnUtilsVenta.h"

#include <cmath>

#include "core/util/CvnNoDisponible.h"
#include "pos/customers/CvnUtilsVentaInterno.h"

TServiciosUtilsVenta ServiciosUtilsVenta;
[[maybe_unused]] const bool kServiciosUtilsVenta = RegistraServicios<ServiciosUtilsVenta>();

namespace {
TServiciosUtilsVenta& S = ServiciosUtilsVenta;
namespace cuerpo = utilsventa::cuerpo;
}

bool ValidaAnticipoApartado(QString& mensaje, double importe)
{
    if (S.ValidaAnticipoApartado)
        return S.ValidaAnticipoApartado(mensaje, importe);
    return cuerpo::ValidaAnticipoApartado(mensaje, importe);
}

bool ValidaClienteVenta(QString& mensaje)
{
    if (S.ValidaClienteVenta)
        return S.ValidaClienteVenta(mensaje);
    return cuerpo::ValidaClienteVenta(mensaje);
}

bool AsignaClienteRecuperado(int numeroCliente, const QString& sucursalCliente, QString& mensaje)
{
    if (S.AsignaClienteRecuperado)
        return S.AsignaClienteRecuperado(numeroCliente, sucursalCliente, mensaje);
    return cuerpo::AsignaClienteRecuperado(numeroCliente, sucursalCliente, mensaje);
}

bool AsignaVendedorRecuperado(const QString& codigoVendedor, QString& mensaje)
{
    if (S.AsignaVendedorRecuperado)
        return S.AsignaVendedorRecuperado(codigoVendedor, mensaje);
    return cuerpo::AsignaVendedorRecuperado(codigoVendedor, mensaje);
}

bool ActualizaEstatusMostrador(int numeroOperacion, int folioCobro, QChar estatus,
                               const QDateTime& fechaHora, const QString& codigoMovimiento,
                               QString& mensaje)
{
    if (S.ActualizaEstatusMostrador)
        return S.ActualizaEstatusMostrador(numeroOperacion, folioCobro, estatus, fechaHora,
                                           codigoMovimiento, mensaje);
    return cuerpo::ActualizaEstatusMostrador(numeroOperacion, folioCobro, estatus, fechaHora,
                                           codigoMovimiento, mensaje);
}

bool CobraMostradoresRecuperados(int folio, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.CobraMostradoresRecuperados)
        return S.CobraMostradoresRecuperados(folio, mensaje, fechaHora);
    return cuerpo::CobraMostradoresRecuperados(folio, mensaje, fechaHora);
}

bool RegistraMostrador(int numeroOperacion, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraMostrador)
        return S.RegistraMostrador(numeroOperacion, mensaje, fechaHora);
    return cuerpo::RegistraMostrador(numeroOperacion, mensaje, fechaHora);
}

bool RegistraMostradorDetalle(int numeroOperacion, QString& mensaje)
{
    if (S.RegistraMostradorDetalle)
        return S.RegistraMostradorDetalle(numeroOperacion, mensaje);
    return cuerpo::RegistraMostradorDetalle(numeroOperacion, mensaje);
}

bool RegistraOrdenServicio(int folio, bool prorrateaAnticipo, int& numeroOrden, QString& mensaje,
                           const QDateTime& fechaHora, double anticipo)
{
    if (S.RegistraOrdenServicio)
        return S.RegistraOrdenServicio(folio, prorrateaAnticipo, numeroOrden, mensaje, fechaHora,
                                       anticipo);
    return cuerpo::RegistraOrdenServicio(folio, prorrateaAnticipo, numeroOrden, mensaje, fechaHora,
                                       anticipo);
}

bool RegistraApartado(int folio, int& numeroApartado, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraApartado)
        return S.RegistraApartado(folio, numeroApartado, mensaje, fechaHora);
    return cuerpo::RegistraApartado(folio, numeroApartado, mensaje, fechaHora);
}

bool RegistraCotizacion(const QString& serieFactura, int numerosReservar, int numeroFactura,
                        const QDateTime& fechaHora, const QDateTime& fechaHoraFactura,
                        int idMovimientoCobro, int& numeroCotizacion, QString& mensaje)
{
    if (S.RegistraCotizacion)
        return S.RegistraCotizacion(serieFactura, numerosReservar, numeroFactura, fechaHora,
                                    fechaHoraFactura, idMovimientoCobro, numeroCotizacion,
                                    mensaje);
    return cuerpo::RegistraCotizacion(serieFactura, numerosReservar, numeroFactura, fechaHora,
                                    fechaHoraFactura, idMovimientoCobro, numeroCotizacion,
                                    mensaje);
}

bool ActualizaCotizacion(int numeroCotizacion, int numeroFactura, int idMovimientoCobro,
                         const QString& serieFactura, const QDateTime& fechaHoraFactura,
                         QString& mensaje)
{
    if (S.ActualizaCotizacion)
        return S.ActualizaCotizacion(numeroCotizacion, numeroFactura, idMovimientoCobro,
                                     serieFactura, fechaHoraFactura, mensaje);
    return cuerpo::ActualizaCotizacion(numeroCotizacion, numeroFactura, idMovimientoCobro,
                                     serieFactura, fechaHoraFactura, mensaje);
}

bool BorraCotizacion(int numeroCotizacion, QString& mensaje)
{
    if (S.BorraCotizacion)
        return S.BorraCotizacion(numeroCotizacion, mensaje);
    return cuerpo::BorraCotizacion(numeroCotizacion, mensaje);
}

bool ActualizaClienteVenta(int idMovimiento, int folio, QString& mensaje,
                           const QDateTime& fechaHora)
{
    if (S.ActualizaClienteVenta)
        return S.ActualizaClienteVenta(idMovimiento, folio, mensaje, fechaHora);
    return cuerpo::ActualizaClienteVenta(idMovimiento, folio, mensaje, fechaHora);
}

void CalculaPuntosVenta(int& ganados, int& redimidos)
{
    if (S.CalculaPuntosVenta)
        return S.CalculaPuntosVenta(ganados, redimidos);
    return cuerpo::CalculaPuntosVenta(ganados, redimidos);
}

void CalculaPuntosGanados(int& ganados)
{
    if (S.CalculaPuntosGanados)
        return S.CalculaPuntosGanados(ganados);
    return cuerpo::CalculaPuntosGanados(ganados);
}

void CalculaPuntosRedimidos(int& puntos)
{
    if (S.CalculaPuntosRedimidos)
        return S.CalculaPuntosRedimidos(puntos);
    return cuerpo::CalculaPuntosRedimidos(puntos);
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
    return cuerpo::RegistraCreditoCliente(idMovimiento, folio, mensaje, vencimiento, fechaHora,
                                        tipoCambio, dolares, importe, saldoAfecta);
}

bool RegistraAbonosCliente(int folio, QDateTime& fechaHoraMonedero, QString& mensaje,
                           const QDateTime& fechaHora)
{
    if (S.RegistraAbonosCliente)
        return S.RegistraAbonosCliente(folio, fechaHoraMonedero, mensaje, fechaHora);
    return cuerpo::RegistraAbonosCliente(folio, fechaHoraMonedero, mensaje, fechaHora);
}

bool RegistraRegalosAdquiridos(int idMovimiento, QString& mensaje, const QDateTime& fechaHora)
{
    if (S.RegistraRegalosAdquiridos)
        return S.RegistraRegalosAdquiridos(idMovimiento, mensaje, fechaHora);
    return cuerpo::RegistraRegalosAdquiridos(idMovimiento, mensaje, fechaHora);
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
    return cuerpo::RegistraMovimientoMonedero(idMovimiento, tarjeta, codigo, autorizacion, idOpera,
                                              cargaInicial, importe, saldo, fechaHora, mensaje);
}
