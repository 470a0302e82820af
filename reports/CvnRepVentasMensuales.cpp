/*
 * Builds a statement from the choices on the parameter page and prints units, costs, prices,
 * discounts and taxes per article, as one list or grouped by supplier or category. The outer table
 * carries the page, and its diseno picks one of two static layouts by the item chosen. The
 * layouts' SQL holds names such as :costo and :orden that Valor fills in, Texto does the same for
 * the headings, and Disena adjusts the built report and adds summary lines. Controls are found by
 * object name, so Controles must have built the page before the rest runs.
 */
#include "reports/CvnRepVentasMensuales.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnPiezasUtilidad.h"
#include "reports/CvnRepClientesRango.h"

namespace {

using namespace reportes;
using report::Align;

const QString kImporte = QStringLiteral("##,###,##0.00");

// "Procesar por": 0 the article, 1 the supplier, k + 1 category level k.
int Item(const TfrmRepBase& f) { return Opcion(f, "rgpClasificacion"); }
bool Todos(const TfrmRepBase& f) { return Marcada(f, "cbxTodoClasificacion"); }
bool Perfil(bool (TDMComun::*es)()) { return DMComun && (DMComun->*es)(); }

QString Palabra(const TfrmRepBase& f, const char* edit)
{
    return TfrmRepBase::CodigoArticulo(*f.Control<QLineEdit>(edit));
}

// Fills in one :name of the statement and returns false for a name it does not handle, such as
// impuesto_total. The select sets some pieces side by side with no separator, so each text brings
// its own commas and blanks: clasificacion and costo end in a comma, agrupa begins with one.
bool Valor(const TfrmRepBase& f, const QString& nombre, QString& sql)
{
    const data::Kind k = TipoBase();
    const int item = Item(f);
    // PiezasClasificacion counts from the supplier: item 1 asks for 0, and item 3, category level
    // 2, asks for 2. For the article the pieces stay at their defaults.
    const TClasificacion c = item > 0 ? PiezasClasificacion(item - 1) : TClasificacion{};
    // The alias nombre is what the group's heading and total read. The average cost and price
    // below are means per movement line, not weighted by units: one line of 1 unit at 10.00 and
    // one of 9 at 20.00 give 15.00, which the report then multiplies by all 10 units.
    if (nombre == QLatin1String("clasificacion"))
        sql = item == 0 ? QString() : c.columnas + " nombre, ";
    else if (nombre == QLatin1String("costo"))
        // The means stay whole, as the highest and lowest price do: cut to
        // cents before they multiply the units, 1,000 at a cost of 0.4449
        // would cost 440.00, and 52 sold at 1.004 would be 52.00.
        sql = PorTipo(k, Opcion(f, "rdgCosto") == 1 ? "SUM (md.costo_ultima_entrada) / COUNT(*) as costo,"
                                                    : "SUM (md.costo_promedio) / COUNT(*) as costo,");
    else if (nombre == QLatin1String("precio"))
        sql = PorTipo(k, Opcion(f, "rdgPrecio") == 1   ? " MAX (md.precio) as precio, "
                         : Opcion(f, "rdgPrecio") == 2 ? " MIN (md.precio) as precio, "
                                                       : " SUM (md.precio) / COUNT(*) as precio, ");
    else if (nombre == QLatin1String("tabla_clasificacion"))
        sql = c.tabla;
    else if (nombre == QLatin1String("une_clasificacion"))
        sql = c.une;
    else if (nombre == QLatin1String("rango_clasificacion"))
        sql = Todos(f) ? QString()
              : item == 0
                  ? " AND  a.cod_articulo >= " + data::Quote(Palabra(f, "edtClasificacionIni")) +
                        " AND  a.cod_articulo <= " + data::Quote(Palabra(f, "edtClasificacionFin"))
                  : RangoClasificacion(c, Palabra(f, "edtClasificacionIni"), Palabra(f, "edtClasificacionFin"));
    else if (nombre == QLatin1String("recargas"))
        sql = Perfil(&TDMComun::EsPerfil002) ? " AND a.tipo_articulo <> " + data::Quote("C") : QString();
    else if (nombre == QLatin1String("agrupa"))
        sql = item == 0 ? QString() : "," + c.agrupa;
    else if (nombre == QLatin1String("orden"))
        // a group's lines together: the department and the article inside it
        sql = item == 0 ? QStringLiteral("clave,depto,codigo_iva,codigo_ieps")
                        : QStringLiteral("clave_categoria,depto,clave,codigo_iva,codigo_ieps");
    else
        return false;
    return true;
}

bool Texto(const TfrmRepBase& f, const QString& nombre, QString& texto)
{
    if (nombre == QLatin1String("costo_precio")) {
        const int precio = Opcion(f, "rdgPrecio");
        // The indexes are read as in Valor, where anything but the listed numbers means the
        // average, so the title names the cost and price the SQL took, for instance "(Costo
        // Promedio, Precio Maximo)".
        texto = QString(Opcion(f, "rdgCosto") == 1 ? "(Ultimo Costo" : "(Costo Promedio") +
                (precio == 1 ? ", Precio Maximo)" : precio == 2 ? ", Precio Minimo)" : ", Precio Promedio)");
    } else if (nombre == QLatin1String("clasificacion")) {
        texto = f.Control<TGrupoRadio>("rgpClasificacion")->ItemSeleccionado() +
                (Todos(f) ? QStringLiteral(": Todos")
                          : ": " + Palabra(f, "edtClasificacionIni") + " al " + Palabra(f, "edtClasificacionFin"));
    } else {
        return false;
    }
    return true;
}

// The unit cost without taxes and the unit price with taxes of a line, by
// its own rates.
double CostoSinImpuestos(const report::DataSource& d)
{
    const double costo = d.Value("costo").toDouble();
    if (!CostosIncluyenImpuesto())
        return costo;
    // The rates come from the row itself. As the statement groups by both tax codes, a row has a
    // single pair of rates and its cost can be worked out whole.
    const TImpuestosCascada t = CalculaImpuestosCosto(
        costo, {.iva = d.Value("iva_porc").toDouble(), .ieps = d.Value("ieps_porc").toDouble()});
    return costo - t.iva - t.ieps;
}

double PrecioConImpuestos(const report::DataSource& d)
{
    const double precio = d.Value("precio").toDouble();
    // The reverse of the cost: where prices are kept without taxes both parts are added, so 100.00
    // with 16.00 of IVA and no IEPS gives 116.00.
    if (PreciosIncluyenImpuesto())
        return precio;
    const TImpuestosCascada t = CalculaImpuestos(
        precio, {.iva = d.Value("iva_porc").toDouble(), .ieps = d.Value("ieps_porc").toDouble()});
    return precio + t.iva + t.ieps;
}

// The code of a line; under profile 034 followed by its barcode.
QString Codigo(const report::DataSource& d)
{
    const QString clave = d.Value("clave").toString();
    QString barras;
    // When the lookup fails the line falls back on the bare code; Disena tells the two cases apart
    // by comparing the result with clave.
    if (Perfil(&TDMComun::EsPerfil034) && DMCorvanta && DMCorvanta->CodigoBarrasArticulo(clave, barras))
        return clave + " , " + barras;
    return clave;
}

// The code column names no field because Disena adds its own item for it. Disena also finds the
// code and article titles by their positions here, left 0 with width 91 and left 94, so moving
// either column means changing the tests there.
QList<TColumna> Columnas(bool porArticulo)
{
    auto valor = [](double (*calcula)(const report::DataSource&)) {
        return [calcula](const report::DataSource& d) { return QVariant(calcula(d)); };
    };
    // Read once, when each static layout is first built; its columns keep that mask from then on.
    const QString importe = gFormatoImporte;
    QList<TColumna> c{
        {.titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 91},
        {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 94, .ancho = 300},
        {.campo = "unidades", .titulo = "Unidades", .left = 397, .ancho = 52, .mascara = "##,###,##0",
         .alinea = Align::Right, .sumaGrupo = "##,###,##0", .sumaTotal = "##,###,##0"},
        {.titulo = "Costo", .left = 451, .ancho = 55, .mascara = importe, .alinea = Align::Right,
         .valor = valor(CostoSinImpuestos)},
        // centred: flush right it would touch the discounts' title
        {.titulo = "Precio", .left = 508, .ancho = 55, .mascara = importe, .alinea = Align::Right,
         .valor = valor(PrecioConImpuestos), .alineaTitulo = Align::Center},
        {.campo = "descuentos", .titulo = porArticulo ? "Descuen." : "Desc", .left = 565, .ancho = 58,
         .mascara = kImporte, .alinea = Align::Right},
    };
    if (porArticulo)
        c << TColumna{.campo = "depto", .titulo = "Depto", .left = 625, .ancho = 40, .mascara = "##0",
                      .alinea = Align::Right};
    // The gross column takes descuentos off total_con_impuesto, to which the SQL has already added
    // valor_descuentos. With 100 net, 10 in valor_descuentos, 5 in importe_descuento_monedero and
    // 16 of tax it is 126 - 15 = 111.
    c << TColumna{.campo = "ieps_porc", .titulo = "IEPS", .left = 667, .ancho = 35, .mascara = "##0",
                  .alinea = Align::Right}
      << TColumna{.campo = "iva_porc", .titulo = "IVA", .left = 704, .ancho = 30, .mascara = "##0",
                  .alinea = Align::Right}
      << TColumna{.titulo = "Importe costo", .left = 736, .ancho = 55, .mascara = importe,
                  .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe,
                  .valor =
                      [](const report::DataSource& d) {
                          return QVariant(d.Value("unidades").toDouble() * CostoSinImpuestos(d));
                      },
                  .altoTitulo = 30}
      << TColumna{.titulo = "Importe precio", .left = 793, .ancho = 55, .mascara = importe,
                  .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe,
                  .valor =
                      [](const report::DataSource& d) {
                          return QVariant(d.Value("unidades").toDouble() * PrecioConImpuestos(d));
                      },
                  .altoTitulo = 30}
      << TColumna{.titulo = "Mov. brutos sin descto", .left = 850, .ancho = 55, .mascara = importe,
                  .alinea = Align::Right, .sumaGrupo = "#,##0.00", .sumaTotal = "#,##0.00",
                  .altoTitulo = 30, .formula = {"total_con_impuesto", "-descuentos"}}
      << TColumna{.campo = "total_sin_impuesto", .titulo = "Mov. netos sin impuesto", .left = 907,
                  .ancho = 53, .mascara = kImporte, .alinea = Align::Right, .sumaGrupo = kImporte,
                  .sumaTotal = "###,###,##0.00", .altoTitulo = 30};
    return c;
}

// Works on the report already built from the layout and needs its bands columnas, qrdetail and
// resumen, whose pointers it uses at once. The band grupo0 is tested first, as only the category
// layout defines a group.
void Disena(report::Report& r, TfrmRepBase& f)
{
    // under profile 034 the code column is wider for its barcode, in both layouts
    const bool barras = Perfil(&TDMComun::EsPerfil034);
    if (barras)
        for (report::Item& i : r.FindBand("columnas")->items) {
            // The code title gains 18 and the article title gives up the same 18, so its right
            // edge stays at 112 + 282 = 394, just before the units at 397.
            if (i.left == 0 && i.width == 91)
                i.width = 109;
            else if (i.left == 94) {
                i.left = 112;
                i.width = 282;
            }
        }
    report::Band& detalle = *r.FindBand("qrdetail");
    report::Item codigo = TfrmRepBase::Campo(QString(), 0, 91);
    codigo.name = "QRLblCodigo";
    codigo.expression = [](const report::DataSource& d) { return QVariant(Codigo(d)); };
    codigo.font.pointSize = 8;
    detalle.Add(codigo);
    // only a line that shows a barcode takes the wider code column
    detalle.beforePrint = [](report::PrintContext& c) {
        // The items are reused from line to line, so both cases set the widths; setting them only
        // for a barcode would leave the next plain line with the narrow article column.
        report::Item* codigo = c.Item("QRLblCodigo");
        const QString texto = codigo->expression(*c.source).toString();
        const bool conBarras = texto != c.Value("clave").toString();
        codigo->width = conBarras ? 109 : 91;
        // A code of 6 characters, the separator of 3 and a barcode of 13 make 22, over the limit
        // of 18, and print at 6 points.
        codigo->font.pointSize = texto.size() > 18 ? 6 : 8;
        for (report::Item& i : c.band.items)
            if (i.field == QLatin1String("descripcion_larga")) {
                i.left = conBarras ? 112 : 94;
                i.width = conBarras ? 282 : 300;
            }
    };
    MascarasCantidad(r, "unidades");

    if (report::Band* grupo = r.FindBand("grupo0")) {
        const QString item = f.Control<TGrupoRadio>("rgpClasificacion")->ItemSeleccionado();
        report::Item texto = TfrmRepBase::Campo(QString(), 0, 500);
        texto.name = "QRLblEncabezadoGrupo";
        texto.font.bold = true;
        // The caption is copied into the lambda, which is still needed after this function has
        // returned.
        texto.expression = [item](const report::DataSource& d) {
            return QVariant(item + ": " + d.Value("nombre").toString());
        };
        grupo->Add(texto);
    }

    // the summary's lines: wallet top-ups (profile 002) and layaway advances
    double bruto = 0, recargas = 0;
    data::Query& q = *f.qryMOvimientos;
    for (q.First(); !q.Eof(); q.Next()) {
        // The same figure as the gross column, added up here because the summary lines are made as
        // fixed text before printing.
        const double b = q.FieldByName("total_con_impuesto").AsFloat() - q.FieldByName("descuentos").AsFloat();
        bruto += b;
        if (q.FieldByName("tipo_articulo").AsString() == QLatin1String("C"))
            recargas += b;
    }
    // The loop left the query at its end; whatever reads it next has to start from the first row.
    q.First();
    double anticipos = 0;
    if (Todos(f)) {
        TFiltroApartados filtro;
        filtro.desde = f.FFechaInicial;
        filtro.hasta = f.FFechaFinal;
        filtro.porSucursal = f.Bandera("sucursales");
        filtro.sucursalIni = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
        filtro.sucursalFin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
        anticipos = AnticipoApartados(filtro);
    }
    report::Band& resumen = *r.FindBand("resumen");
    double top = 20;
    auto linea = [&](const QString& texto, const QString& nombre, const QString& valor) {
        report::Item t = TfrmRepBase::Etiqueta(QString(), texto, 640, 200);
        t.top = top;
        resumen.Add(t);
        report::Item v = TfrmRepBase::Etiqueta(nombre, valor, 850, 55, Align::Right);
        v.top = top;
        resumen.Add(v);
        top += 16;
    };
    if (Perfil(&TDMComun::EsPerfil002) && recargas != 0) {
        linea("Recargas Monedero", "QRLblRecargasMonedero", FormateaNumero("#,##0.00", -recargas));
        linea("Total sin Recargas", "QRLblTotalSinRecargas", FormateaNumero(gFormatoImporte, bruto - recargas));
    }
    if (anticipos != 0) {
        linea("Anticipo por Apartados", "QRLblTotal_apartados", FormateaNumero("#,##0.00", anticipos));
        linea("Total Con Anticipo", "QRLblTotal_general", FormateaNumero("#,##0.00", bruto + anticipos));
    }
    if (report::Item* faltantes = r.FindItem("QRInfoNoProcesados"))
        faltantes->top = top + 4;
    // With the two advance lines alone, top goes from 20 to 52, the missing-data text sits at 56
    // and the band is at least 76 high.
    resumen.height = std::max(resumen.height, top + 24);
}

TTablaReporte Layout(bool porArticulo)
{
    // Gives one row per article, department, pair of tax codes and article type, so an article
    // sold under two IVA codes prints on two lines, each at its own rate. Units change sign: a
    // stored -52 prints as 52.
    static const QString select =
        " SELECT md.codigo_articulo clave, a.descripcion_larga, md.cod_depto depto,:clasificacion "
        "SUM(cantidad*-1) unidades,:costo:precio SUM (valor_descuentos+importe_descuento_monedero) "
        "descuentos, SUM (total_neto + valor_descuentos + :impuesto_total) total_con_impuesto, "
        "tipo_articulo,  round (SUM (md.total_neto),2) as total_sin_descuento,  round (SUM "
        "(md.total_neto-:impuesto_neto),2 ) as total_sin_impuesto,  CASE WHEN codigo_iva <> '' THEN  "
        "(SELECT porcentaje FROM impuestos WHERE cod_impuesto = md.codigo_iva)  ELSE 0 END iva_porc, "
        "CASE WHEN codigo_ieps <> '' THEN  (SELECT porcentaje FROM impuestos WHERE cod_impuesto = "
        "md.codigo_ieps) ELSE 0 END ieps_porc ";
    // The period goes by fecha_hora_corte and includes both ends. In the GROUP BY, :agrupa follows
    // tipo_articulo without a comma because Valor's text starts with one.
    TTablaReporte t{
        .titulo = "Reporte de costos, precios y ventas  {costo_precio}",
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = TPorBase(select, SinBlancoAgregados(select)),
                      .desde = " FROM movimientos_maestro mm, movimientos_detalle md , articulos_maestro a "
                               ":tabla_clasificacion WHERE mm.id_movimiento = md.id_movimiento AND   "
                               "mm.sucursal = md.sucursal AND   md.codigo_articulo = "
                               "a.cod_articulo:une_clasificacion AND  fecha_hora_corte >= :desde AND  "
                               "fecha_hora_corte <=:hasta",
                      .condiciones = {{"", ":rango_clasificacion AND  es_un_componente = 'N'"},
                                      {"sucursales", " AND  mm.sucursal >= :sucursal_ini AND  "
                                                     "mm.sucursal <= :sucursal_fin"},
                                      {"", ":recargas"},
                                      {"tipos", " AND  mm.cod_movimiento IN ( :tipos)"}},
                      .cola = " GROUP BY md.codigo_articulo,a.descripcion_larga,md.cod_depto,codigo_iva, "
                              "codigo_ieps, tipo_articulo :agrupa ORDER BY :orden"},
        .sinDatos = QString::fromUtf8("No existe información para los datos seleccionados."),
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Periodo : Del {desde:dd mmm yyyy hh:mm:ss} al "
                                        "{hasta:dd mmm yyyy hh:mm:ss}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"},
                       {porArticulo ? "QRLblArticulos" : "QRLblCategoria", "{clasificacion}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"}},
        .columnas = Columnas(porArticulo),
        .altoColumnas = 34,
        .resumen = {.texto = "TOTAL GENERAL"},
        .disena = Disena,
    };
    // Lines of a category must come together for one heading and one total to cover them, so
    // Valor's orden puts clave_categoria first whenever the item is not the article. Changing that
    // order would split a category into several groups.
    if (!porArticulo)
        t.grupos = {{.campo = "clave_categoria", .pie = "TOTAL {nombre}"}};
    return t;
}

