/*
 * Works out the stock, cost and price of the rows of a work table, either as they stand now or as
 * they stood before a given moment, by building SQL and running it. The Sentencia functions only
 * return text for the server kind they are given; Calcula checks the options, runs the statements
 * in order and reports progress. The table must already exist with its article, attribute and
 * branch columns filled, since Calcula only updates rows. A value not found is left NULL, and that
 * NULL is what the completing statements look for; the money values are computed last.
 */
#include "reports/CvnExistenciasAFecha.h"

#include <memory>

#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace existencias {

namespace {

using data::Kind;
namespace dialect = data::dialect;

// "(SELECT top 1 columna ... ORDER BY ...)" / "(SELECT columna ... LIMIT 1)".
QString Primero(Kind k, const QString& columna, const QString& desde, const QString& orden)
{
    // Gives a scalar subquery that yields one value. Top and Limit both take part so that the same
    // call serves either dialect, and the order decides which row is the first.
    return "(SELECT  " + dialect::Top(k, 1) + columna + desde + orden + dialect::Limit(k, 1) + ")";
}

// Both ends are included and compared as text: 01 to 05 keeps sucursal >= '01' and <= '05'.
// Without an alias the bare column name is used, for statements whose target table has none. Two
// empty ends mean no condition.
QString Rango(const TOpciones& o, const QString& alias)
{
    if (o.sucursalIni.isEmpty() && o.sucursalFin.isEmpty())
        return {};
    const QString campo = alias.isEmpty() ? QStringLiteral("sucursal") : alias + ".sucursal";
    return " AND " + campo + " >= " + data::Quote(o.sucursalIni) + " AND " + campo + " <= " + data::Quote(o.sucursalFin);
}

QString Componente()
{
    return " AND es_un_componente=" + data::Quote("N");
}

// Used for prices only; stock and cost also take lines of this operation type.
QString NoInventario()
{
    return " AND mm.tipo_opera <> " + data::Quote("M");
}

QString Round(Kind k)
{
    // The returned text already has the opening parenthesis, so the caller writes the arguments
    // and closes it, as SentenciaValores does with "existencia*costo,2)".
    return dialect::Call(k, "round");
}

// The name goes into the SQL as a column, so only these two are accepted. Empty means that no cost
// was asked for, and the cost column is then left alone.
bool CostoValido(const QString& costo)
{
    return costo.isEmpty() || costo == QLatin1String("costo_promedio") ||
           costo == QLatin1String("costo_ultima_entrada");
}

} // namespace

QString SentenciaCreaTabla(Kind k, const QString& tabla)
{
    struct Columna {
        const char* nombre;
        int texto;   // varchar size; 0 = float
        const char* defecto;
    };
    static const Columna columnas[] = {
        {"cod_articulo", 20, ""}, {"cod_atributo1", 6, ""},  {"cod_atributo2", 6, ""},
        {"nombre_articulo", 60, ""}, {"sucursal", 3, ""},    {"cod_definicion", 1, ""},
        {"cod_categoria", 6, ""}, {"existencia", 0, "0"},    {"costo", 0, "0"},
        {"precio_venta", 0, "0"},   {"valor_costo", 0, "0"}, {"valor_precio", 0, "0"},
    };
    QStringList partes;
    for (const Columna& c : columnas) {
        // double precision on both servers: MySQL's float would cut a
        // stock value of 527,426.37 to 527,426.38
        const QString tipo = c.texto > 0 ? "varchar(" + QString::number(c.texto) + ")" +
                                               dialect::WorkCollate(k)
                                         : dialect::DoubleType(k);
        // Padding to 17 keeps a gap between name and type: the longest name, nombre_articulo, has
        // 15 letters and gets two blanks.
        partes << QString::fromLatin1(c.nombre).leftJustified(17) + tipo + " DEFAULT (" +
                      data::Quote(QString::fromLatin1(c.defecto)) + ")";
    }
    return "CREATE TABLE " + tabla + "(" + partes.join(",") + ")";
}

