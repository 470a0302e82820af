// Security functions, the supervisor, default groups, users and rights, and
// the default printer definitions: the seeding of every start.
#include <QDateTime>
#include <QGuiApplication>
#include <QStringList>
#include <iterator>

#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnUsuariosIniciales.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// One row of the seed table. RegistraFuncion turns it into a row of fun_funciones and a right of
// the supervisor in fun_derechos.
struct Funcion {
    // The key in both tables. The default group rights also pick functions by ranges of this
    // number, so a new id placed inside one of those ranges goes to that group when the rights are
    // seeded.
    int id;
    // UTF-8 text, cut to 50 characters when stored. It is the one value put back over an existing
    // row.
    const char* descripcion;
    // 'S' or 'N', written only when the row is inserted; a later change here does not reach a
    // database that already holds the function.
    char conClave;
    // Like conClave, a starting value only. RegistraAuditoria goes by what the database holds in
    // registra_auditoria, not by this table.
    char registraAuditoria;
};

// The system's security functions, in ascending order (268 does not exist).
const Funcion kFunciones[] = {
    {1, "Entrada a ventas", 'S', 'N'},
    {2, "Finaliza ventas", 'N', 'N'},
    {3, "Inicio turno cajero", 'N', 'N'},
    {4, "Abrir cajon del dinero", 'S', 'S'},
    {5, "Cancela renglon de venta", 'N', 'N'},
    {6, "Cancela descuento de renglon", 'S', 'N'},
    {7, "Cancela operacion", 'S', 'S'},
    {8, "Descuento mayor al permitido", 'S', 'S'},
    {9, "Bonificacion mayor a permitida", 'S', 'S'},
    {10, "Autoriza descuentos fin venta", 'N', 'N'},
    {11, "Acepta pago mayor al permitido", 'N', 'N'},
    {12, "Forma de pago especial", 'N', 'N'},
    {13, "Captura tarjeta credito a mano", 'N', 'N'},
    {14, "Captura tarjeta cliente a mano", 'N', 'N'},
    {15, "Cambia documentos por efectivo", 'S', 'S'},
    {16, "Autoriza salida sin existencia", 'N', 'N'},
    {17, "Permite vender abajo del costo", 'S', 'S'},
    {18, "Cambia precio = 0 en ventas", 'N', 'N'},
    {19, "Cambia precio <> 0 en ventas", 'S', 'S'},
    {20, "Cambia precio ordenes directas", 'S', 'S'},
    {21, "Permite venta por categoria", 'S', 'S'},
    {22, "Devolucion manual de ventas", 'N', 'N'},
    {23, "Procesa operacion ya cancelada", 'S', 'S'},
    {24, "Cambio de folio", 'S', 'S'},
    {25, "Asignacion de vendedor", 'N', 'N'},
    {26, "Ventas pendientes", 'N', 'N'},
    {27, "Alta/Modifica cliente en venta", 'N', 'N'},
    {28, "Modifica tipo cambio en ventas", 'N', 'N'},
    {29, "Permite Abonos de clientes", 'S', 'S'},
    {30, "Abonar a cargos que no existen", 'S', 'S'},
    {31, "Efectuar abonos negativos", 'S', 'S'},
    {32, "Recupera Mostrador procesado", 'S', 'S'},
    {33, "Modifica Mostrador Recuperado", 'S', 'S'},
    {34, "Recoleccion parcial", 'S', 'N'},
    {35, "Obtiene reporte recolecciones", 'S', 'N'},
    {36, "Permite exceder recolecciones", 'S', 'S'},
    {37, "Intento de recoleccion", 'S', 'S'},
    {38, "Modifica recolecciones parcial", 'S', 'S'},
    {39, "Corte de fin de turno", 'S', 'N'},
    {40, "Corte Previo", 'S', 'S'},
    {41, "Corte desglosado", 'S', 'N'},
    {42, "Corte reimpresion", 'S', 'N'},
    {43, "Corte fin de dia", 'S', 'N'},
    {44, "Libera Corte en Proceso", 'S', 'S'},
    {45, "Obtiene factura final del dia", 'S', 'S'},
    {46, "Reimprime tickets de venta", 'S', 'S'},
    {47, "Retiro fondo inicio", 'S', 'S'},
    {48, "Corte fin de dia con ventas de mostrador por cobra", 'S', 'S'},
    {49, "Alta de articulos con componentes en ventas", 'S', 'S'},
    {50, "Permite dejar ventas pendientes", 'N', 'N'},
    {51, "Corte fin de turno con ventas pendientes por cobra", 'N', 'N'},
    {52, "Agrega Fondo inicio", 'S', 'S'},
    {53, "Cancela renglon venta recuperada", 'S', 'S'},
    {54, "Autoriza vender sin datos de receta", 'S', 'S'},
    {55, "Redime tarjeta cliente a mano", 'S', 'S'},
    {56, "Autoriza facturar ventas dias pasados", 'N', 'N'},
    {200, "Consulta sucursales", 'N', 'N'},
    {201, "Modifica sucursales", 'S', 'S'},
    {202, "Consulta parametros generales", 'N', 'N'},
    {203, "Modifica parametros generales", 'S', 'S'},
    {204, "Consulta datos impresoras", 'N', 'N'},
    {205, "Modifica datos impresoras", 'S', 'S'},
    {206, "Consulta datos Cajas", 'N', 'N'},
    {207, "Modifica datos Cajas", 'S', 'S'},
    {208, "Consulta funciones sistema", 'N', 'N'},
    {209, "Modifica funciones sistema", 'S', 'S'},
    {210, "Consulta Folios Operaciones", 'N', 'N'},
    {211, "Modifica Folios Operaciones", 'S', 'S'},
    {212, "Consulta datos de impuestos", 'N', 'N'},
    {213, "Modifica datos de impuestos", 'S', 'S'},
    {214, "Consulta datos de promociones", 'N', 'N'},
    {215, "Modifica datos de promociones", 'S', 'S'},
    {216, "Consulta definicion categorias", 'N', 'N'},
    {217, "Modifica definicion categorias", 'S', 'S'},
    {218, "Consulta categorias", 'N', 'N'},
    {219, "Modifica categorias", 'S', 'S'},
    {220, "Consulta catalogo provedores", 'N', 'N'},
    {221, "Modifica catalogo provedores", 'S', 'S'},
    {222, "Consulta datos articulos", 'N', 'N'},
    {223, "Modifica datos articulos", 'S', 'S'},
    {224, "Consulta formas de pago", 'N', 'N'},
    {225, "Modifica formas de pago", 'S', 'S'},
    {226, "Consulta Datos Clientes", 'N', 'N'},
    {227, "Modifica Datos Clientes", 'S', 'S'},
    {228, "Consulta grupos de clientes", 'N', 'N'},
    {229, "Modifica grupos de clientes", 'S', 'S'},
    {230, "Consulta Motivos Devolucion", 'N', 'N'},
    {231, "Modifica Motivos Devolucion", 'S', 'S'},
    {232, "Consulta cuentas contables", 'N', 'N'},
    {233, "Modifica cuentas contables", 'S', 'S'},
    {234, "Consulta ordenes de servicio", 'N', 'N'},
    {235, "Modifica ordenes de servicio", 'S', 'S'},
    {236, "Consulta datos empleados", 'N', 'N'},
    {237, "Modifica datos empleados", 'S', 'S'},
    {238, "Consulta grupos de empleados", 'N', 'N'},
    {239, "Modifica grupos de empleados", 'S', 'S'},
    {240, "Consulta tipo movimientos inv.", 'N', 'N'},
    {241, "Modifica tipo movimientos inv.", 'S', 'S'},
    {242, "Consulta Movimientos Inventari", 'N', 'N'},
    {243, "Modifica Movimientos Inventari", 'S', 'S'},
    {244, "Captura conteos de inventario", 'S', 'S'},
    {245, "Elimina conteos de inventario", 'S', 'S'},
    {246, "Afectacion parcial de conteos", 'S', 'S'},
    {247, "Afectacion total de conteos", 'S', 'S'},
    {248, "Reporte General de conteos", 'S', 'S'},
    {249, "Reporte Comparativo de conteos", 'S', 'S'},
    {250, "Listado de articulos para conteos", 'S', 'S'},
    {251, "Agrega lista cambio de precios", 'S', 'S'},
    {252, "Elimina lista cambio de precios", 'S', 'S'},
    {253, "Aplica lista cambio de precios", 'S', 'S'},
    {254, "Modifica costos actualizados", 'S', 'S'},
    {255, "Elimina costos actualizados", 'S', 'S'},
    {256, "Aplica costos actualizados", 'S', 'S'},
    {257, "Modifica limites credito cliente", 'S', 'S'},
    {258, "Edicion de formatos de impresion", 'S', 'S'},
    {259, "Consulta corridas", 'N', 'N'},
    {260, "Modifica corridas", 'S', 'S'},
    {261, "Consulta cambio precios importados", 'N', 'N'},
    {262, "Elimina cambio precios importados", 'S', 'S'},
    {263, "Modifica costo promedio articulo", 'S', 'S'},
    {264, "Consulta Sustancias Activas", 'N', 'N'},
    {265, "Modifica Sustancias Activas", 'S', 'S'},
    {266, "Consulta datos doctores", 'N', 'N'},
    {267, "Modifica datos doctores", 'S', 'S'},
    {269, "Edita Excepciones Importa Arts", 'S', 'S'},
    {270, "Entrada al modulo de depuración", 'S', 'S'},
    {271, "Respaldo de datos", 'S', 'S'},
    {272, "Restauracion de datos", 'S', 'S'},
    {273, "Habilita puntos cliente frecue", 'S', 'S'},
    {274, "Recalcula puntos cliente frecu", 'S', 'S'},
    {275, "Elimina operaciones cliente fr", 'S', 'S'},
    {276, "Modifica datos concentrador", 'S', 'S'},
    {277, "Ejecuta concentrador manual", 'S', 'S'},
    {278, "Depura Catalogo Articulos", 'S', 'S'},
    {279, "Depura Catalogo Clientes", 'S', 'S'},
    {280, "Depura Clientes Cargos Abonos", 'S', 'S'},
    {281, "Depura Clientes Frecuentes", 'S', 'S'},
    {282, "Depura Movimientos Inventario", 'S', 'S'},
    {283, "Depura Pedidos", 'S', 'S'},
    {284, "Depura Cortes", 'S', 'S'},
    {285, "Depura Cambio costos", 'S', 'S'},
    {286, "Depura Apartados", 'S', 'S'},
    {287, "Depura Auditoria", 'S', 'S'},
    {288, "Depura Conteos", 'S', 'S'},
    {289, "Depura Cotizaciones", 'S', 'S'},
    {290, "Depura Ordenes Servicio", 'S', 'S'},
    {291, "Depura Ventas Mostrador", 'S', 'S'},
    {292, "Depura Importacion Precios", 'S', 'S'},
    {293, "Depura Ofertas Farmacias", 'S', 'S'},
    {294, "Depura Cuentas por Pagar", 'S', 'S'},
    {295, "Depura Concentrador Estatus", 'S', 'S'},
    {296, "Depura Movimientos Monedero", 'S', 'S'},
    {301, "Rep. Venta por Articulos", 'S', 'N'},
    {302, "Rep. Costo de Ventas", 'S', 'N'},
    {303, "Rep. Venta por Empleado", 'S', 'N'},
    {304, "Rep. Venta por Forma de pago", 'S', 'N'},
    {305, "Rep. Impuestos", 'S', 'N'},
    {306, "Rep. Auditoria de Operaciones", 'S', 'N'},
    {307, "Rep. Existencias", 'S', 'N'},
    {308, "Rep. Corte por tipo movimiento", 'S', 'N'},
    {309, "Rep. Orden de Ventas", 'S', 'N'},
    {310, "Rep. Existencias y Movimientos", 'S', 'N'},
    {311, "Rep. Ventas por Cliente", 'S', 'N'},
    {312, "Rep. Asientos Contables", 'S', 'N'},
    {313, "Rep. Movimientos y Pagos", 'S', 'N'},
    {314, "Rep. Clientes Saldos", 'S', 'N'},
    {315, "Rep. Clientes Pagos", 'S', 'N'},
    {316, "Rep. Facturas", 'S', 'N'},
    {317, "Rep. Ventas Articulo con Costos", 'S', 'N'},
    {318, "Rep. Ventas Articulo Categoria", 'S', 'N'},
    {319, "Rep. Recolecciones", 'S', 'N'},
    {320, "Rep. Edita Asientos Contables", 'S', 'N'},
    {321, "Rep. Faltantes y Sobrantes", 'S', 'N'},
    {322, "Rep. Movimientos tipo operacion", 'S', 'N'},
    {323, "Rep. Control de Recetas", 'S', 'N'},
    {324, "Rep. Operaciones Monedero", 'S', 'N'},
    {325, "Rep. Movimientos Articulos Categoria", 'S', 'N'},
    {326, "Rep. Venta por Dia Semana / Hora", 'S', 'N'},
    {327, "Rep. Observaciones artículos", 'S', 'N'},
    {328, "Rep. Estado del Negocio", 'S', 'N'},
    {400, "Consulta Pedidos", 'N', 'N'},
    {401, "Elabora nuevos pedidos", 'N', 'N'},
    {402, "Edita pedidos", 'N', 'N'},
    {403, "Elimina pedidos", 'S', 'N'},
    {404, "Afecta pedidos en inventario", 'S', 'N'},
    {405, "Recibe/Surte pedidos", 'S', 'N'},
    {406, "Listados de pedidos", 'N', 'N'},
    {407, "Devolucion de pedidos", 'S', 'S'},
    {408, "Traspasos entre sucursales", 'S', 'S'},
    {409, "Transferecias entre articulos", 'S', 'S'},
    {410, "Cambio costo sugerido en pedidos", 'S', 'S'},
    {411, "Desbloquea edición pedido", 'S', 'S'},
    {412, "Edita Plan de Compras", 'S', 'S'},
    {413, "Modifica datos base Plan de Compras", 'S', 'S'},
    {414, "Edita Cuentas por Pagar", 'S', 'S'},
    {415, "Aplica Pagos Cuentas por Pagar", 'S', 'S'},
    {416, "Elimina Cuentas por Pagar", 'S', 'S'},
    {417, "Modifica Datos Cuentas por Pagar", 'S', 'S'},
    {418, "Ajusta Fecha de Pedido Cerrado", 'S', 'S'},
    {500, "Operacion a efectuar tipo A", 'S', 'S'},
    {501, "Operacion a efectuar tipo B", 'S', 'S'},
    {502, "Operacion a efectuar tipo C", 'S', 'S'},
    {503, "Operacion a efectuar tipo D", 'S', 'S'},
    {504, "Operacion a efectuar tipo E", 'S', 'S'},
    {505, "Operacion a efectuar tipo F", 'S', 'S'},
    {550, "Ejecuta Querys", 'S', 'S'},
    {551, "Finaliza Verificador de Precios", 'N', 'N'},
    {552, "Consulta Clientes Monedero", 'N', 'N'},
    {553, "Modifica Clientes Monedero", 'S', 'S'},
    {600, "Exporta Definicion Categorias", 'S', 'S'},
    {601, "Importa Definicion Categorias", 'S', 'S'},
    {602, "Exporta Categorias", 'S', 'S'},
    {603, "Importa Categorias", 'S', 'S'},
    {604, "Exporta Articulos", 'S', 'S'},
    {605, "Importa Articulos", 'S', 'S'},
    {606, "Exporta Clientes", 'S', 'S'},
    {607, "Importa Clientes", 'S', 'S'},
    {608, "Exporta Clientes Grupos", 'S', 'S'},
    {609, "Importa Clientes Grupos", 'S', 'S'},
    {610, "Exporta Usuarios", 'S', 'S'},
    {611, "Importa Usuarios", 'S', 'S'},
    {612, "Exporta Usuarios Grupos", 'S', 'S'},
    {613, "Importa Usuarios Grupos", 'S', 'S'},
    {614, "Exporta Usuarios Derechos", 'S', 'S'},
    {615, "Importa Usuarios Derechos", 'S', 'S'},
    {616, "Exporta Usuarios Funciones", 'S', 'S'},
    {617, "Importa Usuarios Funciones", 'S', 'S'},
    {618, "Exporta Promociones", 'S', 'S'},
    {619, "Importa Promociones", 'S', 'S'},
    {620, "Exporta Formas Pago", 'S', 'S'},
    {621, "Importa Formas Pago", 'S', 'S'},
    {622, "Exporta Proveedores", 'S', 'S'},
    {623, "Importa Proveedores", 'S', 'S'},
    {624, "Exporta Proveedores Descuentos", 'S', 'S'},
    {625, "Importa Proveedores Descuentos", 'S', 'S'},
    {626, "Exporta Proveedores Costos", 'S', 'S'},
    {627, "Importa Proveedores Costos", 'S', 'S'},
    {628, "Exporta Tipos de Movimiento", 'S', 'S'},
    {629, "Importa Tipos de Movimiento", 'S', 'S'},
    {630, "Exporta Movimientos Inventario", 'S', 'S'},
    {631, "Importa Movimientos Inventario", 'S', 'S'},
    {632, "Exporta Pedidos", 'S', 'S'},
    {633, "Importa Pedidos", 'S', 'S'},
    {634, "Exporta Cortes Cajeros", 'S', 'S'},
    {635, "Importa Cortes Cajeros", 'S', 'S'},
    {636, "Exporta Cargos Abonos Clientes", 'S', 'S'},
    {637, "Importa Cargos Abonos Clientes", 'S', 'S'},
    {638, "Exporta Ope. Cliente Frecuente", 'S', 'S'},
    {639, "Importa Ope. Cliente Frecuente", 'S', 'S'},
    {640, "Exporta Sucursales", 'S', 'S'},
    {641, "Importa Sucursales", 'S', 'S'},
    {642, "Exporta Cambio Costos y Precios", 'S', 'S'},
    {643, "Importa Cambio Costos y Precios", 'S', 'S'},
    {644, "Exporta Impuestos", 'S', 'S'},
    {645, "Importa Impuestos", 'S', 'S'},
    {646, "Exporta Impresoras", 'S', 'S'},
    {647, "Importa Impresoras", 'S', 'S'},
    {648, "Exporta Motivos Devolucion", 'S', 'S'},
    {649, "Importa Motivos Devolucion", 'S', 'S'},
    {650, "Exporta Cuentas Contables", 'S', 'S'},
    {651, "Importa Cuentas Contables", 'S', 'S'},
    {652, "Exporta Generales", 'S', 'S'},
    {653, "Importa Generales", 'S', 'S'},
    {654, "Exporta Corridas", 'S', 'S'},
    {655, "Importa Corridas", 'S', 'S'},
    {656, "Exporta Excepciones Importacion", 'S', 'S'},
    {657, "Importa Excepciones Importacion", 'S', 'S'},
    {658, "Exporta Conteos Inventario", 'S', 'S'},
    {659, "Importa Conteos Inventario", 'S', 'S'},
    {660, "Importa Ofertas Farmacias", 'S', 'S'},
    {661, "Exporta Sustancias Activas", 'S', 'S'},
    {662, "Importa Sustancias Activas", 'S', 'S'},
    {663, "Edita Importaciones Automaticas", 'S', 'S'},
    {664, "Ejecuta Importaciones Automaticas", 'N', 'N'},
    {665, "Exporta Importaciones Automaticas", 'S', 'S'},
    {666, "Importa Importaciones Automaticas", 'S', 'S'},
    {667, "Exporta Doctores", 'S', 'S'},
    {668, "Importa Doctores", 'S', 'S'},
    {669, "Exporta Concentrador Procesos", 'S', 'S'},
    {670, "Importa Concentrador Procesos", 'S', 'S'},
    {671, "Exporta Clientes Monedero", 'S', 'S'},
    {672, "Importa Clientes Monedero", 'S', 'S'},
};

