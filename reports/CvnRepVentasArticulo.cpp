/*
 * Builds the sales-by-article report as one static definition: the filters, check boxes and
 * columns it offers, the SQL that feeds it, and a hook that finishes the layout. Arma turns the
 * form's choices into the query. Disena then walks that query once for the totals and adds the
 * items that depend on them, mainly the shares, before any row prints. Plain, component and free
 * rows come mixed in one result, and Tipo decides row by row which figures show. The column
 * constants also serve as lookup keys: Disena finds items by their exact left coordinate, so an
 * item must take its position from them to be resized or moved.
 */
#include "reports/CvnRepVentasArticulo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Metrics.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

// The names passed here are the .nombre entries of .casillas in the table at the end; being plain
// strings, a mismatch is not caught when compiling.
bool Casilla(const TfrmRepBase& f, const char* nombre)
{
    return f.Bandera(QString::fromLatin1(nombre));
}

using reportes::Perfil002;

// Where each column prints, left and width, without and with the wallet
// column of profile 002 (which narrows the code and moves the rest left).
struct Posicion {
    double left, ancho, left002, ancho002;
};
// The columns run on with one unit between them: the code covers 3 to 150 and the article starts
// at 151. With the wallet column the code ends at 95 and the article starts at 96 and is 5
// narrower, so what follows moves 60 to the left.
constexpr Posicion kCodigo{3, 147, 3, 92};
constexpr Posicion kArticulo{151, 380, 96, 375};
constexpr Posicion kSucursal{532, 23, 472, 23};
constexpr Posicion kUnidades{556, 60, 496, 60};
constexpr Posicion kPorcentajeUnidades{617, 30, 557, 30};
constexpr Posicion kConImpuesto{648, 80, 588, 80};
constexpr Posicion kBruto{729, 80, 669, 80};
constexpr Posicion kDescuentos{810, 60, 750, 60};
constexpr Posicion kNeto{871, 75, 811, 75};
constexpr Posicion kPorcentajeNeto{947, 30, 887, 30};
// Takes the place freed at the right end, 918 to 978, in the profile 002 layout. Without that move
// it would overlap the net share, which then starts at 947. It has the same position in both
// layouts and is left out of kPosiciones, so Disena tests for it apart when it sets the font size.
constexpr Posicion kMonedero{918, 60, 918, 60};
// the size of the report's texts: what its narrow columns are made for
constexpr double kPuntos = 8;
// the captions and values of the lines under the totals
constexpr Posicion kLeyenda{533, 196, 472, 196};
// One unit off the gross column's 729, as the caption is one off the branch's 532, so a search by
// left finds the right entry for each.
constexpr Posicion kValorLeyenda{730, 80, 669, 80};
// Searched by left to set the font size and to move items for profile 002. The left values must
// stay distinct, and a new column needs an entry here or it keeps its place when the others move.
constexpr Posicion kPosiciones[] = {kCodigo,    kArticulo, kSucursal,       kUnidades,
                                    kPorcentajeUnidades, kConImpuesto, kBruto, kDescuentos,
                                    kNeto,      kPorcentajeNeto, kLeyenda, kValorLeyenda};

// A share (100.00) is wider than its column at 8 points: it prints smaller,
// a blank clear of the figure before it.
void AjustaPorcentaje(report::Item& i, const QString& texto)
{
    // Starts again from the full size on each call, so the result depends on this text alone and
    // not on a size left by an earlier one.
    i.font.pointSize = kPuntos;
    i.font = report::ShrinkToFit(i.font, [&i, &texto](const report::Font& f) {
        return QFontMetricsF(report::MakeFont(f), report::LayoutDevice())
                   .horizontalAdvance(texto + QLatin1Char(' ')) <= i.width;
    });
}

// The period of the pickers: the hour window every day alike, or the
// business days.
QString Periodo(TfrmRepBase& f, const QString& campo, QDateTime* fin = nullptr)
{
    // The result begins with AND, so it must follow another condition. The end of the window goes
    // out through fin in this branch only; with business days fin stays as the caller left it.
    if (f.chbPorHora->isChecked())
        return reportes::CondicionHoras(TipoBase(), campo,
                                        QDateTime(f.dtpFechaIni->date(), f.DTPHoraIni->time()),
                                        QDateTime(f.dtpFechaFin->date(), f.DTPHoraFin->time()), fin);
    // Both ends are included in the range.
    return " AND " + campo + " >= " + f.Valores(":desde") + " AND " + campo + " <= " +
           f.Valores(":hasta");
}