// Sets each row of one branch from its latest movement line before o.hasta. The moment itself is
// excluded: with lines on day 10 leaving 12 pieces and day 20 leaving 8, a limit of day 15 gives
// 12, and a limit at the very time of the second line still gives 12. MySQL gets one statement,
// other servers two.
QStringList SentenciasSucursal(Kind k, const TOpciones& o, const QString& sucursal)
{
    const QString T = o.tabla;
    const QString E = data::Quote("");
    const QString B = data::Quote(sucursal);
    const QString D = data::Quote(o.hasta);
    // Newest first, so the first row is the last movement before the limit; id_articulo settles
    // lines with the same time.
    const QString L = QStringLiteral(" ORDER BY fecha_hora_movim DESC, md.id_articulo DESC");
    // Cost and price look further back than stock when the newest line does not qualify: cost
    // skips component lines, and price skips operations of type M too. A subquery without a match
    // sets NULL, even over the table's default of 0.
    auto asignaciones = [&](const QString& existencia, const QString& desde) {
        QStringList s;
        s << " existencia = " + Primero(k, existencia + " ", desde, L);
        if (!o.costo.isEmpty())
            s << " costo = " + Primero(k, "md." + o.costo, desde + Componente(), L);
        if (o.precio)
            s << " precio_venta = " + Primero(k, "md.precio ", desde + NoInventario() + Componente(), L);
        return s.join(" ,");
    };
    // For rows without attributes, where the stock is the article's own.
    const QString w1 = " FROM movimientos_detalle md, movimientos_maestro mm  WHERE mm.id_movimiento "
                       "= md.id_movimiento AND mm.sucursal = md.sucursal AND " + T +
                       ".cod_articulo = md.codigo_articulo AND fecha_hora_movim < " + D +
                       " AND mm.sucursal=" + B + " AND md.cod_atributo1= " + E +
                       " AND md.cod_atributo2= " + E;
    // For rows with attributes: the pair has to match and the stock is the pair's, so the two
    // statements read different stock columns.
    const QString w2 = " FROM  movimientos_detalle md, movimientos_maestro mm  WHERE mm.id_movimiento "
                       "= md.id_movimiento AND  mm.sucursal = md.sucursal AND " + T +
                       ".cod_articulo = md.codigo_articulo AND fecha_hora_movim < " + D + " AND " +
                       T + ".cod_atributo1 = md.cod_atributo1 AND " + T +
                       ".cod_atributo2 = md.cod_atributo2 AND mm.sucursal=" + B +
                       " AND (md.cod_atributo1 <> " + E + " OR md.cod_atributo2 <> " + E + ")";
    const QString p = dialect::DatePrefix(k);
    if (k == Kind::MySql) {
        // MariaDB walks the branch's lines once, numbered by time within each
        // article and attribute pair, instead of three look-ups per row
        const QString orden = " ORDER BY mm.fecha_hora_movim DESC, md.id_articulo DESC)";
        const QString grupo = "md.codigo_articulo, md.cod_atributo1, md.cod_atributo2";
        const QString vende = "md.es_un_componente = " + data::Quote("N") + " AND mm.tipo_opera <> " + data::Quote("M");
        // Each group has one line with n = 1, so MAX merely brings that line's value into the
        // grouped row; the CASE gives NULL for the others.
        QStringList columnas = {"MAX(CASE WHEN n = 1 THEN existencia END) existencia"};
        QStringList asigna = {T + ".existencia = x.existencia"};
        if (!o.costo.isEmpty()) {
            // nc is numbered apart for components and other lines. Take three lines, newest first:
            // a component at 5, then others at 7 and 6. They get n 1, 2, 3 but nc 1, 1, 2, so nc =
            // 1 with 'N' picks 7, where n = 1 would point at the component. np does the same for
            // the price by means of vende.
            columnas << "MAX(CASE WHEN nc = 1 AND es_un_componente = " + data::Quote("N") + " THEN costo END) costo";
            asigna << T + ".costo = x.costo";
        }
        if (o.precio) {
            columnas << "MAX(CASE WHEN np = 1 AND vende = 1 THEN precio END) precio_venta";
            asigna << T + ".precio_venta = x.precio_venta";
        }
        // The LEFT JOIN matters: a row without earlier movements joins nothing and its columns
        // become NULL, as with the subqueries of the other servers. The IF picks the stock column
        // that the two separate statements would use. Without a cost asked for, a constant 0 fills
        // its place in the inner select.
        return {" UPDATE " + T + " LEFT JOIN (SELECT codigo_articulo, cod_atributo1, cod_atributo2, " +
                columnas.join(", ") + " FROM (SELECT " + grupo +
                ", md.es_un_componente, IF(md.cod_atributo1 = " + E + " AND md.cod_atributo2 = " + E +
                ", md.existencia_articulo, md.existencia_atributo) existencia, " +
                (o.costo.isEmpty() ? QStringLiteral("0") : "md." + o.costo) +
                " costo, md.precio, " + vende + " vende, ROW_NUMBER() OVER (PARTITION BY " + grupo +
                orden + " n, ROW_NUMBER() OVER (PARTITION BY " + grupo + ", md.es_un_componente" +
                orden + " nc, ROW_NUMBER() OVER (PARTITION BY " + grupo + ", " + vende + orden +
                " np FROM movimientos_detalle md, movimientos_maestro mm WHERE mm.id_movimiento = "
                "md.id_movimiento AND mm.sucursal = md.sucursal AND mm.sucursal = " + B +
                " AND mm.fecha_hora_movim < " + D + ") l GROUP BY codigo_articulo, cod_atributo1, "
                "cod_atributo2) x ON x.codigo_articulo = " + T + ".cod_articulo AND x.cod_atributo1 = " +
                T + ".cod_atributo1 AND x.cod_atributo2 = " + T + ".cod_atributo2 SET " +
                asigna.join(", ") + " WHERE " + T + ".sucursal = " + B};
    }
    return {p + " UPDATE " + T + " SET" + asignaciones("md.existencia_articulo", w1) +
                " WHERE cod_atributo1= " + E + " AND cod_atributo2= " + E + " AND sucursal=" + B,
            p + " UPDATE " + T + " SET" + asignaciones("md.existencia_atributo", w2) +
                " WHERE (cod_atributo1 <> " + E + " OR cod_atributo2 <> " + E + ") AND " + T +
                ".sucursal=" + B};
}

