// The article form's listings "Precios", "Existencias", "Componentes" and
// "Costos": one statement each over the article range, the master filter and
// the detail filter (values bound), with the texts the lines show (kit and
// variable-price descriptions, the start date of a next price) made here, so
// that both database kinds print the same.
#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnCatArticuloReportes.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLineEdit>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

namespace {

// Cuts the typed text at its first blank, so "A100 Tornillo" yields "A100" and only the code is
// compared in the range; blank input yields an empty string.
QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

// A NULL column reads as empty text here and as 0 in Numero, so the expressions below can use both
// without testing for NULL first.
QString Texto(const report::DataSource& s, const char* campo) { return s.Value(QString::fromLatin1(campo)).toString(); }
double Numero(const report::DataSource& s, const char* campo) { return s.Value(QString::fromLatin1(campo)).toDouble(); }

// SQL Server's STR(valor, largo, decimales): rounded, right-aligned, "*" when it does not fit.
QString Str(double valor, int largo, int decimales)
{
    // QString::number with 'f' writes a plain decimal point and no thousands separators, whatever
    // the user's locale, which keeps the width predictable.
    const QString t = QString::number(valor, 'f', decimales);
    // With largo 8 and decimales 2, 12.5 becomes "12.50" behind three blanks, while 123456.789
    // becomes "123456.79", nine characters, and is replaced by eight asterisks. A text of exactly
    // largo characters is kept as it is.
    return t.size() > largo ? QString(largo, QLatin1Char('*')) : t.rightJustified(largo);
}

} // namespace

