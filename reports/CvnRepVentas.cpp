/*
 * Describes two sales reports as data: each function returns a constant table holding the window
 * captions, the parameters, the pieces of the SQL statement, the heading and the column layout.
 * Nothing here runs a query or prints; whoever receives the table does that. The column field
 * names must match the names the SELECT yields, so a renamed alias has to change in both places.
 */
#include "reports/CvnRepVentas.h"

// One row per payment description and branch, with the amount summed and the operations counted.
// Payment codes sharing a description within a branch merge into one row, and a detail whose code
// is absent from pagos drops out through the join.
const reportes::TTablaReporte& TablaVentasXFormaPago()
{
    using namespace reportes;
    using report::Align;
    // Both date bounds are inclusive here. The optional conditions open with AND because the WHERE
    // is already in .desde, and they must come before the GROUP BY.
    static const TTablaReporte tabla{
        .ventana = "Reporte de ventas por forma de pago",
        .titulo = "Reporte de ventas por forma de pago",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VATB",
        .sentencia =
            {
                .select = " SELECT  p.descripcion, cd.sucursal, SUM(cd.importe_pago_pesos) importe, "
                          "COUNT(*) cantidad",
                .desde = " FROM cortes_detalle cd, pagos p WHERE cd.sigla_pago = p.cod_pago AND   "
                         "cd.fecha_hora_corte >=:desde AND   cd.fecha_hora_corte <=:hasta",
                .condiciones = {{"sucursales", " AND  cd.sucursal >= :sucursal_ini AND  "
                                               "cd.sucursal <= :sucursal_fin"},
                                {"tipos", " AND  cod_movimiento IN ( :tipos)"}},
                .cola = " GROUP BY descripcion, cd.sucursal ORDER BY descripcion,sucursal",
            },
        .faltantes = {"fecha_hora_corte"},
        .encabezado = EncabezadoMarco(true),
        .columnas =
            {
                {.campo = "descripcion", .titulo = "Forma de pago", .left = 0, .ancho = 240},
                {.campo = "sucursal", .titulo = "Sucursal", .left = 260, .ancho = 80},
                {.campo = "cantidad", .titulo = "# Operaciones", .left = 360, .ancho = 140,
                 .mascara = "##,###,##0", .alinea = Align::Right, .sumaTotal = "##,###,##0"},
                {.campo = "importe", .titulo = "Total ventas", .left = 520, .ancho = 180,
                 .mascara = "##,###,##0.00", .alinea = Align::Right, .sumaTotal = "##,###,##0.00"},
            },
        .altoDetalle = 17,
        .resumen = {.texto = "Total", .ancho = 240, .alto = 24, .topFaltantes = 24},
    };
    // The static table is built on the first call only, so the reference stays valid after
    // returning.
    return tabla;
}

// Lists single 'REC' movements instead of sums, each matched to its cut by folio, cashier and
// branch together.
const reportes::TTablaReporte& TablaVentasRecolecciones()
{
    using namespace reportes;
    using report::Align;
    // The two SELECTs differ only in the SQL Server or MySQL date function and must keep the same
    // columns. fecha is day text without time, so a day's rows share one group, while the first
    // column prints just hh:mm. Sorting uses the real timestamp: as text, 01/02/2024 would come
    // before 15/01/2024. The upper bound is exclusive, so a movement stamped exactly at dia_hasta
    // stays out.
    static const TTablaReporte tabla{
        .ventana = "Reporte de recolecciones",
        .titulo = "Reporte de recolecciones",
        .parametros = {TParametro::Sucursal, TParametro::FormaPago},
        .periodo = TPeriodo::DiasCompletos,
        .rotuloSucursal = "Su&cursal:",
        .sentencia =
            {
                .select = {" SELECT convert(varchar(10), fecha_hora_movim,103) fecha, "
                           "fecha_hora_movim,caja_corte, d.cajero_corte,sigla_pago, "
                           "importe_pago_pesos, nombre",
                           " SELECT DATE_FORMAT(fecha_hora_movim,'%d/%m/%Y') fecha, "
                           "fecha_hora_movim,caja_corte, d.cajero_corte,sigla_pago, "
                           "importe_pago_pesos, nombre"},
                .desde = " FROM cortes_detalle d, cortes_resumen r, fun_usuarios u WHERE "
                         "d.folio_corte = r.folio_corte AND d.cajero_corte = r.cajero_corte AND "
                         "d.cajero_corte = u.clave_usuario AND d.sucursal = r.sucursal AND "
                         "cod_movimiento = 'REC' AND fecha_hora_movim >= :dia_desde AND "
                         "fecha_hora_movim < :dia_hasta AND d.sucursal = :sucursal_ini",
                .condiciones = {{"forma_pago", " AND sigla_pago=:forma_pago"}},
                .cola = " ORDER BY fecha_hora_movim",
            },
        .faltantes = {"fecha_hora_movim", "r.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {fecha_ini:abreviada} al {fecha_fin:abreviada}"},
                       {"QRLblSucursal", "Sucursal : {sucursal}"},
                       {"QRLblFormaPago", "Pago: {pago}"}},
        .columnas =
            {
                {.campo = "fecha_hora_movim", .titulo = "Fecha", .left = 0, .ancho = 80,
                 .mascara = "hh:mm"},
                {.campo = "caja_corte", .titulo = "Caja", .left = 90, .ancho = 40},
                {.campo = "cajero_corte", .titulo = "Cajero", .left = 140, .ancho = 60},
                {.campo = "nombre", .titulo = "Nombre", .left = 210, .ancho = 250},
                {.campo = "sigla_pago", .titulo = "Pago", .left = 470, .ancho = 50},
                {.campo = "importe_pago_pesos", .titulo = "Importe", .left = 530, .ancho = 170,
                 .mascara = "###,###,##.00", .alinea = Align::Right, .sumaTotal = "###,###,##0.00"},
            },
        .grupos = {{.campo = "fecha", .encabezado = {{"fecha", 0, 100}}}},
        .resumen = {.texto = "Total", .ancho = 200, .alto = 22, .topFaltantes = 24},
    };
    // Callers share this one constant instance; values chosen for a run cannot be stored in it.
    return tabla;
}
