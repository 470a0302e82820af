/*
 * Builds the sales report per classification in two layouts, a detailed one per article and an
 * accumulated one. The form's boxes pick the layout and shape the SQL: Sentencia returns the
 * statement and hands its FROM and WHERE part back separately. A design step then adjusts the
 * finished layout to the rows, adding date headings, extra lines under the grand total and the
 * matrix. Plain, component and free rows travel in one result, so the column expressions and band
 * handlers have to tell them apart. Column positions link tables and design code, and must be
 * changed in both.
 */
#include "reports/CvnRepVentasArtXCat.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace reportes {

// The length of the key alone tells a day from a month, and the month digits are checked before
// they serve as an index. "20241301" has month 13, so it falls back to "01/13/2024", while
// "202413" comes back unchanged.
QString TextoFechaAgrupada(const QString& clave, bool corto)
{
    // estado: proceso: a table of texts, never written
    static const char* largos[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                   "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // estado: proceso: a table of texts, never written
    static const char* cortos[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                   "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    // Trimming has to come before the length test: a month key padded to eight characters, such as
    // "202403" with two blanks, would otherwise pass for a day.
    const QString c = clave.trimmed();
    const bool dia = c.size() == 8;
    const int mes = c.mid(4, 2).toInt();
    // toInt gives 0 for text that is not a number, so a malformed key also ends here. Past this
    // point mes - 1 is sure to lie within 0 to 11, the bounds of both name tables.
    if (mes < 1 || mes > 12)
        return dia ? c.mid(6, 2) + "/" + c.mid(4, 2) + "/" + c.left(4) : c;
    const QString nombre = QString::fromLatin1(corto ? cortos[mes - 1] : largos[mes - 1]);
    return (dia ? c.mid(6, 2) + " " : QString()) + nombre + " " + c.left(4);
}

} // namespace reportes

namespace {

using reportes::TFilaVenta;

using reportes::Perfil002;

// The gate that Importe, Bruto and Unidades share: for component and free rows they return a null
// value instead of a number, so in the detailed layout these rows show no amounts of their own.
bool Plana(const report::DataSource& d)
{
    return reportes::TipoFilaVenta(d) == TFilaVenta::Normal;
}

// A plain row's value; nothing for component and free rows.
report::Expression Importe(const char* campo)
{
    // The lambda keeps the pointer, not a copy of the text, and runs while the report prints. The
    // field name must therefore outlive the layout, as the string literals passed by
    // TablaDetallada do.
    return [campo](const report::DataSource& d) {
        return Plana(d) ? QVariant(d.Value(campo).toDouble()) : QVariant();
    };
}

// Gross is the total with tax less the discounts: a total of 116 with discounts of 16 gives 100.
// Disena later finds the sum of this column by its position and bases the extra total lines on it.
QVariant Bruto(const report::DataSource& d)
{
    return Plana(d) ? QVariant(d.Value("total_con_impuesto").toDouble() - d.Value("descuentos").toDouble())
                    : QVariant();
}

// Quantities come from the statement with the opposite sign to the one printed: a sum of -3 shows
// as 3 units, and a positive sum shows as negative units.
QVariant Unidades(const report::DataSource& d)
{
    return Plana(d) ? QVariant(-d.Value("cantidad_articulo").toDouble()) : QVariant();
}

// Gives the SQL expression that turns the cut date into a day key (choice 1) or a month key
// (choice 2). With any other choice the text is empty, which Sentencia takes as the sign to leave
// the date out of the select, group and order lists.
QString Agrupacion(const TfrmRepBase& f)
{
    const data::Kind k = TipoBase();
    switch (f.AgruparPor()) {
    case 1: return data::dialect::DayKeyOfColumn(k, "fecha_hora_corte");
    case 2: return data::dialect::MonthKeyOfColumn(k, "fecha_hora_corte");
    default: return {};
    }
}

// Both the statement and the layout are chosen by this one test. They have to agree, because the
// detailed layout reads columns, such as descripcion_larga, that the accumulated statement does
// not select.
bool Detallado(const TfrmRepBase& f)
{
    return f.Bandera("cbxDesglosaArticulo");
}

// The FROM and WHERE part of both statements; the branch range with the
// blanks of each.
QString DesdeDonde(TfrmRepBase& f, const reportes::TClasificacion& c, const QString& sucursales,
                   bool detallado)
{
    // Each optional condition starts as empty text and is filled when its flag is on, so a range
    // that was not asked for adds nothing to the WHERE. Each piece brings its own leading AND,
    // which lets them be joined in any order.
    QString filtro;
    if (f.Bandera("clasificacion"))
        filtro = reportes::RangoClasificacion(c, f);
    if (f.Bandera("articulos"))
        filtro += f.Valores(" AND a.cod_articulo >= :articulo_ini AND a.cod_articulo <= :articulo_fin");
    const QString sucursal = f.Bandera("sucursales") ? f.Valores(sucursales) : QString();
    const QString tipos = f.Bandera("tipos") ? " AND  m.cod_movimiento IN ( " + f.TiposElegidos() + ")"
                                             : QString();
    // profile 002 leaves the recharges (kind 'C') out unless asked
    const QString recargas = Perfil002() && !f.Bandera("chbRecargasMonedero")
                                 ? " AND a.tipo_articulo <> " + data::Quote("C")
                                 : QString();
    // The classification may add a table (c.tabla) and its join condition (c.une). Both are pasted
    // straight behind existing text, so they must bring their own comma and AND, or be empty.
    QString desde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a " + c.tabla +
                    " WHERE m.id_movimiento = d.id_movimiento AND m.sucursal = d.sucursal" + c.une +
                    f.Valores(" AND fecha_hora_corte >= :desde AND fecha_hora_corte <= :hasta") +
                    " AND d.codigo_articulo = a.cod_articulo ";
    // The accumulated statement keeps component rows here, since its CASE expressions turn their
    // figures into 0 and the layout does not print them. The detailed one filters them in the
    // WHERE unless the components box is ticked.
    if (!detallado)
        return desde + filtro + sucursal + tipos + recargas;
    return desde + sucursal + filtro + tipos + " AND d.cod_articulo_base <> " + data::Quote("") +
           (f.Bandera("cbxIncluirComponentes") ? QString() : " AND es_un_componente = " + data::Quote("N")) +
           recargas;
}

// Assembles one of two statements from shared pieces. The date and branch pieces for the select
// and group lists end with a comma, and those for the order list begin with one, so an unused
// piece can be empty without leaving a stray comma.
QString Sentencia(TfrmRepBase& f, QString& desdeDonde)
{
    const reportes::TClasificacion c = reportes::PiezasClasificacion(f.Clasificacion());
    // Without a valid classification there is no column to group by. The user gets a message, the
    // statement comes back empty and desdeDonde is left as it was.
    if (!c.valida) {
        ui::Message(QString::fromUtf8("Debe seleccionar una clasificación"));
        return {};
    }
    const data::Kind k = TipoBase();
    const reportes::TTerminosImpuesto t = reportes::TerminosImpuesto();
    const QString fecha = Agrupacion(f);
    const bool porSucursal = f.Bandera("chbDesglosaSucursales");
    // The day or month key takes the alias fecha_hora_corte, the name of the column it is made
    // from. The layouts read that field as a key and not as a date; the group list below repeats
    // the expression itself.
    const QString columnaFecha = fecha.isEmpty() ? QString() : fecha + " fecha_hora_corte,";
    const QString grupoFecha = fecha.isEmpty() ? QString() : fecha + ",";
    const QString grupoSucursal = porSucursal ? QStringLiteral("m.sucursal,") : QString();
    // after a UNION MariaDB orders by the result's names
    const QString ordenFecha = fecha.isEmpty() ? QString() : "," + data::dialect::Pick(k, fecha, "fecha_hora_corte");
    const QString ordenSucursal = porSucursal ? "," + data::dialect::Pick(k, "m.sucursal", "sucursal") : QString();

    if (!Detallado(f)) {
        // Opens a CASE that lets a sum through for plain rows and gives 0 for component rows. It
        // may stand outside the SUM because es_un_componente is also in the GROUP BY.
        const QString caso = "case when es_un_componente = " + data::Quote("N") + " then ";
        // The text returned already includes the opening parenthesis of the SUM; the strings
        // joined after it supply the closing one.
        const QString suma = data::dialect::Aggregate(k, "SUM");
        desdeDonde = DesdeDonde(f, c, " AND m.sucursal >= :sucursal_ini AND m.sucursal <= :sucursal_fin", false);
        // Grouping by tipo_articulo splits a classification value into one row per kind of
        // article, which lets Disena pick out the rows of kind 'C'. The constant cuantos_gratis,
        // and importe_descuento_monedero as 0 outside profile 002, are there because later code
        // reads those fields whichever options are set.
        return data::dialect::DatePrefix(k) + "SELECT " + columnaFecha + grupoSucursal + c.columnas +
               " nombre,tipo_articulo,es_un_componente, " + caso + suma + "cantidad) else 0 end cantidad_articulo, " +
               caso + suma + "total_neto + valor_descuentos + " + t.total + ") else 0 end total_con_impuesto, " +
               caso + "round(SUM(total_neto),2 ) else 0 end total_sin_descuento, " + caso +
               "round(SUM(valor_descuentos + importe_descuento_monedero),2) else 0 end descuentos, " +
               (Perfil002() ? caso + "round(SUM(importe_descuento_monedero),2) else 0 end importe_descuento_monedero, "
                            : QStringLiteral("0 as importe_descuento_monedero, ")) +
               caso + "round(SUM(total_neto - " + t.neto + " ),2 ) else 0 end total_neto_sin_impuestos, " +
               "0 cuantos_gratis " + desdeDonde + " GROUP BY " + grupoFecha + grupoSucursal + c.agrupa +
               ",tipo_articulo,es_un_componente ORDER BY clave_categoria" + ordenFecha + ordenSucursal +
               ",tipo_articulo,es_un_componente";
    }

    desdeDonde = DesdeDonde(f, c, " AND  m.sucursal >= :sucursal_ini AND  m.sucursal <= :sucursal_fin", true);
    // Either attribute box brings in the two attribute columns. The same text goes into the
    // select, group and order lists, so it keeps its trailing comma.
    const bool atributos = f.Bandera("cbxDesglosarAtributos") || f.Bandera("cbxDesglosarAtributosM");
    const QString columnasAtributo = atributos ? QStringLiteral("cod_atributo1, cod_atributo2, ") : QString();
    const QString monedero = Perfil002()
                                 ? QStringLiteral("round(SUM(importe_descuento_monedero),2) as importe_descuento_monedero, ")
                                 : QStringLiteral("0 as importe_descuento_monedero, ");
    // Writes one half of the detailed statement: s1 goes to the description, s2 is the free-units
    // column, s3 an extra condition and s4 an extra group column. Using it for both halves keeps
    // their columns equal in number and order, as UNION ALL requires. It reads desdeDonde by
    // reference, so that text must be set before the first call.
    auto plantilla = [&](const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
        return "SELECT " + reportes::DescripcionVenta(k, s1) + "cod_articulo_base, codigo_articulo, " +
               columnasAtributo + c.columnas + " nombre , " + columnaFecha + grupoSucursal +
               "es_un_componente, tipo_articulo, " + reportes::SumasVenta(k, t, monedero) + s2 + desdeDonde +
               " " + s3 + " GROUP BY " + grupoFecha + grupoSucursal +
               "descripcion_larga,cod_articulo_base,codigo_articulo, " + c.agrupa + "," + columnasAtributo + s4 +
               " es_un_componente,tipo_articulo";
    };
    // The date prefix goes once, ahead of the whole statement, and is not repeated after the
    // UNION. In this first half cuantos_gratis is a constant 0, which is how plain rows are later
    // told from free ones.
    QString sql = data::dialect::DatePrefix(k) + plantilla(" ", " 0 cuantos_gratis ", " ", " ");
    // The second half reads the same movements again, restricted to lines with free units. These
    // rows come in addition to the plain rows of the same article, so whoever adds up amounts has
    // to skip them.
    if (f.Bandera("cbxImprimeArticulosGratis"))
        sql += " UNION ALL " + plantilla(reportes::CuandoGratis(k), reportes::SumaGratis(k),
                                         " AND d.cuantos_gratis <> 0", " cuantos_gratis,");
    // an article's plain row before its free row, components after both
    return sql + " ORDER BY clave_categoria" + ordenFecha + ordenSucursal + ",cod_articulo_base,orden" +
           ",codigo_articulo," + columnasAtributo + "cuantos_gratis DESC";
}

// The chosen classification's caption: "Proveedor" or the level's name.
QString NombreClasificacion(const TfrmRepBase& f)
{
    // Looks the button up by its object name, the prefix followed by the chosen number. When no
    // button has that name, the supplier's caption is used.
    const auto* boton = f.findChild<QRadioButton*>("rgpClasificacion" + QString::number(f.Clasificacion()));
    return boton ? boton->text() : QStringLiteral("Proveedor");
}

// The classification range and the articles, as DescribeRango words them.
QString TextoCategoria(const TfrmRepBase& f, const QString& todosArticulos)
{
    return reportes::TextoClasificacion(f, NombreClasificacion(f)) +
           (f.cbxTodosArticulos->isChecked()
                ? todosArticulos
                : "   Articulos: " + TfrmRepBase::CodigoArticulo(*f.edtArtIni) + " al " +
                      TfrmRepBase::CodigoArticulo(*f.edtArtFin));
}

// Layout pieces common to both: the day or month headings, the
// recharges and the layaway advances under the grand total.
void Disena(report::Report& r, TfrmRepBase& f, bool detallado, double izquierda, double valores)
{
    // The accumulated layout shows the key in a 90 wide column, so it takes the short month names;
    // the detailed headings have room for the long ones.
    const bool corto = !detallado;
    const QString prefijo = f.AgruparPor() == 1 ? QStringLiteral("Dia: ") : QStringLiteral("Mes: ");
    auto encabezado = [prefijo, corto](const report::DataSource& d) {
        return prefijo + reportes::TextoFechaAgrupada(d.Value("fecha_hora_corte").toString(), corto);
    };
    // The items exist when the layout has a second group, the date one, hence the null test here
    // and below. The expression holds its own copy of encabezado because it runs at print time,
    // after this function has returned.
    if (report::Item* titulo = r.FindItem("TituloGrupo1"))
        titulo->expression = [encabezado](const report::DataSource& d) { return QVariant(encabezado(d)); };
    if (report::Item* pie = r.FindItem("TotalGrupo1"))
        pie->expression = [encabezado](const report::DataSource& d) {
            return QVariant("TOTAL " + encabezado(d));
        };

    // recharges: the gross of the plain rows of kind 'C'
    double recargas = 0;
    // Reads the whole result once before printing and rewinds it afterwards, as the report must
    // start at the first row. Free rows are skipped with the component rows, so a recharge counts
    // once: a total of 150 without discount adds 150. When the statement leaves kind 'C' out, the
    // sum stays 0.
    data::Query& q = *f.qryMOvimientos;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName("es_un_componente").AsString() == QLatin1String("N") &&
            q.FieldByName("cuantos_gratis").AsFloat() == 0 &&
            q.FieldByName("tipo_articulo").AsString() == QLatin1String("C"))
            recargas += q.FieldByName("total_con_impuesto").AsFloat() - q.FieldByName("descuentos").AsFloat();
    q.First();
    double apartados = 0;
    // The advances are asked for when neither the classification nor the articles are narrowed
    // down. In the other cases the amount stays 0, and the two lines that depend on it are not
    // added.
    if (f.cbxTodoClasificacion->isChecked() && f.cbxTodosArticulos->isChecked()) {
        apartados = reportes::AnticipoApartados(reportes::ApartadosDelPeriodo(f));
    }

    report::Band* resumen = r.FindBand("resumen");
    report::Item* bruto = nullptr;
    // Finds the grand total of the gross column by comparing its left edge with valores. The match
    // is exact: 648 in the detailed layout and 675 in the accumulated one, the left of the "bruto"
    // column. Moving that column means changing the call to Disena too.
    for (report::Item& i : resumen->items)
        if (i.kind == report::ItemKind::Sum && i.left == valores)
            bruto = &i;
    // The name is kept instead of the pointer, because linea adds more items to the same band and
    // the sum is looked up by name when the band prints.
    const QString nombreBruto = bruto ? bruto->name : QString();
    // Extra lines start at 20 and take 16 each. With all four of them top ends at 84, which puts
    // the missing-data note at 88 and makes the band 108 high; with none the note is at 24 and the
    // height is 44.
    double top = 20;
    auto linea = [&](const QString& rotulo, const QString& nombre,
                     std::function<QString(report::PrintContext&)> valor) {
        report::Item e = TfrmRepBase::Etiqueta("", rotulo, izquierda, 200);
        e.top = top;
        resumen->Add(e);
        report::Item v = TfrmRepBase::Etiqueta(nombre, QString(), valores, 80, report::Align::Right);
        v.top = top;
        resumen->Add(v);
        top += 16;
        // A band has one beforePrint handler, so each new line wraps the handler already there and
        // calls it first. Without this chain the last line added would be the only one to get its
        // value.
        const auto anterior = resumen->beforePrint;
        resumen->beforePrint = [anterior, nombre, valor](report::PrintContext& c) {
            if (anterior)
                anterior(c);
            if (report::Item* i = c.Item(nombre))
                i->text = valor(c);
        };
    };
    // Shows the recharges as a deduction and then the gross without them: a gross of 1,000 with
    // 150 of recharges prints -150.00 and 850.00. The sum is asked for inside the handler, because
    // it is complete when the summary prints and not while the layout is being built.
    if (Perfil002() && recargas != 0) {
        linea("Recargas Monedero", "QRLblRecargasMonedero",
              [recargas](report::PrintContext&) { return FormateaNumero("#,##0.00", -recargas); });
        linea("Total sin Recargas", "QRLblTotalConMonedero", [recargas, nombreBruto](report::PrintContext& c) {
            return FormateaNumero(gFormatoImporte, c.SumValue(nombreBruto) - recargas);
        });
    }
    // This total also starts from the full gross and ignores the deduction above: a gross of 1,000
    // with advances of 200 gives 1,200.00, whatever the recharges are.
    if (apartados != 0) {
        linea("Anticipo por Apartados", "QRLblTotal_apartados",
              [apartados](report::PrintContext&) { return FormateaNumero("#,##0.00", apartados); });
        linea("Total Con Anticipo", "QRLblTotal_general", [apartados, nombreBruto](report::PrintContext& c) {
            return FormateaNumero("#,##0.00", c.SumValue(nombreBruto) + apartados);
        });
    }
    if (report::Item* faltantes = r.FindItem("QRInfoNoProcesados"))
        faltantes->top = top + 4;
    resumen->height = top + 24;
}

void DisenaDetallado(report::Report& r, TfrmRepBase& f)
{
    // 482 is the left of the branch column, where the labels go, and 648 that of the gross column,
    // where the values go. Both repeat numbers from TablaDetallada.
    Disena(r, f, true, 482, 648);
    report::Band* detalle = r.FindBand("qrdetail");
    // Fills the "Código" column, which has no field of its own in the table; position and width
    // repeat that column's 3 and 147. The expression keeps a reference to the form, which must
    // still exist while the report prints.
    report::Item codigo = TfrmRepBase::Campo(QString(), 3, 147);
    codigo.name = "QRLblCodigoArticulo";
    codigo.expression = [&f](const report::DataSource& d) { return QVariant(reportes::CodigoConBarras(f, d, "codigo_articulo", " / ")); };
    detalle->Add(codigo);
    // component and free rows: their units to the left, no amounts
    detalle->beforePrint = [](report::PrintContext& c) {
        const TFilaVenta tipo = reportes::TipoFilaVenta(*c.source);
        if (tipo == TFilaVenta::Normal)
            return;
        // 506 is the left of the "Unidades" column, whose normal expression gives nothing for
        // these rows. A component shows its quantity as stored, while free units change sign, so
        // -2 prints as 2. If the column moves, this number has to follow or the rows lose their
        // units.
        for (report::Item& i : c.band.items)
            if (i.left == 506) {
                i.align = report::Align::Left;
                i.expression = [tipo](const report::DataSource& d) {
                    return QVariant(tipo == TFilaVenta::Componente ? d.Value("cantidad_componente").toDouble()
                                                                   : -d.Value("cuantos_gratis").toDouble());
                };
            }
    };
    // matrix mode: an article once per classification and day or month (and
    // branch when broken down), with its matrix
    if (f.Bandera("cbxDesglosarAtributosM")) {
        f.TablaTrabajo("tmp_reporte_matricial_");
        // These fields mark where one matrix ends and the next begins. The date may be added only
        // when a grouping was chosen, since otherwise the statement has no fecha_hora_corte
        // column.
        QStringList grupo{QStringLiteral("clave_categoria")};
        if (f.AgruparPor() > 0)
            grupo << QStringLiteral("fecha_hora_corte");
        // 151 and 330 are the left and width of the article column and 17 is the detail height,
        // all repeated from TablaDetallada.
        reportes::AplicaMatriz(r,
                               std::make_shared<reportes::TMatriz>(*f.qryMOvimientos, "codigo_articulo",
                                                                   f.Bandera("chbDesglosaSucursales"), grupo),
                               151, 330, 17);
    }
}

void DisenaAcumulado(report::Report& r, TfrmRepBase& f)
{
    Disena(r, f, false, 485, 675);
    // component rows come back with nothing in them
    r.FindBand("qrdetail")->beforePrint = [](report::PrintContext& c) {
        // Hiding these rows does not alter the totals, because the statement gives 0 for each of
        // their figures.
        if (reportes::TipoFilaVenta(*c.source) == TFilaVenta::Componente)
            c.SetPrintBand(false);
    };
}

// The names in braces are filled in later. {categoria} and {categoria_acumulado} are resolved by
// the campoEncabezado function of TablaVentasArtXCat, so a new name of that sort needs a branch
// there.
QList<reportes::TLinea> Encabezado(const char* categoria)
{
    return {{"QRLblPeriodo", "Periodo : Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
            {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
            {"QRLblCategoria", categoria},
            {"QRLblSucursal", "Sucursal:  {sucursales}"}};
}

// The column with its title centred over it.
reportes::TColumna Centrado(reportes::TColumna c)
{
    c.alineaTitulo = report::Align::Center;
    return c;
}

// Builds the detailed layout by value, once with and once without the date group. The code column
// carries no field, and the date group's texts are placeholders; both are completed by
// DisenaDetallado when the report is designed.
reportes::TTablaReporte TablaDetallada(bool porFecha)
{
    using namespace reportes;
    using report::Align;
    const QString importe = QStringLiteral("[importe]");
    const QString cantidad = QStringLiteral("[cantidad]");
    // Builds an amount column that is summed per group and in the grand total. A title with a
    // blank in it gets a height of 32 so that it can wrap, whereas a single word such as
    // "Descuentos" gets 0.
    auto monto = [&](const char* campo, const char* titulo, double left, double ancho,
                     report::Expression valor, const QString& visible = {}) {
        return TColumna{.campo = campo, .titulo = QString::fromUtf8(titulo), .left = left, .ancho = ancho, .mascara = importe,
                        .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe,
                        .valor = std::move(valor),
                        .altoTitulo = QString::fromUtf8(titulo).contains(' ') ? 32.0 : 0.0, .visibleSi = visible};
    };
    TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por artículo"),
        .orientacion = report::Orientation::Landscape,
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Encabezado("{categoria}"),
        .columnas =
            {
                {.titulo = QString::fromUtf8("Código"), .left = 3, .ancho = 147},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 151,
                 .ancho = 330},
                {.campo = "sucursal", .titulo = "Suc.", .left = 482, .ancho = 23,
                 .visibleSi = "chbDesglosaSucursales"},
                {.campo = "unidades", .titulo = "Unidades", .left = 506, .ancho = 60, .mascara = cantidad, .alinea = Align::Right,
                 .sumaGrupo = cantidad, .sumaTotal = cantidad, .valor = Unidades},
                // centred: flush right it would touch the next title
                Centrado(monto("total_con_impuesto", "Mov. totales con impuestos", 567, 80,
                               Importe("total_con_impuesto"))),
                monto("bruto", "Mov.   brutos sin descuentos", 648, 80, Bruto),
                monto("descuentos", "Descuentos", 733, 70, Importe("descuentos")),
                monto("total_neto_sin_impuestos", "Mov. netos sin impuestos", 805, 80, Importe("total_neto_sin_impuestos")),
                monto("importe_descuento_monedero", "Descuentos Monedero", 890, 70, Importe("importe_descuento_monedero"), "perfil002"),
            },
        .altoColumnas = 36,
        .altoDetalle = 17,
        .grupos = {{.campo = "clave_categoria", .pie = "Total {nombre}", .anchoPie = 470,
                    .texto = "{clave_categoria}  {nombre}"}},
        .resumen = {.texto = "Total general", .alto = 24, .topFaltantes = 24},
        .armaSentencia = Sentencia,
        .disena = DisenaDetallado,
    };
    // Appended after the classification, so the date is the inner group. That matches the
    // statement, which orders by clave_categoria first and the date key next; another order would
    // break the groups into pieces.
    if (porFecha)
        t.grupos << TGrupo{.campo = "fecha_hora_corte", .pie = "TOTAL", .anchoPie = 470, .texto = "Dia"};
    return t;
}

// The accumulated layout has no groups, so its amount columns carry a grand total mask and no
// group mask. The table is built once and kept, so whatever depends on the form goes through
// titles in braces, visibility flags or DisenaAcumulado.
const reportes::TTablaReporte& Acumulado()
{
    using namespace reportes;
    using report::Align;
    const QString importe = QStringLiteral("##,###,##0.00");
    auto monto = [&](const char* campo, const char* titulo, double left, double ancho,
                     report::Expression valor, const QString& total, const QString& visible = {}) {
        return TColumna{.campo = campo, .titulo = QString::fromUtf8(titulo), .left = left, .ancho = ancho, .mascara = importe,
                        .alinea = Align::Right, .sumaTotal = total, .valor = std::move(valor),
                        .altoTitulo = QString::fromUtf8(titulo).contains(' ') ? 32.0 : 0.0,
                        .visibleSi = visible};
    };
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por categoría"),
        .orientacion = report::Orientation::Landscape,
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Encabezado("{categoria_acumulado}"),
        .columnas =
            {
                {.campo = "clave_categoria", .titulo = QString::fromUtf8("Código"), .left = 3, .ancho = 80},
                {.campo = "nombre", .titulo = "{clasificacion}", .left = 85, .ancho = 300},
                {.titulo = "{titulo_fecha}", .left = 390, .ancho = 90,
                 .valor =
                     [](const report::DataSource& d) {
                         // The statement has this column only when day or month was chosen.
                         // Testing for the field first leaves the cell blank otherwise, in line
                         // with {titulo_fecha}, which is then empty as well.
                         return d.HasField("fecha_hora_corte")
                                    ? QVariant(reportes::TextoFechaAgrupada(d.Value("fecha_hora_corte").toString(), true))
                                    : QVariant();
                     }},
                {.campo = "sucursal", .titulo = "Suc.", .left = 485, .ancho = 30,
                 .visibleSi = "chbDesglosaSucursales"},
                {.campo = "unidades", .titulo = "Unidades", .left = 520, .ancho = 60, .mascara = "##,###,##0", .alinea = Align::Right,
                 .sumaTotal = "##,###,##0", .formula = {"-cantidad_articulo"}},
                monto("total_con_impuesto", "Mov. totales con impuestos", 585, 85,
                      [](const report::DataSource& d) { return d.Value("total_con_impuesto"); }, "###,###,##0.00"),
                monto("bruto", "Mov.   brutos sin descuentos", 675, 85,
                      [](const report::DataSource& d) {
                          // No test for the kind of row is needed here, unlike in Bruto: this
                          // statement returns no free rows, and for component rows the subtraction
                          // is 0 - 0.
                          return QVariant(d.Value("total_con_impuesto").toDouble() - d.Value("descuentos").toDouble());
                      },
                      importe),
                monto("descuentos", "Descuentos", 765, 70, [](const report::DataSource& d) { return d.Value("descuentos"); },
                      "###,###,##0.00"),
                monto("total_neto_sin_impuestos", "Mov. netos sin impuestos", 840, 85,
                      [](const report::DataSource& d) { return d.Value("total_neto_sin_impuestos"); },
                      "###,###,##0.00"),
                monto("importe_descuento_monedero", "Descuentos Monedero", 930, 60,
                      [](const report::DataSource& d) { return d.Value("importe_descuento_monedero"); },
                      "###,###,##0.00", "perfil002"),
            },
        .altoColumnas = 36,
        .altoDetalle = 17,
        .resumen = {.texto = "Total general", .alto = 24, .topFaltantes = 24},
        .armaSentencia = Sentencia,
        .disena = DisenaAcumulado,
    };
    return t;
}

