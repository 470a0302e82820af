/*
 * Defines the detailed sales-by-customer report, which prints one of four layouts: by article
 * line, customer, customer group or area. TablaCteDet holds the parameter page and the hooks, and
 * its diseno hook picks the layout from the "Detallar por" choice. The layouts share their
 * conditions, heading lines and amount columns through the helper functions, and differ in the
 * SELECT, the grouping and the leading columns. Their SQL carries markers that the valor hook
 * replaces from the page, while bandera decides whether the group and customer ranges apply. A
 * marker, condition or column name therefore has to match between the layouts and the hooks.
 */
#include "reports/CvnRepCteDet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepClientesRango.h"

namespace {

using namespace reportes;
using report::Align;

// Runs hace when its widget loses the focus.
class AlSalir : public QObject {
public:
    // The widget is the parent, so Qt deletes this object with it; that is why it can be created
    // with a bare new and no pointer kept.
    AlSalir(QWidget* campo, std::function<void()> hace) : QObject(campo), hace_(std::move(hace))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // FocusOut also arrives when the window is deactivated or the combo opens its list, so
        // hace has to be harmless when run more than once.
        if (evento->type() == QEvent::FocusOut)
            hace_();
        // False lets the event go on to the widget, which still needs it for its own focus
        // handling.
        return false;
    }

private:
    // Kept by value; the widgets it captures by pointer must live as long as the watched one.
    std::function<void()> hace_;
};

// These strings are set when the program loads, before the layouts, which read them on their first
// call.
const QString kImporte = "##,###,##0.00";
const QString kCantidad = "##,###,##0";

// The amounts of a line or of a group, as each kind writes them; the
// decimal(18,2) of SQL Server holds amounts past a hundred million.
QString Montos(data::Kind k, bool agrupa)
{
    // Each piece ends in a comma, so whatever follows Montos in a SELECT must start with another
    // column.
    auto monto = [&](const QString& expresion, const QString& nombre) {
        // When grouping, the sum is taken first and rounded after, so the total of a group does
        // not gather the rounding of its lines.
        const QString e = agrupa ? "SUM(" + expresion + ")" : expresion;
        return data::dialect::Pick(k, "Convert(decimal(18,2),round(" + e + " ,2)) as " + nombre + ",",
                                   "round(" + e + " ,2) as " + nombre + ",");
    };
    // The last amount takes off the tax through :impuesto_neto. Where prices include tax, a
    // total_neto of 116.00 with 16.00 of tax gives 100.00; where they do not, the marker is 0 and
    // total_neto stands as it is.
    return monto("total_neto", "total_sin_descuento") + monto("valor_descuentos", "descuentos") +
           monto("total_neto - :impuesto_neto", "total_neto_sin_impuestos");
}

// Both ends are included and compared with the time of the cut, not with the time of the sale.
const QString kCondiciones =
    " AND  fecha_hora_corte >= :desde AND  fecha_hora_corte <= :hasta";

QList<TCondicion> Condiciones(bool articulo)
{
    // An empty name marks a condition with no switch, part of the statement in each run; the named
    // ones depend on a flag, and bandera answers here for "grupos" and "clientes".
    QList<TCondicion> c{{"", kCondiciones}};
    // This join is added just for the article layout, whose FROM has articulos_maestro as a. The
    // other layouts use kDesdeGrupos, which has no such alias, and the server would reject the
    // condition.
    if (articulo)
        c << TCondicion{"", " AND  d.codigo_articulo = a.cod_articulo "};
    c << TCondicion{"grupos", " AND  g.num_grupo >= :grupo_ini AND  g.num_grupo <= :grupo_fin"}
      << TCondicion{"clientes", " AND  m.num_cliente >= :cte_ini AND  m.num_cliente <= :cte_fin"}
      << TCondicion{"", " AND  es_un_componente = 'N'"}
      << TCondicion{"sucursales", " AND  m.sucursal >= :sucursal_ini AND  m.sucursal <= :sucursal_fin"}
      << TCondicion{"tipos", " AND  m.cod_movimiento IN ( :tipos)"};
    return c;
}

