/*
 * Defines a cost of sales report: net sales, cost, profit and profit percentage by classification,
 * optionally split by article, attributes, branch, and day or month. The window table at the end
 * names the controls and hands over the callbacks; its design callback picks the article or the
 * category layout. Both layouts keep their SQL as static templates with :name markers, which Valor
 * replaces from the form, while Texto does the same for the {name} markers in titles. As the
 * tables are built once, whatever depends on the user's choices has to pass through those markers
 * or the design functions.
 */
#include "reports/CvnRepEspecialesCostoVentas.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>

#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Dialect.h"
#include "platform/report/Report.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnPiezasUtilidad.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnRepClientesRango.h"

namespace {

using namespace reportes;
using report::Align;

const QString kImporte = QStringLiteral("##,###,##0.00");
const QString kCantidad = QStringLiteral("##,###,##0");

// These read the check boxes at the moment of the call, by the names given in casillas at the end;
// renaming one there means renaming it here.
bool Desglosa(const TfrmRepBase& f) { return f.Bandera("cbxDesglosarArticulos"); }
bool Atributos(const TfrmRepBase& f) { return f.Bandera("cbxDesglosarAtributos"); }
bool PorSucursal(const TfrmRepBase& f) { return f.Bandera("chbDesglosaSucursales"); }

// The day or month key of the cut date ("" without grouping).
QString ClaveFecha(const TfrmRepBase& f)
{
    // The select gives this expression the alias fecha_hora_corte, the same name as the raw
    // column, so the grouping and ordering repeat the whole expression instead of the alias.
    switch (f.AgruparPor()) {
    case 1: return data::dialect::DayKeyOfColumn(TipoBase(), "fecha_hora_corte");
    case 2: return data::dialect::MonthKeyOfColumn(TipoBase(), "fecha_hora_corte");
    default: return {};
    }
}

// Looks the radio button up by name plus the chosen index, so the report shows the same wording as
// the window. Gives an empty text if there is no such button.
QString ItemClasificacion(const TfrmRepBase& f)
{
    const auto* b = f.findChild<QAbstractButton*>("rgpClasificacion" + QString::number(f.Clasificacion()));
    return b ? b->text() : QString();
}

// Cost of the group at last or average cost. Sales carry negative quantities, hence the -1: a line
// of -3 units at 10.50 adds 31.50. Rounding is applied to the sum, not to each line.
// es_un_componente is tested outside the SUM, so it has to stay in the GROUP BY, as both forms of
// "agrupa" do.
QString Costo(const TfrmRepBase& f)
{
    const data::Kind k = TipoBase();
    const QString columna = Opcion(f, "rgpListar") == 1 ? "cantidad*-1*md.costo_ultima_entrada"
                                                        : "cantidad*-1 * md.costo_promedio";
    // The divisor and the join that "une_impuesto" adds depend on the same test; change both
    // together.
    const QString divisor = CostosIncluyenImpuesto() ? DivisorCosto(k) : QString();
    return PorTipo(k, "CASE WHEN es_un_componente= 'N' then round (SUM(" + columna + divisor +
                          "),2) ELSE 0 END costo,");
}

// Gives the SQL for one marker, or false when the name is not one of these. Optional columns carry
// their own trailing comma, so an empty text removes them cleanly. A column added to the select
// must also enter "agrupa". With days, branches and articles but no attributes, "agrupa" is: day
// key, mm.sucursal, md.codigo_articulo, a.descripcion_larga, es_un_componente, then the
// classification's own columns. "orden" starts with clave_categoria and then the date because the
// article layout breaks its groups in that order; otherwise a group would be split into several.
bool Valor(const TfrmRepBase& f, const QString& nombre, QString& sql)
{
    const TClasificacion c = PiezasClasificacion(f.Clasificacion());
    const QString fecha = ClaveFecha(f);
    const bool desglosa = Desglosa(f);
    if (nombre == QLatin1String("col_sucursal"))
        sql = PorSucursal(f) ? "mm.sucursal," : "";
    else if (nombre == QLatin1String("col_atributos"))
        sql = Atributos(f) ? "md.cod_atributo1,md.cod_atributo2," : "";
    else if (nombre == QLatin1String("col_fecha"))
        sql = fecha.isEmpty() ? QString() : fecha + " fecha_hora_corte,";
    else if (nombre == QLatin1String("clasificacion"))
        sql = c.columnas;
    else if (nombre == QLatin1String("costo"))
        sql = Costo(f);
    else if (nombre == QLatin1String("une_impuesto"))
        sql = CostosIncluyenImpuesto() ? UneImpuestoCosto() : QString();
    else if (nombre == QLatin1String("tabla_clasificacion"))
        sql = c.tabla;
    else if (nombre == QLatin1String("une_clasificacion"))
        sql = c.une;
    else if (nombre == QLatin1String("rango_clasificacion"))
        sql = RangoClasificacion(c, f);
    else if (nombre == QLatin1String("agrupa"))
        sql = (fecha.isEmpty() ? QString() : fecha + ",") + (PorSucursal(f) ? "mm.sucursal," : "") +
              (desglosa ? "md.codigo_articulo," + QString(Atributos(f) ? "md.cod_atributo1,md.cod_atributo2," : "") +
                              "a.descripcion_larga,es_un_componente," + c.agrupa
                        : c.agrupa + ",es_un_componente");
    else if (nombre == QLatin1String("orden"))
        // the article (and its attributes) after the groups, so equal groups
        // list their lines alike on every run
        sql = "clave_categoria" + (fecha.isEmpty() ? QString() : "," + fecha) +
              (PorSucursal(f) ? ",mm.sucursal" : "") +
              (desglosa ? ",clave" + QString(Atributos(f) ? ",md.cod_atributo1,md.cod_atributo2" : "") : QString()) +
              ",es_un_componente";
    else
        return false;
    // Reached by each recognised name, even when its SQL is empty: true means handled, not that
    // there is text.
    return true;
}

// Gives the text for one {name} marker in titles and headings, or false for an unknown name.
// Without date grouping "titulo_fecha" is empty, so the category layout keeps the date column's
// place with a blank heading.
bool Texto(const TfrmRepBase& f, const QString& nombre, QString& texto)
{
    if (nombre == QLatin1String("costo"))
        texto = Opcion(f, "rgpListar") == 1 ? "Ultimo costo" : "Costo promedio";
    else if (nombre == QLatin1String("utilidad"))
        texto = TituloUtilidad(Opcion(f, "rdgCalculoUtilidad"));
    else if (nombre == QLatin1String("clasificacion"))
        texto = TextoClasificacion(f, ItemClasificacion(f));
    else if (nombre == QLatin1String("titulo_clasificacion"))
        texto = f.Clasificacion() == 0 ? QStringLiteral("Provedor") : ItemClasificacion(f);
    else if (nombre == QLatin1String("titulo_fecha"))
        texto = f.AgruparPor() > 0 ? QStringLiteral("Fecha") : QString();
    else
        return false;
    return true;
}

// Units, net sale, cost, profit and its percentage from `left`.
QList<TColumna> Importes(double left, const QString& mascaraTotal)
{
    // Offsets are relative to left: with 440 the columns start at 440, 515, 610, 705 and 800.
    // Profit has no SQL column; it is added up from net sale and negated cost, so 100 and 60 give
    // 40. The last column is only a heading, since DisenaComun places the percentage itself.
    return {
        {.campo = "cantidad_articulo", .titulo = "Unidades", .left = left, .ancho = 70,
         .mascara = kCantidad, .alinea = Align::Right, .sumaGrupo = kCantidad, .sumaTotal = kCantidad},
        {.campo = "total_neto_sin_impuestos", .titulo = "Venta neta", .left = left + 75, .ancho = 90,
         .mascara = kImporte, .alinea = Align::Right, .sumaGrupo = kImporte, .sumaTotal = mascaraTotal},
        {.campo = "costo", .titulo = "Costo venta", .left = left + 170, .ancho = 90, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = kImporte, .sumaTotal = mascaraTotal},
        {.titulo = "Utilidad", .left = left + 265, .ancho = 90, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = kImporte, .sumaTotal = mascaraTotal,
         .formula = {"total_neto_sin_impuestos", "-costo"}},
        {.titulo = "{utilidad}", .left = left + 360, .ancho = 60, .alinea = Align::Right},
    };
}

// Shared by the column list and the percentage item, so that the figure at kImportes + 360 stays
// under its heading.
constexpr double kImportes = 440;

// A computed item: it starts from the base item with no field and takes its value from the
// expression. The name lets a print handler find it again.
report::Item Campo(const QString& nombre, double left, double ancho, report::Expression valor)
{
    report::Item i = TfrmRepBase::Campo(QString(), left, ancho);
    i.name = nombre;
    i.expression = std::move(valor);
    return i;
}

// Both layouts: component lines never print (nor add), the quantity masks,
// the percentage and the classification header.
void DisenaComun(report::Report& r, TfrmRepBase& f)
{
    // The detail band must already exist when the design runs.
    report::Band& detalle = *r.FindBand("qrdetail");
    // Assigns the handler outright, replacing an earlier one; further steps have to wrap it
    // afterwards. Hidden component rows carry zero quantity, sale and cost from the SQL.
    detalle.beforePrint = [](report::PrintContext& c) {
        c.SetPrintBand(c.Value("es_un_componente").toString() != QLatin1String("S"));
    };
    MascarasCantidad(r, "cantidad_articulo");
    AgregaPorcentajeUtilidad(r, Opcion(f, "rdgCalculoUtilidad"), kImportes + 360, 60, "##0.00");
}

// Adds to the common design the article code, the group headers and the date total. Form choices
// are read once here and captured by value, so the print handlers do not refer back to the form.
void DisenaDesglosado(report::Report& r, TfrmRepBase& f)
{
    const bool atributos = Atributos(f);
    report::Band& detalle = *r.FindBand("qrdetail");
    detalle.Add(Campo("QRLblCodigo", 0, 110, [atributos](const report::DataSource& d) {
        return QVariant(atributos ? LlaveArticuloFila(d, "clave") : d.Value("clave").toString());
    }));
    // Must come before the handler is saved below, because DisenaComun overwrites beforePrint; run
    // later, it would discard the font step.
    DisenaComun(r, f);
    report::BeforePrint antes = detalle.beforePrint;
    detalle.beforePrint = [antes](report::PrintContext& c) {
        antes(c);
        report::Item* codigo = c.Item("QRLblCodigo");
        // Long codes shrink to fit the 110 wide column: 19 characters keep size 8, 20 drop to 6.
        // Both sizes are set on every row because the item is reused, and a small font would
        // otherwise stay for the next code.
        codigo->font.pointSize = codigo->expression(*c.source).toString().size() >= 20 ? 6 : 8;
    };

    const QString item = ItemClasificacion(f);
    r.FindBand("grupo0")->Add(Campo("QRLblEncabezadoGrupo", 0, 500, [item](const report::DataSource& d) {
        return QVariant(item + ": " + d.Value("nombre").toString());
    }));
    // Relies on the header just added being the last item, so nothing may be added to this band in
    // between.
    r.FindBand("grupo0")->items.back().font.bold = true;
    // Without date grouping this falls to "Mes: ", which does not show because group 1 is disabled
    // at the end.
    const QString filtro = f.AgruparPor() == 1 ? QStringLiteral("Dia: ") : QStringLiteral("Mes: ");
    // One function for header and footer, so the total repeats exactly the label that opened its
    // group.
    auto etiqueta = [filtro](const report::DataSource& d) {
        return filtro + TextoClaveFecha(d.Value("fecha_hora_corte").toString(), true);
    };
    r.FindBand("grupo1")->Add(Campo("QRLblFiltroFecha", 20, 400, [etiqueta](const report::DataSource& d) {
        return QVariant(etiqueta(d));
    }));
    r.FindBand("pieGrupo1")->Add(Campo("QRLblTotalFecha", 0, 400, [etiqueta](const report::DataSource& d) {
        return QVariant("TOTAL " + etiqueta(d));
    }));
    // Group 1 is the date group, second in grupos. Without date grouping the select has no date
    // key to break on.
    r.SetGroupEnabled(1, f.AgruparPor() > 0);
}

const TTablaReporte& Desglosado()
{
    // The article code is returned as clave, the name used by the ordering and by the printed code
    // item.
    static const QString select =
        " SELECT md.codigo_articulo clave,:col_sucursal:col_atributos a.descripcion_larga,:col_fecha"
        ":clasificacion nombre, es_un_componente,:costo CASE WHEN es_un_componente= 'N' then "
        "SUM(cantidad*-1) ELSE 0 END cantidad_articulo, CASE WHEN es_un_componente= 'N' then round "
        "(SUM(total_neto - :impuesto_neto),2 ) ELSE 0 END total_neto_sin_impuestos";
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por artículo, {costo}"),
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(select, SinBlancoAgregados(select)),
                      .desde = " FROM movimientos_maestro mm, movimientos_detalle md:une_impuesto, "
                               "articulos_maestro a :tabla_clasificacion WHERE mm.id_movimiento = "
                               "md.id_movimiento AND   mm.sucursal = md.sucursal AND   "
                               "md.codigo_articulo = a.cod_articulo:une_clasificacion AND  "
                               "fecha_hora_corte >= :desde AND  fecha_hora_corte <= :hasta",
                      .condiciones = QList<TCondicion>{{"clasificacion", ":rango_clasificacion"}} + CondicionesVentas(),
                      .cola = " GROUP BY :agrupa ORDER BY :orden"},
        .sinDatos = QString::fromUtf8("No existe información para los datos seleccionados."),
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = EncabezadoVentas("Del: "),
        .columnas =
            [] {
                // The code column has no field, only a heading; DisenaDesglosado adds the value,
                // which may include the attributes.
                QList<TColumna> c{
                    {.titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 110},
                    {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 115,
                     .ancho = 285},
                    {.campo = "sucursal", .titulo = "Suc.", .left = 405, .ancho = 30,
                     .visibleSi = "chbDesglosaSucursales"},
                };
                c << Importes(kImportes, "###,###,##0.00");
                return c;
            }(),
        .grupos = {{.campo = "clave_categoria", .pie = "TOTAL {nombre}"},
                   {.campo = "fecha_hora_corte", .negrita = false}},
        .resumen = {.texto = "TOTAL GENERAL"},
        .disena = DisenaDesglosado,
    };
    return t;
}