// The row counts of fun_funciones and of the supervisor's rights are compared with this number to
// decide whether to seed again. Only the count is compared, so a changed description alone does
// not start a seeding.
constexpr int kTotalFunciones = int(std::size(kFunciones));
// Adding or removing a function must be confirmed here. The blocks add up as 56 + 96 + 28 + 19 + 6
// + 4 + 73 = 282. Removing one takes more care: the seeding deletes nothing from fun_funciones, so
// a database with the old row would differ in count at each start.
static_assert(kTotalFunciones == 282);

// The supervisor's key, both as clave_usuario in fun_usuarios and as clave in fun_derechos under
// grupo_usuario 'U'. It is a text of two characters and must stay quoted in the statements.
const QString kSupervisor = QStringLiteral("00");

// A default printer. The values are texts, even the numeric ones, because they are stored as they
// stand; nothing here parses the code lists, some of which use spaces and others commas.
struct Impresora {
    // The key looked up in impresoras before inserting; a new id makes a new printer at the next
    // seeding.
    const char* id;
    const char* nombre;
    const char* saltoHoja;
    const char* saltaLineasInicio;
    const char* saltaLineasFinal;
    const char* tipoLetra;
    const char* separacionEntreLineas;
    const char* pasoComprimido;
    const char* lineasPorPagina;
    const char* cortaPapel;
    const char* lecturaBascula;
    const char* abreCajon;
    const char* codigoBarras;
    const char* columnas;
};