// "Fecha Inicio" of a next price: day/month/year hour:minute, empty before 2001.
QString FechaInicioPrecio(const QVariant& fecha)
{
    // A NULL column converts to an invalid QDateTime, so lines that carry no next price print a
    // blank cell.
    const QDateTime f = fecha.toDateTime();
    if (!f.isValid() || f.date().year() < 2001)
        return {};
    // "MM" is the month and "mm" the minutes; "hh" without an AM/PM mark counts 24 hours, so five
    // past three in the afternoon prints as 15:05.
    return f.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// The description of a kit's component line: its quantity as SQL Server's STR
// writes it, then the component's description.
QString DescripcionComponenteKit(double cantidad, const QString& descripcion)
{
    // With no decimals the quantity is rounded to whole units: 2.75 shows as 3, right-aligned in
    // ten characters so that the descriptions of a kit's components start at the same position.
    return " " + Str(cantidad, 10, 0) + " " + descripcion;
}

// The description of a variable price: branch, customer, customer group and
// the quantity range.
QString DescripcionPrecioVariable(const QString& sucursal, double cliente, double grupo, double minima, double maxima)
{
    // The fixed widths keep the parts aligned from line to line. For quantities 1 to 10 the end
    // reads "DE", 1.00 padded to eight characters, " A ", and 10.00 padded to eight.
    return "Suc:" + sucursal + "  Cli:" + Str(cliente, 8, 0) + "  GCli:" + Str(grupo, 8, 0) + "    DE" +
           Str(minima, 8, 2) + " A " + Str(maxima, 8, 2);
}

// Appends the range and the filters to one SELECT and binds their values in q. The SELECT must
// name articulos_maestro as m; alias is read only when detalle is true. A false result means a
// filter could not be built, and the callers then leave without printing. It may run for several
// SELECTs of one union: the range parameters are simply bound again with the same values.
bool TfrmCatArticulo::CondicionesListado(data::Query& q, QString& sql, const QString& alias, bool detalle)
{
    if (!cbxRepTodasArticulos->isChecked()) {
        QString conector;
        // The connector is worked out from the statement as it stands, so sql must already hold
        // its FROM and any WHERE before this call.
        ConectorWhere(sql, conector);
        sql += conector + " m.cod_articulo >= :inicial AND   m.cod_articulo <= :final";
        q.SetParam(QStringLiteral("inicial"), PrimeraPalabra(edtArtIni->text()));
        q.SetParam(QStringLiteral("final"), PrimeraPalabra(edtArtFin->text()));
    }
    QString filtro;
    // The filter builder is given sql with the range already in it and returns its own text in
    // filtro, which is added only after it succeeds. The detail filter below follows the same
    // order, so each step sees the conditions before it.
    if (!ArmaFiltroAdicional(QStringLiteral("m"), sql, q, filtro))
        return false;
    sql += filtro;
    if (detalle) {
        QString filtroDetalle;
        if (!FiltroDetalleExistencias(alias, false, sql, q, filtroDetalle))
            return false;
        sql += filtroDetalle;
    }
    return true;
}

// Reports a failed Open in two steps: the bare database error for the user, then a notice that
// also carries the statement. Both texts are read from q, so call it before q is given other SQL.
void MuestraErrorListado(const data::Query& q)
{
    ui::Message(q.LastError(), {}, ui::Icon::Error);
    MuestraAviso(true, true, TextoErrorParaBitacora(q.LastError(), q.SQL()) + " " + TextoSQLParaBitacora(q.SQL()));
}

// Runs the statement the caller has left in q and prints it, one line per row. The caller must
// have set the SQL and bound all parameters. The flag precios changes only the spacing of the two
// range labels; the columns decide everything else.
void TfrmCatArticulo::ImprimeListado(data::Query& q, const QString& titulo, bool precios,
                                     const QList<ColumnaListado>& columnas)
{
    q.SetSQL(q.SQL());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool abierta = q.Open();
    // Qt stacks override cursors, so each one set needs its restore. Doing it here, before the
    // result is tested, covers both outcomes and keeps the wait cursor away from the message boxes
    // below.
    QGuiApplication::restoreOverrideCursor();
    if (!abierta) {
        MuestraErrorListado(q);
        return;
    }
    // An empty result ends with a message and no report, so the code below can count on at least
    // one row.
    if (q.IsEmpty()) {
        MuestraMensaje(QStringLiteral("No existen datos para generar el reporte."));
        q.Close();
        return;
    }
    report::Report r;
    r.title = titulo;
    r.page.orientation = report::Orientation::Landscape;
    if (RelojReporte)
        r.SetClock(RelojReporte);
    // The heading shows the range texts as typed, trimmed but not cut to the first word as the
    // bound values are.
    const QStringList lineas = precios ? QStringList{"Código inicial: " + edtArtIni->text().trimmed(),
                                                     "Código final  : " + edtArtFin->text().trimmed()}
                                       : QStringList{"Código inicial  : " + edtArtIni->text().trimmed(),
                                                     "Código final    : " + edtArtFin->text().trimmed()};
    // The size of lineas is handed on to the filter line below, so a line added to the list is
    // taken into account there.
    EncabezadoReporte(r, r.title, lineas);
    // the base header shows the master filter; this line takes both
    LineaFiltroArticulos(r, int(lineas.size()), cbxAplicaFiltroAdicional->isChecked(), DescribeFiltroAdicional(),
                         DescribeFiltroDetalle());
    // side by side, two points apart; a masked column to the right
    QList<ColumnaReporte> lista;
    // Widths of 100, 230 and 60 give left edges of 0, 102 and 334. Positions depend on the order
    // of the list, so inserting a column moves those after it.
    double izquierda = 0;
    for (const ColumnaListado& c : columnas) {
        lista << ColumnaReporte{c.titulo, c.campo, izquierda, c.ancho, !c.mascara.isEmpty(), c.mascara, c.expresion};
        izquierda += c.ancho + 2;
    }
    AgregaColumnasReporte(r, lista, 20, 16);
    PieFechaHoja(r);
    // The report takes its rows from q while it prints, so q may be closed only after this call.
    // It is the data module's query, used by all four listings.
    ImprimeReporte(r, q);
    q.Close();
}

namespace {

// Builds a column expression that joins an article code and its two attributes into one key for
// the current row. The lambda copies the pointers, not the characters, so the names passed must
// outlive the report; string literals do.
report::Expression Llave(const char* codigo, const char* atributo1, const char* atributo2)
{
    return [=](const report::DataSource& s) -> QVariant {
        QString llave;
        DMComun->UneLlaveArticulo(Texto(s, codigo), Texto(s, atributo1), Texto(s, atributo2), llave);
        return llave;
    };
}

// Builds a column expression for a short date: 5 March 2024 prints as 05/03/24 and a NULL date as
// blank. Unlike FechaInicioPrecio it has no lower limit on the year. The field name must outlive
// the report, as in Llave.
report::Expression Fecha(const char* campo)
{
    return [=](const report::DataSource& s) -> QVariant {
        return s.Value(QString::fromLatin1(campo)).toDateTime().toString(QStringLiteral("dd/MM/yy"));
    };
}

} // namespace

// Joins three kinds of line with UNION ALL, told apart by tipo: 'A' the article per existence row,
// 'C' the components of a kit, 'P' the variable prices. The SELECTs are matched by position and
// the first one names the columns, so a column added to one must be added at the same place in the
// other two.
void TfrmCatArticulo::ReportePrecios()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // The query is shared, so an earlier result is closed and its parameters dropped before this
    // listing binds its own.
    q.Close();
    q.ClearParams();
    const QString prefijo = PrefijoFormatoFecha(static_cast<int>(TipoBase()));
    // the kit and variable-price lines carry their raw values; their texts are made below
    QString sql = prefijo +
                  " SELECT m.cod_articulo clave_articulo, '1' orden, cod_barras codbarras, descripcion_larga desclarga,"
                  " precio_venta precioventa, NULL proximoprecio, cod_promocion codpromocion,"
                  " cod_promocion_fija codpromocionfija, cod_iva codiva, cod_ieps codieps, NULL fechanuevoprecio,"
                  " moneda, cod_atributo1 codatributo1, cod_atributo2 codatributo2, 'A' tipo, 0 cantidad,"
                  " ae.sucursal sucursal, 0 cliente, 0 grupo, 0 minima, 0 maxima"
                  " FROM articulos_maestro m, articulos_existencias ae WHERE m.cod_articulo = ae.cod_articulo";
    if (!CondicionesListado(q, sql, QStringLiteral("ae"), true))
        return;
    // Here m is the component, not the kit. CondicionesListado would test the range against
    // m.cod_articulo, so the range is written on cod_articulo_base instead, with parameter names
    // of its own.
    QString kits = " UNION  ALL  SELECT cod_articulo_base clave_articulo, cod_componente orden, '' codbarras,"
                   " descripcion_larga desclarga, c.precio precioventa, NULL proximoprecio, '' codpromocion,"
                   " '' codpromocionfija, '' codiva, '' codieps, NULL fechanuevoprecio, '', '' codatributo1,"
                   " '' codatributo2, 'C' tipo, c.cantidad cantidad, '' sucursal, 0 cliente, 0 grupo, 0 minima,"
                   " 0 maxima FROM  articulos_componentes c INNER JOIN articulos_maestro m ON c.cod_componente = "
                   "m.cod_articulo WHERE cod_articulo_base >= :kitinicial AND  cod_articulo_base <= :kitfinal";
    q.SetParam(QStringLiteral("kitinicial"), PrimeraPalabra(edtArtIni->text()));
    q.SetParam(QStringLiteral("kitfinal"), PrimeraPalabra(edtArtFin->text()));
    QString filtro;
    if (!ArmaFiltroAdicional(QStringLiteral("m"), kits, q, filtro))
        return;
    sql += kits + filtro;
    // The start date is selected only when proximo_precio is above 0; otherwise it is NULL and
    // prints blank. The description is left empty because the expression below makes it from the
    // branch, customer, group and quantities.
    QString variables = " UNION ALL  SELECT p.cod_articulo clave_articulo, '2' orden, '' codbarras, '' desclarga,"
                        " p.precio_venta precioventa, p.proximo_precio proximoprecio, '' codpromocion,"
                        " '' codpromocionfija, '' codiva, '' codieps,"
                        " CASE WHEN proximo_precio > 0 THEN fecha_hora_nuevo_precio ELSE NULL END fechanuevoprecio,"
                        " '', p.cod_atributo1 codatributo1, p.cod_atributo2 codatributo2, 'P' tipo, 0 cantidad,"
                        " p.sucursal sucursal, p.num_cliente cliente, p.num_grupo_clientes grupo,"
                        " p.cantidad_minima minima, p.cantidad_maxima maxima"
                        " FROM  articulos_precios_variables p, articulos_maestro m WHERE  p.cod_articulo = m.cod_articulo ";
    // The detail filter concerns existences, which this SELECT does not join, so detalle is false
    // and only the range and the master filter apply.
    if (!CondicionesListado(q, variables, QStringLiteral("p"), false))
        return;
    // The ORDER BY sorts the whole union by the first SELECT's column names. Within an article,
    // orden puts the '1' line before the '2' price lines, while a component sorts by its own code.
    // Ending on minima lists the quantity ranges of one customer from the lowest up.
    sql += variables + " ORDER BY  clave_articulo, orden, codatributo1, codatributo2, sucursal, cliente, grupo, minima";
    q.SetSQL(sql);
    // Chooses the text by tipo; article lines fall through to their own description.
    const auto descripcion = [](const report::DataSource& s) -> QVariant {
        const QString tipo = Texto(s, "tipo");
        if (tipo == QLatin1String("C"))
            return DescripcionComponenteKit(Numero(s, "cantidad"), Texto(s, "desclarga"));
        if (tipo == QLatin1String("P"))
            return DescripcionPrecioVariable(Texto(s, "sucursal"), Numero(s, "cliente"), Numero(s, "grupo"),
                                             Numero(s, "minima"), Numero(s, "maxima"));
        return Texto(s, "desclarga");
    };
    // A column names either a field or an expression. Since clave_articulo holds the base code on
    // component lines, these print under the code of their kit.
    ImprimeListado(q, QStringLiteral("Catálogo de artículos (Precios)"), true,
                   {{"Código", {}, 100, {}, Llave("clave_articulo", "codatributo1", "codatributo2")},
                    {"Descripción", {}, 230, {}, descripcion},
                    {"Precio venta", "precioventa", 60, "###,##0.00", {}},
                    {"Moneda", "moneda", 40, {}, {}},
                    {"Código barras", "codbarras", 80, {}, {}},
                    {"Próximo precio", "proximoprecio", 60, "###,##0.00", {}},
                    {"Promoción", "codpromocion", 50, {}, {}},
                    {"IVA", "codiva", 25, {}, {}},
                    {"IEPS", "codieps", 25, {}, {}},
                    {"Fecha Inicio", {}, 80, {},
                     [](const report::DataSource& s) -> QVariant { return FechaInicioPrecio(s.Value("fechanuevoprecio")); }},
                    {"ProFija", "codpromocionfija", 40, {}, {}}});
}

