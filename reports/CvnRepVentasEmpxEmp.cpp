/*
 * Defines a report that groups sales movements by employee, taken either as cashier or as
 * salesperson, with units, amounts, commission and percentage shares. A static table describes the
 * columns and headings and points to the functions here that do the work. The form's widgets carry
 * the state between them: they are created under fixed object names, filled when the form is
 * shown, and read back by those names to build the SQL and the heading. Once the query is open its
 * rows are walked for the grand totals, which the print handlers use as denominators while they
 * add up the running sums.
 */
#include "reports/CvnRepVentasEmpxEmp.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

using reportes::TColumna;
using report::Align;

// The lookup goes by the object name that Controles gives the radio group. findChild returns null
// when there is no such child and the callers here use the result directly, so Controles must have
// run on the form first.
TGrupoRadio* TipoEmpleado(const TfrmRepBase& f)
{
    return f.findChild<TGrupoRadio*>("rgpTipoEmpleado");
}

// Serves both ends of the employee range; nombre has to be one of the two combo names set in
// Controles.
QComboBox* Combo(const TfrmRepBase& f, const char* nombre)
{
    return f.findChild<QComboBox*>(nombre);
}

QCheckBox* TodosEmpleados(const TfrmRepBase& f)
{
    return f.findChild<QCheckBox*>("cbxTodoTipoEmpleado");
}

// Index 1 is the second entry of the list passed to FijaItems in Controles; any other index counts
// as cashier. Reordering that list would swap the employee column, the filter and the heading.
bool EsVendedor(const TfrmRepBase& f)
{
    return TipoEmpleado(f)->ItemIndex() == 1;
}

// Cashiers are the users without commission, salespeople those with one.
void rgpTipoEmpleadoClick(TfrmRepBase& f)
{
    // Without the report data module there is no query to read the users with, so both combos keep
    // what they hold.
    if (!DMReporte)
        return;
    QComboBox* ini = Combo(f, "cmbTipoEmpleadoIni");
    QComboBox* fin = Combo(f, "cmbTipoEmpleadoFin");
    const QString palabra = EsVendedor(f) ? "USUCOM" : "USUSIN";
    LlenaCombo(*DMReporte->qryReporte, *ini, palabra, QString(), false);
    LlenaCombo(*DMReporte->qryReporte, *fin, palabra, QString(), false);
    // Puts the end of the range on the last user; it must follow the fill because it depends on
    // the new count. An empty list gives -1, which Qt takes as no selection.
    fin->setCurrentIndex(fin->count() - 1);
}

// The layout makes the widgets children of the group box, and adding the box to the page hands it
// to the page's owner, so nothing is deleted here. findChild searches nested children, which is
// why the names are found through the box.
void Controles(TfrmRepBase& f, QBoxLayout& pagina)
{
    auto* grupo = new QGroupBox("Tipo de empleado");
    auto* capa = new QVBoxLayout(grupo);
    auto* tipo = new TGrupoRadio;
    tipo->setObjectName("rgpTipoEmpleado");
    tipo->FijaItems({"Cajero", "Vendedor"});
    // Set before the signal is connected, so this choice does not run the click handler; AlMostrar
    // does the first fill of the combos.
    tipo->FijaItemIndex(0);
    capa->addWidget(tipo);
    QCheckBox* todos = nullptr;
    QComboBox* ini = nullptr;
    QComboBox* fin = nullptr;
    // RangoTodos hands back the check box and the two combos through these pointers, and the names
    // given to them next are the ones the lookups above search for.
    capa->addWidget(TfrmRepBase::RangoTodos("", "TipoEmpleados", todos, ini, fin));
    todos->setObjectName("cbxTodoTipoEmpleado");
    ini->setObjectName("cmbTipoEmpleadoIni");
    fin->setObjectName("cmbTipoEmpleadoFin");
    // With the form as context object, Qt drops the connection when the form is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(tipo, &TGrupoRadio::Click, &f, [&f] { rgpTipoEmpleadoClick(f); });
    pagina.addWidget(grupo);
}