// Fills what is still NULL, in order of preference: first from the earliest movement at or after
// the limit, then from articulos_existencias. The order matters because the first value found
// removes the NULL; reversed, present stock would be taken for articles that have moved since.
// When pasos is given, it gets one entry per statement in the same order.
QStringList SentenciasCompleta(Kind k, const TOpciones& o, QList<TAvance>* pasos)
{
    const QString T = o.tabla;
    const QString E = data::Quote("");
    const QString D = data::Quote(o.hasta);
    const QString p = dialect::DatePrefix(k);
    const QString x = " FROM movimientos_detalle md, movimientos_maestro mm, articulos_maestro am  "
                      "WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = md.sucursal AND "
                      "md.codigo_articulo=am.cod_articulo AND am.inventariable=" + data::Quote("S");
    // Oldest first, the reverse of SentenciasSucursal, because the line closest after the limit is
    // wanted.
    const QString orden = QStringLiteral(" ORDER BY fecha_hora_movim,md.id_articulo");
    const QString sinAtributos = " AND md.cod_atributo1= " + E + " AND md.cod_atributo2= " + E;
    const QString conAtributos =
        " AND (md.cod_atributo1<> " + E + " OR md.cod_atributo2<> " + E + ")";
    // the rows of one kind only: a row with attributes never takes a line without
    const QString filasSin = " AND tr1.cod_atributo1= " + E + " AND tr1.cod_atributo2= " + E;
    const QString filasCon = " AND (tr1.cod_atributo1<> " + E + " OR tr1.cod_atributo2<> " + E + ")";
    const QString x1 = x + " AND tr1.cod_articulo = md.codigo_articulo" + sinAtributos +
                       " AND tr1.sucursal= md.sucursal AND fecha_hora_movim >= " + D;
    const QString x2 = x + " AND tr1.cod_articulo = md.codigo_articulo  AND "
                           "tr1.cod_atributo1=md.cod_atributo1 AND tr1.cod_atributo2=md.cod_atributo2"
                           " AND tr1.sucursal= md.sucursal AND fecha_hora_movim >= " + D;

    QStringList s;
    auto paso = [pasos](TPaso p, const char* columna) {
        if (pasos)
            pasos->append({p, QString::fromLatin1(columna), {}, 0, 0});
    };
    // Writes one statement per column, because each has its own NULL test: a row may have found
    // its stock but no qualifying line for its price.
    auto primeras = [&](TPaso grupo, const QString& existencia, const QString& xn,
                        const QString& atributos, const QString& filas) {
        struct Columna {
            QString nombre, valor, condiciones;
        };
        QList<Columna> columnas = {{"existencia", existencia, {}}};
        if (!o.costo.isEmpty())
            columnas.append({"costo", "md." + o.costo, Componente()});
        if (o.precio)
            columnas.append({"precio_venta", "md.precio", NoInventario() + Componente()});
        for (const Columna& c : columnas) {
            const QString& columna = c.nombre;
            if (pasos)
                pasos->append({grupo, columna, {}, 0, 0});
            const QString sub = Primero(k, c.valor + " ", xn + c.condiciones, orden);
            // The first form joins the table under the alias tr1 in an UPDATE with FROM; MySQL has
            // no such form and gets the alias directly after UPDATE.
            s << dialect::Pick(k,
                               p + " UPDATE " + T + " SET " + columna + " = " + sub + " FROM " + T +
                                   " tr1, movimientos_detalle md, movimientos_maestro mm WHERE mm.id_movimiento "
                                   "= md.id_movimiento AND mm.sucursal = md.sucursal" + atributos +
                                   Rango(o, "md") + filas + " and tr1." + columna + " is NULL",
                               " UPDATE " + T + " tr1 SET tr1." + columna + " = " + sub + " WHERE tr1." +
                                   columna + " is NULL" + filas);
        }
    };
    // The stock before a line is the stock it leaves minus its quantity: if the first later line
    // leaves 15 with a quantity of 5, there were 10 at the limit. Cost and price are taken from
    // that line as they are.
    primeras(TPaso::CompletaSinAtributos, "md.existencia_articulo-md.cantidad", x1, sinAtributos,
             filasSin);
    primeras(TPaso::CompletaConAtributos, "md.existencia_atributo-md.cantidad", x2, conAtributos,
             filasCon);

    // This text closes the parenthesis that each caller opens with "(SELECT". The OR lets a row
    // with a first attribute match only articles that have cod_subcate1, and a row without one
    // only those that lack it.
    const QString y = " FROM articulos_existencias ae, articulos_maestro am  WHERE " + T +
                      ".cod_articulo = ae.cod_articulo AND " + T +
                      ".cod_atributo1 = ae.cod_atributo1 AND " + T +
                      ".cod_atributo2 = ae.cod_atributo2 AND ae.cod_articulo=am.cod_articulo AND "
                      "((ae.cod_atributo1<>" + E + " and cod_subcate1<>" + E +
                      ") OR (ae.cod_atributo1=" + E + " and cod_subcate1=" + E + ")) AND " + T +
                      ".sucursal= ae.sucursal" + Rango(o, "ae") + ")";
    s << "UPDATE " + T + " SET existencia = (SELECT ae.existencia*piezas_por_empaque " + y +
             " WHERE existencia is NULL" + Rango(o, "");
    paso(TPaso::CompletaExistencias, "existencia");
    if (!o.costo.isEmpty()) {
        s << "UPDATE " + T + " SET costo = (SELECT ae." + o.costo + y + " WHERE costo is NULL" +
                 Rango(o, "");
        paso(TPaso::CompletaExistencias, "costo");
    }
    if (o.precio) {
        s << "UPDATE " + T + " SET precio_venta = (SELECT ae.precio_venta " + y +
                 " WHERE precio_venta is NULL" + Rango(o, "");
        paso(TPaso::CompletaExistencias, "precio_venta");
    }
    return s;
}

