#include "pos/payments/CvnImprimeTicket.h"

#include "platform/ui/Dialogs.h"

TServiciosImprimeTicket ServiciosImprimeTicket;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool ImprimeTicketVenta(int numeroDocumento, int idMovimiento, bool anticipoPagado,
                        QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeTicketVenta)
        return ServiciosImprimeTicket.ImprimeTicketVenta(numeroDocumento, idMovimiento,
                                                         anticipoPagado, mensaje, fechaHora);
    mensaje = NoDisponible("ImprimeTicketVenta");
    return false;
}