void AlMostrar(TfrmRepBase& f)
{
    rgpTipoEmpleadoClick(f);
    QCheckBox* todos = TodosEmpleados(f);
    // setChecked emits toggled just when the state changes. Clearing the box first makes the next
    // line a real change, so whatever is connected to it runs even if the box was already checked.
    todos->setChecked(false);
    todos->setChecked(true);
}

// Returns the conditions to append to a WHERE clause, each with its leading AND. With the box
// checked, cashiers give an empty string, while salespeople still give the commission condition,
// so users with a 0 percentage stay out whatever the range. Both limits of the range are
// inclusive.
QString FiltroEmpleados(const TfrmRepBase& f)
{
    const bool todos = TodosEmpleados(f)->isChecked();
    const QString ini = data::Quote(TfrmRepBase::CodigoCombo(*Combo(f, "cmbTipoEmpleadoIni")));
    const QString fin = data::Quote(TfrmRepBase::CodigoCombo(*Combo(f, "cmbTipoEmpleadoFin")));
    if (!EsVendedor(f))
        return todos ? QString()
                     : " AND  m.cajero_corte >= " + ini + " AND  m.cajero_corte <= " + fin;
    return (todos ? QString()
                  : " AND  m.cod_vendedor >= " + ini + " AND  m.cod_vendedor" + " <= " + fin) +
           " AND  u.porcentaje_comision <> 0 ";
}

// Returns the whole statement and also hands back its FROM and WHERE alone in desdeDonde, without
// grouping, so other columns can be selected from the same rows. The commission multiplies the
// summed net by the percentage outside the SUM, which is why the percentage must be in the GROUP
// BY: a net of 1000.00 without taxes at 5 percent gives 50.00.
QString ArmaSentencia(TfrmRepBase& f, QString& desdeDonde)
{
    const bool vendedor = EsVendedor(f);
    const data::Kind k = TipoBase();
    const auto impuestos = reportes::TerminosImpuesto();
    const QString t2 = impuestos.neto;
    // MariaDB reads "SUM (" as a call of a function named SUM
    const QString columnas = data::dialect::Pick(
        k,
        "Convert(decimal(18,2),round(SUM(total_neto ),2)) as total_sin_descuento, "
        "Convert(decimal(18,2),round(SUM(valor_descuentos),2)) as descuentos, "
        "Convert(decimal(18,2),round(SUM(total_neto - " + t2 + " ),2)   ) as  total_neto_sin_impuestos, "
        "Convert(decimal(18,2),round(SUM(total_neto - " + t2 + " ) * (porcentaje_comision/100) ,2) ) as  total_comision, ",
        "round(SUM(total_neto),2 ) as total_sin_descuento, "
        "round(SUM(valor_descuentos),2) as descuentos, "
        "round(SUM(total_neto - " + t2 + " ),2 ) as total_neto_sin_impuestos, "
        "round(SUM(total_neto - " + t2 + " ) * (porcentaje_comision/100) ,2) as  total_comision, ");
    // The employee code gets the same alias in both modes, so the columns, the ordering and the
    // print handlers read one name. The quantity keeps its stored sign here and is turned around
    // when the report shows it.
    const QString select =
        "SELECT  es_un_componente, " +
        QString(vendedor ? " m.cod_vendedor clave_tipo_empleado, u.nombre "
                         : " m.cajero_corte clave_tipo_empleado, u.nombre ") +
        " nombre, " + "SUM(cantidad) cantidad_articulo, " +
        data::dialect::Pick(k, "SUM (total_neto + valor_descuentos + ",
                            "SUM(total_neto + valor_descuentos + ") +
        impuestos.total + ") total_con_impuesto, " + columnas + "es_un_componente," +
        "porcentaje_comision";
    // These are inner joins: a movement whose employee is not in fun_usuarios, or a line whose
    // article is not in articulos_maestro, drops out. Detail and header are matched on movement
    // and branch together. Kit components are excluded by the last condition, so grouping by
    // es_un_componente adds no extra rows.
    desdeDonde =
        " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a, fun_usuarios u "
        "WHERE m.id_movimiento = d.id_movimiento AND   m.sucursal = d.sucursal" +
        QString(vendedor ? " AND m.cod_vendedor = u.clave_usuario "
                         : " AND m.cajero_corte = u.clave_usuario ") +
        f.Valores(" AND  fecha_hora_corte >= :desde AND  fecha_hora_corte <= :hasta") +
        " AND  d.codigo_articulo = a.cod_articulo " + FiltroEmpleados(f) +
        " AND  es_un_componente = " + data::Quote("N");
    if (f.Bandera("sucursales"))
        desdeDonde += f.Valores(" AND  m.sucursal >= :sucursal_ini AND  m.sucursal <= :sucursal_fin");
    if (f.Bandera("tipos"))
        desdeDonde += f.Valores(" AND  m.cod_movimiento IN ( :tipos)");
    // The employee column grouped here must be the one chosen in the SELECT above, so both follow
    // the same flag.
    return data::dialect::DatePrefix(k) + select + desdeDonde + " GROUP BY " +
           (vendedor ? "m.cod_vendedor ,u.nombre " : " m.cajero_corte, u.nombre ") + "," +
           "es_un_componente,porcentaje_comision" + " ORDER BY clave_tipo_empleado";
}