// The customer is matched by number and branch together, since the same number can exist in two
// branches; matching by number alone would repeat sales lines. The text ends inside the WHERE, so
// the conditions that follow can start with AND.
const QString kDesdeGrupos =
    " FROM movimientos_detalle d, movimientos_maestro m, clientes_grupos g, clientes c WHERE m.id_movimiento = "
    "d.id_movimiento AND   m.sucursal = d.sucursal AND   m.num_cliente = c.numero_cliente AND   "
    "m.sucursal_cliente = c.sucursal AND  c.grupo_pertenece = g.num_grupo";

QList<TLinea> Lineas()
{
    QList<TLinea> l = EncabezadoMarco(true);
    // The frame's own lines come first; {grupos_clientes} is filled by the campoEncabezado hook of
    // TablaCteDet.
    l << TLinea{"QRLblGrupos", "{grupos_clientes}"};
    return l;
}

// The amount columns from `left`, shared by every layout.
QList<TColumna> Importes(double left, bool sumaGrupo)
{
    // nullopt leaves a column without a group total, for the layouts that have no groups.
    auto suma = [&](const QString& m) { return sumaGrupo ? std::optional<QString>(m) : std::nullopt; };
    // Quantities change sign: a line with cantidad -3 prints 3, in step with the cantidad *-1 in
    // the cost. The third column takes the discount off the first amount, so 116.00 with 10.00 of
    // discount shows 106.00. With left at 455 the last column starts at 865 and ends at 950,
    // inside the page's 960. The {costo} title is resolved when the report runs, because it
    // depends on the cost chosen.
    return {
        {.titulo = "Cantidad", .left = left, .ancho = 55, .mascara = kCantidad, .alinea = Align::Right,
         .sumaGrupo = suma(kCantidad), .sumaTotal = kCantidad,
         .altoTitulo = 30, .formula = {"-cantidad_articulo"}},
        {.campo = "total_con_impuesto", .titulo = "Mov. totales con impuestos", .left = left + 60, .ancho = 85,
         .mascara = kImporte, .alinea = Align::Right, .sumaGrupo = suma(kImporte), .sumaTotal = kImporte,
         .altoTitulo = 30},
        {.titulo = "Mov.   brutos sin descuentos", .left = left + 150, .ancho = 85, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = suma(kImporte), .sumaTotal = kImporte,
         .altoTitulo = 30, .formula = {"total_con_impuesto", "-descuentos"}},
        {.campo = "descuentos", .titulo = "Descuentos", .left = left + 240, .ancho = 75, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = suma(kImporte), .sumaTotal = kImporte, .altoTitulo = 30},
        {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos", .left = left + 320,
         .ancho = 85, .mascara = kImporte, .alinea = Align::Right, .sumaGrupo = suma(kImporte),
         .sumaTotal = kImporte, .altoTitulo = 30},
        {.campo = "costo", .titulo = "{costo}", .left = left + 410, .ancho = 85, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = suma(kImporte), .sumaTotal = kImporte, .altoTitulo = 30},
    };
}

QString LlaveCliente(data::Kind k)
{
    // The key joins number and branch so that customer 12 of branch 1 and customer 12 of branch 2
    // break into separate groups. It also ends in a comma for the column that follows.
    return data::dialect::Concat(k, {"CAST(m.num_cliente AS CHAR(10))", "'-'", "m.sucursal_cliente"}) +
           " llave_cliente,";
}

QString SelectArticulo(data::Kind k)
{
    // :descripcion, :costo_linea and the two tax markers are filled by valor. No comma follows
    // :costo_linea because its replacement brings one; adding it here would break the SELECT.
    return "SELECT :descripcion descripcion_larga,codigo_articulo clave_articulo,cod_articulo_base, "
           "es_un_componente, d.observaciones, cantidad cantidad_articulo, "
           "(total_neto + valor_descuentos + :impuesto_total) total_con_impuesto, " +
           Montos(k, false) + "g.num_grupo, g.nombre nombre_grupo," + LlaveCliente(k) +
           "m.fecha_hora_corte,m.id_movimiento, m.cod_movimiento,m.num_cliente,m.sucursal_cliente,m.num_factura,"
           ":costo_linea c.codigo_alterno,c.nombre nombre_cliente";
}

