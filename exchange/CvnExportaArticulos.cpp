// The article exports: the article and its satellite tables, the branch of
// destination written into their rows, and deletions taken from the
// concentrator's change log.
#include "exchange/CvnExporta.h"

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExportaInterno.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

using namespace exporta;

namespace {

// A transaction on the run's connection that is rolled back unless
// committed.
class Transaccion {
public:
    // An inactive transaction is simply one with a null con_: nothing is begun, committed or
    // rolled back, and Confirma still answers true. Callers can declare it unconditionally and let
    // the flag decide.
    explicit Transaccion(data::Connection* con, bool activa) : con_(activa ? con : nullptr)
    {
        // A constructor has no result to return, so a failed begin is kept as text, and the
        // callers test Error() before they write any block.
        if (con_ && !con_->BeginTrans())
            error_ = con_->LastError();
    }
    // Early returns rely on this: leaving a function without Confirma undoes the deletes or mark
    // resets made inside the transaction.
    ~Transaccion()
    {
        if (con_ && !hecha_)
            con_->RollbackTrans();
    }
    bool Confirma()
    {
        hecha_ = true;
        return !con_ || con_->CommitTrans();
    }
    QString Error() const { return error_; }

private:
    // Borrowed from the run and not deleted here, so it must outlive this object. ExportaArticulos
    // declares the run first, which makes it the later of the two to be destroyed.
    data::Connection* con_;
    bool hecha_ = false;
    QString error_;
};

// Builds the file name from the parts that narrow the run. Base "Articulos", origin " 03 " and
// order 12 give "Articulos-03-pedido-12" plus the extension; origin "TODAS" and order 0 give just
// "Articulos" plus the extension.
QString BaseArticulos(const QString& base, const QString& origen, int numeroPedido)
{
    QString nombre = base;
    if (!EsTodas(origen))
        nombre += QLatin1Char('-') + origen.trimmed();
    if (numeroPedido > 0)
        nombre += QStringLiteral("-pedido-") + QString::number(numeroPedido);
    return nombre + gExtensionArchivos;
}

// Picks the column that desde and hasta are compared with: 0 or less is the article code, 1 the
// supplier column, and from 2 upwards the category columns.
QString ColumnaClasificacion(int clasificacion)
{
    if (clasificacion <= 0)
        return QStringLiteral("cod_articulo");
    if (clasificacion == 1)
        return QStringLiteral("cod_provedor");
    // The category number is one less than the classification, so 2 gives cod_cate1 and 7 gives
    // cod_cate6. Anything above 7 is held at cod_cate6, the last category column the concentrated
    // export selects.
    return QStringLiteral("cod_cate") + QString::number(qMin(clasificacion, 7) - 1);
}

// Both ends are inclusive. The text starts with a space, so it can follow "where" directly, and it
// has no outer parentheses, so further conditions must be joined to it with "and".
QString Rango(const QString& columna, const QString& desde, const QString& hasta)
{
    return QLatin1Char(' ') + columna + QStringLiteral(" >= ") + data::Quote(desde)
           + QStringLiteral(" and ") + columna + QStringLiteral(" <= ") + data::Quote(hasta);
}

// Maps a column's kind to the filler that stands in for it in the deletion SELECT. Both halves of
// the union need matching column types, so a date column must get a date constant and not a text.
data::dialect::FillerKind RellenoDe(data::ColumnKind kind)
{
    using data::dialect::FillerKind;
    switch (kind) {
    case data::ColumnKind::Date: return FillerKind::Date;
    case data::ColumnKind::Time: return FillerKind::Time;
    case data::ColumnKind::DateTime: return FillerKind::DateTime;
    default:
        // Booleans are filled as numbers; whatever is neither a number, a boolean nor a date or
        // time falls back to text.
        return data::IsNumberKind(kind) || kind == data::ColumnKind::Boolean ? FillerKind::Number
                                                                           : FillerKind::Text;
    }
}

// This installation is a branch: a head office is configured and it is
// another one.
bool EsSucursalDeMatriz(data::Connection* con)
{
    data::Cursor g(con);
    // The null test comes first so that no query is tried without a connection. An unreadable or
    // empty generales gives false, and the stock rows are then exported as for an installation
    // that is not a branch.
    if (!con || !g.Open(QStringLiteral("select sucursal_matriz from generales")) || !g.Next())
        return false;
    const QString matriz = g.Value(0).toString().trimmed();
    // Both codes must be filled and differ after trimming: head office "01" with own branch "03"
    // gives true, while "01" with "01", or either one blank, gives false.
    return !matriz.isEmpty() && !gSucursal.trimmed().isEmpty() && matriz != gSucursal.trimmed();
}

// Pairs the table name announced for the block in the file with the name used in the SQL. Both
// pointers refer to string literals, so copies of the struct stay valid.
struct TablaBaja {
    const char* linea;
    const char* tabla;
};

// The deletion block of one table: the rows of the range that still exist,
// then the logged deletions of the range with a constant of each column's
// kind in the columns after the article.
bool SqlBaja(data::Connection* con, const TablaBaja& t, const QString& desde, const QString& hasta,
             const QString& destino, QString& sql, QString& error)
{
    const QString tabla = QLatin1String(t.tabla);
    const bool componentes = tabla == QLatin1String("articulos_componentes");
    // The components table is keyed by its base article, so both the range and the column probe
    // must use that column there.
    const QString llave = componentes ? QStringLiteral("cod_articulo_base") : QStringLiteral("cod_articulo");
    data::Cursor columnas(con);
    // Opened only for its column list, which gives the number and kinds of the constants below; no
    // row is read from it.
    if (!columnas.Open(QStringLiteral("select * from ") + tabla + QStringLiteral(" where ") + llave
                       + QStringLiteral("=") + data::Quote(QString()))) {
        error = columnas.LastError();
        return false;
    }
    const data::Kind kind = con->DatabaseKind();
    QStringList rellenos;
    const QList<data::Column>& cols = columnas.Columns();
    // Starts at 1 because cod_articulo from the change log takes the place of the first column. A
    // table of four columns gets three fillers, which keeps both halves of the union at the same
    // width; this needs the article key to be the table's first column.
    for (int i = 1; i < cols.size(); ++i)
        rellenos << data::dialect::Filler(kind, RellenoDe(cols[i].kind));
    // The branch condition on existing rows applies to the stock and variable price tables alone.
    // The other tables are narrowed by article range only, whatever the destination.
    const bool porSucursal = !EsTodas(destino)
                             && (tabla == QLatin1String("articulos_existencias")
                                 || tabla == QLatin1String("articulos_precios_variables"));
    // "union all" keeps both halves as they come, without merging equal rows. The first half takes
    // its columns from "select *", so the fillers of the second must follow the same table order.
    sql = QStringLiteral("select * from ") + tabla + QStringLiteral(" where ") + llave
          + QStringLiteral(">=") + data::Quote(desde) + QStringLiteral(" and ") + llave
          + QStringLiteral("<=") + data::Quote(hasta)
          + (porSucursal ? QStringLiteral(" and sucursal=") + data::Quote(destino) : QString())
          + QStringLiteral(" union all ") + QStringLiteral(" SELECT ")
          + (componentes ? QStringLiteral("distinct ") : QString()) + QStringLiteral("cod_articulo")
          + (rellenos.isEmpty() ? QString() : QLatin1Char(',') + rellenos.join(QLatin1Char(',')))
          + QStringLiteral(" FROM concentrador_modificados_articulos cm WHERE cm.accion_cm=")
          + data::Quote("B")
          + (EsTodas(destino) ? QString() : QStringLiteral(" and cm.sucursal=") + data::Quote(destino))
          + QStringLiteral(" and cm.cod_articulo>=") + data::Quote(desde)
          + QStringLiteral(" and cm.cod_articulo<=") + data::Quote(hasta);
    return true;
}

// The order of this list is the order of the blocks in the file, with the master first. The
// concentrated export asks for the master alone, and the generics table joins in only for a
// pharmacy.
QList<TablaBaja> TablasBaja(bool soloMaestro)
{
    QList<TablaBaja> tablas{{"Articulos_maestro", "articulos_maestro"}};
    if (soloMaestro)
        return tablas;
    tablas << TablaBaja{"Articulos_existencias", "articulos_existencias"}
           << TablaBaja{"Articulos_componentes", "articulos_componentes"}
           << TablaBaja{"articulos_precios_variables", "articulos_precios_variables"}
           << TablaBaja{"Articulos_series", "articulos_series"};
    if (gEsFarmacia)
        tablas << TablaBaja{"Articulos_genericos", "articulos_genericos"};
    return tablas;
}

// The deletions of a range: the blocks, then (when all were written) the
// change-log rows that this run read, and only those, are removed with the
// files' commit.
bool ExportaBajas(TCorridaExporta& corrida, const QString& archivo, const QString& desde,
                  const QString& hasta, const QString& destino, bool agregar, bool excel,
                  bool soloMaestro, bool limpiaBitacora)
{
    data::Connection* con = corrida.Conexion();
    if (!con) {
        corrida.LineaError(QStringLiteral("No hay una base de datos abierta."));
        corrida.MarcaError();
        return Termina(corrida, false);
    }
    // Begun before the change log is read, so that the read, the export and the later deletes
    // share one transaction. Without limpiaBitacora it stays inactive and the log is left as it
    // is.
    Transaccion transaccion(con, limpiaBitacora);
    const data::Kind kind = con->DatabaseKind();
    QList<std::pair<QString, QString>> bitacora;   // sucursal, articulo
    QString error = transaccion.Error();
    // The pairs are remembered before any block runs, because the deletes at the end work from
    // this list and not from a fresh query. An entry for another article that is logged meanwhile
    // is thus kept for the next run.
    if (error.isEmpty() && limpiaBitacora) {
        data::Cursor leidos(con);
        const QString sql =
            QStringLiteral("select sucursal, cod_articulo from concentrador_modificados_articulos")
            + data::dialect::ShareLockHint(kind) + QStringLiteral(" where accion_cm=") + data::Quote("B")
            + (EsTodas(destino) ? QString() : QStringLiteral(" and sucursal=") + data::Quote(destino))
            + QStringLiteral(" and cod_articulo>=") + data::Quote(desde)
            + QStringLiteral(" and cod_articulo<=") + data::Quote(hasta)
            + data::dialect::ShareLockTail(kind);
        if (!leidos.Open(sql))
            error = leidos.LastError();
        while (error.isEmpty() && leidos.Next())
            bitacora.append({leidos.Value(0).toString(), leidos.Value(1).toString()});
        // Next() also returns false when reading fails, so the error is looked at once more;
        // otherwise a list cut short would pass for a complete one.
        if (error.isEmpty())
            error = leidos.LastError();
    }
    QList<BloqueSql> bloques;
    // All statements are built before the first one is run, so a table that cannot be read stops
    // the export before any block is written.
    for (const TablaBaja& t : TablasBaja(soloMaestro)) {
        if (!error.isEmpty())
            break;
        QString sql;
        if (SqlBaja(con, t, desde, hasta, destino, sql, error))
            bloques.append({QLatin1String(t.linea), sql});
    }
    // Covers a failed begin, log read or statement. Termina is still called so that the run is
    // closed, and its result cannot turn the false into success.
    if (!error.isEmpty()) {
        corrida.LineaError(error);
        corrida.MarcaError();
        return Termina(corrida, false);
    }
    bool ok = CorreBloques(corrida, archivo, QStringLiteral("B"), bloques, agregar, excel);
    // One delete per remembered pair of branch and article. The first failure ends the loop, and
    // the missing Confirma then restores the entries already deleted.
    for (int i = 0; ok && i < bitacora.size(); ++i)
        ok = corrida.EjecutaSQL(QStringLiteral("delete from concentrador_modificados_articulos where accion_cm=")
                                + data::Quote("B") + QStringLiteral(" and sucursal=")
                                + data::Quote(bitacora[i].first) + QStringLiteral(" and cod_articulo=")
                                + data::Quote(bitacora[i].second));
    // The run must end well before the commit: if Termina fails, the log entries are rolled back
    // and the same deletions can be exported again.
    ok = Termina(corrida, ok);
    return ok && transaccion.Confirma();
}

} // namespace