// The running values of one run.
struct TTotales {
    // The first four values are computed once in Disena and stay fixed while printing; the sums
    // and the operation count below them grow row by row.
    double unidades = 0;
    double neto = 0;
    double bruto = 0;
    double anticipos = 0;
    double sumaPorcNeto = 0;
    double sumaPorcUnidades = 0;
    qint64 operaciones = 0;
};

double Redondea4(double valor)
{
    return redondeo::Redondea(valor, redondeo::kCuatroDecimales);
}

// A share of a total; 0 when the total is 0.
double Porcentaje(double parte, double total)
{
    // Shares keep four decimals: 1 of 3 gives 33.3333, so three equal employees add up to 99.9999
    // rather than exactly 100.
    return total == 0 ? 0 : Redondea4(parte * 100 / total);
}

// The movement headers of the employee in the period and in the range of
// the branch combos; a failing statement is logged and counts 0.
qint64 NumeroOperaciones(const TfrmRepBase& f, const QString& empleado)
{
    if (!DMComun)
        return 0;
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "SELECT id_movimiento,cajero_corte,cod_vendedor,total_movimiento FROM movimientos_maestro " +
        f.Valores(" WHERE fecha_hora_corte >= :desde AND fecha_hora_corte <=:hasta") +
        " AND sucursal >= " + data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalIni)) +
        " AND sucursal <= " + data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalFin)) +
        (EsVendedor(f) ? " AND cod_vendedor= " : " AND cajero_corte= ") + data::Quote(empleado);
    // A query of the common data module, separate from the one that feeds the detail band, so
    // opening it does not move the row being printed.
    data::Query& q = *DMComun->qryTemp;
    QString error;
    qint64 n = 0;
    if (DMComun->AbreConsulta(false, true, q, sql, error))
        n = q.RecordCount();
    // Runs after a failed opening too, so the shared query is left closed for its next user.
    q.Close();
    return n;
}

// Makes an item without text; the print handlers find it by name and fill it in, so the names must
// match. Alignment is to the right unless the caller changes it.
report::Item Etiqueta(const QString& nombre, double left, double top, double ancho)
{
    report::Item i;
    i.name = nombre;
    i.left = left;
    i.top = top;
    i.width = ancho;
    i.align = Align::Right;
    return i;
}