// A single SELECT with one line per existence row, so an article appears once for each branch and
// attribute combination that passes the filters.
void TfrmCatArticulo::ReporteExistencias()
{
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    q.ClearParams();
    // Apart from the description, the fields named in the column list come from ae.*; renaming a
    // column of articulos_existencias means changing them there too.
    QString sql = PrefijoFormatoFecha(static_cast<int>(TipoBase())) +
                  " SELECT ae.*, m.descripcion_larga FROM  articulos_existencias ae, articulos_maestro m"
                  " WHERE ae.cod_articulo = m.cod_articulo";
    if (!CondicionesListado(q, sql, QStringLiteral("ae"), true))
        return;
    sql += " ORDER BY ae.cod_articulo, ae.sucursal, ae.cod_atributo1, ae.cod_atributo2";
    q.SetSQL(sql);
    ImprimeListado(q, QStringLiteral("Catálogo de artículos  (Existencias)"), false,
                   {{"Código", {}, 100, {}, Llave("cod_articulo", "cod_atributo1", "cod_atributo2")},
                    {"Descripción", "descripcion_larga", 230, {}, {}},
                    {"Costo medio", "costo_promedio", 60, "#,##0.00", {}},
                    {"Existencia", "existencia", 60, "#,##0.##", {}},
                    {"Máximo", "maximo", 50, "#,##0.##", {}},
                    {"Reorden", "reorden", 50, "#,##0.##", {}},
                    {"U.Entrada", {}, 50, {}, Fecha("fecha_ultima_entrada")},
                    {"U.Salida", {}, 50, {}, Fecha("fecha_ultima_salida")},
                    {"Loc1", "loc_fisica1", 30, {}, {}},
                    {"Loc2", "loc_fisica2", 30, {}, {}}});
}