QString CabezaAgrupada(data::Kind k)
{
    // MySQL reads "SUM (" as a call of an unknown function; SQL Server keeps its text
    return "SELECT SUM(cantidad) cantidad_articulo, " + data::dialect::Aggregate(k, "SUM") +
           "total_neto + valor_descuentos + :impuesto_total) total_con_impuesto, " +
           Montos(k, true) + ":costo_grupo ";
}

// Whole customer numbers, as a shop writes them, before any layout runs.
bool RangoValido(TfrmRepBase& f)
{
    return RangoClientesValido(f);
}

const TTablaReporte& Articulo()
{
    // Both dialects are written out when the table is built, and TPorBase keeps the pair. The
    // ORDER BY follows the two groups, first num_grupo and then the customer's number and branch;
    // sorting by date first would break the groups at nearly every line.
    static const TTablaReporte t{
        .titulo = "Reporte ventas detalladas por articulo",
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(SelectArticulo(data::Kind::SqlServer), SelectArticulo(data::Kind::MySql)),
                      .desde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a, clientes_grupos "
                               "g, clientes c WHERE m.id_movimiento = d.id_movimiento AND   m.sucursal = d.sucursal "
                               "AND   m.num_cliente = c.numero_cliente AND   m.sucursal_cliente = c.sucursal AND   "
                               "c.grupo_pertenece = g.num_grupo",
                      .condiciones = Condiciones(true),
                      .cola = " ORDER BY num_grupo,  m.num_cliente,m.sucursal_cliente,m.fecha_hora_corte"},
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Lineas(),
        .columnas = [] {
            // The list is made in a lambda run on the spot, because the shared amount columns have
            // to be appended to the layout's own. The article text ends at 450, just before the
            // amounts at 455.
            QList<TColumna> c{
                // the date and time take 100 of the page's 960
                {.campo = "fecha_hora_corte", .titulo = "Fecha", .left = 0, .ancho = 105, .mascara = "dd/mm/yyyy hh:nn"},
                {.campo = "cod_movimiento", .titulo = "Tipo Movim.", .left = 110, .ancho = 40, .altoTitulo = 30},
                {.campo = "id_movimiento", .titulo = "Id.Movimiento", .left = 155, .ancho = 55, .altoTitulo = 30},
                {.campo = "num_factura", .titulo = "No.Factura", .left = 215, .ancho = 50, .altoTitulo = 30},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 270, .ancho = 180},
            };
            c << Importes(455, true);
            return c;
        }(),
        .altoColumnas = 34,
        .grupos = {{.campo = "num_grupo", .pie = "Total  grupo: {nombre_grupo}", .texto = "GRUPO: {num_grupo}  {nombre_grupo}"},
                   {.campo = "llave_cliente", .pie = "Total  cliente: {nombre_cliente}",
                    .texto = "CLIENTE: {num_cliente}      {codigo_alterno}      Suc: {sucursal_cliente}   {nombre_cliente}"}},
        .resumen = {.texto = "TOTAL GENERAL"},
        .prepara = RangoValido,
    };
    return t;
}

const TTablaReporte& Cliente()
{
    // One row per customer, already added up by the server; the report then adds those rows per
    // num_grupo. The columns appended to CabezaAgrupada are the same ones named in GROUP BY, as
    // SQL Server requires of columns outside an aggregate, so a new one goes in three places: both
    // dialects and .cola.
    static const TTablaReporte t{
        .titulo = "Reporte ventas detalladas por cliente",
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(CabezaAgrupada(data::Kind::SqlServer) + "g.num_grupo, g.nombre nombre_grupo,"
                                             "m.num_cliente,m.sucursal_cliente,c.codigo_alterno, c.nombre nombre_cliente",
                                         CabezaAgrupada(data::Kind::MySql) + "g.num_grupo, g.nombre nombre_grupo,"
                                             "m.num_cliente,m.sucursal_cliente,c.codigo_alterno, c.nombre nombre_cliente"),
                      .desde = kDesdeGrupos,
                      .condiciones = Condiciones(false),
                      .cola = " GROUP BY g.num_grupo, g.nombre,m.num_cliente,m.sucursal_cliente,c.codigo_alterno,c.nombre"
                              " ORDER BY num_grupo,  m.num_cliente"},
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Lineas(),
        .columnas = [] {
            QList<TColumna> c{
                {.campo = "num_cliente", .titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 50},
                {.campo = "sucursal_cliente", .titulo = "Suc.", .left = 55, .ancho = 30},
                {.campo = "codigo_alterno", .titulo = "C.Alterno", .left = 90, .ancho = 70},
                {.campo = "nombre_cliente", .titulo = "Cliente", .left = 165, .ancho = 250},
            };
            c << Importes(455, true);
            return c;
        }(),
        .altoColumnas = 34,
        .grupos = {{.campo = "num_grupo", .pie = "Total  grupo: {nombre_grupo}", .texto = "GRUPO: {num_grupo}  {nombre_grupo}"}},
        .resumen = {.texto = "Total general"},
        .prepara = RangoValido,
    };
    return t;
}