// Needs the query already open, since it reads the rows to get the totals before anything prints:
// a share cannot be worked out on the first row without them.
void Disena(report::Report& reporte, TfrmRepBase& f)
{
    // Shared because the handlers outlive this function; each holds a copy of the pointer and so
    // works on the same totals.
    auto totales = std::make_shared<TTotales>();
    // CalculaTotales: over every row before the preview
    data::Query& q = *f.qryMOvimientos;
    for (q.First(); !q.Eof(); q.Next()) {
        totales->unidades += -q.FieldByName("cantidad_articulo").AsFloat();
        // The statement added the discounts into the amount with taxes, so they come off again. A
        // net of 90 with 10 of discount and 14.40 of taxes arrives as 114.40 and counts as 104.40.
        totales->bruto += q.FieldByName("total_con_impuesto").AsFloat() -
                          q.FieldByName("descuentos").AsFloat();
        totales->neto += q.FieldByName("total_neto_sin_impuestos").AsFloat();
    }
    // The loop leaves the query past its last row; printing has to start from the first.
    q.First();
    totales->anticipos = reportes::AnticipoApartados(reportes::ApartadosDelPeriodo(f));

    // The column table is static and says "Cajero", so the heading is changed here for the run.
    // The match is on that text: a new title in the table must be repeated here.
    if (report::Band* titulos = reporte.FindBand("columnas"))
        for (report::Item& i : titulos->items)
            if (i.text == QLatin1String("Cajero")) {
                i.name = "QRLblConcentradoCajVen";
                i.text = EsVendedor(f) ? "Vendedor" : "Cajero";
            }

    report::Band& detalle = *reporte.FindBand("qrdetail");
    // Left and width of these three items repeat those of the table columns that have neither
    // field nor formula, so the figures fall under their headings.
    detalle.Add(Etiqueta("QRLblNumOperaciones", 360, 0, 55));
    detalle.Add(Etiqueta("QRLblporcentaje_udesConcentrado", 485, 0, 50));
    detalle.Add(Etiqueta("QRLblporcentaje_netoConcentrado", 890, 0, 60));
    // Runs for each printed row and adds to the running sums as it goes. The form is captured by
    // reference and must outlive the report.
    detalle.beforePrint = [totales, &f](report::PrintContext& c) {
        const double neto = Porcentaje(c.Value("total_neto_sin_impuestos").toDouble(), totales->neto);
        totales->sumaPorcNeto += neto;
        c.Item("QRLblporcentaje_netoConcentrado")->text = FormateaValorReporte(neto, "##0.00");
        // Both sides have the sign turned: a row of -3 against a total of 12 units gives 25.
        const double unidades =
            Porcentaje(-c.Value("cantidad_articulo").toDouble(), totales->unidades);
        totales->sumaPorcUnidades += unidades;
        c.Item("QRLblporcentaje_udesConcentrado")->text = FormateaValorReporte(unidades, "##0.00");
        // This opens one more statement per printed row.
        const qint64 operaciones = NumeroOperaciones(f, c.Value("clave_tipo_empleado").toString());
        totales->operaciones += operaciones;
        c.Item("QRLblNumOperaciones")->text = reportes::CantidadReporte(double(operaciones));
    };

    report::Band& resumen = *reporte.FindBand("resumen");
    resumen.Add(Etiqueta("QRLblTotalNumOperaciones", 360, 0, 55));
    resumen.Add(Etiqueta("QRLblsuma_porcentaje_udesConcentrado", 485, 0, 50));
    resumen.Add(Etiqueta("QRLblsuma_porcentaje_netoConcentrado", 890, 0, 60));
    report::Item anticipo = Etiqueta("QRLblAnticipo", 540, 20, 170);
    anticipo.align = Align::Left;
    resumen.Add(anticipo);
    resumen.Add(Etiqueta("QRLblTotal_apartados", 720, 20, 75));
    report::Item bruto = Etiqueta("QRlblTotalBruto", 540, 38, 170);
    bruto.align = Align::Left;
    resumen.Add(bruto);
    resumen.Add(Etiqueta("QRLblTotal_general", 720, 38, 75));
    // Reads the running sums, so it gives full totals once the last detail row has printed. The
    // shares are sums of the rounded row values, not worked out again.
    resumen.beforePrint = [totales](report::PrintContext& c) {
        c.Item("QRLblsuma_porcentaje_udesConcentrado")->text =
            FormateaValorReporte(totales->sumaPorcUnidades, "##,###,##0.00");
        c.Item("QRLblsuma_porcentaje_netoConcentrado")->text =
            FormateaValorReporte(totales->sumaPorcNeto, "##0.00");
        c.Item("QRLblTotalNumOperaciones")->text = reportes::CantidadReporte(double(totales->operaciones));
        // Without layaway advances the two captions and their amounts are blanked. With them, a
        // gross of 10,440 and advances of 500 print a general total of 10,940.00.
        const bool hay = totales->anticipos != 0;
        c.Item("QRLblAnticipo")->text = hay ? "Anticipo por Apartados" : "";
        c.Item("QRlblTotalBruto")->text = hay ? "Total Movimientos Brutos" : "";
        c.Item("QRLblTotal_apartados")->text =
            hay ? FormateaValorReporte(totales->anticipos, "#,##0.00") : "";
        c.Item("QRLblTotal_general")->text =
            hay ? FormateaValorReporte(totales->bruto + totales->anticipos, "#,##0.00") : "";
    };
    // printing again from the preview starts the running sums anew
    resumen.afterPrint = [totales](report::PrintContext&, bool) {
        // The denominators are kept, as Disena does not run again for them; without this reset a
        // second pass would show shares near 200.
        totales->sumaPorcNeto = 0;
        totales->sumaPorcUnidades = 0;
        totales->operaciones = 0;
    };
}

} // namespace