// The initialisers follow the field order of Impresora. As the fields share one type, the compiler
// does not notice two values swapped or one left out in the middle. Changes to an entry reach only
// databases that do not hold its id yet.
const Impresora kImpresoras[] = {
    {"EPSONT", "EPSON TICKET", "12", "", "10 10 10 10 10 10", "27 15", "27 50", "", "",
     "27 105", "", "27 112 0 40 40", "29 104 50 29 72 2 29 107 2", "40"},
    {"LASER", "LASER / DESKJET", "27 38 108 48 72", "10 10", "", "27 40 49 48 85",
     "27 40 115 48 80", "27 38 107 50 83", "27 38 108 50 65", "", "", "", "", "132"},
    {"EPSONF", "EPSON CARTA", "12", "10 10", "10,10,10,10,10,10,10,10,10", "27 15", "27 50", "",
     "27,67,60", "", "", "", "", "132"},
    {"STAR", "STAR TICKET", "10", "", "27 97 7", "27 77", "", "", "", "27,100,1", "27", "7",
     "27 98 51 52 51 73", "40"},
};

// One statement on the module's command, on element 0 (inside the open
// transaction, when there is one). Errors are shown when asked.
bool Ejecuta(TDMComun& dm, const QString& sql, bool muestraError, QString* error = nullptr)
{
    // The command is shared by the whole module and other methods set its connection too, so it is
    // set again before each statement.
    dm.ADOCommand->SetConnection(dm.Conexion0());
    if (dm.ADOCommand->Execute(sql))
        return true;
    // Showing a message waits for the user, so callers that may be inside a transaction pass false
    // and collect the text through `error`.
    if (muestraError)
        ui::Message(dm.ADOCommand->LastError());
    // Written on failure only: after a success the caller's text keeps whatever it held before.
    if (error)
        *error = dm.ADOCommand->LastError();
    return false;
}

