#include "pos/cut/CvnFacturaGlobal.h"

#include "core/util/CvnNoDisponible.h"

TServiciosFacturaGlobal ServiciosFacturaGlobal;
[[maybe_unused]] const bool kServiciosFacturaGlobal = RegistraServicios<ServiciosFacturaGlobal>();

bool GeneraFacturaGlobal(const QString& codigoFactura, const QString& codigoNota, bool& notaTickets,
                         bool& notaMonedero, const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraFacturaGlobal)
        return ServiciosFacturaGlobal.GeneraFacturaGlobal(codigoFactura, codigoNota, notaTickets,
                                                          notaMonedero, desde, hasta);
    return corte::GeneraFacturaGlobalPropia(codigoFactura, codigoNota, notaTickets, notaMonedero,
                                            desde, hasta);
}

bool GeneraNotaCreditoGlobal(const QString& codigo, const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraNotaCreditoGlobal)
        return ServiciosFacturaGlobal.GeneraNotaCreditoGlobal(codigo, desde, hasta);
    return corte::GeneraNotaCreditoGlobalPropia(codigo, desde, hasta);
}

bool GeneraNotaCreditoMonedero(const QString& codigo, const QDateTime& desde,
                               const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraNotaCreditoMonedero)
        return ServiciosFacturaGlobal.GeneraNotaCreditoMonedero(codigo, desde, hasta);
    return corte::GeneraNotaCreditoMonederoPropia(codigo, desde, hasta);
}
