#include "reports/CvnRepEspecialesMovtosVsVentas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

using report::Align;

const char* const kSurtido = "SBT";
const char* const kDevolucion = "DTB";

QString TextoSurtido()
{
    return QString::fromLatin1(kSurtido) + " (Surtido de Bodega a Tienda)";
}

QString TextoDevolucion()
{
    return QString::fromLatin1(kDevolucion) + QString::fromUtf8(" (Devolución de Tienda a Bodega)");
}

void Controles(TfrmRepBase&, QBoxLayout& pagina)
{
    auto* diferencias = new QCheckBox("Mostrar solo diferencias");
    diferencias->setObjectName("chbDiferencias");
    pagina.addWidget(diferencias);
}

// The range starts unticked on this branch, and can be changed at any branch.
void AlMostrar(TfrmRepBase& f)
{
    f.cbxTodosSucursal->setEnabled(true);
    f.cbxTodosSucursal->setChecked(false);
    f.HabilitaSucursales();
    for (QComboBox* c : {f.cmbSucursalIni, f.cmbSucursalFin}) {
        const int i = BuscaEnCombo(c, gSucursal, int(gSucursal.size()));
        if (i >= 0)
            c->setCurrentIndex(i);
    }
    f.dtpFechaIni->setFocus();
}

QString FiltroSucursales(TfrmRepBase& f, const QString& alias)
{
    if (!f.Bandera("sucursales"))
        return {};
    return f.Valores(" AND  " + alias + ".sucursal >= :sucursal_ini AND  " + alias +
                     ".sucursal <= :sucursal_fin");
}

// The closed issue and return orders of the period.
QString Pedidos(TfrmRepBase& f)
{
    return " FROM pedidos_maestro pm, pedidos_detalle pd, articulos_maestro am where "
           "pm.id_pedido=pd.id_pedido and pm.sucursal=pd.sucursal and "
           "pd.codigo_articulo=am.cod_articulo" +
           f.Valores(" and pm.fecha_hora_pedido >= :dia_desde and pm.fecha_hora_pedido < :dia_hasta") +
           FiltroSucursales(f, "pm") + " and (cod_movimiento in (" + data::Quote(kSurtido) +
           ") or cod_movimiento in (" + data::Quote(kDevolucion) + ")) and estatus=" +
           data::Quote("C");
}

QString Ventas(TfrmRepBase& f)
{
    return " FROM movimientos_maestro mm, movimientos_detalle md, articulos_maestro am where "
           "mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
           "md.codigo_articulo=am.cod_articulo" +
           f.Valores(" and mm.fecha_hora_movim >= :dia_desde and mm.fecha_hora_movim < :dia_hasta") +
           FiltroSucursales(f, "mm") + " and (tipo_opera=" + data::Quote("V") + ")";
}

// Sales count only for articles of the period's orders, with their sign.
QString Seleccion(TfrmRepBase& f)
{
    const QString p = Pedidos(f);
    return "select codigo_articulo,pd.cod_atributo1,pd.cod_atributo2,descripcion_larga, CASE WHEN "
           "cod_movimiento in (" + data::Quote(kSurtido) +
           ") THEN abs(cantidad_recibe_surte) ELSE 0 END CantidadSalida, 0 CantidadVendida, CASE "
           "WHEN cod_movimiento in (" + data::Quote(kDevolucion) +
           ") THEN abs(cantidad_recibe_surte) ELSE 0 END CantidadDevuelta" + p +
           " UNION ALL select codigo_articulo,md.cod_atributo1,md.cod_atributo2,descripcion_larga, "
           "0 CantidadSalida, CASE WHEN tipo_opera=" + data::Quote("V") +
           " THEN cantidad ELSE 0 END CantidadVendida, 0 CantidadDevuelta" + Ventas(f) +
           " and codigo_articulo in (select codigo_articulo" + p + ") ORDER BY codigo_articulo";
}