// "select COUNT(*) AS cuantas ..." on element 0; -1 when it failed.
int Cuenta(TDMComun& dm, const QString& sql, QString& error)
{
    // A query of its own, so that counting does not disturb the module's datasets, which callers
    // may have open.
    data::Query q(dm.Conexion0());
    // The error is handed back, not shown. Since -1 differs from 0, a failed count is not taken
    // for an empty table, which is what would start a seeding.
    if (!dm.AbreConsulta(false, false, q, sql, error) || q.IsEmpty())
        return -1;
    return q.FieldByName("cuantas").AsInteger();
}

// A password hash must never be stored cut. False (and why) when the column
// is known to be narrower than the text.
bool ClaveCabe(TDMComun& dm, int longitud, QString& mensaje)
{
    // Asks the server's catalogue for the declared width of the column, since a hash cut on
    // storing would no longer match the password it came from.
    const QString sql = QStringLiteral(
        "select CHARACTER_MAXIMUM_LENGTH as ancho from INFORMATION_SCHEMA.COLUMNS"
        " where TABLE_NAME='fun_usuarios' and COLUMN_NAME='clave_secreta'");
    // MySQL keeps every database's columns there: only this one's count.
    const QString sqlMySql = sql + QStringLiteral(" and TABLE_SCHEMA=DATABASE()");
    data::Query q(dm.Conexion0());
    QString error;
    if (!dm.AbreConsulta(false, true, q, data::dialect::Pick(TipoBase(), sql, sqlMySql), error) ||
        q.IsEmpty())
        return true;   // unknown: the server refuses a value too long for it
    // Read as 64 bits because MySQL reports 4294967295 for a longtext column, beyond a 32-bit
    // integer.
    const qint64 ancho = q.FieldByName("ancho").AsLargeInt();
    // A width of 60 for a hash of 97 characters goes on to the message; 97 or more passes.
    if (ancho <= 0 || ancho >= longitud)   // SQL Server gives -1 for varchar(max)
        return true;
    // `mensaje` is filled on this path only, so callers find it empty when the failure was
    // something else.
    mensaje = "La columna clave_secreta de fun_usuarios admite " + QString::number(ancho) +
              " caracteres y la contraseña cifrada ocupa " + QString::number(longitud) +
              "; amplíela a " + QString::number(kAnchoClaveSecreta) + " caracteres.";
    return false;
}

