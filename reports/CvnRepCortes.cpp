/*
 * Defines three cash-cut reports as constant tables, each built on its first call. The end-of-day
 * one has no query: its accept hook checks the dates and passes the range to CorteFinDia. The
 * other two carry their SQL, headings and columns as data, with the markers such as :desde and
 * :sucursal_ini standing for what the user picks. Sales by cut are added up by the server per
 * description, while shortages are listed per cut and tender and added up by the report per
 * cashier.
 */
#include "reports/CvnRepCortes.h"

#include <QComboBox>
#include <QDateEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "core/reporting/CvnFrmReporte.h"

const reportes::TTablaReporte& TablaCorteFinDia()
{
    using namespace reportes;
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte de corte de fin de día"),
        .titulo = QString::fromUtf8("Reporte de corte de fin de día"),
        .parametros = {TParametro::Sucursales},
        // the range goes to the end-of-day cut, which checks and prints it
        .aceptar =
            [](TfrmRepBase& f) {
                // Equal dates pass, giving a one-day range.
                if (f.dtpFechaFin->date() < f.dtpFechaIni->date()) {
                    ui::Message("La fecha inicial debe ser menor o igual que la fecha final");
                    // The start is pulled back to the end and nothing runs: with 10 to 5 of a
                    // month the page is left at 5 to 5, and the user has to accept again.
                    f.dtpFechaIni->setDate(f.dtpFechaFin->date());
                    return;
                }
                // The branch combos show a code with its name, so the code is taken out before it
                // is handed on.
                CorteFinDia(false, TfrmRepBase::CodigoCombo(*f.cmbSucursalIni),
                            TfrmRepBase::CodigoCombo(*f.cmbSucursalFin), f.dtpFechaIni->date(),
                            f.dtpFechaFin->date());
            },
    };
    return tabla;
}

const reportes::TTablaReporte& TablaVentasXCorte()
{
    using namespace reportes;
    using report::Align;
    // These two masks are read just while the static table is being built on the first call;
    // changing them at run time would have no effect on the report.
    const QString cantidad = "##,###,##0";
    const QString importe = "##,###,##0.00";
    // Counts are summed through ABS and amounts are not. Movements of 5 and -2 count as 7, while
    // their amounts of 100.00 and -30.00 add up to 70.00, so an amount divided by its count is not
    // an average price. The last two columns have no field of their own: they add the cash and
    // document figures of the line through .formula. The upper titles span the column pairs below
    // them by position, as 200 to 360 covers the two cash columns, so moving a column means moving
    // its title too.
    static const TTablaReporte tabla{
        .ventana = "Reporte de ventas por tipo de movimiento",
        .titulo = "Reporte de ventas por tipo de movimiento",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VATO",
        // ordered by description, so the lines do not depend on how the server groups
        .sentencia =
            {
                .select = " SELECT descripcion, SUM(ABS(cantidad_efectivo)) cantidad_efectivo,"
                          " SUM(importe_efectivo) importe_efectivo,"
                          " SUM(ABS(cantidad_documento)) cantidad_documento,"
                          " SUM(importe_documento) importe_documento",
                .desde = " FROM vsReporteVentasXCorte WHERE fecha_corte >= :desde AND   "
                         "fecha_corte <= :hasta",
                .condiciones = {{"sucursales",
                                 " AND sucursal >= :sucursal_ini AND sucursal <= :sucursal_fin"},
                                {"tipos", " AND  cod_movimiento IN ( :tipos)"}},
                .cola = " GROUP BY descripcion ORDER BY descripcion",
            },
        .faltantes = {"fecha_corte"},
        .encabezado = {{"QRLblPeriodo", "Periodo : Del {desde:dd mmm yyyy} al {hasta:dd mmm yyyy}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"}},
        .titulosSuperiores = {{"Efectivo", 200, 160}, {"Documentos", 370, 160}, {"Totales", 540, 170}},
        .columnas =
            {
                {.campo = "descripcion", .titulo = "Tipo de movimiento", .left = 0, .ancho = 190},
                {.campo = "cantidad_efectivo", .titulo = "Cantidad", .left = 200, .ancho = 60,
                 .mascara = cantidad, .alinea = Align::Right, .sumaTotal = cantidad},
                {.campo = "importe_efectivo", .titulo = "Importe", .left = 270, .ancho = 90,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = importe},
                {.campo = "cantidad_documento", .titulo = "Cantidad", .left = 370, .ancho = 60,
                 .mascara = cantidad, .alinea = Align::Right, .sumaTotal = cantidad},
                {.campo = "importe_documento", .titulo = "Importe", .left = 440, .ancho = 90,
                 .mascara = importe, .alinea = Align::Right, .sumaTotal = importe},
                {.titulo = "Cantidad", .left = 540, .ancho = 60, .mascara = cantidad,
                 .alinea = Align::Right, .sumaTotal = cantidad,
                 .formula = {"cantidad_efectivo", "cantidad_documento"}},
                {.titulo = "Importe", .left = 610, .ancho = 100, .mascara = importe,
                 .alinea = Align::Right, .sumaTotal = importe,
                 .formula = {"importe_efectivo", "importe_documento"}},
            },
        .altoColumnas = 36,
        .resumen = {.texto = "Total", .ancho = 190, .alto = 20, .topFaltantes = 22},
    };
    return tabla;
}