// "Desglosar articulos" and the boxes that only go with it; the two
// attribute boxes untick each other.
void Controles(TfrmRepBase& f, QBoxLayout&)
{
    auto* articulos = f.Control<QCheckBox>("cbxDesglosaArticulo");
    auto* atributos = f.Control<QCheckBox>("cbxDesglosarAtributos");
    auto* matriz = f.Control<QCheckBox>("cbxDesglosarAtributosM");
    auto* componentes = f.Control<QCheckBox>("cbxIncluirComponentes");
    auto* gratis = f.Control<QCheckBox>("cbxImprimeArticulosGratis");
    reportes::AtributosExcluyentes(*atributos, *matriz);
    reportes::ClasificacionConF2(f);
    reportes::ArticulosDeClasificacionConF2(f);
    // The dependent boxes follow this one. Unticking it clears and disables all four; ticking it
    // turns components and free items on, and attributes too if gUsaAtributos is set, while the
    // matrix box always starts cleared. The global is read at each toggle.
    QObject::connect(articulos, &QCheckBox::toggled, &f, [=](bool desglosa) {
        atributos->setChecked(desglosa && gUsaAtributos);
        atributos->setEnabled(desglosa && gUsaAtributos);
        matriz->setChecked(false);
        matriz->setEnabled(desglosa && gUsaAtributos);
        for (QCheckBox* c : {componentes, gratis}) {
            c->setChecked(desglosa);
            c->setEnabled(desglosa);
        }
    });
    // Takes back a tick on the attributes while articles are not broken down. In the handler above
    // articulos is already ticked when atributos gets its tick, so this one does not undo it.
    QObject::connect(atributos, &QCheckBox::toggled, &f, [=](bool marcada) {
        if (marcada && !articulos->isChecked())
            atributos->setChecked(false);
    });
}

} // namespace