// Prints each kit followed by its components, from two SELECTs of five columns matched by
// position. An empty componente marks the kit's line, and both the sort and the indentation rely
// on it.
void TfrmCatArticulo::ReporteComponentes()
{
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    q.ClearParams();
    // a kit without a price shows its first variable price
    const data::Kind tipo = static_cast<data::Kind>(TipoBase());
    // Top and Limit are both called because databases place a row limit either after SELECT or at
    // the end of the statement. The subquery stands for a single value, so it must not return more
    // than one row. A kit priced 0 with a variable price of 25.50 shows 25.50; one with no
    // variable price shows blank.
    QString sql = PrefijoFormatoFecha(static_cast<int>(tipo)) +
                  " SELECT m.cod_articulo clave_articulo, '' componente, descripcion_larga desclarga, NULL cantidad,"
                  " CASE WHEN precio_venta = 0 then (SELECT " + data::dialect::Top(tipo, 1) +
                  " precio_venta FROM articulos_precios_variables pv WHERE pv.cod_articulo = m.cod_articulo" +
                  data::dialect::Limit(tipo, 1) + ") ELSE precio_venta end precioventa"
                  " FROM articulos_maestro m, articulos_existencias ae WHERE m.cod_articulo = ae.cod_articulo"
                  " AND " + CondicionKit(QStringLiteral("tiene_componentes")) +
                  " AND ae.sucursal = :sucursal AND ae.cod_atributo1 = '' AND ae.cod_atributo2 = ''";
    // Tying the join to one branch and to empty attributes keeps a kit from being repeated for
    // each of its existence rows.
    q.SetParam(QStringLiteral("sucursal"), gSucursal);
    // The alias is empty because it is not read when detalle is false.
    if (!CondicionesListado(q, sql, {}, false))
        return;
    // m is the kit and mc the component, so the master filter picks kits and their components come
    // along whatever their own master data. The description comes from mc.
    QString componentes =
        " UNION  ALL  SELECT cod_articulo_base clave_articulo, cod_componente componente, mc.descripcion_larga "
        "desclarga, c.cantidad cantidad, c.precio precioventa FROM articulos_componentes c, articulos_maestro m, "
        "articulos_maestro mc WHERE m.cod_articulo = c.cod_articulo_base AND c.cod_componente = mc.cod_articulo AND "
        "cod_articulo_base >= :kitinicial AND cod_articulo_base <= :kitfinal";
    q.SetParam(QStringLiteral("kitinicial"), PrimeraPalabra(edtArtIni->text()));
    q.SetParam(QStringLiteral("kitfinal"), PrimeraPalabra(edtArtFin->text()));
    QString filtro;
    if (!ArmaFiltroAdicional(QStringLiteral("m"), componentes, q, filtro))
        return;
    // The empty componente of the kit's line sorts ahead of the component codes, which puts the
    // kit above its parts.
    sql += componentes + filtro + " ORDER BY  clave_articulo, componente, cantidad";
    q.SetSQL(sql);
    ImprimeListado(q, QStringLiteral("Catálogo de artículos (Componentes)"), false,
                   {{"Código", "clave_articulo", 100, {}, {}},
                    {"Descripción", {}, 260, {},
                     [](const report::DataSource& s) -> QVariant {
                         // the components under their kit, indented
                         return Texto(s, "componente").isEmpty() ? Texto(s, "desclarga") : "  " + Texto(s, "desclarga");
                     }},
                    {"Precio venta", "precioventa", 80, "###,###,##0.00", {}},
                    {"Componente", "componente", 100, {}, {}},
                    {"Cantidad", "cantidad", 80, "###,###,##0.00", {}}});
}