const reportes::TTablaReporte& TablaFaltantes()
{
    using namespace reportes;
    using report::Align;
    // the six amounts: mask in the detail, in the cashier's total and in the
    // general total
    auto monto = [](const char* campo, const char* titulo, double left, const char* detalle,
                    const char* grupo, const char* total) {
        // Designated initializers have to follow the order in which TColumna declares its members,
        // so a new field goes in at its place and not at the end. The width of 90 is shared by the
        // six amounts; the left edges passed in are 100 apart, which leaves a gap of 10.
        return TColumna{.campo = campo, .titulo = titulo, .left = left, .ancho = 90,
                        .mascara = detalle, .alinea = Align::Right, .sumaGrupo = grupo,
                        .sumaTotal = total, .altoTitulo = 32};
    };
    // A difference is what was delivered less what was due: 950.00 delivered against 1,000.00
    // gives -50.00, a shortage, and a positive figure is a surplus. Pesos and dollars keep
    // separate columns and are not added together. The ORDER BY starts with cajero_corte because
    // the group breaks on it; another leading column would split a cashier into several groups
    // with partial totals. The inner joins to fun_usuarios and pagos leave out deliveries whose
    // cashier or tender has no row there. sucursal is tested as a range, although the page asks
    // for one branch.
    static const TTablaReporte tabla{
        .ventana = "Reporte de faltantes y sobrantes",
        .titulo = "Reporte de Faltantes y Sobrantes",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursal, TParametro::Cajeros},
        .sucursalDeLaCaja = true,
        .sentencia =
            {
                .select = "SELECT ce.*, fu.nombre, pa.descripcion,"
                          " (imp_entregado_pesos - imp_por_entregar_pesos) as diferencia_pesos,"
                          " (imp_entregado_dolares - imp_por_entregar_dolares) as diferencia_dolares",
                .desde = " FROM cortes_entregas ce, fun_usuarios fu, pagos pa WHERE "
                         "ce.cajero_corte=fu.clave_usuario AND ce.sigla_pago=pa.cod_pago AND "
                         "cajero_corte>=:empleado_ini AND cajero_corte<=:empleado_fin AND "
                         "fecha_hora_corte>= :desde AND fecha_hora_corte<= :hasta AND "
                         "sucursal>=:sucursal_ini AND sucursal<=:sucursal_fin",
                .cola = " ORDER BY cajero_corte,fecha_hora_corte",
            },
        .faltantes = {"fecha_hora_corte"},
        .encabezado = {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblCategoria", "Cajeros del {empleado_ini} al {empleado_fin}"},
                       {"QRLblSucursal", "Sucursal:  {sucursal_combo}"}},
        .columnas =
            {
                {.campo = "fecha_hora_corte", .titulo = "Fecha Corte", .left = 0, .ancho = 120,
                 .mascara = "dd mmm yyy hh:mm"},
                {.campo = "folio_corte", .titulo = "Folio Corte", .left = 125, .ancho = 60},
                {.campo = "sigla_pago", .titulo = "Pago", .left = 190, .ancho = 40},
                {.campo = "descripcion", .titulo = "Nombre Forma de Pago", .left = 235,
                 .ancho = 140},
                monto("imp_por_entregar_pesos", "Importe por Entregar Pesos", 380, "##,###,##0.00",
                      "#,#0.00", "#,##0.00"),
                monto("imp_entregado_pesos", "Imp. Entregado Pesos", 480, "#,##0.00", "#,#0.00",
                      "#,##0.00"),
                monto("diferencia_pesos", "Diferencia Pesos", 580, "#,##0.00", "#,##0.00",
                      "#,##0.00"),
                monto("imp_por_entregar_dolares", "Por Entregar Dolares", 680, "#,##0.00",
                      "#,#0.00", "#,##0.00"),
                monto("imp_entregado_dolares", "Imp. Entregado Dolares", 780, "#,##0.00",
                      "#,#0.00", "#,##0.00"),
                monto("diferencia_dolares", "Diferencia Dolares", 880, "#,##0.00", "#,##0.00",
                      "##,###,##0.00"),
            },
        .altoColumnas = 34,
        .grupos = {{.campo = "cajero_corte",
                    .encabezado = {{"cajero_corte", 0, 60}, {"nombre", 70, 300}},
                    .negrita = false,
                    .pie = "Total {nombre}"}},
        .resumen = {.texto = "Total general", .ancho = 300, .alto = 22, .topFaltantes = 24},
    };
    return tabla;
}
