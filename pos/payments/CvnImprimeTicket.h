#pragma once
// The till's printouts on its ticket printer: the sale ticket with its card
// vouchers, the store gift-card notes, the receipts of cash operations and
// of suspended sales. Text files in the work folder (Windows-1252, CR LF),
// printed raw. The printouts' bodies can be replaced through the hooks below
// (the printer seam: a test of another unit puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

namespace data {
class Connection;
}

// Builds the operation's ticket text file from DMVenta and prints it on the
// till's ticket printer, then the card vouchers. idMovimiento 0 after saving
// a counter sale or service order; abreCajon opens the cash drawer first.
// False when the file could not be created or written whole (then nothing
// is printed); the reason, naming the file, and any printing error come
// back in mensaje.
bool ImprimeTicketVenta(int folio, int idMovimiento, bool abreCajon, const QDateTime& fechaHora,
                        QString& mensaje);

// Numbers the next store gift card of a branch: a step of the posting, on its
// connection and inside its transaction, so two tills never take one number
// and a failed posting leaves no card. idTarjeta receives the new number.
bool GeneraTarjetaRegalo(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, int& idTarjeta, QString& mensaje);

// One note per store gift card sold, printed after the commit from the numbers
// the posting took (gTarjetasRegaloVenta) or the serial numbers assigned to
// the line; it numbers nothing. Errors of a note go to mensaje; the result is
// always true.
bool ImprimeNotasRegalo(int folio, int idMovimiento, QString& mensaje, const QDateTime& fechaHora);

// Receipt of a cash operation (pickup, fund withdrawal or addition, document
// exchange), printed after its commit.
bool ImprimeTicketMovimientoCaja(int folio, const QString& codigo, const QString& titulo,
                                 double total, bool abreCajon, const QDateTime& fechaHora,
                                 int copias, QString& mensaje);

// Receipt the customer takes to pay a suspended sale later.
bool ImprimeReciboVentaPendiente(QString& mensaje, const QDateTime& fechaHora);

// Replaceable bodies; empty: the routines of this unit. Reset with ServiciosImprimeTicket = {}.
struct TServiciosImprimeTicket {
    std::function<bool(int, int, bool, const QDateTime&, QString&)> ImprimeTicketVenta;
    std::function<bool(int, int, QString&, const QDateTime&)> ImprimeNotasRegalo;
    std::function<bool(int, const QString&, const QString&, double, bool, const QDateTime&, int,
                       QString&)>
        ImprimeTicketMovimientoCaja;
    std::function<bool(QString&, const QDateTime&)> ImprimeReciboVentaPendiente;
};
extern TServiciosImprimeTicket ServiciosImprimeTicket;

// Where every till printout writes its file before it is printed; tests put
// a device that fails here. Empty (the start value): a file at that path.
#include <QIODevice>
#include <memory>
extern std::function<std::unique_ptr<QIODevice>(const QString& ruta)> gArchivoImpresionTicket;
