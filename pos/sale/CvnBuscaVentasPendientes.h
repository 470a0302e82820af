#pragma once
// Suspended sales of this till: the picker ("Búsqueda de Ventas Pendientes")
// and the removal of a resumed one's row.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

// Lists the suspended sales of this till; only the sale's own cashier may
// pick one. On OK the operation code and the key (work directory + the
// row's date-time "yyyyMMddhhmmss" + trimmed cashier) come back; both are
// cleared first. True on OK on a valid row.
bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave);

// Deletes the ventas_pendientes row of till, cashier and date-time. True
// when deleted; the database's text comes back in mensaje.
bool BorraVentaPendiente(int caja, const QString& cajero, const QDateTime& fechaHora,
                         QString& mensaje);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaVentasPendientes = {}.
struct TServiciosBuscaVentasPendientes {
    std::function<bool(QString&, QString&)> BuscaVentaPendiente;
    std::function<bool(int, const QString&, const QDateTime&, QString&)> BorraVentaPendiente;
};
extern TServiciosBuscaVentasPendientes ServiciosBuscaVentasPendientes;
