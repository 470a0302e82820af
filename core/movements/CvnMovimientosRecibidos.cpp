/*
 * Builds insert, update and delete statements as text and runs them on the caller's connection.
 * The calls that write hand the text of their Sql builder to Corre, which refuses a table outside
 * the fixed list before the server sees the statement. The builders check nothing and only join
 * what they are given, so a direct caller answers for the table and the quoting. No transaction is
 * begun or ended here.
 */
#include "core/movements/CvnMovimientosRecibidos.h"

#include "platform/data/Connection.h"

namespace movimientos {

namespace {

bool Corre(data::Connection& conexion, const QString& tabla, const QString& sql, QString& error)
{
    // The list test trims and ignores case, but the statement carries tabla as it was given, so
    // that exact text must pass as an identifier too.
    if (!EsTablaRecibida(tabla) || !data::IsIdentifier(tabla)) {
        error = QStringLiteral("Tabla ") + tabla + QStringLiteral(" no es de movimientos");
        return false;
    }
    if (conexion.Execute(sql))
        return true;
    error = conexion.LastError();
    return false;
}

} // namespace

bool EsTablaRecibida(const QString& tabla)
{
    static const QStringList tablas{
        QStringLiteral("MOVIMIENTOS_MAESTRO"),  QStringLiteral("MOVIMIENTOS_DETALLE"),
        QStringLiteral("MOVIMIENTOS_MONEDERO"), QStringLiteral("MOVIMIENTOS_FACTURAS"),
        QStringLiteral("MOVIMIENTOS_CONTROL_RECETAS"), QStringLiteral("ARTICULOS_EXISTENCIAS")};
    return tablas.contains(tabla.trimmed().toUpper());   // mayúsculas: nombre de tabla
}

QString SqlInsertaRecibidas(const QString& prefijo, const QString& tabla,
                            const QStringList& columnas, const QList<QStringList>& filas)
{
    QString sql = prefijo + QStringLiteral("Insert into ") + tabla + QLatin1Char('(')
                  + columnas.join(QStringLiteral(", ")) + QStringLiteral(") values ");
    // All rows go in one statement: two rows of two values end as "values (1, 2), (3, 4)". Each
    // row needs as many literals as columnas has names; no count is checked.
    for (int i = 0; i < filas.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += QLatin1Char('(') + filas[i].join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return sql;
}

QString SqlActualizaRecibida(const QString& prefijo, const QString& tabla,
                             const QStringList& asignaciones, const data::Fragment& condicion)
{
    // The condition's text follows the last assignment with nothing put between, so it has to
    // bring its own separator and keyword.
    return prefijo + QStringLiteral("Update ") + tabla + QStringLiteral(" set ")
           + asignaciones.join(QStringLiteral(", ")) + condicion.Sql();
}

QString SqlBorraRecibida(const QString& prefijo, const QString& tabla,
                         const data::Fragment& condicion)
{
    return prefijo + QStringLiteral("Delete from ") + tabla + condicion.Sql();
}

bool InsertaRecibidas(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                      const QStringList& columnas, const QList<QStringList>& filas,
                      QString& error)
{
    // An insert with no row after "values" is not valid SQL, so an empty list counts as done and
    // nothing is sent.
    if (filas.isEmpty())
        return true;
    return Corre(conexion, tabla, SqlInsertaRecibidas(prefijo, tabla, columnas, filas), error);
}

bool ActualizaRecibida(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                       const QStringList& asignaciones, const data::Fragment& condicion,
                       QString& error)
{
    if (asignaciones.isEmpty())
        return true;
    return Corre(conexion, tabla, SqlActualizaRecibida(prefijo, tabla, asignaciones, condicion), error);
}

bool BorraRecibida(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                   const data::Fragment& condicion, QString& error)
{
    return Corre(conexion, tabla, SqlBorraRecibida(prefijo, tabla, condicion), error);
}

} // namespace movimientos
