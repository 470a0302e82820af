#pragma once
// The sale ticket, printed on the till's ticket printer.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

// Builds the operation's ticket text file from DMVenta and prints it on the
// till's ticket printer. idMovimiento 0 after finishing a counter sale or
// service orders; anticipoPagado when an advance was taken. Failures come back
// in mensaje.
bool ImprimeTicketVenta(int numeroDocumento, int idMovimiento, bool anticipoPagado,
                        QString& mensaje, const QDateTime& fechaHora);

// Replaceable bodies; empty: not available yet. Reset with ServiciosImprimeTicket = {}.
struct TServiciosImprimeTicket {
    std::function<bool(int, int, bool, QString&, const QDateTime&)> ImprimeTicketVenta;
};
extern TServiciosImprimeTicket ServiciosImprimeTicket;
