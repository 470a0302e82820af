#pragma once
// Global invoices and global credit notes of a period's tickets.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

// Builds into DMVenta the global invoice ("FAFD" or "FAFM") of the period's
// tickets not yet invoiced, dated gFechaHoraFacturaGlobalRecuperada; tells
// whether the ticket and wallet credit notes ("NCFD"/"NCFM") are needed.
// Refuses a period already invoiced or with nothing to invoice. True: built.
bool GeneraFacturaGlobal(const QString& codigoFactura, const QString& codigoNota, bool& notaTickets,
                         bool& notaMonedero, const QDateTime& desde, const QDateTime& hasta);

// The global credit note of the period's tickets that were invoiced one by
// one. True: built.
bool GeneraNotaCreditoGlobal(const QString& codigo, const QDateTime& desde, const QDateTime& hasta);

// The global credit note of the period's wallet operations. True: built.
bool GeneraNotaCreditoMonedero(const QString& codigo, const QDateTime& desde,
                               const QDateTime& hasta);

// Replaceable bodies; empty: not available yet. Reset with ServiciosFacturaGlobal = {}.
struct TServiciosFacturaGlobal {
    std::function<bool(const QString&, const QString&, bool&, bool&, const QDateTime&,
                       const QDateTime&)>
        GeneraFacturaGlobal;
    std::function<bool(const QString&, const QDateTime&, const QDateTime&)> GeneraNotaCreditoGlobal;
    std::function<bool(const QString&, const QDateTime&, const QDateTime&)>
        GeneraNotaCreditoMonedero;
};
extern TServiciosFacturaGlobal ServiciosFacturaGlobal;