// The look-ups of LocalizaFuncion and LocalizaDerecho: their error shown,
// or, given `error`, left there for a caller inside a transaction.
bool BuscaFuncion(TDMComun& dm, int idFuncion, QString* errorDado)
{
    // Leaves DataFunciones open on this one function, replacing whatever list it held.
    // RegistraAuditoria and RegistraFuncion read their columns from it afterwards.
    dm.DataFunciones->Close();
    dm.DataFunciones->SetConnection(dm.Conexion0());
    QString error;
    // The first argument decides whether the error is shown: with `errorDado` given it stays
    // silent.
    if (!dm.AbreConsulta(!errorDado, false, *dm.DataFunciones,
                         "select * from fun_funciones where id_funcion=" + data::QuoteAsText(idFuncion) +
                             " order by id_funcion",
                         error)) {
        if (errorDado)
            *errorDado = error;
        return false;
    }
    // False covers two cases: no row, with the dataset open and empty, and a failed query.
    // RegistraFuncion tells them apart with Active and IsEmpty, because only the first may lead to
    // an insert.
    return dm.DataFunciones->RecordCount() == 1;
}

// The key has three parts: 'U' or 'G' for a user's or a group's right, the user or group key, and
// the function.
bool BuscaDerecho(TDMComun& dm, const QString& grupoUsuario, const QString& clave, int idFuncion,
                  QString* errorDado)
{
    dm.DataDerechos->Close();
    dm.DataDerechos->SetConnection(dm.Conexion0());
    QString error;
    if (!dm.AbreConsulta(!errorDado, false, *dm.DataDerechos,
                         "select * from fun_derechos where grupo_usuario=" + data::Quote(grupoUsuario) +
                             " and clave=" + data::Quote(clave) + " and funcion=" +
                             data::QuoteAsText(idFuncion) + " order by grupo_usuario,clave,funcion",
                         error)) {
        if (errorDado)
            *errorDado = error;
        return false;
    }
    // True says that the row exists, not that the function is permitted: permite and otorga have
    // to be read from DataDerechos, left open here. As in BuscaFuncion, false can also mean a
    // failed query.
    return dm.DataDerechos->RecordCount() == 1;
}

