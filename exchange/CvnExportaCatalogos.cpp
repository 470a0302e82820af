// The catalogue exports: one SELECT per table of the catalogue, each a block
// of one file. Most kinds are only their entry in the table of kinds; the
// ones here build statements of their own.
#include "exchange/CvnExporta.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnClavesIntercambio.h"
#include "exchange/CvnExportaInterno.h"
#include "exchange/CvnTiposExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace exporta {

// Runs the blocks in order into one file and returns true only if each one was written. An empty
// list returns true without writing anything. The caller still has to call Termina, whatever the
// result.
bool CorreBloques(TCorridaExporta& corrida, const QString& archivo, const QString& operacion,
                  const QList<BloqueSql>& bloques, bool agregar, bool excel)
{
    bool ok = true;
    bool primero = true;
    for (const BloqueSql& b : bloques) {
        // After a failure only blocks marked siempre go on, and the first block without that mark
        // ends the loop, including any siempre blocks behind it.
        if (!ok && !b.siempre)
            break;
        // The hook runs right before its own block, and not at all for blocks that are skipped, so
        // it can switch the run's state between tables.
        if (b.antes)
            b.antes();
        // Only the first block follows the caller's agregar. Later ones always append, otherwise
        // each table would replace the one before it in the shared file.
        const bool escrito = corrida.Exporta(archivo, b.tabla, b.sql, operacion, primero, false,
                                             primero ? agregar : true, excel);
        // Keeps an earlier failure even when a later siempre block succeeds.
        ok = ok && escrito;
        primero = false;
    }
    return ok;
}

bool Termina(TCorridaExporta& corrida, bool ok)
{
    // Called on its own line because "ok && corrida.Termina()" would skip the call after a failure
    // and leave the run open.
    const bool escrito = corrida.Termina();
    return ok && escrito;
}

// Inclusive at both ends, with no leading space, so the text before it must bring its own.
QString Entre(const QString& columna, const QString& desde, const QString& hasta)
{
    return columna + QStringLiteral(" between ") + data::Quote(desde) + QStringLiteral(" and ")
           + data::Quote(hasta);
}

// Blanks and case are ignored, so " todas " counts as all branches. An empty code does not, and is
// treated as a branch like any other.
bool EsTodas(const QString& sucursal)
{
    return sucursal.trimmed().compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0;
}

} // namespace exporta

using namespace exporta;

