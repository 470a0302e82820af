/*
 * Describes, as data, a report of article movements whose detail line carries an observation. A
 * single static table holds the query, the header texts, the columns and two hooks that receive
 * the TfrmRepBase running it: one prepares the branch controls when the form is shown, the other
 * composes the header text for the branch range. The columns read fields by the names the query
 * returns, so the select list and the column list must change together.
 */
#include "reports/CvnRepArticuloObservaciones.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/reporting/CvnFrmReporte.h"
#include "core/util/TPString.h"

// Its address is what the registry stores, so the signature must match the tabla pointer there.
// The table is built on the first call and the same object is returned afterwards.
const reportes::TTablaReporte& TablaArticuloObservaciones()
{
    using namespace reportes;
    using report::Align;
    // Static because a reference to it is returned. The hooks capture nothing and work on the form
    // they are given, since several windows may share the table. Columns are placed by hand: left
    // plus ancho must stay below the next left, as in 790 + 70 = 860 before the column at 865; the
    // last one ends at 960.
    static const TTablaReporte tabla{
        .ventana = "Reporte de articulos con observaciones",
        .titulo = "Reporte de articulos con observaciones",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::Articulos, TParametro::TiposMovimiento},
        .tipos = "VAT",
        // the branch range always filters; kit components never listed
        .sentencia =
            {
                .select = "SELECT fecha_hora_movim,mm.id_movimiento,cod_movimiento,cajero_corte,"
                          "codigo_articulo,descripcion_larga,md.observaciones,cantidad,"
                          "round(total_neto - :impuesto_neto,2) as total_neto_sin_impuestos ",
                .desde = " FROM movimientos_maestro mm, movimientos_detalle md, articulos_maestro am "
                         "WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal  and "
                         "md.codigo_articulo=am.cod_articulo  and md.observaciones <> '' and "
                         "es_un_componente = 'N' AND fecha_hora_movim >= :desde AND "
                         "fecha_hora_movim <= :hasta AND mm.sucursal >= :sucursal_ini AND "
                         "mm.sucursal <= :sucursal_fin",
                .condiciones = {{"tipos", " AND  mm.cod_movimiento IN ( :tipos)"},
                                {"articulos", " AND codigo_articulo >= :articulo_ini AND "
                                              "codigo_articulo <= :articulo_fin"}},
                .cola = " ORDER BY fecha_hora_movim, mm.id_movimiento, md.id_articulo",
            },
        .faltantes = {"fecha_hora_movim", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
                       {"QRLblArticulos", "Articulos: {articulos}"},
                       {"QRLblSucursal", "{sucursal_rango}"}},
        .columnas =
            {
                {.campo = "fecha_hora_movim", .titulo = "Fecha Hora", .left = 0, .ancho = 110,
                 .mascara = "dd mmm yyyy hh:mm"},
                {.campo = "id_movimiento", .titulo = "Id.Movim", .left = 115, .ancho = 55,
                 .alinea = Align::Right},
                {.titulo = "Empleado", .left = 180, .ancho = 120,
                 .reglas = {{"cajero_corte", "", "", "{nombre}", TCatalogo::Usuario}}},
                {.campo = "codigo_articulo", .titulo = QString::fromUtf8("Código"), .left = 305,
                 .ancho = 100},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 410,
                 .ancho = 200},
                {.campo = "observaciones", .titulo = "Observaciones", .left = 615, .ancho = 170},
                // units sold print as the system's quantities; their total takes the
                // mask of its own value
                {.titulo = "Unidades", .left = 790, .ancho = 70, .alinea = Align::Right,
                 .sumaTotal = QString(), .formula = {"-cantidad"}, .textoCon = "[cantidad]",
                 .sumaConFormatos = true},
                {.campo = "total_neto_sin_impuestos", .titulo = "Venta Neta", .left = 865,
                 .ancho = 95, .mascara = "#,##0.00", .alinea = Align::Right,
                 .sumaTotal = "#,##0.00"},
            },
        .altoDetalle = 17,
        .resumen = {.alto = 22, .topFaltantes = 24},
        // the branch range has no "Todos"
        .alMostrar =
            [](TfrmRepBase& f) {
                // Cleared before it is hidden: a box left checked would be out of the user's
                // reach, while the query needs both ends of the range.
                f.cbxTodosSucursal->setChecked(false);
                f.cbxTodosSucursal->hide();
                // Comes after the box is cleared, so the branch controls are set up with its final
                // state.
                f.HabilitaSucursales();
            },
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // False tells the caller that the field is not handled here; texto is left
                // untouched.
                if (campo != QLatin1String("sucursal_rango"))
                    return false;
                // Both ends pass through QuitaEspacios before the comparison, so it works on the
                // same texts that are printed.
                const QString ini = QuitaEspacios(f.cmbSucursalIni->currentText());
                const QString fin = QuitaEspacios(f.cmbSucursalFin->currentText());
                // With "A" at both ends the header reads "Sucursal: A"; with "A" and "C" it reads
                // "Sucursales: A a C".
                texto = ini == fin ? "Sucursal: " + ini : "Sucursales: " + ini + " a " + fin;
                return true;
            },
    };
    return tabla;
}