// Brings one function and the supervisor's right to it up to date. The two halves are independent:
// a failure in the first does not skip the second, and the result is true only when both went
// well.
bool RegistraFuncion(TDMComun& dm, const Funcion& f, QStringList* errores)
{
    // shown, or kept for a caller inside a transaction
    const auto ejecuta = [&](const QString& sql) {
        // Separate from the outer `error`, which belongs to the look-ups; sharing it would add the
        // same text to `errores` twice.
        QString error;
        const bool ok = Ejecuta(dm, sql, !errores, &error);
        if (!ok && errores)
            *errores << error;
        return ok;
    };
    QString error;
    // A null pointer tells the look-ups to show their own error, so a text arrives in `error` only
    // when the caller is collecting.
    QString* errorBusqueda = errores ? &error : nullptr;
    // Cut before comparing as well as before storing. Comparing the uncut text with the stored one
    // would find a difference each time for a longer description. The longest ones here, such as
    // function 51, are exactly 50 characters.
    const QString texto = QString::fromUtf8(f.descripcion).trimmed().left(50);
    bool ok = true;
    // The statements below are written as `ejecuta(...) && ok`, with the call first, so they run
    // whatever ok holds and an earlier failure is not lost.
    if (BuscaFuncion(dm, f.id, errorBusqueda)) {
        // An administrator may have changed the flags: only the text is put back.
        if (dm.DataFunciones->FieldByName("descripcion").AsString().trimmed() != texto)
            ok = ejecuta("update fun_funciones set descripcion=" + data::Quote(texto) +
                         " where id_funcion=" + data::QuoteAsText(f.id)) && ok;
    } else if (dm.DataFunciones->Active() && dm.DataFunciones->IsEmpty()) {
        // The insert names no columns, so the five values depend on the column order of
        // fun_funciones: number, text, the two flags of the table above and a fixed 'N'.
        ok = ejecuta("insert INTO fun_funciones Values (" + data::QuoteAsText(f.id) + "," +
                     data::QuoteList({texto, QString(QLatin1Char(f.conClave)),
                                      QString(QLatin1Char(f.registraAuditoria)),
                                      QStringLiteral("N")}) +
                     ")") && ok;
    } else {
        ok = false;   // the look-up showed or kept its error
    }
    if (errores && !error.isEmpty())
        *errores << error;

    // Emptied so that an error of the first look-up, already added, is not added again after the
    // second.
    error.clear();
    // Unlike the function's flags, an existing right is overwritten: the supervisor gets back both
    // permite and otorga, even where someone had turned them off.
    if (BuscaDerecho(dm, QStringLiteral("U"), kSupervisor, f.id, errorBusqueda))
        ok = ejecuta("update fun_derechos set permite='S', otorga='S' where grupo_usuario='U'"
                     " and clave=" + data::Quote(kSupervisor) +
                     " and funcion=" + data::QuoteAsText(f.id)) && ok;
    else if (dm.DataDerechos->Active() && dm.DataDerechos->IsEmpty())
        ok = ejecuta("insert INTO fun_derechos Values ('U'," + data::Quote(kSupervisor) + "," +
                     data::QuoteAsText(f.id) + ",'S','S')") && ok;
    else
        ok = false;
    if (errores && !error.isEmpty())
        *errores << error;
    return ok;
}

// The default users of a database without users, with the initial password
// (changed at their first login). Nothing here stops the start: failures
// only reach the daily log.
void CreaUsuariosIniciales(TDMComun& dm)
{
    // Called by VerificaSupervisor once the supervisor has been posted to an empty fun_usuarios.
    // The rows are built by SqlAltaUsuarioInicial from kUsuariosIniciales.
    const QString inicial = ClaveInicialUsuarios();
    for (const UsuarioInicial& u : kUsuariosIniciales) {
        const QString cifrada = CifraClaveUsuario(inicial);
        QString mensaje;
        // The width is checked only when there is a hash. If the encryption gave nothing,
        // `mensaje` stays empty and the notice carries just the user's key.
        if (cifrada.isEmpty() || !ClaveCabe(dm, int(cifrada.size()), mensaje)) {
            MuestraAviso(true, true, "Usuario " + QString::fromLatin1(u.clave) + " no creado. " + mensaje);
            // The password and the column are the same for the users that follow, so the loop ends
            // with one notice instead of repeating it.
            break;
        }
        QString error;
        // The result is not looked at: a user that could not be inserted does not keep the next
        // ones from being tried.
        Ejecuta(dm, SqlAltaUsuarioInicial(u, cifrada), false, &error);
    }
}

// Groups and group rights of an empty database. Nothing here stops the
// start: failures only reach the daily log.
void RegistraUsuariosDefault(TDMComun& dm)
{
    // Runs after the functions are registered, because the group rights are selected from
    // fun_funciones. Neither block changes the result of RegistraTodas.
    QString error;
    // A failed count is -1 and skips the block, so groups are added only when the table is known
    // to be empty.
    if (Cuenta(dm, QStringLiteral("select COUNT(*) AS cuantas FROM fun_grupos"), error) == 0) {
        // The first value of each is the group key that the rights below are stored under;
        // changing one here means changing it there too.
        const QStringList grupos[] = {{"GE", "GERENTES", "8"}, {"CO", "COMPRADORES", "3"},
                                      {"CA", "CAJEROS", "1"}};
        for (const QStringList& g : grupos)
            Ejecuta(dm, "insert INTO fun_grupos(clave_grupo,descripcion,estatus)values(" +
                            data::QuoteList(g) + ")",
                    false, &error);
    }

    // Counted apart from the groups: a database with groups but no group right receives these
    // rights. One group right of any kind is enough to leave them alone, so a function added later
    // gets no group right by itself.
    if (Cuenta(dm, QStringLiteral("select COUNT(*) AS cuantas FROM fun_derechos where "
                                  "grupo_usuario='G'"),
               error) == 0) {
        // The common start of the three inserts, ending in a comma so that the quoted group key
        // can follow it.
        const QString inicio = QStringLiteral(
            "insert into fun_derechos (grupo_usuario,clave,funcion,permite,otorga) select 'G',");
        // Functions 1, 2, 47 and 52: four rows, permitted but without the right to grant them.
        Ejecuta(dm, inicio + "'CA',id_funcion,'S','N' from fun_funciones where (id_funcion >= 1 "
                             "and id_funcion <= 2) or (id_funcion = 47) or (id_funcion = 52)",
                false, &error);
        // The three ranges give 8 + 26 + 19 = 53 rows from the full table. Reports 327 and 328 lie
        // outside the second range.
        Ejecuta(dm, inicio + "'CO',id_funcion,'S','N' from fun_funciones"
                             " where (id_funcion >= 216 and id_funcion <= 223)"
                             " or (id_funcion >= 301 and id_funcion <= 326)"
                             " or (id_funcion >= 400 and id_funcion <= 418)",
                false, &error);
        // No condition: this group receives a row for each function registered at that moment, and
        // it alone gets otorga 'S'.
        Ejecuta(dm, inicio + "'GE',id_funcion,'S','S' from fun_funciones", false, &error);
    }
}

