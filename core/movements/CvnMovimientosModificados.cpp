/*
 * Writes the change-log rows of movements and articles, one insert at a time, through
 * InsertaCambio. An article change first asks SucursalesDestino which branches are to receive it
 * and then logs one row for each, while a movement change logs a single row. Errors go only to the
 * callback and no function returns a status, so a caller cannot tell from the call that a row was
 * not written.
 */
#include "core/movements/CvnMovimientosModificados.h"

#include <QStringList>

#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace movimientos {

namespace {

void Falla(const TBitacora& bitacora, const QString& error, const QString& sql)
{
    // An empty std::function would throw when called, so without a callback the error is dropped
    // here.
    if (bitacora)
        bitacora(error + " " + sql);
}

} // namespace

void InsertaCambio(data::Connection& conexion, const QString& sql, const QString& existe,
                   const TBitacora& bitacora)
{
    // The insert goes first and the count runs only when it is refused, so a new change costs one
    // statement.
    data::Command c(&conexion);
    if (c.Execute(sql))
        return;
    // Taken before the count runs on the same connection, so the text reported is that of the
    // insert.
    const QString error = c.LastError();
    data::Query q(&conexion);
    q.SetSQL(existe);
    // A count that cannot be opened falls through as well, and the insert's own error is the one
    // told.
    if (q.Open() && q.FieldByName("cuantos").AsInteger() > 0)
        return;
    Falla(bitacora, error, sql);
}

QStringList SucursalesDestino(data::Connection& conexion, const QString& sql, int tiempoEspera,
                              const TBitacora& bitacora)
{
    QStringList destinos;
    data::Query q(&conexion);
    q.SetCommandTimeout(tiempoEspera);
    q.SetSQL(sql);
    if (!q.Open()) {
        Falla(bitacora, q.LastError(), sql);
        return destinos;
    }
    for (q.First(); !q.Eof(); q.Next())
        destinos << q.FieldByName("id_sucursal").AsString();
    return destinos;
}

void RegistraMovimientoModificado(data::Connection& conexion, const QString& sucursal,
                                  int idMovimiento, const QString& accion,
                                  const TBitacora& bitacora)
{
    const QString id = QString::number(idMovimiento);
    // The insert names no columns, so its values must follow the table's own order: branch,
    // movement id, action.
    InsertaCambio(conexion,
                  "insert into concentrador_modificados_movimientos values (" +
                      data::Quote(sucursal) + "," + id + "," + data::Quote(accion) + ")",
                  "select count(*) as cuantos from concentrador_modificados_movimientos where sucursal=" +
                      data::Quote(sucursal) + " and id_movimiento=" + id +
                      " and accion_cm=" + data::Quote(accion),
                  bitacora);
}

void RegistraArticuloModificado(data::Connection& conexion, const QString& sucursal,
                                const QString& sucursalMatriz, const QString& articulo,
                                const QString& accion, int tiempoEspera,
                                const TBitacora& bitacora)
{
    QString sql = "SELECT * FROM sucursales WHERE servidor<> " + data::Quote(QString()) +
                  " and base_datos<> " + data::Quote(QString());
    if (sucursal != sucursalMatriz)
        sql += " and id_sucursal= " + data::Quote(sucursal);
    else
        sql += " and id_sucursal<> " + data::Quote(sucursalMatriz);
    const QStringList destinos = SucursalesDestino(conexion, sql, tiempoEspera, bitacora);
    // Each branch is logged on its own: a refused row does not stop the ones after it, and an
    // empty list writes nothing.
    for (const QString& destino : destinos)
        InsertaCambio(conexion,
                      "insert into concentrador_modificados_articulos values (" +
                          data::Quote(destino) + "," + data::Quote(articulo) + "," +
                          data::Quote(accion) + ")",
                      "select count(*) as cuantos from concentrador_modificados_articulos where sucursal=" +
                          data::Quote(destino) + " and cod_articulo=" + data::Quote(articulo) +
                          " and accion_cm=" + data::Quote(accion),
                      bitacora);
}

} // namespace movimientos