const TTablaReporte& PorArticulo()
{
    static const TTablaReporte t = Layout(true);
    return t;
}

const TTablaReporte& PorCategoria()
{
    static const TTablaReporte t = Layout(false);
    return t;
}

// --- the parameter page ---------------------------------------------------------

void LlenaExtremos(TfrmRepBase& f)
{
    auto* ini = f.Control<QLineEdit>("edtClasificacionIni");
    auto* fin = f.Control<QLineEdit>("edtClasificacionFin");
    // Items from 2 on are category levels, numbered one lower: item 2 fills the boxes from level
    // 1. With no item chosen, -1, they keep what they have.
    const int item = Item(f);
    if (item == 0)
        PrimerUltimoArticulo(*ini, *fin);
    else if (item == 1)
        PrimerUltimoProveedor(*ini, *fin);
    else if (item > 1)
        PrimeraUltimaCategoria(item - 1, *ini, *fin);
}

void Controles(TfrmRepBase& f, QBoxLayout& capa)
{
    auto* grupo = new QGroupBox("Procesar por");
    auto* rejilla = new QGridLayout(grupo);
    auto* opciones = new TGrupoRadio;
    opciones->setObjectName("rgpClasificacion");
    opciones->FijaColumnas(4);
    auto* todos = new QCheckBox("Todos");
    todos->setObjectName("cbxTodoClasificacion");
    // Ticked before the connection below exists, so LlenaExtremos does not run while the radio
    // group still has no items; AlMostrar adds those.
    todos->setChecked(true);
    auto* ini = new QLineEdit;
    ini->setObjectName("edtClasificacionIni");
    auto* fin = new QLineEdit;
    fin->setObjectName("edtClasificacionFin");
    auto* lblIni = new QLabel("Inicial:");
    auto* lblFin = new QLabel("Final:");
    rejilla->addWidget(opciones, 0, 0, 1, 2);
    rejilla->addWidget(todos, 1, 0, 1, 2);
    rejilla->addWidget(lblIni, 2, 0);
    rejilla->addWidget(ini, 2, 1);
    rejilla->addWidget(lblFin, 3, 0);
    rejilla->addWidget(fin, 3, 1);
    capa.addWidget(grupo);
    // F2: the article, supplier or category search of the item chosen
    BuscaConF2(
        {ini, fin},
        [&f](const QString& texto, QString& resultado) {
            // Read at each search, so F2 follows the item chosen at that moment. The supplier,
            // item 1, goes on as 0, the same numbering Valor uses.
            const int item = Item(f);
            if (item == 0)
                SeleccionaArticulo(texto, resultado);
            else
                BuscaClasificacion(item - 1, texto, resultado);
        },
        [&f](bool enfocado) {
            if (auto* panel = f.findChild<QLabel*>("StBarCatPanel0"))
                panel->setText(enfocado ? QStringLiteral("F2 Busca") : QString());
        });
    auto habilita = [=](bool enfoca) {
        const bool on = !todos->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(ini), static_cast<QWidget*>(fin),
                           static_cast<QWidget*>(lblIni), static_cast<QWidget*>(lblFin)})
            w->setEnabled(on);
        if (on && enfoca)
            ini->setFocus();
    };
    habilita(false);
    QObject::connect(todos, &QCheckBox::toggled, &f, [&f, habilita](bool marcado) {
        // Ticking puts the full range back in the boxes; unticking leaves their contents as a
        // starting point and moves the focus to the first one.
        if (marcado)
            LlenaExtremos(f);
        habilita(true);
    });
    // The order of the options counts: Valor and Texto take cost 1 as the last one, prices 1 and 2
    // as the highest and lowest, and index 0 as the average.
    AgregaOpciones(capa, "rdgCosto", "Utilizar costo", {"Promedio", "Ultimo"}, 0);
    AgregaOpciones(capa, "rdgPrecio", "Utilizar precio",
                   {"Promedio", QString::fromUtf8("Máximo"), QString::fromUtf8("Mínimo")}, 0);
}

void AlMostrar(TfrmRepBase& f)
{
    auto* opciones = f.Control<TGrupoRadio>("rgpClasificacion");
    // The two captions given here have to come first, as Item's numbering has the article at 0,
    // the supplier at 1 and the category levels after them. LlenaExtremos goes along as the
    // callback, since the bounds depend on the item.
    LlenaOpcionesClasificacion(*opciones, f, {"Articulo", "Provedor"}, [&f] { LlenaExtremos(f); });
}

} // namespace

const TTablaReporte& TablaVentasMensuales()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte de costos, precios y ventas",
        .titulo = "Reporte por Articulo",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .alMostrar = AlMostrar,
        .controles = Controles,
        .valor = Valor,
        .campoEncabezado = Texto,
        .diseno = [](TfrmRepBase& f) -> const TTablaReporte& {
            // Decided at each call from the current item, so the same page can print either
            // layout. Both are static, which keeps the returned reference valid.
            return Item(f) == 0 ? PorArticulo() : PorCategoria();
        },
    };
    return tabla;
}