// Adds a default printer if its id is missing. An existing one is left as it is, since its
// settings may have been adapted to the site.
void InsertaImpresoraDefault(TDMComun& dm, const Impresora& i)
{
    dm.DataImpresoras->Close();
    dm.DataImpresoras->SetConnection(dm.Conexion0());
    QString error;
    // A failed look-up also returns here: without knowing whether the id exists, nothing is
    // inserted.
    if (!dm.AbreConsulta(false, false, *dm.DataImpresoras,
                         "select * from impresoras where id_impresora=" +
                             data::Quote(QString::fromLatin1(i.id)),
                         error) ||
        !dm.DataImpresoras->IsEmpty())
        return;
    auto t = [](const char* s) { return QString::fromLatin1(s); };
    // The 23 values follow the column order of impresoras, as the insert names no columns: 14 come
    // from the table and 9 are fixed. A change to the columns of impresoras has to be followed
    // here.
    const QStringList valores = {
        t(i.id), t(i.nombre), "13", "10", t(i.saltoHoja), t(i.saltaLineasInicio),
        t(i.saltaLineasFinal), t(i.tipoLetra), t(i.separacionEntreLineas), t(i.pasoComprimido),
        t(i.lineasPorPagina), t(i.cortaPapel), "", "", t(i.lecturaBascula), t(i.abreCajon),
        t(i.codigoBarras), "0", t(i.columnas), "A", "S", "", ""};
    // Silent: a printer that could not be inserted is looked for again at the next call.
    Ejecuta(dm, "insert INTO impresoras Values (" + data::QuoteList(valores) + ")", false, &error);
}

// The functions and the supervisor's rights, then the default groups and
// group rights (RegistraFunciones); given `errores`, what failed is added
// there instead of shown.
bool RegistraTodas(TDMComun& dm, QStringList* errores)
{
    // Shared by RegistraFunciones, which shows errors as they come, and VerificaSupervisor, which
    // runs it inside a transaction and collects them.
    bool ok = true;
    // The call stands before `&& ok` so that the loop goes on after a failure; the other way
    // round, the first failure would skip the remaining functions.
    for (const Funcion& f : kFunciones)
        ok = RegistraFuncion(dm, f, errores) && ok;
    // Has to follow the loop: on a new database fun_funciones is still empty before it, and the
    // group rights would select no rows.
    RegistraUsuariosDefault(dm);
    return ok;
}

} // namespace

// --- look-ups ------------------------------------------------------------------

bool TDMComun::LocalizaFuncion(int idFuncion) { return BuscaFuncion(*this, idFuncion, nullptr); }

bool TDMComun::LocalizaUsuario(const QString& usuario)
{
    // Returns before touching DataUsuarios, which keeps the row it had.
    if (usuario.isEmpty())
        return false;
    DataUsuarios->Close();
    DataUsuarios->SetConnection(Conexion0());
    QString error;
    if (!AbreConsulta(true, false, *DataUsuarios,
                      "select * from fun_usuarios where clave_usuario=" + data::Quote(usuario) +
                          " order by clave_usuario",
                      error))
        return false;
    // DataUsuarios stays open in both outcomes. VerificaSupervisor relies on this: an open, empty
    // dataset means that the user does not exist, and it is the one the new row is appended to.
    return DataUsuarios->RecordCount() == 1;
}

// The look-up with its error shown to the user. The row found stays in DataDerechos for the caller
// to read what it permits.
bool TDMComun::LocalizaDerecho(const QString& grupoUsuario, const QString& clave, int idFuncion)
{
    return BuscaDerecho(*this, grupoUsuario, clave, idFuncion, nullptr);
}

// --- seeding -------------------------------------------------------------------

bool TDMComun::VerificaFunciones()
{
    // The supervisor comes first. When its rights are incomplete that step already registers the
    // functions, so the count below often matches by then.
    if (!VerificaSupervisor())
        return false;
    const QString sql = QStringLiteral("select * from fun_funciones order by id_funcion");
    // Opened afresh because registering leaves DataFunciones on a single function, while the count
    // needs the whole list.
    DataFunciones->Close();
    DataFunciones->SetConnection(Conexion0());
    QString error;
    if (!AbreConsulta(true, false, *DataFunciones, sql, error))
        return false;
    // Any difference counts, more rows as well as fewer. On an ordinary start the numbers agree
    // and nothing is written.
    if (DataFunciones->RecordCount() != kTotalFunciones) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Its result is not used: failures have been shown one by one, and what decides here is
        // whether the list can be read again.
        RegistraFunciones();
        // The list is reopened because the look-ups of the registration replaced it. Callers thus
        // find the full list in DataFunciones when this returns true.
        const bool ok = AbreConsulta(true, false, *DataFunciones, sql, error);
        // Restored before the result is tested, so that the early return does not leave the wait
        // cursor on.
        QGuiApplication::restoreOverrideCursor();
        if (!ok)
            return false;
    }
    return true;
}