// Reads present values from articulos_existencias in a single statement, without looking at
// movements or o.hasta. There is no WHERE on the table itself, so a row without a counterpart
// becomes NULL in the columns set here.
QStringList SentenciasActual(Kind k, const TOpciones& o)
{
    const QString T = o.tabla;
    const QString fila = " FROM articulos_existencias ae WHERE " + T + ".cod_articulo = ae.cod_articulo" +
                         " AND " + T + ".cod_atributo1 = ae.cod_atributo1 AND " + T +
                         ".cod_atributo2 = ae.cod_atributo2 AND " + T + ".sucursal = ae.sucursal)";
    QStringList columnas;
    columnas << " existencia = (SELECT ae.existencia*piezas_por_empaque" + fila;
    if (!o.costo.isEmpty())
        columnas << " costo = (SELECT ae." + o.costo + fila;
    // A price of 0 falls through to articulos_precios_variables, and so does a NULL one, since
    // NULL<>0 is not true.
    if (o.precio)
        columnas << " precio_venta = (SELECT CASE when ae.precio_venta<>0 then ae.precio_venta else "
                    "(select " + dialect::Top(k, 1) +
                        "precio_venta from articulos_precios_variables apv where "
                        "apv.cod_articulo=ae.cod_articulo" + dialect::Limit(k, 1) + ") end" + fila;
    return {"UPDATE " + T + " SET" + columnas.join(",")};
}

