#include "pos/cut/CvnFacturaGlobal.h"

#include "platform/ui/Dialogs.h"

TServiciosFacturaGlobal ServiciosFacturaGlobal;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool GeneraFacturaGlobal(const QString& codigoFactura, const QString& codigoNota, bool& notaTickets,
                         bool& notaMonedero, const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraFacturaGlobal)
        return ServiciosFacturaGlobal.GeneraFacturaGlobal(codigoFactura, codigoNota, notaTickets,
                                                          notaMonedero, desde, hasta);
    ui::Message(NoDisponible("GeneraFacturaGlobal"));
    return false;
}

bool GeneraNotaCreditoGlobal(const QString& codigo, const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraNotaCreditoGlobal)
        return ServiciosFacturaGlobal.GeneraNotaCreditoGlobal(codigo, desde, hasta);
    ui::Message(NoDisponible("GeneraNotaCreditoGlobal"));
    return false;
}

bool GeneraNotaCreditoMonedero(const QString& codigo, const QDateTime& desde,
                               const QDateTime& hasta)
{
    if (ServiciosFacturaGlobal.GeneraNotaCreditoMonedero)
        return ServiciosFacturaGlobal.GeneraNotaCreditoMonedero(codigo, desde, hasta);
    ui::Message(NoDisponible("GeneraNotaCreditoMonedero"));
    return false;
}