// Makes sure of the supervisor's user and then of its rights. False means that the user could not
// be checked or created; trouble with the rights is reported but still returns true.
bool TDMComun::VerificaSupervisor()
{
    if (!LocalizaUsuario(kSupervisor)) {
        // LocalizaUsuario gives false for a failed query too; a closed dataset tells that case
        // from a missing user.
        if (!DataUsuarios->Active())
            return false;   // the look-up showed its error
        // Only a database without any user gets the supervisor and the
        // default users: one deleted later never comes back by itself with
        // a password that others may know.
        QString errorCuenta;
        const int usuarios =
            Cuenta(*this, QStringLiteral("select COUNT(*) AS cuantas FROM fun_usuarios"), errorCuenta);
        // With other users present the start goes on without a supervisor, and the rights below
        // are not looked at. A count of -1 shows its error and returns false.
        if (usuarios != 0) {
            if (usuarios < 0)
                ui::Message(errorCuenta);
            return usuarios > 0;
        }
        const QString cifrada = CifraClaveUsuario(ClaveInicialUsuarios());
        QString mensaje;
        // An empty text means that the encryption failed; storing it would create the supervisor
        // without a usable hash.
        if (cifrada.isEmpty()) {
            ui::Message(QStringLiteral("No se pudo cifrar la contraseña del usuario SUPERVISOR"));
            return false;
        }
        // Checked before the row is appended, so that a column too narrow leaves the table empty
        // and the next start tries again once it has been widened.
        if (!ClaveCabe(*this, int(cifrada.size()), mensaje)) {
            ui::Message(mensaje);
            return false;
        }
        // The expiry is counted from the server's clock, so it does not depend on the clock of the
        // machine that creates the user.
        QDateTime servidor;
        FechaHoraServidor(servidor);
        // The dataset LocalizaUsuario left open and empty; the new row goes in through it.
        data::DataSet& u = *DataUsuarios;
        u.Append();
        u.FieldByName("clave_usuario").SetAsString(kSupervisor);
        u.FieldByName("clave_secreta").SetAsString(cifrada);
        u.FieldByName("nombre").SetAsString(QStringLiteral("SUPERVISOR"));
        u.FieldByName("grupo").SetAsString(QString());
        u.FieldByName("estatus").SetAsString(QStringLiteral("A"));
        // The supervisor's user is given 365 days from its creation.
        u.FieldByName("fecha_expira").SetAsDateTime(servidor.addDays(365));
        u.FieldByName("long_huella").SetAsInteger(0);
        u.FieldByName("que_dedo").SetAsInteger(0);
        if (!u.Post()) {
            // Taken before Cancel, so that the message carries the error of Post. Cancel drops the
            // pending row and leaves the dataset out of its insert state.
            const QString error = u.LastError();
            u.Cancel();
            ui::Message(error);
            return false;
        }
        // Only after the supervisor has been stored. The other way round, a failed Post would
        // leave users in the table, and the next start would no longer create the supervisor.
        CreaUsuariosIniciales(*this);
    }

    QString error;
    const int derechos =
        Cuenta(*this, "select COUNT(*) AS cuantas FROM fun_derechos WHERE grupo_usuario='U' AND clave =" +
                          data::Quote(kSupervisor),
               error);
    // The usual way out: 282 rights for 282 functions, and nothing is written.
    if (derechos == kTotalFunciones)
        return true;
    // Unlike a failure on the user, this one does not stop the start; the rights stay as they are.
    if (derechos < 0) {
        ui::Message(error);
        return true;
    }

    // The supervisor's rights are rewritten whole or not at all; a
    // transaction opened here is always closed here, so nothing posted later
    // runs inside it. What failed is shown once it is undone: the rights
    // stay locked while it is open.
    data::Connection* con = Conexion0();
    // A transaction already open belongs to the caller: the work joins it, and committing or
    // undoing is left to that caller.
    const bool propia = !con->InTransaction();
    if (propia && !con->BeginTrans()) {
        ui::Message(con->LastError());
        return true;
    }
    QStringList errores;
    // Deleting first removes rights of functions no longer in the table, which updates and inserts
    // would leave behind, keeping the count from reaching 282. The registration then inserts each
    // right anew.
    bool ok = Ejecuta(*this,
                      "delete from fun_derechos WHERE grupo_usuario='U' AND clave =" +
                          data::Quote(kSupervisor),
                      false, &error);
    if (!ok)
        errores << error;
    // A failed delete skips the registration. Otherwise failures are gathered over all the
    // functions, so the user sees the whole list and not just the first.
    ok = ok && RegistraTodas(*this, &errores);
    QString motivo;
    if (propia) {
        // One failed function is enough to skip the commit. The default groups and their rights,
        // written in the same transaction, are then undone too.
        if (ok && con->CommitTrans())
            return true;
        // Read before the rollback, which could replace the connection's last error. If the commit
        // was not tried, the reasons are already in `errores`.
        motivo = ok ? con->LastError() : QString();
        con->RollbackTrans();
    }
    for (const QString& e : std::as_const(errores))
        ui::Message(e);
    // Only when the transaction was opened here is it certain that the old rights are back, so
    // only then is this said.
    if (propia)
        ui::Message("No se pudieron registrar los derechos del usuario SUPERVISOR; "
                    "se conservan los que tenía." +
                    (motivo.isEmpty() ? QString() : "\r\n" + motivo));
    // Also reached after a rollback: the start goes on with the rights the supervisor had before.
    return true;
}

// With no list given, errors are shown as they happen. No transaction is opened here, so unless
// the caller has one, the functions registered before a failure stay.
bool TDMComun::RegistraFunciones() { return RegistraTodas(*this, nullptr); }

void TDMComun::RegistraImpresorasDefault()
{
    // Can be called at each start: printers already present are skipped, and one that fails does
    // not stop the rest.
    for (const Impresora& i : kImpresoras)
        InsertaImpresoraDefault(*this, i);
}
