/*
 * Describes a tax breakdown purely as data: the statement is given as fixed select, source,
 * condition and tail texts, and no function of its own writes it. Detail lines that carry a
 * value-added or an excise code are grouped by the pair of codes and the movement type, and a
 * group gives one printed line. Both select texts yield the same aliases, and the columns refer to
 * them by name, so an alias must change in both texts and in its column together.
 */
#include "reports/CvnRepImpuestosDesglosado.h"

// A line with both taxes belongs to the group of its pair, not to one group per tax. Within one
// movement type, lines with the codes (A, none), (A, B) and (A, B) therefore give two printed
// lines, the second adding up two details. The table is built on the first call and reused.
const reportes::TTablaReporte& TablaImpuestosDesglosado()
{
    using namespace reportes;
    using report::Align;
    const QString importe = "##,###,##0.00";
    // Gives the four amount columns one width, mask and alignment. The capture by reference is
    // enough because the helper runs only while the static table is being built. With a width of
    // 85 the column at 555 ends at 640, exactly where the last one begins, so widening them means
    // moving the positions too.
    auto monto = [&](const char* campo, const char* titulo, double left) {
        return TColumna{.campo = campo, .titulo = titulo, .left = left, .ancho = 85,
                        .mascara = importe, .alinea = Align::Right, .sumaTotal = importe};
    };
    // lines and headers joined on the branch too (one movement number lives
    // in every branch); the net leaves the taxes out only when prices hold them
    static const TTablaReporte tabla{
        .ventana = "Reporte de impuestos desglosado",
        .titulo = "Reporte de impuestos desglosados",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .sentencia =
            {
                .select = {" SELECT md.codigo_iva, md.codigo_ieps, mt.descripcion,"
                           "round(SUM(total_neto),2) as venta_bruta,"
                           "round(SUM(total_neto - :impuesto_neto),2) as venta_neta,"
                           "round(SUM(valor_iva ),2) as total_iva,"
                           "round(SUM(valor_ieps ),2) as total_ieps",
                           " SELECT md.codigo_iva, md.codigo_ieps, mt.descripcion,"
                           "round(SUM(total_neto),2 ) as venta_bruta,"
                           "round(SUM(total_neto - :impuesto_neto),2) as venta_neta,"
                           "round(SUM(valor_iva),2 ) as total_iva,"
                           "round(SUM(valor_ieps),2 ) as total_ieps "},
                .desde = " FROM movimientos_maestro mm,  movimientos_detalle md, movimientos_tipos mt "
                         "WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = md.sucursal "
                         "AND mm.cod_movimiento = mt.codigo_movimiento AND mm.fecha_hora_corte >=:desde "
                         "AND mm.fecha_hora_corte <=:hasta AND (codigo_iva <> '' OR codigo_ieps <> '')",
                .condiciones = {{"sucursales", " AND  mm.sucursal >= :sucursal_ini AND  "
                                               "mm.sucursal <= :sucursal_fin"},
                                {"tipos", " AND  cod_movimiento IN ( :tipos)"}},
                .cola = " GROUP BY md.codigo_iva, md.codigo_ieps,md.codigo_ieps,mt.descripcion"
                        " ORDER BY md.codigo_iva, md.codigo_ieps, mt.descripcion",
            },
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo",
                        "Periodo : Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"}},
        .columnas =
            {
                {.titulo = "Concepto", .left = 0, .ancho = 235,
                 .reglas = {{.si = "VENTA "},
                            {"codigo_iva", "", "", "  {nombre}   ", TCatalogo::Impuesto},
                            {"codigo_ieps", "", "", "  {nombre}", TCatalogo::Impuesto}}},
                {.campo = "descripcion", .titulo = QString::fromUtf8("Descripción"), .left = 240,
                 .ancho = 130},
                monto("venta_bruta", "Venta bruta", 375),
                monto("venta_neta", "Venta neta", 465),
                monto("total_ieps", "IEPS", 555),
                monto("total_iva", "IVA", 640),
            },
        .altoDetalle = 17,
        .resumen = {.texto = "Total", .ancho = 200, .alto = 22, .topFaltantes = 24},
    };
    return tabla;
}
