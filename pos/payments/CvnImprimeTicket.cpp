#include "pos/payments/CvnImprimeTicket.h"

#include "core/util/CvnNoDisponible.h"

TServiciosImprimeTicket ServiciosImprimeTicket;
[[maybe_unused]] const bool kServiciosImprimeTicket = RegistraServicios<ServiciosImprimeTicket>();

bool ImprimeTicketVenta(int numeroDocumento, int idMovimiento, bool anticipoPagado,
                        QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeTicketVenta)
        return ServiciosImprimeTicket.ImprimeTicketVenta(numeroDocumento, idMovimiento,
                                                         anticipoPagado, mensaje, fechaHora);
    return NoDisponible("ImprimeTicketVenta", mensaje);
}