bool ExportaArticulos(int clasificacion, const QString& operacion, const QString& desde,
                      const QString& hasta, const QString& sucursalOrigen,
                      const QString& sucursalDestino, bool agregar, bool excel,
                      bool soloModificados, int numeroPedido)
{
    const QString archivo = BaseArticulos(QStringLiteral("Articulos"), sucursalOrigen, numeroPedido);
    // The destination is kept in two places, this global and the run itself. Only the run's copy
    // is changed and restored between blocks further down.
    gSucursalDestino = sucursalDestino;
    TCorridaExporta corrida;
    corrida.FijaSucursalDestino(sucursalDestino);
    // For deletions the range is compared with the article code, and clasificacion is not
    // consulted. The origin only shapes the file name.
    if (operacion == QLatin1String("B"))
        return ExportaBajas(corrida, archivo, desde, hasta, sucursalDestino, agregar, excel, false, true);

    data::Connection* con = corrida.Conexion();
    // The kind is needed just to word the statements, so a default avoids touching a null
    // connection.
    const data::Kind kind = con ? con->DatabaseKind() : data::Kind::MySql;
    const QString columna = ColumnaClasificacion(clasificacion);
    const QString r = Rango(columna, desde, hasta);
    // The satellite queries join tables that share column names such as cod_articulo, so there the
    // range has to name the master's alias b.
    const QString rb = Rango(QStringLiteral("b.") + columna, desde, hasta);
    const QString s = data::Quote("S");
    const bool todas = EsTodas(sucursalOrigen);
    const QString origen = data::Quote(sucursalOrigen.trimmed());
    // A branch sends its own stock rows under its own branch, whatever the
    // destination: an empty or other branch would make the head office
    // write them into its own rows (its prices, its costs) and leave the
    // branch's rows as they were.
    const bool propias = EsSucursalDeMatriz(con);
    // only the articles that this run writes lose their mark, and nobody
    // changes them between the read and the reset
    Transaccion transaccion(con, soloModificados);
    // With a given origin, only articles that have a stock row in that branch are taken. The lock
    // wording is split in two because dialects place it differently: the hint follows the table
    // name and the tail closes the statement.
    const QString maestro =
        QStringLiteral("select distinct * from articulos_maestro")
        + (soloModificados ? data::dialect::ShareLockHint(kind) : QString()) + QStringLiteral(" where ") + r
        + (soloModificados ? QStringLiteral(" and modificado = ") + s : QString())
        + (todas ? QString()
                 : QStringLiteral(" and cod_articulo in (Select distinct cod_articulo from articulos_existencias ")
                       + QStringLiteral(" where ") + r + QStringLiteral(" and sucursal = ") + origen
                       + QStringLiteral(")"))
        + QStringLiteral(" order by cod_articulo")
        + (soloModificados ? data::dialect::ShareLockTail(kind) : QString());
    const QString modB = soloModificados ? QStringLiteral(" and b.modificado = ") + s : QString();
    // Satellite rows follow the master's range and mark through b, and the origin's stock through
    // c. The join with c repeats a row once per branch that stocks the article, so three branches
    // would give three copies; "distinct" reduces them to one. Articles with no stock row yield
    // nothing here. The key is a parameter because components use cod_articulo_base.
    auto satelite = [&](const QString& tabla, const QString& llave) {
        return QStringLiteral("select distinct a.* from ") + tabla + QStringLiteral(" a ")
               + QStringLiteral("inner join articulos_maestro b on a.") + llave
               + QStringLiteral(" = b.cod_articulo ") + QStringLiteral("inner join articulos_existencias c on a.")
               + llave + QStringLiteral(" = c.cod_articulo where ") + rb + modB
               + (todas ? QString() : QStringLiteral(" and c.sucursal = ") + origen)
               + QStringLiteral(" order by a.") + llave;
    };
    // The order matters, since the hooks change the state of the run just before their own block
    // and that state lasts into the following ones.
    QList<BloqueSql> bloques{
        {QStringLiteral("Articulos_maestro"), maestro, false,
         [&corrida, soloModificados] {
             // Has the run gather the codes of the master rows, which are later the exact list of
             // articles whose mark is reset.
             if (soloModificados)
                 corrida.Recoge(QStringLiteral("cod_articulo"));
         }},
        {QStringLiteral("Articulos_Existencias"),
         QStringLiteral("select distinct a.* from articulos_existencias a ")
             + QStringLiteral("inner join articulos_maestro b on a.cod_articulo = b.cod_articulo where ")
             + rb + modB + (todas ? QString() : QStringLiteral(" and a.sucursal = ") + origen)
             + (propias ? QStringLiteral(" and a.sucursal = ") + data::Quote(gSucursal.trimmed()) : QString())
             + QStringLiteral(" order by a.cod_articulo"),
         false,
         [&corrida, propias] {
             // Replaces the column set for the master block, so the gathered list is not extended
             // with codes from the stock rows.
             corrida.Recoge(QString());
             // Holds for the stock block only, as the hook of the components block puts the
             // destination back. A block inserted between the two would run without a destination.
             if (propias)
                 corrida.FijaSucursalDestino(QString());
         }},
        {QStringLiteral("Articulos_Componentes"),
         satelite(QStringLiteral("articulos_componentes"), QStringLiteral("cod_articulo_base")), false,
         [&corrida, &sucursalDestino] { corrida.FijaSucursalDestino(sucursalDestino); }},
        {QStringLiteral("Articulos_Precios_Variables"),
         satelite(QStringLiteral("articulos_precios_variables"), QStringLiteral("cod_articulo"))},
        {QStringLiteral("Articulos_Series"),
         satelite(QStringLiteral("articulos_series"), QStringLiteral("cod_articulo"))},
    };
    if (gEsFarmacia)
        bloques.append({QStringLiteral("Articulos_genericos"),
                        satelite(QStringLiteral("articulos_genericos"), QStringLiteral("cod_articulo"))});
    // Checked before the first block, because without the transaction the marks could change
    // between the read and the reset.
    if (!transaccion.Error().isEmpty()) {
        corrida.LineaError(transaccion.Error());
        corrida.MarcaError();
        return Termina(corrida, false);
    }
    bool ok = CorreBloques(corrida, archivo, operacion, bloques, agregar, excel);
    const QStringList escritos = corrida.Recogidos();
    // The reset waits until all blocks have run, since the satellite queries still filter on
    // modificado = 'S'. Codes go in groups of 500 to keep each list short: 1200 articles take
    // three updates, of 500, 500 and 200.
    for (int i = 0; ok && soloModificados && i < escritos.size(); i += 500)
        ok = corrida.EjecutaSQL(QStringLiteral("update articulos_maestro set modificado = ")
                                + data::Quote("N") + QStringLiteral(" where modificado = ") + s
                                + QStringLiteral(" and cod_articulo in (")
                                + data::QuoteList(escritos.mid(i, 500)) + QStringLiteral(")"));
    // The reset is committed only after the run has ended well. On any failure the marks stay at
    // 'S' and the next run picks the same articles again.
    ok = Termina(corrida, ok);
    return ok && transaccion.Confirma();
}