// The hour window looks at the time of the movement itself, the business days at the time of the
// cut. This reads the same box as Periodo, so field and condition change together. The prefix lets
// the layaway filter use the same choice under its own alias.
QString CampoFechaVenta(const TfrmRepBase& f, const QString& prefijo)
{
    return prefijo + (f.chbPorHora->isChecked() ? "fecha_hora_movim" : "fecha_hora_corte");
}

// Returns the whole statement, and hands back in desdeDonde its FROM and WHERE without the extra
// condition for free rows. The template below reads desdeDonde by reference, so it has to be
// complete before the template is first used.
QString Arma(TfrmRepBase& f, QString& desdeDonde)
{
    const data::Kind k = TipoBase();
    const bool porSucursal = Casilla(f, "chbDesglosaSucursales");
    // The matrix needs the attribute columns in the query as much as the plain breakdown does.
    const bool atributos = Casilla(f, "cbxDesglosarAtributos") || Casilla(f, "cbxDesglosarAtributosM");
    const reportes::TTerminosImpuesto t = reportes::TerminosImpuesto();
    // A constant 0 keeps the column in the result under other profiles, because Disena reads it
    // from the plain rows whatever the profile.
    QString monedero = "0 as importe_descuento_monedero, ";
    QString recargas;
    if (Perfil002()) {
        monedero = "round(SUM(importe_descuento_monedero),2) as importe_descuento_monedero, ";
        // Only profile 002 can leave out article types C and J, and it does so until the box is
        // ticked. Other profiles take them in with no choice offered.
        if (!Casilla(f, "chbRecargasMonedero"))
            recargas = " AND a.tipo_articulo <> " + data::Quote("C") + " AND a.tipo_articulo <> " +
                       data::Quote("J");
    }
    // The WHERE repeats the join's condition so that each optional piece after it can start with
    // AND, whichever of them turn out empty. The branch range is added unconditionally, while
    // movement types and articles filter only when their flags are set.
    desdeDonde = " FROM movimientos_detalle AS d INNER JOIN movimientos_maestro AS m ON "
                 "d.id_movimiento = m.id_movimiento INNER JOIN articulos_maestro AS a ON "
                 "d.codigo_articulo = a.cod_articulo WHERE d.codigo_articulo = a.cod_articulo " +
                 Periodo(f, CampoFechaVenta(f, "")) + " AND m.sucursal = d.sucursal" +
                 f.Valores(" AND m.sucursal >= :sucursal_ini AND m.sucursal <= :sucursal_fin") +
                 (f.Bandera("tipos") ? " AND  m.cod_movimiento IN ( " + f.TiposElegidos() + ")"
                                     : QString()) +
                 (f.Bandera("articulos") ? f.Valores(" AND d.cod_articulo_base >= :articulo_ini AND "
                                                     "d.cod_articulo_base <= :articulo_fin")
                                         : QString()) +
                 " AND d.cod_articulo_base <> " + data::Quote("") +
                 (Casilla(f, "cbxIncluirComponentes") ? QString()
                                                      : " AND es_un_componente = " + data::Quote("N")) +
                 recargas;
    // Ends in a comma and a blank, so that the same text fits into SELECT, GROUP BY and ORDER BY
    // and vanishes cleanly when empty.
    const QString columnasAtributo = atributos ? QStringLiteral("cod_atributo1, cod_atributo2, ")
                                               : QString();
    // the wallet discount goes into the discounts on both kinds of database
    auto plantilla = [&](const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
        // One half of the statement: s1 goes to the description, s2 is the last selected column,
        // s3 an extra condition and s4 an extra grouping column. Both halves come from here, so
        // their columns match as UNION requires. A component's key gets two leading blanks, so A10
        // becomes "  A10" and prints indented under its article.
        return " SELECT " + (porSucursal ? QStringLiteral("m.sucursal, ") : QString()) +
               reportes::DescripcionVenta(k, s1) + "CASE WHEN es_un_componente= " + data::Quote("S") +
               " then " + data::dialect::Concat(k, {data::Quote("  "), "codigo_articulo"}) +
               " ELSE codigo_articulo END clave_articulo, cod_articulo_base, codigo_articulo, " +
               columnasAtributo + "tipo_articulo, es_un_componente, " +
               reportes::SumasVenta(k, t, monedero) + s2 + desdeDonde + s3 +
               (porSucursal ? " GROUP BY descripcion_larga,cod_articulo_base,codigo_articulo,m.sucursal, "
                            : " GROUP BY descripcion_larga,cod_articulo_base,codigo_articulo, ") +
               columnasAtributo + s4 + " es_un_componente,tipo_articulo";
    };
    // The date prefix goes once, ahead of the whole statement and not of each SELECT. Plain rows
    // carry 0 in cuantos_gratis, which is what tells them from free rows later.
    QString sql = data::dialect::DatePrefix(k) + plantilla(" ", " 0 cuantos_gratis ", " ", " ");
    // UNION ALL keeps rows that happen to be equal instead of merging them. The free half reads
    // the same lines as the plain half, narrowed to those with a free quantity, and groups by that
    // quantity.
    if (Casilla(f, "cbxImprimeArticulosGratis"))
        sql += " UNION ALL " + plantilla(reportes::CuandoGratis(k), reportes::SumaGratis(k),
                                         " AND d.cuantos_gratis <> 0", " cuantos_gratis,");
    // an article's plain row before its free row, components after both
    const QString sucursal = data::dialect::Pick(k, "m.sucursal", "sucursal");
    // The order applies to both halves together. With DESC the plain row's 0 comes ahead of a
    // negative free quantity; the units column turns that sign round when it prints.
    return sql + " ORDER BY cod_articulo_base,orden" + (porSucursal ? "," + sucursal : QString()) +
           ",codigo_articulo," + columnasAtributo + "cuantos_gratis DESC";
}