TTablaReporte GrupoOArea(bool area)
{
    // campos and cola go in pairs: a column selected here without an aggregate must also be in the
    // GROUP BY below.
    const QString campos = area ? "area_pertenece" : "g.num_grupo, g.nombre nombre_grupo";
    const QString cola = area ? " GROUP BY area_pertenece ORDER BY area_pertenece"
                              : " GROUP BY g.num_grupo, g.nombre ORDER BY num_grupo";
    // The two layouts differ in title, key columns and grouping; the joins, conditions and amounts
    // are the same, so an area is likewise a total over the customers' groups.
    TTablaReporte t{
        .titulo = area ? "Reporte de ventas detalladas por area" : "Reporte de ventas detalladas por grupo",
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(CabezaAgrupada(data::Kind::SqlServer) + campos,
                                         CabezaAgrupada(data::Kind::MySql) + campos),
                      .desde = kDesdeGrupos,
                      .condiciones = Condiciones(false),
                      .cola = cola},
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Lineas(),
        .altoColumnas = 34,
        .resumen = {.texto = "Total general"},
        .prepara = RangoValido,
    };
    // Columns are added after the table is made because their number depends on area.
    t.columnas << TColumna{.campo = area ? "area_pertenece" : "num_grupo", .titulo = QString::fromUtf8("Código"),
                           .left = 0, .ancho = 30};
    // the area has no name of its own: its column is not printed
    if (!area)
        t.columnas << TColumna{.campo = "nombre_grupo", .titulo = "Cliente", .left = 35, .ancho = 414};
    // The amounts start at 455 in both cases, which keeps them aligned with the other layouts even
    // where the name column is left out. No group totals are asked for, since each row is already
    // a group.
    t.columnas << Importes(455, false);
    return t;
}

const TTablaReporte& Grupo()
{
    // Grupo and Area each keep their own static copy, so a reference given out for one stays valid
    // when the other is used.
    static const TTablaReporte t = GrupoOArea(false);
    return t;
}

const TTablaReporte& Area()
{
    static const TTablaReporte t = GrupoOArea(true);
    return t;
}

bool TodosGrupos(const TfrmRepBase& f)
{
    const auto* c = f.findChild<QCheckBox*>("cbxTodoGrupo");
    return !c || c->isChecked();
}

QString PalabraGrupo(const TfrmRepBase& f, const char* nombre)
{
    const auto* c = f.findChild<QComboBox*>(nombre);
    return c ? TfrmRepBase::CodigoCombo(*c) : QString();
}

} // namespace