// The table is built on the first call and that same object is returned afterwards, so nothing in
// it may depend on one form or run; such choices belong in the callbacks, which receive the form.
const reportes::TTablaReporte& TablaVentasEmpxEmp()
{
    using namespace reportes;
    const QString importe = "##,###,##0.00";
    static const TTablaReporte tabla{
        .ventana = "Reporte ventas por empleado",
        .titulo = "Reporte de ventas por empleado",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VATO",
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodoConcentrado",
                        "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblSucursalConcentrado", "Sucursal:  {sucursales}"},
                       {"QRLblCategoriaConcentrado", "{rango_empleados}"},
                       {"QRLblTipoMovtoConcentrado", "Tipo Movimiento: {tipos}"}},
        .columnas =
            {
                {.campo = "clave_tipo_empleado", .titulo = "Clave", .left = 0, .ancho = 45},
                {.campo = "nombre", .titulo = "Cajero", .left = 50, .ancho = 170},
                {.campo = "porcentaje_comision", .titulo = "% Comis", .left = 225, .ancho = 50,
                 .mascara = "#,##0.00", .alinea = Align::Right},
                {.campo = "total_comision", .titulo = QString::fromUtf8("Comisión"), .left = 280,
                 .ancho = 75, .mascara = "##,###,##0.00", .alinea = Align::Right,
                 .sumaTotal = "###,###,##0.00"},
                {.titulo = "Numero Operac.", .left = 360, .ancho = 55, .alinea = Align::Right,
                 .altoTitulo = 32},
                {.titulo = "Unidades", .left = 420, .ancho = 60, .mascara = "##,###,##0",
                 .alinea = Align::Right, .sumaTotal = "##,###,##0",
                 .formula = {"-cantidad_articulo"}},
                {.titulo = "% UDES", .left = 485, .ancho = 50, .alinea = Align::Right},
                {.campo = "total_con_impuesto", .titulo = "Mov. totales con impuestos",
                 .left = 540, .ancho = 85, .mascara = importe, .alinea = Align::Right,
                 .sumaTotal = "###,###,##0.00", .altoTitulo = 32},
                {.titulo = "Mov.   brutos sin descuentos", .left = 630, .ancho = 85,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = importe,
                 .altoTitulo = 32, .formula = {"total_con_impuesto", "-descuentos"}},
                {.campo = "descuentos", .titulo = "Descuento", .left = 720, .ancho = 75,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = "###,###,##0.00"},
                {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos",
                 .left = 800, .ancho = 85, .mascara = importe, .alinea = Align::Right,
                 .sumaTotal = "###,###,##0.00", .altoTitulo = 32},
                {.titulo = "% Neto", .left = 890, .ancho = 60, .alinea = Align::Right},
            },
        .altoColumnas = 34,
        .resumen = {.texto = "TOTAL GENERAL", .ancho = 200, .alto = 58, .topFaltantes = 60},
        .alMostrar = AlMostrar,
        .armaSentencia = ArmaSentencia,
        .disena = Disena,
        .controles = Controles,
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // Answers just the placeholder used in the employee heading line; false tells the
                // caller that the field was not handled here and texto is untouched.
                if (campo != QLatin1String("rango_empleados"))
                    return false;
                DescribeRango(*TodosEmpleados(f), *TipoEmpleado(f),
                              *Combo(f, "cmbTipoEmpleadoIni"), *Combo(f, "cmbTipoEmpleadoFin"),
                              texto);
                return true;
            },
        .tiposSoloTeclado = true,
    };
    return tabla;
}
