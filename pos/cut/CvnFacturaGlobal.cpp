#include "pos/cut/CvnFacturaGlobal.h"


bool GeneraFacturaGlobal(const QString& codigoFactura, const QString& codigoNota, bool& notaTickets,
                         bool& notaMonedero, const QDateTime& desde, const QDateTime& hasta)
{
    return corte::GeneraFacturaGlobalPropia(codigoFactura, codigoNota, notaTickets, notaMonedero,
                                            desde, hasta);
}

bool GeneraNotaCreditoGlobal(const QString& codigo, const QDateTime& desde, const QDateTime& hasta)
{
    return corte::GeneraNotaCreditoGlobalPropia(codigo, desde, hasta);
}

bool GeneraNotaCreditoMonedero(const QString& codigo, const QDateTime& desde,
                               const QDateTime& hasta)
{
    return corte::GeneraNotaCreditoMonederoPropia(codigo, desde, hasta);
}