const TTablaReporte& TablaCteDet()
{
    // This table has no statement and no columns of its own: they come from the layout returned by
    // diseno, while the page, the markers and the flags are defined here once for the four of
    // them.
    static const TTablaReporte tabla{
        .ventana = "Reporte ventas por cliente detallado",
        .titulo = "Reporte ventas por cliente detallado",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .alMostrar =
            [](TfrmRepBase& f) {
                auto* ini = f.findChild<QComboBox*>("cmbGrupoIni");
                auto* fin = f.findChild<QComboBox*>("cmbGrupoFin");
                // The lists need the query of DMReporte; without it, or without the combos, the
                // page opens with the lists as they are.
                if (ini && fin && DMReporte) {
                    LlenaCombo(*DMReporte->qryReporte, *ini, "GPO", QString(), false);
                    LlenaCombo(*DMReporte->qryReporte, *fin, "GPO", QString(), false);
                    // The starting range goes from the first group to the last. The initial combo
                    // is set first because its change handler may move the final one, which the
                    // next line then puts in place. On an empty list both get -1, no selection.
                    ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
                    fin->setCurrentIndex(fin->count() - 1);
                }
            },
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                auto* grupo = new QGroupBox("Grupo");
                auto* rejilla = new QGridLayout(grupo);
                auto* todos = new QCheckBox("Todos");
                todos->setObjectName("cbxTodoGrupo");
                // Ticked before its handler is connected, so the combos are disabled by hand below
                // to match.
                todos->setChecked(true);
                auto* ini = new QComboBox;
                ini->setObjectName("cmbGrupoIni");
                auto* fin = new QComboBox;
                fin->setObjectName("cmbGrupoFin");
                ini->setEnabled(false);
                fin->setEnabled(false);
                rejilla->addWidget(todos, 0, 0, 1, 2);
                rejilla->addWidget(new QLabel("Inicial:"), 1, 0);
                rejilla->addWidget(ini, 1, 1);
                rejilla->addWidget(new QLabel("Final:"), 2, 0);
                rejilla->addWidget(fin, 2, 1);
                capa.addWidget(grupo);
                // Ticking the box again puts the full range back, so an earlier choice does not
                // stay on view while it no longer applies.
                QObject::connect(todos, &QCheckBox::toggled, grupo, [=](bool t) {
                    ini->setEnabled(!t);
                    fin->setEnabled(!t);
                    if (t) {
                        ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
                        fin->setCurrentIndex(fin->count() - 1);
                    } else {
                        ini->setFocus();
                    }
                });
                // Moving the initial group past the final one carries the final along: with
                // positions 5 and 3, both end at 5. This works by position in the list, so both
                // combos must be filled with the same groups in the same order.
                QObject::connect(ini, &QComboBox::currentIndexChanged, grupo, [=] {
                    if (fin->currentIndex() < ini->currentIndex())
                        fin->setCurrentIndex(ini->currentIndex());
                });
                // leaving the final group pulls the initial one down to it
                new AlSalir(fin, [=] {
                    // Waiting until the focus leaves lets the user pass over lower groups while
                    // choosing, without dragging the initial one down at each step. With positions
                    // 5 and 3 both end at 3, the opposite of the handler above.
                    if (fin->currentIndex() < ini->currentIndex())
                        ini->setCurrentIndex(fin->currentIndex());
                });
                f.AgregaBusquedaF2(ini, "clientes_grupos", "Grupos de clientes", 3);
                f.AgregaBusquedaF2(fin, "clientes_grupos", "Grupos de clientes", 3);
                AgregaRangoClientes(f, capa, "Cliente", "Todos", true);
                // The position of each option is its meaning: diseno switches on this index, so a
                // new option goes at the end or the switch changes with it.
                TGrupoRadio* detallar = AgregaOpciones(capa, "rgpDetallar", "Detallar por",
                                                       {"Articulo", "Cliente", "Grupo", "Area"}, 0);
                // Index 1, "Ultimo", is what valor and campoEncabezado test for; anything else is
                // taken as the average cost.
                AgregaOpciones(capa, "rgpListar", "Listar por costo", {"Promedio", "Ultimo"}, 0);
                QCheckBox* observaciones = AgregaCasilla(capa, "chbMostrarObservaciones",
                                                         QString::fromUtf8("Mostrar observaciones artículos"), false);
                // Remarks belong to single lines, and :descripcion appears just in the article
                // SELECT, so for the other layouts the box is cleared and locked. Coming back to
                // "Articulo" unlocks it but does not tick it again.
                QObject::connect(detallar, &TGrupoRadio::Click, detallar, [=](int i) {
                    observaciones->setChecked(false);
                    observaciones->setEnabled(i == 0);
                });
            },
        .valor =
            [](const TfrmRepBase& f, const QString& nombre, QString& sql) {
                const data::Kind k = TipoBase();
                // Decides which of the two tax markers carries the tax. If prices include it, it
                // is taken off the net amount and 0 is added to the total; if not, it is added to
                // the total and 0 is taken off the net. The tax therefore enters one amount and
                // not both.
                const bool conImpuesto = PreciosIncluyenImpuesto();
                const bool ultimo = Opcion(f, "rgpListar") == 1;
                // Each name is a marker in the SQL above without its colon. The customer numbers
                // come back as 0 for a word that is no number, but RangoValido, set as .prepara in
                // each layout, checks the range for that case. The cost texts bring their own
                // trailing comma and the *-1 that turns a sold quantity of -3 at 10.00 into a cost
                // of 30.00. The article description gets " _ " and the remark added when the box
                // is ticked and the remark is not empty.
                if (nombre == QLatin1String("grupo_ini"))
                    sql = data::Quote(PalabraGrupo(f, "cmbGrupoIni"));
                else if (nombre == QLatin1String("grupo_fin"))
                    sql = data::Quote(PalabraGrupo(f, "cmbGrupoFin"));
                else if (nombre == QLatin1String("cte_ini"))
                    sql = data::Quote(NumeroClienteInicial(f));
                else if (nombre == QLatin1String("cte_fin"))
                    sql = data::Quote(NumeroClienteFinal(f));
                else if (nombre == QLatin1String("impuesto_total"))
                    sql = conImpuesto ? " 0 " : " (valor_iva + valor_ieps) ";
                else if (nombre == QLatin1String("impuesto_neto"))
                    sql = conImpuesto ? " (valor_iva + valor_ieps) " : " 0 ";
                else if (nombre == QLatin1String("costo_linea"))
                    sql = ultimo ? "d.costo_ultima_entrada * cantidad *-1 costo,"
                                 : "d.costo_promedio * cantidad *-1  costo,";
                else if (nombre == QLatin1String("costo_grupo"))
                    sql = ultimo ? "round(SUM( cantidad *-1 *costo_ultima_entrada),2 ) as costo, "
                                 : "round(SUM(cantidad *-1 *d.costo_promedio),2 ) as costo, ";
                else if (nombre == QLatin1String("descripcion"))
                    sql = Marcada(f, "chbMostrarObservaciones")
                              ? data::dialect::Concat(k, {"descripcion_larga",
                                                          "CASE WHEN d.observaciones <> '' THEN ' _ ' ELSE '' END",
                                                          "d.observaciones"})
                              : QString("descripcion_larga");
                else
                    return false;
                // True says that sql was filled here; the false above leaves the other markers,
                // such as :desde or :tipos, to the caller.
                return true;
            },
        .bandera =
            [](const TfrmRepBase& f, const QString& nombre, bool& si) {
                // si set to true keeps the condition of that name in the WHERE. The flags for
                // "sucursales" and "tipos" are not decided here, hence the false for other names.
                if (nombre == QLatin1String("grupos"))
                    si = !TodosGrupos(f);
                else if (nombre == QLatin1String("clientes"))
                    si = FiltraClientes(f);
                else
                    return false;
                return true;
            },
        .campoEncabezado =
            [](const TfrmRepBase& f, const QString& nombre, QString& texto) {
                // "costo" serves the title of the last amount column and has to follow the same
                // option as the cost markers in valor, or the heading would name one cost over the
                // figures of the other.
                if (nombre == QLatin1String("costo"))
                    texto = Opcion(f, "rgpListar") == 1 ? "Ultimo costo" : "Costo promedio";
                else if (nombre == QLatin1String("grupos_clientes"))
                    texto = (TodosGrupos(f) ? QString("Grupos:  Todos")
                                            : "Grupos: " + PalabraGrupo(f, "cmbGrupoIni") + " al " +
                                                  PalabraGrupo(f, "cmbGrupoFin")) +
                            (TodosClientes(f) ? QString("  Clientes:  Todos")
                                              : "  Clientes: " + ClienteInicial(f) + " al " + ClienteFinal(f));
                else
                    return false;
                return true;
            },
        .diseno =
            [](const TfrmRepBase& f) -> const TTablaReporte& {
                // Index 0 and the -1 of a missing or empty choice both fall to the article layout.
                // The references point to static tables, so they outlive this call.
                switch (Opcion(f, "rgpDetallar")) {
                case 1: return Cliente();
                case 2: return Grupo();
                case 3: return Area();
                default: return Articulo();
                }
            },
    };
    return tabla;
}