// Writes one flat block that joins master and stock, so an article stocked in two branches gives
// two rows. With soloModificados the mark serves only as a filter; unlike ExportaArticulos,
// nothing is reset.
bool ExportaArticulosConcentrados(int clasificacion, const QString& operacion,
                                  const QString& desde, const QString& hasta,
                                  const QString& sucursalOrigen, const QString& sucursalDestino,
                                  bool agregar, bool excel, bool soloModificados,
                                  int numeroPedido)
{
    const QString archivo =
        BaseArticulos(QStringLiteral("ArticulosConcentrados"), sucursalOrigen, numeroPedido);
    gSucursalDestino = sucursalDestino;
    TCorridaExporta corrida;
    corrida.FijaSucursalDestino(sucursalDestino);
    // The last two flags limit the deletions to the master table and leave the change log
    // untouched, so the same entries remain for ExportaArticulos to send and clear.
    if (operacion == QLatin1String("B"))
        return ExportaBajas(corrida, archivo, desde, hasta, sucursalDestino, agregar, excel, true, false);
    // Both joined tables have cod_articulo, so the bare name would be ambiguous; the supplier and
    // category columns are used without an alias.
    const QString columna = clasificacion <= 0 ? QStringLiteral("am.cod_articulo") : ColumnaClasificacion(clasificacion);
    const QString r = Rango(columna, desde, hasta);
    // The origin chooses articles, not stock rows: with origin 01, an article stocked in 01 and 02
    // is exported with both rows.
    const QString sql =
        QStringLiteral("select distinct sucursal, am.cod_articulo, cod_barras, cod_alterno, cod_subcate1, cod_atributo1, "
                       "cod_subcate2, cod_atributo2, descripcion_corta, descripcion_larga, cod_provedor, cod_cate1, "
                       "cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6, cod_iva, cod_ieps, inventariable, activo, "
                       "tipo_articulo, usa_bascula, precio_venta, costo_ultima_entrada, costo_promedio, costo_reposicion, "
                       "moneda, existencia, maximo, reorden, piezas_por_empaque, udes_entrada, udes_salida, cod_promocion, "
                       "cod_promocion_fija, loc_fisica1, loc_fisica2, tiene_componentes, pide_numero_serie, "
                       "impide_venta_bajo_costo, puntos_otorga, cobro_minimo, factor_unidades, dias_entrega, "
                       "aplica_descuento_clientes, donde_se_vende, aparta_paga_todo, pide_observaciones, observaciones")
        + QStringLiteral(" from articulos_maestro am, articulos_existencias ae where am.cod_articulo=ae.cod_articulo and ")
        + r + (soloModificados ? QStringLiteral(" and modificado = ") + data::Quote("S") : QString())
        + (EsTodas(sucursalOrigen)
               ? QString()
               : QStringLiteral(" and am.cod_articulo in (Select distinct cod_articulo from articulos_existencias ")
                     + QStringLiteral(" where ") + r + QStringLiteral(" and sucursal = ")
                     + data::Quote(sucursalOrigen.trimmed()) + QStringLiteral(")"))
        + QStringLiteral(" order by am.cod_articulo");
    const bool ok = CorreBloques(corrida, archivo, operacion, {{QStringLiteral("articulos_maestro"), sql}},
                                 agregar, excel);
    return Termina(corrida, ok);
}