using TipoFila = reportes::TFilaVenta;

TipoFila Tipo(const report::DataSource& d)
{
    return reportes::TipoFilaVenta(d);
}

// The totals of the plain rows, walked once before the report prints.
struct TTotales {
    // Units are kept with their sign reversed, as they print. recargas is the part of bruto that
    // comes from article types C and J, and apartados does not come from the rows at all but from
    // a separate call.
    double unidades = 0, neto = 0, bruto = 0, descuentos = 0, conImpuesto = 0, monedero = 0,
           recargas = 0, apartados = 0;
};

QString Importe(double valor)
{
    return FormateaNumero(gFormatoImporte, valor);
}

// A total of zero gives a share of 0 instead of a division by zero; 25 out of 200 gives 12.5.
double Porcentaje(double parte, double total)
{
    return total == 0 ? 0 : 100 * parte / total;
}

QVariant Codigo(const TfrmRepBase& f, const report::DataSource& d)
{
    return reportes::CodigoConBarras(f, d, "clave_articulo", " , ");
}

// Needs the query already open, since it reads all its rows before adding anything. The order of
// the steps matters: totals first, because the labels take their text from them at once, and the
// move to the profile 002 layout last, because it looks for items at their ordinary positions. The
// code column's expression keeps a reference to the form, so the form must outlive the printing.
void Disena(report::Report& r, TfrmRepBase& f)
{
    // matrix mode: an article once, with its matrix and its rows' sums
    std::shared_ptr<reportes::TMatriz> matriz;
    // Without this box matriz stays null, and that is the test used further down to tell the two
    // modes apart.
    if (Casilla(f, "cbxDesglosarAtributosM")) {
        f.TablaTrabajo("tmp_reporte_matricial_");
        matriz = std::make_shared<reportes::TMatriz>(*f.qryMOvimientos, "clave_articulo",
                                                     Casilla(f, "chbDesglosaSucursales"));
    }
    // Gives a figure for the current row from the matrix, or else straight from the query. The
    // query has no field called unidades, so that name is worked out here: a cantidad_articulo of
    // -3 gives 3. The copy of the shared pointer keeps the matrix alive for the expressions that
    // run after Disena returns.
    auto valor = [matriz](const report::DataSource& d, const char* campo) {
        if (matriz)
            return matriz->Valor(d, campo);
        return QLatin1String(campo) == QLatin1String("unidades") ? -d.Value("cantidad_articulo").toDouble()
                                                                 : d.Value(campo).toDouble();
    };
    // Shared because the share expressions still divide by these totals when the rows print, long
    // after this function has ended.
    auto totales = std::make_shared<TTotales>();
    data::Query& q = *f.qryMOvimientos;
    for (q.First(); !q.Eof(); q.Next()) {
        // Free rows repeat lines that the plain rows already include, so adding them would count
        // the same sale twice. Component rows print without amounts and stay out too.
        if (q.FieldByName("es_un_componente").AsString() == "S" ||
            q.FieldByName("cuantos_gratis").AsFloat() != 0)
            continue;
        const double conImpuesto = q.FieldByName("total_con_impuesto").AsFloat();
        const double descuentos = q.FieldByName("descuentos").AsFloat();
        totales->unidades -= q.FieldByName("cantidad_articulo").AsFloat();
        totales->conImpuesto += conImpuesto;
        // The same subtraction as in the gross column of the table, so the column and its total
        // agree: 100 with descuentos of -10 counts as 110.
        totales->bruto += conImpuesto - descuentos;
        totales->descuentos += descuentos;
        totales->neto += q.FieldByName("total_neto_sin_impuestos").AsFloat();
        totales->monedero += q.FieldByName("importe_descuento_monedero").AsFloat();
        const QString tipo = q.FieldByName("tipo_articulo").AsString();
        // The same two types that Arma can leave out. When it does, this sum stays at 0 and the
        // lines about them do not print.
        if (tipo == "C" || tipo == "J")
            totales->recargas += conImpuesto - descuentos;
    }
    // The loop leaves the cursor past the last row; the next reader has to start from the first.
    q.First();
    reportes::TFiltroApartados apartados = reportes::ApartadosDelPeriodo(f);
    apartados.campoFecha = CampoFechaVenta(f, "ap.");
    // Filled through Periodo in hours mode only, and used again in the heading, so the condition
    // must be built before the heading is.
    QDateTime finHora;
    if (f.chbPorHora->isChecked()) {
        // the payments in the same hours of each day as the lines
        apartados.condicion = Periodo(f, apartados.campoFecha, &finHora);
        apartados.desde = QDateTime(f.dtpFechaIni->date(), f.DTPHoraIni->time());
        apartados.hasta = finHora;
    }
    apartados.porSucursal = true;   // the branch range always filters
    // The two codes are copied whether or not an article range was chosen; this flag carries the
    // choice.
    apartados.porArticulo = f.Bandera("articulos");
    apartados.articuloIni = TfrmRepBase::CodigoArticulo(*f.edtArtIni);
    apartados.articuloFin = TfrmRepBase::CodigoArticulo(*f.edtArtFin);
    totales->apartados = reportes::AnticipoApartados(apartados);

    // heading
    const bool porHora = f.chbPorHora->isChecked();
    r.FindItem("QRLblNombreReporte")->text =
        QStringLiteral("Reporte de ventas por articulo") + (porHora ? " por hora" : "");
    // Replaces the period text of the table's heading. Dates and hours print apart because the
    // window repeats each day: from 09:00 to 14:00 on every date, not one unbroken stretch.
    if (porHora) {
        const QDateTime ini(f.dtpFechaIni->date(), f.DTPHoraIni->time());
        r.FindItem("QRLblPeriodo")->text =
            "Del " + FormateaFechaHora("dd mmm yyyy", ini) + " al " +
            FormateaFechaHora("dd mmm yyyy", finHora) + "     de las " +
            FormateaFechaHora("hh:nn", ini) + " hrs.  a las " + FormateaFechaHora("hh:nn", finHora) +
            " hrs.";
    }
    // The same branch at both ends prints as one name, otherwise as a range. The comparison is
    // made on the trimmed texts of the two lists.
    const QString ini = QuitaEspacios(f.cmbSucursalIni->currentText());
    const QString fin = QuitaEspacios(f.cmbSucursalFin->currentText());
    r.FindItem("QRLblSucursal")->text =
        ini == fin ? "Sucursal: " + ini : "Sucursales: " + ini + " a " + fin;

    // the shares of the printed plain rows, summed as they print
    report::Band* resumen = r.FindBand("resumen");
    // Adds a fixed text to the summary band, with its position given in the ordinary layout.
    // Figures align right by default, and captions pass false to align left.
    auto etiqueta = [&](const QString& nombre, const QString& texto, double left, double ancho,
                        double top = 0, bool derecha = true) {
        report::Item i = TfrmRepBase::Etiqueta(nombre, texto, left, ancho,
                                               derecha ? report::Align::Right : report::Align::Left);
        i.top = top;
        resumen->Add(i);
    };
    // The expression gives 0 for component and free rows, so only plain rows add up. Being a sum
    // of the shares and not a fixed 100, it shows 0 when the total they are divided by is zero.
    auto sumaPorcentaje = [&](const QString& nombre, double left, double ancho, const QString& mascara,
                              std::function<double(const report::DataSource&)> parte) {
        report::Item i = TfrmRepBase::Suma(nombre, QString(), left, ancho, mascara);
        i.expression = [parte](const report::DataSource& d) {
            return QVariant(Tipo(d) == TipoFila::Normal ? parte(d) : 0.0);
        };
        resumen->Add(i);
    };
    // The labels below turn these values into text immediately, so every total must be final by
    // now.
    const auto& T = *totales;
    const double L = kLeyenda.left, AL = kLeyenda.ancho, V = kValorLeyenda.left, AV = kValorLeyenda.ancho;
    etiqueta("QRLblsuma_cantidad_articulo", reportes::CantidadReporte(T.unidades), kUnidades.left,
             kUnidades.ancho);
    sumaPorcentaje("QRLblsuma_porcentaje_udes", kPorcentajeUnidades.left, kPorcentajeUnidades.ancho,
                   gFormatoImporte, [totales, valor](const auto& d) {
                       return Porcentaje(valor(d, "unidades"), totales->unidades);
                   });
    etiqueta("QRLblsuma_con_impuesto", Importe(T.conImpuesto), kConImpuesto.left, kConImpuesto.ancho);
    etiqueta("QRLblsuma_sin_descuento", Importe(T.bruto), kBruto.left, kBruto.ancho);
    etiqueta("QRLblsuma_descuentos", Importe(T.descuentos), kDescuentos.left, kDescuentos.ancho);
    etiqueta("QRLblsuma_neto_sin_impuestos", Importe(T.neto), kNeto.left, kNeto.ancho);
    sumaPorcentaje("QRLblsuma_porcentaje_neto", kPorcentajeNeto.left, kPorcentajeNeto.ancho, "##0.00",
                   [totales, valor](const auto& d) {
                       return Porcentaje(valor(d, "total_neto_sin_impuestos"), totales->neto);
                   });
    // Vertical position of the next extra line; each one printed moves it down by 16. With both
    // pairs of lines it goes from 20 to 84, which puts the notice of unprocessed items at 88 and
    // the band's height at 108. With none, they are 24 and 44.
    double top = 20;
    if (Perfil002()) {
        etiqueta("QRLblSumaMonedero", FormateaNumero("##0.00", T.monedero), kMonedero.left, kMonedero.ancho);
        if (T.recargas != 0) {
            etiqueta("", "Recargas Monedero", L, AL, top, false);
            // Printed with its sign turned so that the two lines read as a subtraction: a gross of
            // 1000 with 200 of these shows -200.00 and then 800.
            etiqueta("QRLblRecargasMonedero", FormateaNumero("#,##0.00", -T.recargas), V, AV, top);
            top += 16;
            etiqueta("", "Total sin Recargas", L, AL, top, false);
            etiqueta("QRLblTotalConMonedero", Importe(T.bruto - T.recargas), V, AV, top);
            top += 16;
        }
    }
    if (T.apartados != 0) {
        etiqueta("", "Anticipo por Apartados", L, AL, top, false);
        etiqueta("QRLblTotal_apartados", FormateaNumero("#,##0.00", T.apartados), V, AV, top);
        top += 16;
        etiqueta("", "Total con Anticipo", L, AL, top, false);
        // Starts from the full gross, with the types subtracted above still in it: 1000 plus 150
        // of advances gives 1150.
        etiqueta("QRLblTotal_general", FormateaNumero("#,##0.00", T.bruto + T.apartados), V, AV, top);
        top += 16;
    }
    // The width of a summed share is known only once the rows have printed, so the fitting waits
    // until here. An earlier handler is kept and runs first. The two masks must equal those given
    // to sumaPorcentaje, or the text measured would not be the text printed.
    resumen->beforePrint = [antes = resumen->beforePrint](report::PrintContext& c) {
        if (antes)
            antes(c);
        for (const auto& [nombre, mascara] : {std::pair{"QRLblsuma_porcentaje_udes", gFormatoImporte},
                                              std::pair{"QRLblsuma_porcentaje_neto", QStringLiteral("##0.00")}})
            if (report::Item* i = c.Item(QLatin1String(nombre)))
                AjustaPorcentaje(*i, FormateaNumero(mascara, c.SumValue(QLatin1String(nombre))));
    };
    if (report::Item* faltantes = r.FindItem("QRInfoNoProcesados"))
        faltantes->top = top + 4;
    resumen->height = top + 24;

    // the code and the shares of each plain row
    report::Band* detalle = r.FindBand("qrdetail");
    // Fills the columns that the table declares with a title but neither field nor value. The item
    // gets a name because the handler below looks it up by that name for each row.
    auto campoDetalle = [&](const QString& nombre, double left, double ancho, report::Align alinea,
                            report::Expression valor) {
        report::Item i = TfrmRepBase::Campo(QString(), left, ancho, QString(), alinea);
        i.name = nombre;
        i.expression = std::move(valor);
        i.clip = true;   // a key too long even at 6 points is cut, never over the description
        detalle->Add(i);
    };
    campoDetalle("QRLblCodigoArticulo", kCodigo.left, kCodigo.ancho, report::Align::Left,
                 [&f](const report::DataSource& d) { return Codigo(f, d); });
    campoDetalle("QRLblporcentaje_udes", kPorcentajeUnidades.left, kPorcentajeUnidades.ancho,
                 report::Align::Right,
                 [totales, valor](const report::DataSource& d) {
                     // Returns finished text, not a number, so the handler can measure exactly
                     // what will print. Other kinds of row get an empty string.
                     return Tipo(d) == TipoFila::Normal
                                ? QVariant(FormateaNumero("##0.00", Porcentaje(valor(d, "unidades"), totales->unidades)))
                                : QVariant(QString());
                 });
    campoDetalle("QRLblporcentaje_neto", kPorcentajeNeto.left, kPorcentajeNeto.ancho, report::Align::Right,
                 [totales, valor](const report::DataSource& d) {
                     return Tipo(d) == TipoFila::Normal
                                ? QVariant(FormateaNumero("##0.00",
                                                          Porcentaje(valor(d, "total_neto_sin_impuestos"), totales->neto)))
                                : QVariant(QString());
                 });
    if (Perfil002())
        campoDetalle("QRLblImpMonedero", kMonedero.left, kMonedero.ancho, report::Align::Right,
                     [](const report::DataSource& d) {
                         return Tipo(d) == TipoFila::Normal
                                    ? QVariant(Importe(d.Value("importe_descuento_monedero").toDouble()))
                                    : QVariant(QString());
                     });

    // component and free rows: units to the left, no amounts; a code of 25
    // characters or more prints smaller (cut only when even that is too wide)
    detalle->beforePrint = [antes = detalle->beforePrint](report::PrintContext& c) {
        // A handler already set on the band runs first and is not lost.
        if (antes)
            antes(c);
        report::Item* codigo = c.Item("QRLblCodigoArticulo");
        // Set in both directions on each row: a key of 24 characters prints at 8 points and one of
        // 25 at 6. The count includes the two blanks in front of a component's key when the
        // expression returns them.
        codigo->font.pointSize = codigo->expression(*c.source).toString().size() >= 25 ? 6 : kPuntos;
        for (const char* nombre : {"QRLblporcentaje_udes", "QRLblporcentaje_neto"})
            if (report::Item* i = c.Item(QLatin1String(nombre)))
                AjustaPorcentaje(*i, i->expression(*c.source).toString());
        // Comes after the font sizes, since those must be set for plain rows as well; only the
        // realignment is for the other kinds.
        if (Tipo(*c.source) == TipoFila::Normal)
            return;
        // Both positions are tested because this runs at print time, when the profile 002 move has
        // already been made. Neither value belongs to another column in either layout.
        for (report::Item& i : c.band.items)
            if (i.kind == report::ItemKind::Field &&
                (i.left == kUnidades.left || i.left == kUnidades.left002))
                i.align = report::Align::Left;
    };
    // every line's and total's figure at the size its column is made for
    for (report::Band* banda : {detalle, resumen})
        for (report::Item& i : banda->items)
            if (std::any_of(std::begin(kPosiciones), std::end(kPosiciones),
                            [&i](const Posicion& p) { return p.left == i.left; }) ||
                i.left == kMonedero.left)
                i.font.pointSize = kPuntos;
    // a share or a code shrunk to fit stands on its row's line, not above it
    // (the detail band's rows already do)
    resumen->sharedBaseline = true;
    // Receives the article column's ordinary position, so it has to run before the items are moved
    // for profile 002.
    if (matriz)
        reportes::AplicaMatriz(r, matriz, kArticulo.left, kArticulo.ancho, 21);
    // the columns run to 978: margins of 36 give them room, and what spans
    // the page (heading, footer) spans the wider one
    const double antes = r.page.ContentWidth();
    // The old content width is read just before this, because it is the only way to recognise
    // items that reach the right edge. Those ending within half a unit of it grow by the same
    // amount as the page; narrower ones keep their width.
    r.page.leftMargin = r.page.rightMargin = 36;
    for (const auto& banda : r.Bands())
        for (report::Item& i : banda->items)
            if (std::abs(i.left + i.width - antes) < 0.5)
                i.width += r.page.ContentWidth() - antes;
    // profile 002: the narrower layout with the wallet column
    if (Perfil002()) {
        for (const auto& banda : r.Bands()) {
            // Heading items can share a left with a column without being part of it, so the title
            // band is not moved.
            if (banda->kind == report::BandKind::Title)
                continue;
            for (report::Item& i : banda->items)
                for (const Posicion& p : kPosiciones)
                    if (i.left == p.left) {
                        // The exact comparison works because the items took their left from these
                        // same constants. The break keeps an item from being moved twice, should a
                        // new position ever equal the left of a later entry.
                        i.left = p.left002;
                        // Only an item as wide as its column takes the new width, as the article
                        // does from 380 to 375; others move but keep their own.
                        if (i.width == p.ancho)
                            i.width = p.ancho002;
                        break;
                    }
        }
    }
}

} // namespace