// One row per classification key, date key, branch and component flag, as chosen, with no group
// bands: the date is a plain column and only the grand total is printed.
const TTablaReporte& Concentrado()
{
    static const QString select =
        " SELECT :col_sucursal:col_fecha:clasificacion nombre, es_un_componente, :costo CASE WHEN "
        "es_un_componente= 'N' then SUM(cantidad*-1) ELSE 0 END cantidad_articulo, CASE WHEN "
        "es_un_componente= 'N' then round (SUM (total_neto - :impuesto_neto),2 ) ELSE 0 END "
        "total_neto_sin_impuestos";
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por categoría, {costo}"),
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(select, SinBlancoAgregados(select)),
                      .desde = " FROM movimientos_detalle md:une_impuesto, movimientos_maestro mm, "
                               "articulos_maestro a :tabla_clasificacion WHERE mm.id_movimiento = "
                               "md.id_movimiento AND   mm.sucursal = md.sucursal:une_clasificacion AND  "
                               "fecha_hora_corte >= :desde AND  fecha_hora_corte <= :hasta AND  "
                               "md.codigo_articulo = a.cod_articulo ",
                      .condiciones = QList<TCondicion>{{"clasificacion", ":rango_clasificacion"}} + CondicionesVentas(),
                      .cola = " GROUP BY :agrupa ORDER BY :orden"},
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = EncabezadoVentas("Del: "),
        .columnas =
            [] {
                QList<TColumna> c{
                    {.campo = "clave_categoria", .titulo = QString::fromUtf8("Código"), .left = 0,
                     .ancho = 60},
                    {.campo = "nombre", .titulo = "{titulo_clasificacion}", .left = 65, .ancho = 240},
                    {.titulo = "{titulo_fecha}", .left = 310, .ancho = 90,
                     .valor =
                         [](const report::DataSource& d) {
                             return QVariant(TextoClaveFecha(d.Value("fecha_hora_corte").toString(), false));
                         }},
                    {.campo = "sucursal", .titulo = "Suc.", .left = 405, .ancho = 30,
                     .visibleSi = "chbDesglosaSucursales"},
                };
                c << Importes(kImportes, kImporte);
                return c;
            }(),
        .resumen = {.texto = "TOTAL GENERAL"},
        .disena = DisenaComun,
    };
    return t;
}