// Has to run after stock, cost and price are final. 3 pieces at 12.346 give 37.038, stored as
// 37.04; a factor that is still NULL makes the product NULL.
QString SentenciaValores(Kind k, const TOpciones& o)
{
    return "UPDATE " + o.tabla + " SET valor_costo=" + Round(k) + "existencia*costo,2)," +
           "valor_precio=" + Round(k) + "existencia*precio_venta,2)";
}

// False means that the step has no caption, and Calcula then leaves the status as it is. Only the
// branch step uses panel 1, with a text such as "Procesando existencias de sucursal: 01  2 de 5";
// the others use panel 2.
bool TextoAvance(const TAvance& a, int& panel, QString& texto)
{
    panel = 2;
    switch (a.paso) {
    case TPaso::Actual:
        texto = QStringLiteral("Obteniendo existencias y costos de articulos");
        return true;
    case TPaso::Sucursal:
        panel = 1;
        texto = "Procesando existencias de sucursal: " + a.sucursal + "  " + QString::number(a.posicion) +
                " de " + QString::number(a.total);
        return true;
    case TPaso::SinAtributos:
        texto = QStringLiteral("Procesando movimientos de articulos sin atributos");
        return true;
    case TPaso::ConAtributos:
        texto = QStringLiteral("Procesando movimientos de articulos con atributos");
        return true;
    case TPaso::Completa:
        texto = QStringLiteral("Actualizando existencias de articulos sin movimientos");
        return true;
    case TPaso::Valores:
        texto = QString::fromUtf8("Totalizando movimientos de artículos");
        return true;
    default:
        return false;
    }
}

