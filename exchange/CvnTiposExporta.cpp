#include "exchange/CvnTiposExporta.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnExportaInterno.h"

namespace exporta {

namespace {

bool EsFarmacia() { return gEsFarmacia; }
bool ConConcentrador() { return gEnlaceConcentrador > 0; }
bool ConMonedero() { return gUsaMonedero; }
bool ConDoctores() { return gEsFarmacia && DMComun && DMComun->EsPerfil027(); }
bool ConNomina() { return DMComun && DMComun->EsPerfil034(); }

constexpr const char* kSinTitulo = nullptr;

// The first kind of a list that `es` takes; null when none.
template <typename T, typename F>
const T* Busca(const QList<T>& tipos, F es)
{
    for (const T& t : tipos)
        if (es(t))
            return &t;
    return nullptr;
}

// A kind the code names: one missing from its list is a fault of the build.
template <typename T>
const T& Nombrado(const T* tipo, const char* nombre)
{
    if (!tipo)
        qFatal("Tipo de exportación desconocido: %s", nombre);
    return *tipo;
}

} // namespace

const QList<TTipoCatalogo>& TiposCatalogo()
{
    using B = TBloqueCatalogo;
    static const QList<TTipoCatalogo> tipos{
        {"Generales", 652, "Generales", {}, {"", "", "", ""}, kSinTitulo, TPropio::Generales, false, nullptr,
         ExportaGenerales},
        {"Definición de Categorías", 600, "DefCategorias",
         {B{"categorias_definicion", "categorias_definicion", "cod_definicion"}},
         {"categorias_definicion", "cod_definicion", "descripcion", "cod_definicion"}, "Definicion de Categorias"},
        {"Categorías", 602, "Categorias", {B{"categorias_maestro", "categorias_maestro", "cod_definicion"}},
         {"categorias_maestro", "cod_definicion, cod_categoria", "descripcion", "cod_definicion"}, kSinTitulo,
         TPropio::Categorias},
        {"Artículos", 604, "Articulos", {}, {"", "", "", ""}, kSinTitulo, TPropio::Articulos},
        {"Clientes", 606, "Clientes", {}, {"clientes", "numero_cliente", "nombre", "numero_cliente"}, kSinTitulo,
         TPropio::Clientes},
        {"Clientes Grupos", 608, "ClientesGrupos", {B{"clientes_grupos", "clientes_grupos", "num_grupo"}},
         {"clientes_grupos", "num_grupo", "nombre", "num_grupo"}, "Grupos de Clientes"},
        {"Usuarios", 610, "funUsuarios", {B{"fun_usuarios", "fun_usuarios", "clave_usuario"}},
         {"fun_usuarios", "clave_usuario", "nombre", "clave_usuario"}, "Usuarios"},
        {"Usuarios Grupos", 612, "funGrupos", {B{"fun_grupos", "fun_grupos", "clave_grupo"}},
         {"fun_grupos", "clave_grupo", "descripcion", "clave_grupo"}, "Grupos de Usuarios"},
        {"Usuarios Derechos", 614, "funDerechos",
         {B{"fun_derechos", "fun_derechos", "clave", "grupo_usuario, clave"}},
         {"fun_derechos", "grupo_usuario, clave, funcion", "", "grupo_usuario"}, "Derechos Usuarios"},
        {"Usuarios Funciones", 616, "funFunciones", {B{"fun_funciones", "fun_funciones", "id_funcion"}},
         {"fun_funciones", "id_funcion", "descripcion", "id_funcion"}, "Funciones"},
        {"Promociones", 618, "promociones", {}, {"promociones", "cod_promocion", "descripcion", "cod_promocion"},
         "Promociones", TPropio::Promociones},
        {"Forma de Pago", 620, "Pagos",
         {B{"pagos", "pagos", "cod_pago"}, B{"pagos_restringidos", "pagos_restringidos", "cod_pago"},
          B{"pagos_restringidos_clientes", "pagos_restringidos_clientes", "cod_pago"}},
         {"pagos", "cod_pago", "descripcion", "cod_pago"}, "Forma de Pago"},
        {"Proveedores", 622, "Proveedores",
         {B{"provedores_maestro", "provedores_maestro", "cod_provedor"},
          B{.linea = "importacion_farmacias", .tabla = "importacion_farmacias", .llave = "cod_provedor",
            .farmacia = true},
          B{.linea = "importacion_descuentos", .tabla = "importacion_descuentos", .llave = "cod_provedor",
            .farmacia = true},
          B{.linea = "importacion_rangos_promociones", .tabla = "importacion_rangos_promociones",
            .llave = "cod_provedor", .farmacia = true},
          B{.linea = "importacion_excepciones_rangos_promociones",
            .tabla = "importacion_excepciones_rangos_promociones", .llave = "cod_provedor", .farmacia = true}},
         {"", "", "", ""}, kSinTitulo, TPropio::Proveedores},
        {"Proveedores Costos", 626, "ProveedoresCosto", {B{"provedores_costos", "provedores_costos", "cod_provedor"}},
         {"", "", "", ""}, kSinTitulo, TPropio::Proveedores},
        {"Tipos Movimiento", 628, "movimientosTipo",
         {B{"movimientos_tipos", "movimientos_tipos", "codigo_movimiento"}},
         {"movimientos_tipos", "codigo_movimiento", "descripcion", "codigo_movimiento"}, "Tipos de Movimiento"},
        {"Sucursales", 640, "Sucursales", {}, {"sucursales", "id_sucursal", "nombre", "id_sucursal"}, "Sucursales",
         TPropio::Nada, false, nullptr, ExportaSucursales},
        {"Impuestos", 644, "Impuestos", {B{"Impuestos", "impuestos", "cod_impuesto"}},
         {"impuestos", "cod_impuesto", "descripcion", "cod_impuesto"}, "Impuestos"},
        {"Impresoras", 646, "Impresoras", {B{"Impresoras", "impresoras", "id_impresora"}},
         {"impresoras", "id_impresora", "nombre", "id_impresora"}, "Impresoras"},
        {"Motivos Devolución", 648, "MotivosDevolucion",
         {B{"motivos_devolucion", "motivos_devolucion", "cod_motivo"}},
         {"motivos_devolucion", "cod_motivo", "descripcion", "cod_motivo"}, "Motivos Devolución"},
        {"Cuentas Contables", 650, "CuentasContables",
         {B{"cuentas_contables", "cuentas_contables", "cuenta_poliza"}},
         {"cuentas_contables", "cuenta_poliza", "descripcion", "cuenta_poliza"}, "Cuentas Contables"},
        {"Corridas", 654, "Corridas",
         {B{"categorias_corridas_maestro", "categorias_corridas_maestro", "cod_corrida"},
          B{.linea = "categorias_corridas_detalle", .tabla = "categorias_corridas_detalle", .llave = "cod_corrida",
            .siempre = true}},
         {"categorias_corridas_maestro", "cod_corrida", "descripcion", "cod_corrida"}, "Corridas"},
        {"Excepciones Importación", 656, "ExcepcionesImportacion",
         {B{"importacion_excepciones", "importacion_excepciones"}},
         {"importacion_excepciones", "cod_provedor, id_categoria, cod_categoria", "", "cod_provedor"},
         "Excepciones Importación Exportación", TPropio::Fijo},
        {"Importaciones automáticas", 665, "ImportacionAutomatica",
         {B{"importacion_automatica", "importacion_automatica"}},
         {"importacion_automatica", "id_proceso", "tabla", "id_proceso"}, "Importaciones Automáticas"},
        {"Concentrador Procesos", 669, "ConcentradorProcesos",
         {B{"concentrador_procesos", "concentrador_procesos", "tabla"}},
         {"concentrador_procesos", "tabla", "", "tabla"}, "Concentrador Procesos", TPropio::Nada, false,
         ConConcentrador},
        {"Sustancias activas", 661, "SustanciasActivas",
         {B{"sustancias_activas", "sustancias_activas", "codigo_sustancia"}},
         {"sustancias_activas", "codigo_sustancia", "nombre_sustancia", "codigo_sustancia"}, "Sustancias Activas",
         TPropio::Nada, false, EsFarmacia},
        {"Doctores", 667, "Doctores", {B{"doctores", "doctores", "cedula"}},
         {"doctores", "cedula", "nombre", "cedula"}, "Doctores", TPropio::Nada, false, ConDoctores},
        {"Monederos clientes", 671, "ClientesMonedero", {B{"clientes_monedero", "clientes_monedero", "id_tarjeta"}},
         {"clientes_monedero", "id_tarjeta", "", "id_tarjeta"}, "Monederos clientes", TPropio::Nada, true,
         ConMonedero},
    };
    return tipos;
}

const TTipoCatalogo* TipoCatalogo(const QString& item)
{
    return Busca(TiposCatalogo(), [&item](const TTipoCatalogo& t) { return item == QString::fromUtf8(t.item); });
}

bool ExportaTipoCatalogo(const TTipoCatalogo& tipo, const QString& operacion, const QString& desde,
                         const QString& hasta, bool agregar, bool excel)
{
    if (tipo.rutina)
        return tipo.rutina(operacion, desde, hasta, agregar, excel);
    if (tipo.bloques.isEmpty())
        return false;
    QList<BloqueSql> bloques;
    for (const TBloqueCatalogo& b : tipo.bloques) {
        if (b.farmacia && !gEsFarmacia)
            continue;
        const QString tabla = QLatin1String(b.tabla);
        QString sql = QStringLiteral("select * from ") + tabla;
        if (b.llave) {
            const QString llave = QLatin1String(b.llave);
            sql += QStringLiteral(" where ") + Entre(llave, desde, hasta) + QStringLiteral(" order by ")
                   + (b.orden ? QLatin1String(b.orden) : llave);
        } else {
            sql += QLatin1Char(' ');
        }
        bloques.append(BloqueSql(QLatin1String(b.linea), sql, b.siempre));
    }
    TCorridaExporta corrida;
    const bool ok = CorreBloques(corrida, QLatin1String(tipo.archivo) + gExtensionArchivos, operacion, bloques,
                                 agregar, excel);
    return Termina(corrida, ok);
}

const QList<TTipoMovimiento>& TiposMovimiento()
{
    static const QList<TTipoMovimiento> tipos{
        {"Movimientos", "Movimientos Inventario", 630, "MovMaestro-", "fecha_hora_movim", "movimientos_maestro",
         "fecha_hora_movim", true},
        {"Cortes", "Cortes de Cajeros", 634, "Cortes-", "fecha_hora_corte", "cortes_detalle", "fecha_hora_movim",
         true},
        {"Cobrar", "Clientes Cargos y Abonos", 636, "ClienteCobrar-", "fecha_opera", "clientes_cobrar_detalle",
         "fecha_opera", true},
        {"Precios", "Cambio Costos y Precios", 642, "CostosPrecios-", "fecha_cambio", "cambios_costos_maestro",
         "fecha_cambio", false},
        {"Conteos", "Conteos de inventario", 658, "Conteos-", "fecha", "conteos_maestro", "fecha", true},
        {"Nomina", "Movimientos Clientes Brelto", 630, nullptr, "fecha_hora_movim", "movimientos_maestro",
         "fecha_hora_movim", true, ConNomina},
        {"Pedidos", nullptr, 0, "Pedidos-", "fecha_hora_pedido", nullptr, nullptr, false},
        {"PlanCompras", nullptr, 0, "PlanCompras_", "ano_plan", nullptr, nullptr, false},
    };
    return tipos;
}

const TTipoMovimiento* TipoMovimientoItem(const QString& item)
{
    return Busca(TiposMovimiento(),
                 [&item](const TTipoMovimiento& t) { return t.item && item == QString::fromUtf8(t.item); });
}

const TTipoMovimiento& TipoMovimiento(const char* clave)
{
    return Nombrado(Busca(TiposMovimiento(), [clave](const TTipoMovimiento& t) { return qstrcmp(t.clave, clave) == 0; }),
                    clave);
}

} // namespace exporta