const reportes::TTablaReporte& TablaVentasArtXCat()
{
    using namespace reportes;
    // Both variants are static because the diseno function returns references to them, and because
    // a lambda without captures can still reach static locals.
    static const TTablaReporte sinFecha = TablaDetallada(false);
    static const TTablaReporte porFecha = TablaDetallada(true);
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte ventas articulos (por categoría)"),
        .titulo = QString::fromUtf8("Reporte ventas por artículo"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento, TParametro::Clasificacion,
                       TParametro::Articulos, TParametro::AgruparPor},
        .tipos = "VAT",
        .casillas = {{.nombre = "chbDesglosaSucursales", .texto = "Desglosar sucursales", .soloMatriz = true},
                     {.nombre = "cbxDesglosaArticulo", .texto = "Desglosar articulos", .marcada = true},
                     {.nombre = "cbxDesglosarAtributos", .texto = "Desglosar atributos", .marcada = true},
                     {.nombre = "cbxDesglosarAtributosM", .texto = "Desglosar atributos matricial"},
                     {.nombre = "cbxIncluirComponentes",
                      .texto = QString::fromUtf8("Incluir componentes de artículos"), .marcada = true},
                     {.nombre = "cbxImprimeArticulosGratis",
                      .texto = QString::fromUtf8("Imprimir artículos gratis"), .marcada = true},
                     {.nombre = "chbRecargasMonedero", .texto = "Incluir Recargas Monedero",
                      .visible = Perfil002}},
        .controles = Controles,
        .bandera =
            reportes::BanderaPerfil002,
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // Supplies the header names that belong to this report. False means the name is
                // not one of them and texto was left alone. The two categoria names differ just in
                // the blank that closes the text for all articles.
                if (campo == QLatin1String("categoria"))
                    texto = TextoCategoria(f, "   Articulos: Todos");
                else if (campo == QLatin1String("categoria_acumulado"))
                    texto = TextoCategoria(f, "   Articulos: Todos ");
                else if (campo == QLatin1String("clasificacion"))
                    texto = f.Clasificacion() > 0 ? NombreClasificacion(f) : QStringLiteral("Proveedor");
                else if (campo == QLatin1String("titulo_fecha"))
                    texto = f.AgruparPor() > 0 ? QStringLiteral("Fecha") : QString();
                else
                    return false;
                return true;
            },
        .diseno =
            [](TfrmRepBase& f) -> const TTablaReporte& {
                // Articles are tested first, since the accumulated layout handles dates by itself
                // with a column, while the detailed one needs a different table to gain the date
                // group.
                if (!Detallado(f))
                    return Acumulado();
                return f.AgruparPor() > 0 ? porFecha : sinFecha;
            },
    };
    return tabla;
}