// Prints each article with orden '1' and its suppliers below with orden '2', from two SELECTs of
// twelve columns matched by position. Both join provedores_costos, so an article without supplier
// costs is not listed.
void TfrmCatArticulo::ReporteCostos()
{
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    q.ClearParams();
    // The join repeats an article for each of its supplier costs; DISTINCT folds the rows whose
    // selected columns are all equal.
    QString sql = PrefijoFormatoFecha(static_cast<int>(TipoBase())) +
                  " SELECT distinct m.cod_articulo codarticulo, cod_barras, descripcion_larga desclarga,"
                  " '' cod_provedor, '1' orden, costo_promedio, moneda, costo_ultima_entrada costo,"
                  " costo_reposicion, '' estatus, cod_atributo1 codatributo1, cod_atributo2 codatributo2"
                  " FROM articulos_maestro m, provedores_maestro pm, provedores_costos p, articulos_existencias ae"
                  " WHERE m.cod_articulo = p.cod_articulo_base AND   m.cod_provedor = pm.cod_provedor"
                  " AND   m.cod_articulo = ae.cod_articulo";
    if (!CondicionesListado(q, sql, QStringLiteral("ae"), true))
        return;
    // The supplier's name takes the place of the description. Fixing ae to one branch and empty
    // attributes stops a supplier from being repeated for each existence row of the article.
    QString proveedores = " UNION  ALL  SELECT cod_articulo_base codarticulo, '' cod_barras, pm.nombre desclarga,"
                          " p.cod_provedor, '2' orden, NULL costo_promedio, '' moneda, ultimo_costo costo,"
                          " costo_reposicion, estatus, cod_atributo1 codatributo1, cod_atributo2 codatributo2"
                          " FROM articulos_maestro m, provedores_costos p, provedores_maestro pm,"
                          " articulos_existencias ae WHERE m.cod_articulo = p.cod_articulo_base"
                          " AND p.cod_provedor = pm.cod_provedor AND m.cod_articulo = ae.cod_articulo"
                          " AND ae.sucursal = :sucursal AND ae.cod_atributo1 = '' AND ae.cod_atributo2 = ''";
    q.SetParam(QStringLiteral("sucursal"), gSucursal);
    // The detail filter is applied here too, so suppliers print only if the existence row chosen
    // above passes it.
    if (!CondicionesListado(q, proveedores, QStringLiteral("ae"), true))
        return;
    // Because orden comes before the attributes, all attribute lines of an article print first and
    // its suppliers follow once, after the last of them. The remaining columns settle ties.
    sql += proveedores + " ORDER BY codarticulo, orden, codatributo1, codatributo2, cod_provedor, cod_barras, costo_promedio, costo,"
           " costo_reposicion";
    q.SetSQL(sql);
    ImprimeListado(q, QStringLiteral("Catálogo de artículos (Costos)"), false,
                   {{"Código", {}, 100, {}, Llave("codarticulo", "codatributo1", "codatributo2")},
                    {"Descripción", {}, 230, {},
                     [](const report::DataSource& s) -> QVariant {
                         // the suppliers under their article, indented
                         return Texto(s, "orden") == QLatin1String("2") ? "    " + Texto(s, "desclarga")
                                                                         : Texto(s, "desclarga");
                     }},
                    {"Costo medio", "costo_promedio", 60, "###,##0.00", {}},
                    {"Ultimo costo", "costo", 60, "###,##0.00", {}},
                    {"Código barras", "cod_barras", 80, {}, {}},
                    {"Provedor", "cod_provedor", 50, {}, {}},
                    {"Costo Reposicion", "costo_reposicion", 70, "###,##0.00", {}}});
}
