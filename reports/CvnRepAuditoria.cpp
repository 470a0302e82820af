/*
 * Declares the audit listing as one constant table: the SQL in pieces, the parameters offered, the
 * columns, the grouping and two hooks. The date and branch tests sit in the fixed WHERE, while the
 * user and function ranges are named conditions, kept apart so that they can be left out. The day
 * range is half open: a movement stamped exactly at dia_desde is in, one stamped at dia_hasta is
 * out. Rows are ordered by time and not by user, so one user can head several groups. alMostrar
 * gives the parameter page its starting values, and disena adjusts the bands of the finished
 * layout.
 */
#include "reports/CvnRepAuditoria.h"

#include <QDateEdit>
#include <QLabel>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnReloj.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"

const reportes::TTablaReporte& TablaAuditoria()
{
    using namespace reportes;
    using report::Align;
    // Built on the first call and shared by later ones, so nothing that depends on the current
    // page may be computed here; that belongs in the hooks. Two columns have a title and no field:
    // "Usuario" heads the code the group band prints at 0, and "Función" heads both id_funcion and
    // descripcion from 210 on.
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte de Auditoría"),
        .titulo = QString::fromUtf8("Reporte Auditoría de movimientos"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursal, TParametro::Empleados, TParametro::Funciones},
        .periodo = TPeriodo::DiasCompletos,
        .rotuloSucursal = "Su&cursal:",
        .corrigeFechaInicial = false,
        .sentencia =
            {
                .select = " SELECT a.fecha_hora_mov, a.clave_usuario, a.id_funcion,a.caja,"
                          "a.sucursal_operacion, a.operacion, a.datos, u.nombre, f.descripcion",
                .desde = " FROM auditoria a, fun_usuarios u, fun_funciones f WHERE a.clave_usuario = "
                         "u.clave_usuario AND  a.id_funcion = f.id_funcion AND  fecha_Hora_mov >= "
                         ":dia_desde AND  fecha_hora_mov < :dia_hasta AND  sucursal_operacion = "
                         ":sucursal_ini",
                .condiciones = {{"empleados", " AND  a.clave_usuario >= :empleado_ini AND  "
                                              "a.clave_usuario <= :empleado_fin"},
                                {"funciones", " AND   a.id_funcion >= :funcion_ini AND   "
                                              "a.id_funcion <= :funcion_fin"}},
                .cola = " ORDER BY fecha_hora_mov DESC",
            },
        .sinDatos = QString::fromUtf8("No existen información, para los datos seleccionados"),
        .faltantes = {.columna = "fecha_hora_mov", .sucursal = "sucursal_operacion sucursal",
                      .deLasFilas = true},
        .encabezado = {{"QRLblPeriodo",
                        "Periodo      : Del {fecha_ini:dd mmm yyyy} al {fecha_fin:dd mmm yyyy}"},
                       {"QRLblEmpleados", "Empleados: {empleado_ini} al {empleado_fin}"},
                       {"QRLblFunciones", "Funciones : {funcion_ini} al {funcion_fin}"},
                       {"QRLblSucursal", "Sucursal   : {sucursal}"}},
        .columnas =
            {
                {.titulo = "Usuario", .left = 0, .ancho = 60},
                {.campo = "fecha_hora_mov", .titulo = "Fecha", .left = 70, .ancho = 130,
                 .mascara = "dd/mm/yyyy hh:nn:ss"},
                {.titulo = QString::fromUtf8("Función"), .left = 210, .ancho = 50},
                {.campo = "id_funcion", .left = 210, .ancho = 40, .alinea = Align::Right},
                {.campo = "descripcion", .left = 260, .ancho = 230},
                {.campo = "caja", .titulo = "Caja", .left = 500, .ancho = 40},
                {.campo = "operacion", .titulo = "Estatus", .left = 550, .ancho = 50},
                {.campo = "datos", .titulo = "Datos", .left = 610, .ancho = 350},
            },
        .grupos = {{.campo = "clave_usuario",
                    .encabezado = {{"clave_usuario", 0, 60}, {"nombre", 70, 300}}}},
        .resumen = {.alto = 0,
                    .leyenda = {"Estatus", "A   ALTA", "B  BAJA", "C CONSULTA", "M  MODIFICACION"}},
        // both pickers on today; the company row read again before the
        // branch is filled, and the branch label enabled with its combo
        .alMostrar =
            [](TfrmRepBase& f) {
                // One reading of the clock serves both pickers, so they cannot show different days
                // when the page opens around midnight.
                const QDate hoy = HoyReloj();
                f.dtpFechaIni->setDate(hoy);
                f.dtpFechaFin->setDate(hoy);
                // The dates are already set at this point, so without the data modules the page
                // still opens on today; what is skipped is the reload and the label.
                if (!DMReporte || !DMComun)
                    return;
                DMComun->CargaGenerales();
                f.lblSucursalIni->setEnabled(TfrmRepBase::EsMatriz());
            },
        // the status legend closes the last page of rows: alone on a page
        // of its own it would stand under headings of nothing
        // and the rows a page break sends to the next page keep their user
        // above them there
        .disena = [](report::Report& r, TfrmRepBase&) {
            // Bands are looked up by name and tested for null, so a layout built without a summary
            // passes through unchanged.
            if (report::Band* resumen = r.FindBand("resumen"))
                resumen->keepWithLastRow = true;
            // "grupo0" is the first entry of .grupos, the one on clave_usuario; a group placed
            // before it would take over this name.
            if (report::Band* usuario = r.FindBand("grupo0"))
                usuario->reprintOnNewPage = true;
        },
    };
    return tabla;
}
