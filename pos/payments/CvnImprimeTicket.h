#pragma once
// The sale ticket, printed on the till's ticket printer.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

namespace data {
class Connection;
}

// Builds the operation's ticket text file from DMVenta and prints it on the
// till's ticket printer. idMovimiento 0 after finishing a counter sale or
// service orders; anticipoPagado when an advance was taken. Failures come back
// in mensaje.
bool ImprimeTicketVenta(int numeroDocumento, int idMovimiento, bool anticipoPagado,
                        QString& mensaje, const QDateTime& fechaHora);

// Numbers the next store gift card of a branch: a step of the posting, on its
// connection and inside its transaction, so two tills never take one number
// and a failed posting leaves no card. idTarjeta receives the new number.
bool GeneraTarjetaRegalo(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, int& idTarjeta, QString& mensaje);

// One note per store gift card sold, printed after the commit from the numbers
// the posting took. Errors of a note go to mensaje; the result is always true.
bool ImprimeNotasRegalo(int folio, int idMovimiento, QString& mensaje, const QDateTime& fechaHora);

// Receipt of a cash operation (pickup, fund withdrawal or addition, document
// exchange), printed after its commit.
bool ImprimeTicketMovimientoCaja(int folio, const QString& codigo, const QString& titulo,
                                 double total, bool abreCajon, const QDateTime& fechaHora,
                                 int copias, QString& mensaje);

// Receipt the customer takes to pay a suspended sale later.
bool ImprimeReciboVentaPendiente(QString& mensaje, const QDateTime& fechaHora);

// Replaceable bodies; empty: not available yet. Reset with ServiciosImprimeTicket = {}.
struct TServiciosImprimeTicket {
    std::function<bool(int, int, bool, QString&, const QDateTime&)> ImprimeTicketVenta;
    std::function<bool(data::Connection&, const QString&, int, const QDateTime&, int&, QString&)>
        GeneraTarjetaRegalo;
    std::function<bool(int, int, QString&, const QDateTime&)> ImprimeNotasRegalo;
    std::function<bool(int, const QString&, const QString&, double, bool, const QDateTime&, int,
                       QString&)>
        ImprimeTicketMovimientoCaja;
    std::function<bool(QString&, const QDateTime&)> ImprimeReciboVentaPendiente;
};
extern TServiciosImprimeTicket ServiciosImprimeTicket;