// The table is built on the first call, and later calls return a reference to the same object. It
// therefore holds nothing about a particular run: whatever depends on the form is read through the
// functions it stores.
const reportes::TTablaReporte& TablaVentasArticulo()
{
    using namespace reportes;
    using report::Align;
    // Wraps a column's value so that component and free rows return an empty QVariant instead of
    // an amount.
    auto importe = [](std::function<double(const report::DataSource&)> valor) {
        return [valor](const report::DataSource& d) {
            return Tipo(d) == TipoFila::Normal ? QVariant(valor(d)) : QVariant();
        };
    };
    // Keeps only the pointer to the name, which is enough for string literals as they live as long
    // as the program; a temporary string must not be passed.
    auto campo = [](const char* c) {
        return [c](const report::DataSource& d) { return d.Value(c).toDouble(); };
    };
    static const TTablaReporte tabla{
        .ventana = "Reporte de ventas",
        .titulo = "Reporte de ventas por articulo",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Horas, TParametro::Sucursales, TParametro::Articulos,
                       TParametro::TiposMovimiento},
        .tipos = "VAT",
        .casillas = {{.nombre = "chbDesglosaSucursales", .texto = "Desglosar sucursales",
                      .soloMatriz = true},
                     {.nombre = "cbxIncluirComponentes",
                      .texto = QString::fromUtf8("Incluir componentes de artículos"), .marcada = true},
                     {.nombre = "cbxImprimeArticulosGratis",
                      .texto = QString::fromUtf8("Imprimir artículos gratis"), .marcada = true},
                     {.nombre = "chbRecargasMonedero", .texto = "Incluir Recargas Monedero",
                      .visible = Perfil002},
                     {.nombre = "cbxDesglosarAtributos", .texto = "Desglosar atributos",
                      .marcada = true},
                     {.nombre = "cbxDesglosarAtributosM", .texto = "Desglosar atributos matricial"}},
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblTipoMovto", "Tipo movimiento: {tipos}"},
                       {"QRLblArticulos", "Articulos: {articulos}"},
                       {"QRLblSucursal", "Sucursal: {sucursal}"}},
        .columnas =
            {
                {.titulo = QString::fromUtf8("Código"), .left = kCodigo.left, .ancho = kCodigo.ancho},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"),
                 .left = kArticulo.left, .ancho = kArticulo.ancho},
                {.titulo = "Suc.", .left = kSucursal.left, .ancho = kSucursal.ancho,
                 .valor = [](const report::DataSource& d) { return d.Value("sucursal"); },
                 .visibleSi = "chbDesglosaSucursales"},
                {.campo = "unidades", .titulo = "Unidades", .left = kUnidades.left, .ancho = kUnidades.ancho,
                 .mascara = "[cantidad]",
                 .alinea = Align::Right,
                 .valor =
                     [](const report::DataSource& d) {
                         // Each kind of row takes its units from a different field. Plain and free
                         // quantities change sign, so -3 prints as 3, while a component's quantity
                         // prints as stored.
                         switch (Tipo(d)) {
                         case TipoFila::Componente:
                             return QVariant(d.Value("cantidad_componente").toDouble());
                         case TipoFila::Gratis:
                             return QVariant(-d.Value("cuantos_gratis").toDouble());
                         case TipoFila::Normal:
                             break;
                         }
                         return QVariant(-d.Value("cantidad_articulo").toDouble());
                     },
                 // centred: flush right it would touch the share's title
                 .alineaTitulo = Align::Center},
                {.titulo = "%udes", .left = kPorcentajeUnidades.left, .ancho = kPorcentajeUnidades.ancho,
                 .alinea = Align::Right},
                {.campo = "total_con_impuesto", .titulo = "Mov. totales con impuestos",
                 .left = kConImpuesto.left, .ancho = kConImpuesto.ancho, .mascara = "[importe]",
                 .alinea = Align::Right, .valor = importe(campo("total_con_impuesto")),
                 .altoTitulo = 32, .alineaTitulo = Align::Center},
                {.campo = "bruto", .titulo = "Mov.   brutos sin descuentos", .left = kBruto.left,
                 .ancho = kBruto.ancho,
                 .mascara = "[importe]", .alinea = Align::Right,
                 .valor = importe(
                                  [](const report::DataSource& d) {
                                      // Must stay equal to the sum of bruto in Disena, which
                                      // prints under this column.
                                      return d.Value("total_con_impuesto").toDouble() -
                                             d.Value("descuentos").toDouble();
                                  }),
                 .altoTitulo = 32},
                {.campo = "descuentos", .titulo = "Descuentos", .left = kDescuentos.left,
                 .ancho = kDescuentos.ancho, .mascara = "[importe]",
                 .alinea = Align::Right,
                 .valor = importe(campo("descuentos"))},
                {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos",
                 .left = kNeto.left, .ancho = kNeto.ancho, .mascara = "[importe]", .alinea = Align::Right,
                 .valor = importe(campo("total_neto_sin_impuestos")),
                 .altoTitulo = 32, .alineaTitulo = Align::Center},
                {.titulo = "% Neto", .left = kPorcentajeNeto.left, .ancho = kPorcentajeNeto.ancho,
                 .alinea = Align::Right},
                {.titulo = "Descuentos Monedero", .left = kMonedero.left, .ancho = kMonedero.ancho,
                 .alinea = Align::Right, .altoTitulo = 32, .visibleSi = "perfil002"},
            },
        .altoColumnas = 36,
        .altoDetalle = 21,
        .resumen = {.alto = 24, .topFaltantes = 24},
        // the branch range always filters
        .alMostrar =
            [](TfrmRepBase& f) {
                // Arma writes the branch range whatever this box says, so it is unticked and
                // hidden to keep the screen in line with the query.
                f.cbxTodosSucursal->setChecked(false);
                f.cbxTodosSucursal->hide();
                f.HabilitaSucursales();
            },
        .armaSentencia = Arma,
        .disena = Disena,
        .controles =
            [](TfrmRepBase& f, QBoxLayout&) {
                // The plain breakdown and the matrix are two ways of showing the same attributes,
                // so the boxes exclude each other. Both names must exist in .casillas, because the
                // pointers returned are dereferenced at once.
                reportes::AtributosExcluyentes(*f.Control<QCheckBox>("cbxDesglosarAtributos"),
                                               *f.Control<QCheckBox>("cbxDesglosarAtributosM"));
            },
        // the wallet column, under profile 002 only
        .bandera =
            reportes::BanderaPerfil002,
    };
    return tabla;
}