// Runs the whole calculation and stops at the first statement that fails, leaving its text and
// error in the result. Work done before a failure or a stop is not undone here, so the table may
// then be partly filled.
TResultado Calcula(const TOpciones& o, const TServicios& s)
{
    TResultado r;
    // Writes into r by reference as well as returning it, so corre can record a failure and ignore
    // the return value.
    auto falla = [&r](const QString& sql, const QString& error) {
        r.fin = TFin::Fallo;
        r.sentencia = sql;
        r.error = error;
        return r;
    };
    // Checked before any SQL is built, because both names are joined into the statements without
    // quotes.
    if (!data::IsIdentifier(o.tabla) || !CostoValido(o.costo))
        return falla(QString(), QString::fromUtf8("Tabla o columna de costo no válida: ") + o.tabla +
                                    " " + o.costo);
    // Needed even when s.ejecuta is given: the server kind and the list of branches still come
    // from this connection.
    if (!s.conexion)
        return falla(QString(), QStringLiteral("Sin conexión"));
    const Kind k = s.conexion->DatabaseKind();
    auto avance = [&s, &o](const TAvance& a) {
        int panel = 2;
        QString texto;
        // A caller's own o.textos replaces TextoAvance completely, including the choice of panel.
        const bool hay = o.textos ? o.textos(a, panel, texto) : TextoAvance(a, panel, texto);
        if (hay && s.estado)
            s.estado(panel, texto);
    };
    auto ejecuta = [&s](const QString& sql, QString& error) {
        if (s.ejecuta)
            return s.ejecuta(sql, error);
        const bool ok = s.conexion->Execute(sql);
        if (!ok)
            error = s.conexion->LastError();
        return ok;
    };
    auto corre = [&](const QStringList& sentencias) {
        for (const QString& sql : sentencias) {
            QString error;
            if (!ejecuta(sql, error)) {
                falla(sql, error);
                return false;
            }
        }
        return true;
    };

    if (o.actual) {
        avance({TPaso::Actual, {}, {}, 0, 0});
        if (!corre(SentenciasActual(k, o)) || !corre({SentenciaValores(k, o)}))
            return r;
        return r;
    }

    QStringList sucursales;
    {
        // The branches come from the table itself and are copied to a list, so the query is
        // finished before the updates of the same table start. An empty table gives no branches
        // and the loop is skipped.
        data::Query q(s.conexion);
        q.SetSQL("SELECT distinct sucursal FROM " + o.tabla + " ORDER BY sucursal");
        if (!q.Open())
            return falla(q.SQL(), q.LastError());
        for (q.First(); !q.Eof(); q.Next())
            sucursales << q.Fields(0).AsString();
    }
    int posicion = 0;
    for (const QString& sucursal : sucursales) {
        // A stop is noticed between branches and before the completing part, not within a branch's
        // statements. It returns before the money values are computed.
        if (s.detener && s.detener()) {
            r.fin = TFin::Detenido;
            return r;
        }
        ++posicion;
        avance({TPaso::Sucursal, {}, sucursal, posicion, int(sucursales.size())});
        const QStringList sentencias = SentenciasSucursal(k, o, sucursal);
        for (int i = 0; i < sentencias.size(); ++i) {
            // The size tells the two forms apart: with two statements the first is for rows
            // without attributes, while the single MySQL one is reported as ConAtributos.
            avance({i == 0 && sentencias.size() > 1 ? TPaso::SinAtributos : TPaso::ConAtributos, {},
                    sucursal, posicion, int(sucursales.size())});
            if (!corre({sentencias[i]}))
                return r;
        }
    }
    avance({TPaso::FinSucursales, {}, {}, 0, 0});
    if (o.completa) {
        if (s.detener && s.detener()) {
            r.fin = TFin::Detenido;
            return r;
        }
        avance({TPaso::Completa, {}, {}, 0, 0});
        QList<TAvance> pasos;
        const QStringList sentencias = SentenciasCompleta(k, o, &pasos);
        for (int i = 0; i < sentencias.size(); ++i) {
            // Entry i belongs to statement i; value() gives a default entry if the lists ever
            // differ in length.
            avance(pasos.value(i));
            if (!corre({sentencias[i]}))
                return r;
        }
    }
    avance({TPaso::Valores, {}, {}, 0, 0});
    // The result of corre is not needed, because a failure is already in r.
    corre({SentenciaValores(k, o)});
    return r;
}

} // namespace existencias
