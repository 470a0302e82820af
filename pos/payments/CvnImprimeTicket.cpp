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

bool GeneraTarjetaRegalo(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, int& idTarjeta, QString& mensaje)
{
    idTarjeta = 0;
    if (ServiciosImprimeTicket.GeneraTarjetaRegalo)
        return ServiciosImprimeTicket.GeneraTarjetaRegalo(conexion, sucursal, idMovimiento,
                                                          fechaHora, idTarjeta, mensaje);
    return NoDisponible("GeneraTarjetaRegalo", mensaje);
}

bool ImprimeNotasRegalo(int folio, int idMovimiento, QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeNotasRegalo)
        return ServiciosImprimeTicket.ImprimeNotasRegalo(folio, idMovimiento, mensaje, fechaHora);
    return NoDisponible("ImprimeNotasRegalo", mensaje);
}

bool ImprimeTicketMovimientoCaja(int folio, const QString& codigo, const QString& titulo,
                                 double total, bool abreCajon, const QDateTime& fechaHora,
                                 int copias, QString& mensaje)
{
    if (ServiciosImprimeTicket.ImprimeTicketMovimientoCaja)
        return ServiciosImprimeTicket.ImprimeTicketMovimientoCaja(folio, codigo, titulo, total,
                                                                  abreCajon, fechaHora, copias,
                                                                  mensaje);
    return NoDisponible("ImprimeTicketMovimientoCaja", mensaje);
}

bool ImprimeReciboVentaPendiente(QString& mensaje, const QDateTime& fechaHora)
{
    if (ServiciosImprimeTicket.ImprimeReciboVentaPendiente)
        return ServiciosImprimeTicket.ImprimeReciboVentaPendiente(mensaje, fechaHora);
    return NoDisponible("ImprimeReciboVentaPendiente", mensaje);
}
