#pragma once
// What of a table belongs to the database that holds it, column by column:
// the one list the export and the import read. A column that never travels
// is written empty under its own name (the file keeps the table's columns
// in order, so that any reader still finds its header) and the import never
// writes it; a column of the database's own still travels, so that a reader
// a version older, which would store an empty text in its place, reads the
// file as before, but the import never writes it; every other column
// travels and is written. `generales` is listed whole: a column added to it
// is decided here (a test reads the table and finds every column listed).
#include <QLatin1String>
#include <QString>

namespace intercambio {

enum class TDestino {
    Viaja,    // the company's or the head office's for every branch: travels and is written
    Propia,   // the database's own: travels, never written
    Local,    // never travels (written empty), never written
};

namespace detalle {

struct TColumnaIntercambio {
    const char* tabla;
    const char* columna;
    TDestino destino;
    const char* porque;
};

// the reasons, shared by the columns they decide
inline constexpr char kClave[] = "a password: each database keeps its own and none is sent";
inline constexpr char kVersion[] =
    "the version this database's schema and data were brought to (the data upgrades' mark is a table of its "
    "own, never exchanged): another's would rerun the one-time steps, or lock a program out of its database";
inline constexpr char kIdentidad[] =
    "the row's own key: the one row here is updated whatever key the file gives";
inline constexpr char kSucursal[] =
    "this database's branch number: renumbering a branch is its settings form's work, with every row that names it";
inline constexpr char kMatriz[] =
    "the head office this database answers to: whose rows its imports store and rewrite as its own, and "
    "whether its screens offer every branch; the head office's own (itself, or blank) would undo it";
inline constexpr char kCorteDia[] = "when this database last ran its own end-of-day cut";
inline constexpr char kInterruptor[] =
    "what this database keeps of what it receives ('N': its own value stays): the sender's choice would decide "
    "what this branch keeps";
inline constexpr char kClientes[] =
    "where every branch finds the customers' database the head office keeps for all of them (its password "
    "never travels)";
inline constexpr char kEmpresa[] = "the company's data, the same at every branch";
inline constexpr char kRegla[] = "a rule of the business that the head office sets for its branches";
inline constexpr char kSeparador[] =
    "the field separator: both ends of an exchange must use the same one, and this is how it reaches a branch";

// Table and column in upper case.
inline constexpr TColumnaIntercambio kColumnas[] = {
    {"SUCURSALES", "CLAVE", TDestino::Local, kClave},
    {"SUCURSALES", "CLAVE_CONEXION_VPN", TDestino::Local, kClave},
    {"SUCURSALES", "MONEDERO_PASSWORD", TDestino::Local, kClave},
    {"SUCURSALES", "CFD_PASSWORD_PAC", TDestino::Local, kClave},
    {"SUCURSALES", "CFD_PASSWORD_CER", TDestino::Local, kClave},
    {"SUCURSALES", "CFD_PASSWORD_CORREO", TDestino::Local, kClave},

    {"GENERALES", "AUTOINC", TDestino::Propia, kIdentidad},
    {"GENERALES", "NUMERO_SUCURSAL", TDestino::Propia, kSucursal},
    {"GENERALES", "SUCURSAL_MATRIZ", TDestino::Propia, kMatriz},
    {"GENERALES", "NOMBRE_COMERCIAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "NOMBRE_EMPRESA", TDestino::Viaja, kEmpresa},
    {"GENERALES", "DIRECCION_FISCAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "COLONIA_FISCAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "CIUDAD_FISCAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "COD_POSTAL_FISCAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "SIGLA_RFC", TDestino::Viaja, kEmpresa},
    {"GENERALES", "RFC", TDestino::Viaja, kEmpresa},
    {"GENERALES", "TELEFONO_EMPRESA", TDestino::Viaja, kEmpresa},
    {"GENERALES", "DELEGACION_FISCAL", TDestino::Viaja, kEmpresa},
    {"GENERALES", "FRECUENCIA_CAMBIO_CLAVE", TDestino::Viaja, kRegla},
    {"GENERALES", "DECIMALES", TDestino::Viaja, kRegla},
    {"GENERALES", "PRECIOS_CON_IMPUESTO_INCLUIDO", TDestino::Viaja, kRegla},
    {"GENERALES", "COSTOS_CON_IMPUESTO_INCLUIDO", TDestino::Viaja, kRegla},
    {"GENERALES", "SEPARADOR_ARTICULOS", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_LOCALIZA1", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_LOCALIZA2", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_ARTICULO", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_ARTICULO_ALTERNO", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_CAJERO", TDestino::Viaja, kRegla},
    {"GENERALES", "NOMBRE_VENDEDOR", TDestino::Viaja, kRegla},
    {"GENERALES", "TERMINOLOGIA_SUCURSAL", TDestino::Viaja, kRegla},
    {"GENERALES", "CANTIDAD_MINIMA", TDestino::Viaja, kRegla},
    {"GENERALES", "CANTIDAD_MAXIMA", TDestino::Viaja, kRegla},
    {"GENERALES", "LIMITE_PRECIO_INFERIOR", TDestino::Viaja, kRegla},
    {"GENERALES", "LIMITE_PRECIO_SUPERIOR", TDestino::Viaja, kRegla},
    {"GENERALES", "HORA_INICIO_NUEVO_DIA", TDestino::Viaja, kRegla},
    {"GENERALES", "TOPE_AVISO_RECOLECCION", TDestino::Viaja, kRegla},
    {"GENERALES", "COPIAS_RECOLECCIONES", TDestino::Viaja, kRegla},
    {"GENERALES", "PERMITE_VENDER_SIN_EXISTENCIA", TDestino::Viaja, kRegla},
    {"GENERALES", "DIAS_SIN_DEPURAR", TDestino::Viaja, kRegla},
    {"GENERALES", "DEPURAR_AL_CERRAR_EL_DIA", TDestino::Viaja, kRegla},
    {"GENERALES", "FORMA_ASIGNAR_PUNTOS_CF", TDestino::Viaja, kRegla},
    {"GENERALES", "PUNTOS_X_PESOS", TDestino::Viaja, kRegla},
    {"GENERALES", "PESOS_X_PUNTOS", TDestino::Viaja, kRegla},
    {"GENERALES", "PUNTOS_MINIMOS", TDestino::Viaja, kRegla},
    {"GENERALES", "ID_TARJETA_CF_VALIDA", TDestino::Viaja, kRegla},
    {"GENERALES", "TIEMPO_VALIDEZ_PUNTOS_CF", TDestino::Viaja, kRegla},
    {"GENERALES", "VECES_CF_DIA_SIN_CLAVE", TDestino::Viaja, kRegla},
    {"GENERALES", "EXIGE_CAPTURA_CF", TDestino::Viaja, kRegla},
    {"GENERALES", "ASIGNA_PUNTOS_CF_AL_REDIMIR", TDestino::Viaja, kRegla},
    {"GENERALES", "IMPORTACION_AUTOMATICA_CF", TDestino::Viaja, kRegla},
    {"GENERALES", "PEDIR_NIP_HUELLA_CF", TDestino::Viaja, kRegla},
    {"GENERALES", "ALTA_MOVIM_CUALQUIER_DIA", TDestino::Viaja, kRegla},
    {"GENERALES", "OP_RECIBE_PEDIDO", TDestino::Viaja, kRegla},
    {"GENERALES", "OP_SURTE_PEDIDO", TDestino::Viaja, kRegla},
    {"GENERALES", "IMPORTA_PEDIDO_AFECTA_EXISTENCIA", TDestino::Viaja, kRegla},
    {"GENERALES", "EXPORTA_PEDIDO_AFECTA_EXISTENCIA", TDestino::Viaja, kRegla},
    {"GENERALES", "MUESTRA_CODIGO_ARTICULO_PEDIDOS", TDestino::Viaja, kRegla},
    {"GENERALES", "MUESTRA_COSTOS_PEDIDO_ELABORA", TDestino::Viaja, kRegla},
    {"GENERALES", "MUESTRA_COSTOS_PEDIDO_RECIBE", TDestino::Viaja, kRegla},
    {"GENERALES", "MUESTRA_COSTOS_PEDIDO_SURTE", TDestino::Viaja, kRegla},
    {"GENERALES", "MUESTRA_COSTOS_INVENTARIO", TDestino::Viaja, kRegla},
    {"GENERALES", "GENERA_PEDIDO_CANCELADO", TDestino::Viaja, kRegla},
    {"GENERALES", "ELIGE_OFERTA_DE_LISTA", TDestino::Viaja, kRegla},
    {"GENERALES", "OP_ENTRADA_TRANSFERENCIA", TDestino::Viaja, kRegla},
    {"GENERALES", "OP_SALIDA_TRANSFERENCIA", TDestino::Viaja, kRegla},
    {"GENERALES", "APLICA_NUEVOS_PRECIOS", TDestino::Viaja, kRegla},
    {"GENERALES", "EXIGE_RETIRO_FODO_INICIO", TDestino::Viaja, kRegla},
    {"GENERALES", "REDONDEA_PTJE_DESCUENTOS", TDestino::Viaja, kRegla},
    {"GENERALES", "PEDIR_FONDO_INICIO", TDestino::Viaja, kRegla},
    {"GENERALES", "SIMBOLO_MONEDA", TDestino::Viaja, kRegla},
    {"GENERALES", "UNIDAD_MONETARIA", TDestino::Viaja, kRegla},
    {"GENERALES", "EXTENSION_MONETARIA", TDestino::Viaja, kRegla},
    {"GENERALES", "SEPARADOR_NUMERICO", TDestino::Viaja, kRegla},
    {"GENERALES", "PEDIR_MOTIVO_DEVOLUCION", TDestino::Viaja, kRegla},
    {"GENERALES", "HAY_ARTICULOS_USAN_BASCULA", TDestino::Viaja, kRegla},
    {"GENERALES", "FECHA_HORA_CORTE_FIN_DIA", TDestino::Propia, kCorteDia},
    {"GENERALES", "IMPORTA_EXISTENCIA", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_INV_INICIAL", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_FECHA_ENTRADA", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_FECHA_SALIDA", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_FECHA_INICIAL", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_COSTO_ENTRADA", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_COSTO_MEDIO", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_COSTO_PROMEDIO_INICIAL", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_COSTO_REPOSICION", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_LOCALIZACIONES", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_MAX_MIN_REORDEN", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_SEPARADOR", TDestino::Viaja, kSeparador},
    {"GENERALES", "DIAS_SUGIERE_COMPRAS", TDestino::Viaja, kRegla},
    {"GENERALES", "ELIMINA_COTIZACION", TDestino::Viaja, kRegla},
    {"GENERALES", "SUGIERE_COSTO_PEDIDO", TDestino::Viaja, kRegla},
    {"GENERALES", "COPIAS_CAMBIO_DOCUMENTO", TDestino::Viaja, kRegla},
    {"GENERALES", "COPIAS_RETIRO_FONDO", TDestino::Viaja, kRegla},
    {"GENERALES", "IMPORTE_MAXIMO_FONDO_INICIO", TDestino::Viaja, kRegla},
    {"GENERALES", "SERVIDOR_CLIENTES", TDestino::Viaja, kClientes},
    {"GENERALES", "BASE_DATOS_CLIENTES", TDestino::Viaja, kClientes},
    {"GENERALES", "USUARIO_CLIENTES", TDestino::Viaja, kClientes},
    {"GENERALES", "CLAVE_CLIENTES", TDestino::Local, kClave},
    {"GENERALES", "PROVIDER_CLIENTES", TDestino::Viaja, kClientes},
    {"GENERALES", "MAXIMO_INTENTOS_USO_CLAVE", TDestino::Viaja, kRegla},
    {"GENERALES", "SEGUNDOS_DESASIGNA_USUARIOS", TDestino::Viaja, kRegla},
    {"GENERALES", "VERSION_CORVANTA", TDestino::Local, kVersion},
    {"GENERALES", "IMPORTA_CUENTAS_IMPUESTOS", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_CATEGORIAS", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_PROVEEDORES", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_PAGOS", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_CLIENTES", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_MOVIMIENTOS", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_CUENTAS_USUARIOS", TDestino::Propia, kInterruptor},
    {"GENERALES", "IMPORTA_PASSWORD_USUARIOS", TDestino::Propia, kInterruptor},
};

} // namespace detalle

// Table and column in upper case; a column the list does not name travels
// and is written.
inline TDestino DestinoDe(const QString& tabla, const QString& columna)
{
    for (const detalle::TColumnaIntercambio& c : detalle::kColumnas)
        if (tabla == QLatin1String(c.tabla) && columna == QLatin1String(c.columna))
            return c.destino;
    return TDestino::Viaja;
}

// Written empty by the export, never by the import.
inline bool NoViaja(const QString& tabla, const QString& columna)
{
    return DestinoDe(tabla, columna) == TDestino::Local;
}

// Never written by the import, whatever the file brings.
inline bool NoSeEscribe(const QString& tabla, const QString& columna)
{
    return DestinoDe(tabla, columna) != TDestino::Viaja;
}

} // namespace intercambio