namespace {

// "select * from tabla where llave between 'a' and 'b' order by orden".
BloqueSql PorLlave(const QString& lineaTabla, const QString& tabla, const QString& llave,
                   const QString& desde, const QString& hasta, const QString& orden = {})
{
    // The statement holds " order by " after the range, and ExportaPromociones relies on that
    // exact text to insert a condition, so keep its spacing and case.
    return {lineaTabla,
            QStringLiteral("select * from ") + tabla + QStringLiteral(" where ")
                + Entre(llave, desde, hasta) + QStringLiteral(" order by ")
                + (orden.isEmpty() ? llave : orden)};
}

// The select list of a table with the columns that never travel
// (intercambio::NoViaja) as empty texts under their own names: the file keeps
// the table's columns in order. Empty (the block then fails) when the table
// cannot be read.
QString ColumnasQueViajan(const QString& tabla)
{
    data::Connection* con = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    if (!con)
        return {};
    data::Cursor c(con);
    // The false condition returns no rows but still describes the columns.
    if (!c.Open(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0")))
        return {};
    QStringList columnas;
    const QString mayus = tabla.toUpper();   // mayúsculas: nombre de tabla
    // Table and column names are upper-cased before the lookup, so the case in which the database
    // reports them does not matter. The alias uses the reported name, which keeps the file's
    // heading the same for blanked columns.
    for (const data::Column& col : c.Columns())
        columnas << (intercambio::NoViaja(mayus, col.name.trimmed().toUpper())   // mayúsculas: nombre de columna
                         ? QStringLiteral("'' as ") + col.name
                         : col.name);
    return columnas.join(QStringLiteral(", "));
}

// Covers the usual catalogue: one run, one file, closed with Termina even when a block fails.
// Exports that must set a destination branch first create the run themselves.
bool Catalogo(const QString& base, const QString& operacion, const QList<BloqueSql>& bloques,
              bool agregar, bool excel)
{
    TCorridaExporta corrida;
    const bool ok = CorreBloques(corrida, base + gExtensionArchivos, operacion, bloques, agregar, excel);
    return Termina(corrida, ok);
}

} // namespace

bool ExportaGenerales(const QString& operacion, const QString& desde, const QString& hasta,
                      bool agregar, bool excel)
{
    // The columns are listed instead of using "*", so those that must not travel go out blank.
    return Catalogo(QStringLiteral("Generales"), operacion,
                    {{QStringLiteral("generales"),
                      QStringLiteral("select ") + ColumnasQueViajan(QStringLiteral("generales"))
                          + QStringLiteral(" from generales where ")
                          + Entre(QStringLiteral("autoinc"), desde, hasta)}},
                    agregar, excel);
}

bool ExportaClientes(const QString& operacion, const QString& desde, const QString& hasta,
                     const QString& sucursalDesde, const QString& sucursalHasta, bool agregar,
                     bool excel, bool soloModificados)
{
    // The client number and the branch must both lie in their ranges. With soloModificados the
    // mark is only a filter; this export does not reset it.
    const QString sql = QStringLiteral("select * from clientes where ")
                        + Entre(QStringLiteral("numero_cliente"), desde, hasta) + QStringLiteral(" and ")
                        + Entre(QStringLiteral("sucursal"), sucursalDesde, sucursalHasta)
                        + (soloModificados ? QStringLiteral(" and modificado = ") + data::Quote("S") : QString())
                        + QStringLiteral(" order by numero_cliente,sucursal");
    return Catalogo(QStringLiteral("Clientes"), operacion, {{QStringLiteral("clientes"), sql}},
                    agregar, excel);
}

bool ExportaPromociones(const QString& operacion, const QString& desde, const QString& hasta,
                        const QString& sucursalOrigen, const QString& sucursalDestino,
                        bool agregar, bool excel)
{
    gSucursalDestino = sucursalDestino;
    TCorridaExporta corrida;
    corrida.FijaSucursalDestino(sucursalDestino);
    // Built apart from the other blocks because it is the only one narrowed by the origin branch.
    BloqueSql otorgadas = PorLlave(QStringLiteral("promociones_otorgadas"),
                                   QStringLiteral("promociones_otorgadas"),
                                   QStringLiteral("cod_promocion"), desde, hasta);
    // The condition has to stand before the sort clause, so it is put in at that point: "...
    // between 'A' and 'F' order by ..." becomes "... between 'A' and 'F' and sucursal='03' order
    // by ...".
    if (!EsTodas(sucursalOrigen))
        otorgadas.sql.replace(QStringLiteral(" order by "),
                              QStringLiteral(" and sucursal=") + data::Quote(sucursalOrigen)
                                  + QStringLiteral(" order by "));
    // The promociones_fin_venta block has no condition, so the whole table travels with each run,
    // whatever the range or the origin.
    const bool ok = CorreBloques(
        corrida, QStringLiteral("promociones") + gExtensionArchivos, operacion,
        {PorLlave(QStringLiteral("promociones"), QStringLiteral("promociones"),
                  QStringLiteral("cod_promocion"), desde, hasta),
         otorgadas,
         {QStringLiteral("promociones_fin_venta"),
          QStringLiteral("select * from promociones_fin_venta order by sucursal")},
         PorLlave(QStringLiteral("promociones_excepciones"), QStringLiteral("promociones_excepciones"),
                  QStringLiteral("cod_promocion"), desde, hasta)},
        agregar, excel);
    return Termina(corrida, ok);
}

bool ExportaSucursales(const QString& operacion, const QString& desde, const QString& hasta,
                       bool agregar, bool excel)
{
    // As with generales, an empty column list leaves a statement without columns, which makes the
    // block fail instead of exporting values that must stay here.
    return Catalogo(QStringLiteral("Sucursales"), operacion,
                    {{QStringLiteral("sucursales"),
                      QStringLiteral("select ") + ColumnasQueViajan(QStringLiteral("sucursales"))
                          + QStringLiteral(" from sucursales where ")
                          + Entre(QStringLiteral("id_sucursal"), desde, hasta)
                          + QStringLiteral(" order by id_sucursal")}},
                    agregar, excel);
}