// Drop, create, fill and difference of the work table, each step only
// after the one before it succeeded (errors shown and logged).
bool Prepara(TfrmRepBase& f)
{
    if (!DMComun || !DMCorvanta)
        return false;
    const QString t = f.TablaTrabajo("tmp_reporte_almacen_");
    QString error;
    auto ejecuta = [&error](const QString& sql) {
        return DMComun->EjecutaSQL(true, true, sql, error);
    };
    return DMCorvanta->BorraTabla(t) &&
           ejecuta("CREATE TABLE " + t +
                   " (cod_articulo varchar(20) NULL, cod_atributo1 varchar(6) NULL, "
                   "cod_atributo2 varchar(6) NULL, nombre_articulo varchar(60) NULL, "
                   "CantidadSalida double precision NOT NULL DEFAULT 0, "
                   "CantidadVendida double precision NOT NULL DEFAULT 0, "
                   "CantidadDevuelta double precision NOT NULL DEFAULT 0, "
                   "Diferencia double precision NOT NULL DEFAULT 0)") &&
           ejecuta(data::dialect::DatePrefix(TipoBase()) + "INSERT INTO " + t +
                   " (cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo,CantidadSalida,"
                   "CantidadVendida,CantidadDevuelta) " +
                   Seleccion(f)) &&
           ejecuta("UPDATE " + t + " SET diferencia=-(CantidadSalida+CantidadVendida-CantidadDevuelta)");
}

QString ArmaSentencia(TfrmRepBase& f, QString& desdeDonde)
{
    desdeDonde = Pedidos(f);
    return data::dialect::Pick(
               TipoBase(),
               "SELECT cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo, sum "
               "(CantidadSalida) CantidadSalida, sum (CantidadVendida) CantidadVendida, sum "
               "(CantidadDevuelta) CantidadDevuelta, sum (Diferencia) Diferencia FROM ",
               "SELECT cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo, "
               "SUM(CantidadSalida) CantidadSalida, SUM(CantidadVendida) CantidadVendida, "
               "SUM(CantidadDevuelta) CantidadDevuelta, SUM(Diferencia) Diferencia FROM ") +
           f.TablaTrabajo("tmp_reporte_almacen_") +
           " group by cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo"
           " order by cod_articulo,cod_atributo1,cod_atributo2";
}

reportes::TColumna Cantidad(const char* campo, const char* titulo, double left)
{
    return {.campo = campo, .titulo = titulo, .left = left, .ancho = 110,
            .mascara = "#,##0", .alinea = Align::Right, .sumaTotal = "#,##0", .altoTitulo = 32,
            .mascaraCantidad = true};
}

} // namespace

const reportes::TTablaReporte& TablaEspecialesMovtosVsVentas()
{
    using namespace reportes;
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte de Movimientos de Almacén vs. Ventas"),
        .titulo = QString::fromUtf8("Reporte de movimientos de almacén vs. ventas"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales},
        .periodo = TPeriodo::DiasCompletos,
        .sinDatos = "No existen pedidos cerrados con tipos de movimiento \r\n" + TextoSurtido() +
                    QString::fromUtf8(" ó ") + TextoDevolucion(),
        .faltantes = {"fecha_hora_pedido", "pm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {fecha_ini:abreviada} al {fecha_fin:abreviada}"},
                       {"QRLblTipoMovto", "Tipos Movimientos: " + TextoSurtido() + ", " +
                                              TextoDevolucion() + ", Ventas"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"}},
        .columnas =
            {
                // a long key prints smaller to stay on its line
                {.titulo = QString::fromUtf8("Código Artículo"), .left = 0, .ancho = 150,
                 .llaveArticulo = "cod_articulo", .largoMaximo = 19, .puntosLargo = 6,
                 .puntosCorto = 8},
                {.campo = "nombre_articulo", .titulo = "Descripcion", .left = 155, .ancho = 330},
                Cantidad("CantidadSalida", "Bodega Surte a Tienda", 490),
                Cantidad("CantidadVendida", "Ventas Netas en Tienda", 605),
                Cantidad("CantidadDevuelta", "Tienda Devuelve a Bodega", 720),
                [] {
                    reportes::TColumna d = Cantidad("Diferencia", "Diferencia", 835);
                    d.colorSigno = true;
                    return d;
                }(),
            },
        .altoColumnas = 34,
        .resumen = {.texto = "TOTAL GENERAL", .ancho = 300, .alto = 20, .topFaltantes = 22},
        .alMostrar = AlMostrar,
        .prepara = Prepara,
        .armaSentencia = ArmaSentencia,
        .controles = Controles,
        .ocultaCero = {"chbDiferencias", "Diferencia"},
    };
    return tabla;
}