// Always unticks first, so a disabled box can't leave attributes in the SQL, and ticking articles
// again starts without them. Runs when the window is shown and at each change of the article box.
void HabilitaAtributos(TfrmRepBase& f)
{
    auto* atributos = f.Control<QCheckBox>("cbxDesglosarAtributos");
    atributos->setChecked(false);
    atributos->setEnabled(gUsaAtributos && Desglosa(f));
}

} // namespace

const TTablaReporte& TablaEspecialesCostoVentas()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte especiales costo de ventas",
        .titulo = "Reporte especial costo de ventas",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::Clasificacion, TParametro::Articulos,
                       TParametro::AgruparPor, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .casillas = {{.nombre = "chbDesglosaSucursales", .texto = "Desglosar sucursales",
                      .soloMatriz = true},
                     {.nombre = "cbxDesglosarArticulos", .texto = QString::fromUtf8("Desglosar Artículos"),
                      .marcada = true},
                     {.nombre = "cbxDesglosarAtributos", .texto = "Desglosar Atributos"}},
        .alMostrar = HabilitaAtributos,
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                // The order of the options matters: Costo and Texto take index 1 as last cost and
                // anything else as average.
                AgregaOpciones(capa, "rgpListar", "Listar por costo", {"Promedio", "Ultimo"}, 0);
                // The index goes to both the column title and the percentage calculation. For
                // price 100 and cost 80 the two formulas give 0.20 and 0.25.
                AgregaOpciones(capa, "rdgCalculoUtilidad", QString::fromUtf8("Cálculo Utilidad"),
                               {"(Precio - Costo) / Precio", "(Precio / Costo) - 1"}, 0);
                // Passing the form as context ends the connection when the form is destroyed, so
                // the captured reference is not used after that.
                QObject::connect(f.Control<QCheckBox>("cbxDesglosarArticulos"), &QCheckBox::toggled,
                                 &f, [&f] { HabilitaAtributos(f); });
                ClasificacionConF2(f);
            },
        .valor = Valor,
        .campoEncabezado = Texto,
        .diseno = [](TfrmRepBase& f) -> const TTablaReporte& {
            // Both layouts use the same Valor and Texto, which look at the same check box, so the
            // grouping matches the chosen select.
            return Desglosa(f) ? Desglosado() : Concentrado();
        },
    };
    return tabla;
}
