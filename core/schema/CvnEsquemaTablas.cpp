// The rows of the schema upgrade, in the order they run.
#include "core/schema/CvnEsquema.h"

namespace esquema {
namespace {

// Describes a schema upgrade as data: three lists of Instruccion rows, each row holding one step
// as columns, a key, indexes or plain SQL text. Nothing here runs a statement; the rows are only
// built and handed out. The Arma functions return the lists by value, and each accessor at the end
// keeps one of them in a function-local static and returns it by const reference. The place of a
// row is part of its meaning, because later rows build on tables and columns that earlier ones
// bring in. The short Clase names and the two date texts serve the builders.
constexpr Clase Agrega = Clase::AgregaColumnas;
// A Crea row gives the whole table: columnas in order, each with name, SQL type and default text,
// and llave as the primary key. It sets no prueba, since the table's own name is enough to look
// for. Each column in llave must also be in columnas, or the key would name a column the new table
// lacks. A column that came later stays in its own Agrega row: cuentas_contables_movimientos is
// created at 1.73 without modificado and gains it at 2.12. Only clientes_monedero also lists
// indices.
constexpr Clase Crea = Clase::CreaTabla;
// A Cambia row restates the type of columns that already exist, so it fills cambia and not
// columnas, and sets no prueba. Each row gives the full target type, which makes the order count:
// clientes.email becomes varchar(100) at 2.42 and varchar(180) at 2.43. Swapped, the column would
// end at 100 and an address of 150 characters would no longer fit. Clase::AmpliaColumnas is a
// different value, written out in full by the rows near the top that have no umbral; don't
// exchange the two.
constexpr Clase Cambia = Clase::CambiaColumnas;
// SQL Server refuses to change the type of a column while a primary key holds it, so each Llave
// statement drops the constraint, alters the column and adds the key again, in that order.
// cortes_entregas and cortes_detalle also drop and recreate an index, because it contains sucursal
// too. The same change stands twice in a row, once in cambia, llave and indices and once in
// sqlServer, and both must be edited together. The movimientos_detalle row is for an id_articulo
// that is still smallint, which ends at 32767; tipoPrueba and the test inside its statement both
// say so.
constexpr Clase Llave = Clase::CambiaLlave;
// An Indexa row names the index in indices and again in sqlServer, so a rename must reach both.
// The rows without umbral wrap the CREATE in a test on sysindexes, because SQL Server rejects a
// second index of the same name on a table; there the name also stands in the test. Column order
// matters: (cod_barras, sucursal) serves a search by barcode, with or without a branch, but not
// one by branch alone. The two rows on autoinc must follow the Agrega rows that add that column.
// FILLFACTOR = 90 leaves a tenth of each leaf page free when the index is built.
constexpr Clase Indexa = Clase::CreaIndice;
// A Sql row carries only its statement: with no tabla or prueba to look at, any test it needs has
// to be in the SQL itself. The fun_grupos update shows this: an estatus of '5' lies between '0'
// and '9' and stays, while 'A' sorts after '9' and is blanked. These rows change data, so their
// place counts. concentrador_estatus is truncated just before sucursal_opera joins its key, so the
// new key meets no old rows that could collide. The delete on ventas_pendientes is the one row
// marked borraVentasPendientes.
constexpr Clase Sql = Clase::Sentencia;

// Default text for datetime columns. The single quotes belong to the string, because the third
// field of a column is SQL and not a bare value: the letter S is written "'S'" for the same
// reason, and zero mostly "'0'". Day and month are both 01, so a server that reads the day first
// and one that reads the month first get the same date. The default gives a date column a real
// value instead of null, which columns such as fecha_poliza need because they are part of a
// primary key.
const char* const kFecha = "'01/01/1900 00:00:00'";
// The same moment as kFecha, written as arithmetic. With whole numbers SQL Server divides without
// a fraction: 1/1 is 1, then 1/1900 is 0, and 0 converted to datetime is midnight of 1 January
// 1900. The operands must stay integers: with 1.0 the result would be about 0.000526 of a day,
// some 45 seconds past midnight. It has no single quotes inside, unlike kFecha, because quoted it
// would be read as a date string and not calculated. Being an expression, it depends on how the
// server divides, so it is no plain substitute for kFecha on another engine.
const char* const kFechaExpr = "(((1)/(1))/(1900))";

// Builds the main list. Rows without umbral come first; after them umbral only rises, from 1.72 to
// 2.66, with equal values kept together. A new row goes at the end of its version's group, or in a
// new group in numeric order. Order inside a group counts as well, as with the autoinc column and
// its index at 2.12. Dependencies also cross groups: importacion_excepciones_rangos_promociones is
// created at 1.85, and the 2.00 statement that puts its cod_categoria in upper case needs it to
// exist.
std::vector<Instruccion> ArmaEsquema()
{
    // In an Agrega row prueba names one of the row's own columns and stands for the whole group.
    // It need not be the first: promociones_fin_venta uses cod_articulo_gratis, the tenth of
    // eleven. A column invented later therefore belongs in a new row with its own prueba, as
    // cod_pago_abono does at 2.33, and not in the old group, whose probe column older databases
    // already have. Where an Agrega row sets llave, it lists the complete new key, old columns
    // included. Each row marked silenciosa is also fueraCadena, but not the reverse: the auditoria
    // key row at 2.11 is only the latter.
    return {
        // --- at every start ------------------------------------------------
        {.clase = Agrega, .tabla = "generales", .prueba = "version_corvanta",
         .columnas = {{"version_corvanta", "float", "'0'"}}},
        {.clase = Agrega, .tabla = "generales", .prueba = "importa_cuentas_impuestos",
         .columnas = {{"importa_cuentas_impuestos", "varchar(1)", "'S'"},
                      {"importa_cuentas_categorias", "varchar(1)", "'S'"},
                      {"importa_cuentas_proveedores", "varchar(1)", "'S'"},
                      {"importa_cuentas_pagos", "varchar(1)", "'S'"},
                      {"importa_cuentas_clientes", "varchar(1)", "'S'"},
                      {"importa_cuentas_movimientos", "varchar(1)", "'S'"},
                      {"importa_cuentas_usuarios", "varchar(1)", "'S'"},
                      {"importa_password_usuarios", "varchar(1)", "'S'"}}},

        // Where the data upgrades stand while the schema is already stamped.
        // Outside the chain: the start reads it and stops when it is missing.
        {.clase = Crea, .tabla = "actualizaciones_pendientes",
         .columnas = {{"proceso", "varchar(10)"}, {"version_alcanzada", "float", "'0'"}},
         .llave = {"proceso"}, .fueraCadena = true},

        // Columns that databases of this version may hold narrower than
        // their values need: hashed passwords, seals, supplier invoices.
        {.clase = Clase::AmpliaColumnas, .tabla = "fun_usuarios",
         .cambia = {{"clave_secreta", "varchar(128)"}}, .fueraCadena = true},
        {.clase = Clase::AmpliaColumnas, .tabla = "movimientos_facturas",
         .cambia = {{"cfd_sello_cadena", "varchar(1000)"}, {"cfd_sello_sat", "varchar(1000)"}},
         .fueraCadena = true},
        {.clase = Clase::AmpliaColumnas, .tabla = "pedidos_por_pagar",
         .cambia = {{"num_factura", "varchar(60)"}}, .fueraCadena = true},
        // The cut's cashier label is the user's name (60) + " (" + key (6) + ")".
        {.clase = Clase::AmpliaColumnas, .tabla = "cortes_resumen",
         .cambia = {{"nombre_cajero", "varchar(69)"}}, .fueraCadena = true},
        // A wallet card's owner keeps the customer's e-mail as the customer holds it.
        {.clase = Clase::AmpliaColumnas, .tabla = "clientes_monedero",
         .cambia = {{"email", "varchar(180)"}}, .fueraCadena = true},
        // Uses of one audited key in the same second are told apart by the
        // milliseconds, as SQL Server's datetime already keeps them.
        {.clase = Clase::AmpliaColumnas, .tabla = "auditoria",
         .cambia = {{"fecha_hora_mov", "datetime(3)", kFecha}}, .fueraCadena = true},

        // The purge's work sets: each window keeps its own rows, one per
        // article (per customer and branch).
        {.clase = Agrega, .tabla = "articulos_depuracion", .prueba = "id_seleccion",
         .columnas = {{"id_seleccion", "varchar(40)"}},
         .llave = {"id_seleccion", "cod_articulo"}, .fueraCadena = true},
        {.clase = Agrega, .tabla = "clientes_depuracion", .prueba = "id_seleccion",
         .columnas = {{"id_seleccion", "varchar(40)"}, {"sucursal", "varchar(3)"}},
         .llave = {"id_seleccion", "numero_cliente", "sucursal"}, .fueraCadena = true},

        // The till's look-ups by barcode and alternate code read one row.
        {.clase = Indexa, .tabla = "articulos_existencias",
         .indices = {{"IX_articulos_existencias_barras", {"cod_barras", "sucursal"}}},
         .sqlServer = "if not exists (select * from sysindexes where name='IX_articulos_existencias_barras') "
                      "CREATE INDEX [IX_articulos_existencias_barras] ON [dbo].[articulos_existencias]"
                      "([cod_barras], [sucursal]) WITH FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true},
        {.clase = Indexa, .tabla = "articulos_maestro",
         .indices = {{"IX_articulos_maestro_alterno", {"cod_alterno"}}},
         .sqlServer = "if not exists (select * from sysindexes where name='IX_articulos_maestro_alterno') "
                      "CREATE INDEX [IX_articulos_maestro_alterno] ON [dbo].[articulos_maestro]"
                      "([cod_alterno]) WITH FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true},

        // A price change looks for the kits its article is a component of.
        {.clase = Indexa, .tabla = "articulos_componentes",
         .indices = {{"IX_articulos_componentes_componente", {"cod_componente"}}},
         .sqlServer = "if not exists (select * from sysindexes where name='IX_articulos_componentes_componente') "
                      "CREATE INDEX [IX_articulos_componentes_componente] ON [dbo].[articulos_componentes]"
                      "([cod_componente]) WITH FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true},

        // Stock at a past date: each row reads the lines of its article at a branch.
        {.clase = Indexa, .tabla = "movimientos_detalle",
         .indices = {{"IX_movimientos_detalle_articulo",
                      {"codigo_articulo", "sucursal", "cod_atributo1", "cod_atributo2"}}},
         .sqlServer = "if not exists (select * from sysindexes where name='IX_movimientos_detalle_articulo') "
                      "CREATE INDEX [IX_movimientos_detalle_articulo] ON [dbo].[movimientos_detalle]"
                      "([codigo_articulo], [sucursal], [cod_atributo1], [cod_atributo2]) WITH FILLFACTOR = 90 "
                      "ON [PRIMARY]",
         .fueraCadena = true},

        // The change documents of every branch that this branch applied.
        // Outside the chain: without it only those documents fail, visibly.
        {.clase = Crea, .tabla = "cambios_costos_aplicados",
         .columnas = {{"sucursal", "varchar(3)"},
                      {"fecha_cambio", "datetime", kFecha},
                      {"cod_provedor", "varchar(6)"}},
         .llave = {"sucursal", "fecha_cambio", "cod_provedor"},
         .fueraCadena = true},

        // The points movements an import already added to their customers:
        // a movement sent again, even after its row was purged, adds nothing.
        {.clase = Crea, .tabla = "clientes_puntos_recibidos",
         .columnas = {{"tarjeta_cf", "varchar(20)"},
                      {"sucursal_opera", "varchar(3)"},
                      {"id_movimiento", "int", "'0'"},
                      {"id_opera_cf", "int", "'0'"},
                      {"puntos", "int", "'0'"}},
         .llave = {"tarjeta_cf", "sucursal_opera", "id_movimiento", "id_opera_cf"},
         .fueraCadena = true},

        // --- 1.72 ----------------------------------------------------------
        {.umbral = 1.72, .clase = Agrega, .tabla = "pagos", .prueba = "comision_bancaria",
         .columnas = {{"comision_bancaria", "float", "0"}}},
        {.umbral = 1.72, .clase = Agrega, .tabla = "importacion_farmacias", .prueba = "id_agente",
         .columnas = {{"id_agente", "varchar(3)"}}},
        {.umbral = 1.72, .clase = Agrega, .tabla = "importacion_excepciones", .prueba = "sucursal",
         .columnas = {{"sucursal", "varchar(3)"}},
         .llave = {"cod_provedor", "sucursal", "id_categoria", "cod_categoria"}},

        // --- 1.73 ----------------------------------------------------------
        {.umbral = 1.73, .clase = Crea, .tabla = "cuentas_contables_movimientos",
         .columnas = {{"fecha_poliza", "datetime", kFecha},
                      {"tipo_poliza", "varchar(1)"},
                      {"sucursal", "varchar(3)"},
                      {"tipo_cuenta", "varchar(1)"},
                      {"numero_cuenta", "varchar(20)"},
                      {"numero_subcuenta", "varchar(20)"},
                      {"nombre", "varchar(60)"},
                      {"importe", "float", "'0'"}},
         .llave = {"fecha_poliza", "tipo_poliza", "sucursal", "tipo_cuenta", "numero_cuenta",
                   "numero_subcuenta"}},
        {.umbral = 1.73, .clase = Agrega, .tabla = "importacion_farmacias",
         .prueba = "agrega_en_cambio_precios",
         .columnas = {{"agrega_en_cambio_precios", "varchar(1)", "'S'"}}},
        {.umbral = 1.73, .clase = Agrega, .tabla = "categorias_maestro",
         .prueba = "considerar_factura_fin_dia",
         .columnas = {{"considerar_factura_fin_dia", "varchar(1)", "'S'"}}},

        // --- 1.74 ----------------------------------------------------------
        {.umbral = 1.74, .clase = Agrega, .tabla = "promociones", .prueba = "id_clasifica",
         .columnas = {{"id_clasifica", "varchar(1)"}, {"cod_clasifica", "varchar(6)"}}},
        {.umbral = 1.74, .clase = Agrega, .tabla = "pedidos_maestro", .prueba = "exportado",
         .columnas = {{"exportado", "varchar(1)", "'N'"}}},
        {.umbral = 1.74, .clase = Agrega, .tabla = "importacion_farmacias",
         .prueba = "articulos_gratis_afectan_costo",
         .columnas = {{"articulos_gratis_afectan_costo", "varchar(1)", "'N'"}}},

        // --- 1.76 ----------------------------------------------------------
        {.umbral = 1.76, .clase = Agrega, .tabla = "generales", .prueba = "delegacion_fiscal",
         .columnas = {{"delegacion_fiscal", "varchar(100)"}}},
        {.umbral = 1.76, .clase = Agrega, .tabla = "sucursales", .prueba = "delegacion",
         .columnas = {{"delegacion", "varchar(100)"}}},

        // --- 1.77 ----------------------------------------------------------
        {.umbral = 1.77, .clase = Agrega, .tabla = "generales",
         .prueba = "maximo_intentos_uso_clave",
         .columnas = {{"maximo_intentos_uso_clave", "tinyint", "'0'"}}},
        {.umbral = 1.77, .clase = Agrega, .tabla = "fun_usuarios", .prueba = "intentos_uso_clave",
         .columnas = {{"intentos_uso_clave", "tinyint", "'0'"},
                      {"cuenta_faltante", "varchar(20)"},
                      {"cuenta_sobrante", "varchar(20)"}}},
        {.umbral = 1.77, .clase = Agrega, .tabla = "movimientos_tipos",
         .prueba = "desglosar_departamentos_ffd",
         .columnas = {{"desglosar_departamentos_ffd", "varchar(1)", "'N'"},
                      {"considerar_ventas_facturadas_ffd", "varchar(1)", "'N'"},
                      {"cliente_factura_fin_dia", "int", "'0'"}}},

        // --- 1.78 ----------------------------------------------------------
        {.umbral = 1.78, .clase = Agrega, .tabla = "movimientos_tipos",
         .prueba = "datos_cliente_imprimir",
         .columnas = {{"datos_cliente_imprimir", "varchar(1)", "'F'"}}},

        // --- 1.80 ----------------------------------------------------------
        {.umbral = 1.80, .clase = Agrega, .tabla = "cuentas_contables", .prueba = "sucursal",
         .columnas = {{"sucursal", "varchar(3)"}}},

        // --- 1.81 ----------------------------------------------------------
        {.umbral = 1.81, .clase = Agrega, .tabla = "cuentas_contables",
         .prueba = "tipo_transferencia", .columnas = {{"tipo_transferencia", "varchar(1)"}}},
        {.umbral = 1.81, .clase = Crea, .tabla = "concentrador_modificados",
         .columnas = {{"id_tabla", "varchar(4)"},
                      {"sucursal", "varchar(3)"},
                      {"codigo1", "varchar(20)"},
                      {"codigo2", "varchar(20)"},
                      {"accion_cm", "varchar(1)"}},
         .llave = {"id_tabla", "sucursal", "codigo1", "codigo2", "accion_cm"}},

        // --- 1.85 ----------------------------------------------------------
        {.umbral = 1.85, .clase = Agrega, .tabla = "movimientos_tipos",
         .prueba = "eliminar_cotizacion", .columnas = {{"eliminar_cotizacion", "varchar(1)"}}},
        {.umbral = 1.85, .clase = Agrega, .tabla = "cotiza_maestro", .prueba = "id_movimiento_cobro",
         .columnas = {{"id_movimiento_cobro", "int", "'0'"},
                      {"estatus_entregas", "varchar(1)", "'N'"}}},
        {.umbral = 1.85, .clase = Agrega, .tabla = "provedores_maestro", .prueba = "dias_credito",
         .columnas = {{"dias_credito", "int", "'0'"}}},
        {.umbral = 1.85, .clase = Crea, .tabla = "importacion_excepciones_rangos_promociones",
         .columnas = {{"cod_provedor", "varchar(6)"},
                      {"id_categoria", "varchar(1)"},
                      {"cod_categoria", "varchar(6)"}},
         .llave = {"cod_provedor", "id_categoria", "cod_categoria"}},
        {.umbral = 1.85, .clase = Agrega, .tabla = "cambios_costos_detalle",
         .prueba = "cod_promocion", .columnas = {{"cod_promocion", "varchar(6)"}}},

        // --- 1.87 ----------------------------------------------------------
        {.umbral = 1.87, .clase = Agrega, .tabla = "movimientos_facturas",
         .prueba = "total_factura",
         .columnas = {{"total_factura", "float", "'0'"},
                      {"iva_factura", "float", "'0'"},
                      {"ieps_factura", "float", "'0'"}}},

        // --- 1.91, 1.96, 1.98 --------------------------------------------------
        {.umbral = 1.91, .clase = Agrega, .tabla = "generales",
         .prueba = "segundos_desasigna_usuarios",
         .columnas = {{"segundos_desasigna_usuarios", "int", "'0'"}}},
        {.umbral = 1.96, .clase = Agrega, .tabla = "cambios_costos_detalle",
         .prueba = "ptje_utilidad", .columnas = {{"ptje_utilidad", "float", "'0'"}}},
        {.umbral = 1.98, .clase = Crea, .tabla = "importacion_automatica",
         .columnas = {{"id_proceso", "varchar(1)", "'I'"},
                      {"tabla", "varchar(20)"},
                      {"nombre_archivo", "varchar(100)"}},
         .llave = {"id_proceso", "tabla"}},
        {.umbral = 1.98, .clase = Agrega, .tabla = "cajas", .prueba = "minutos_importacion",
         .columnas = {{"minutos_importacion", "int", "'0'"}}},

        // --- 2.00 ----------------------------------------------------------
        {.umbral = 2.00, .progreso = "Actualizando pagos ", .clase = Crea,
         .tabla = "pagos_restringidos_clientes",
         .columnas = {{"num_cliente", "int", "'0'"},
                      {"suc_cliente", "varchar(3)"},
                      {"cod_pago", "varchar(3)"}},
         .llave = {"num_cliente", "suc_cliente", "cod_pago"}},
        {.umbral = 2.00, .progreso = "Actualizando movimientos ", .clase = Agrega,
         .tabla = "movimientos_tipos", .prueba = "agrupar_articulos",
         .columnas = {{"agrupar_articulos", "varchar(1)", "'N'"}}},
        {.umbral = 2.00, .clase = Sql,
         .sqlServer = "UPDATE movimientos_tipos SET pide_provedor=' ' WHERE tipo_de_operacion<>'M'"},
        {.umbral = 2.00, .clase = Sql,
         .sqlServer = "UPDATE importacion_excepciones_rangos_promociones SET cod_categoria=UPPER "
                      "(cod_categoria)",
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.00, .clase = Llave, .tabla = "movimientos_detalle", .prueba = "id_articulo",
         .cambia = {{"id_articulo", "int", "0"}},
         .llave = {"id_movimiento", "sucursal", "id_articulo"},
         .tipoPrueba = "smallint",
         .sqlServer =
             "if exists (select * from syscolumns where id=object_id('movimientos_detalle') AND "
             "name='id_articulo' AND xtype='52') begin ALTER TABLE movimientos_detalle DROP "
             "CONSTRAINT PK_movimientos_detalle ALTER TABLE movimientos_detalle alter column "
             "id_articulo int NOT NULL ALTER TABLE [dbo].[movimientos_detalle] WITH NOCHECK ADD  "
             "CONSTRAINT [PK_movimientos_detalle] PRIMARY KEY  CLUSTERED  (   [id_movimiento],   "
             "[sucursal],   [id_articulo]  ) WITH  FILLFACTOR = 90  ON [PRIMARY] end",
         .fueraCadena = true},

        // --- 2.11 ----------------------------------------------------------
        {.umbral = 2.11, .progreso = "Actualizando promociones ", .clase = Agrega,
         .tabla = "promociones_fin_venta", .prueba = "cod_articulo_gratis",
         .columnas = {{"cantidad_venta_minima", "int", "'0'"},
                      {"cantidad_venta_maxima", "int", "'0'"},
                      {"cod_articulo", "varchar(20)"},
                      {"cod_atributo1", "varchar(6)"},
                      {"cod_atributo2", "varchar(6)"},
                      {"id_categoria", "varchar(1)"},
                      {"cod_categoria", "varchar(6)"},
                      {"cod_pago", "varchar(3)"},
                      {"cuantos_gratis", "int", "'0'"},
                      {"cod_articulo_gratis", "varchar(34)"},
                      {"aplicar_con_otras_promociones", "varchar(1)", "'M'"}},
         .llave = {"sucursal", "num_grupo_clientes", "num_cliente", "suc_cliente", "cod_articulo",
                   "cod_atributo1", "cod_atributo2", "id_categoria", "cod_categoria", "cod_pago",
                   "importe_venta_minimo", "cantidad_venta_minima"},
         .fueraCadena = true},
        {.umbral = 2.11, .clase = Cambia, .tabla = "promociones",
         .cambia = {{"cod_artic", "varchar(34)"}, {"articulo_destino", "varchar(34)"}}},
        {.umbral = 2.11, .clase = Crea, .tabla = "promociones_excepciones",
         .columnas = {{"cod_promocion", "varchar(6)"}, {"sucursal", "varchar(3)"}},
         .llave = {"cod_promocion", "sucursal"}},
        {.umbral = 2.11, .clase = Sql, .sqlServer = "delete from ventas_pendientes",
         .fueraCadena = true, .borraVentasPendientes = true},
        {.umbral = 2.11, .progreso = "Actualizando apartados ", .clase = Agrega,
         .tabla = "apartados_articulos", .prueba = "descuento2",
         .columnas = {{"descuento2", "float", "'0'"}}},
        {.umbral = 2.11, .progreso = "Actualizando cotizaciones ", .clase = Agrega,
         .tabla = "cotiza_detalle", .prueba = "descuento2",
         .columnas = {{"descuento2", "float", "'0'"}}},
        {.umbral = 2.11, .progreso = "Actualizando movimientos ", .clase = Agrega,
         .tabla = "movimientos_detalle", .prueba = "ptje_descuento2",
         .columnas = {{"ptje_descuento2", "float", "'0'"}}},
        {.umbral = 2.11, .clase = Agrega, .tabla = "movimientos_tipos",
         .prueba = "muestra_total_neto_ticket",
         .columnas = {{"muestra_total_neto_ticket", "varchar(1)", "'S'"}}},
        {.umbral = 2.11, .progreso = "Actualizando mostrador ", .clase = Agrega,
         .tabla = "mostrador_maestro", .prueba = "descuento_fin_venta",
         .columnas = {{"descuento_fin_venta", "float", "'0'"},
                      {"bonifica_fin_venta", "float", "'0'"}}},
        {.umbral = 2.11, .clase = Agrega, .tabla = "mostrador_detalle", .prueba = "descuento2",
         .columnas = {{"descuento2", "float", "'0'"}}},
        {.umbral = 2.11, .progreso = "Actualizando ordenes ", .clase = Agrega,
         .tabla = "ordenes_servicio", .prueba = "descuento2",
         .columnas = {{"descuento2", "float", "'0'"}}},
        {.umbral = 2.11, .progreso = "Actualizando promociones ", .clase = Agrega,
         .tabla = "promociones", .prueba = "porcentaje2",
         .columnas = {{"porcentaje2", "float", "'0'"}}},
        {.umbral = 2.11, .progreso = "Actualizando auditoria", .clase = Llave, .tabla = "auditoria",
         .cambia = {{"sucursal_operacion", "varchar(3)"}},
         .llave = {"sucursal_operacion", "fecha_hora_mov", "clave_usuario", "id_funcion", "caja",
                   "operacion"},
         .sqlServer = "ALTER TABLE auditoria DROP CONSTRAINT PK_auditoria ALTER TABLE auditoria "
                      "alter column sucursal_operacion varchar (3)  NOT NULL ALTER TABLE "
                      "[dbo].[auditoria] WITH NOCHECK ADD CONSTRAINT [PK_auditoria] PRIMARY KEY "
                      "CLUSTERED ( [sucursal_operacion], [fecha_hora_mov], [clave_usuario], "
                      "[id_funcion], [caja], [operacion] ) WITH  FILLFACTOR = 90  ON [PRIMARY]",
         .fueraCadena = true},
        {.umbral = 2.11, .progreso = "Actualizando cortes ", .clase = Llave,
         .tabla = "cortes_resumen", .cambia = {{"sucursal", "varchar(3)"}},
         .llave = {"sucursal", "fecha_hora_corte", "cajero_corte", "folio_corte", "estatus_corte"},
         .sqlServer = "ALTER TABLE cortes_resumen DROP CONSTRAINT PK_cortes_resumen ALTER TABLE "
                      "cortes_resumen alter column sucursal varchar (3)  NOT NULL ALTER TABLE "
                      "[dbo].[cortes_resumen] WITH NOCHECK ADD CONSTRAINT [PK_cortes_resumen] "
                      "PRIMARY KEY  CLUSTERED ( [sucursal], [fecha_hora_corte], [cajero_corte], "
                      "[folio_corte], [estatus_corte] ) WITH  FILLFACTOR = 90  ON [PRIMARY]",
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.11, .clase = Llave, .tabla = "cortes_entregas",
         .cambia = {{"sucursal", "varchar(3)"}},
         .llave = {"sucursal", "fecha_hora_corte", "cajero_corte", "folio_corte", "sigla_pago"},
         .indices = {{"IX_cortes_entregas",
                      {"sucursal", "fecha_hora_corte", "cajero_corte", "folio_corte"}}},
         .sqlServer =
             "ALTER TABLE cortes_entregas DROP CONSTRAINT PK_cortes_entregas DROP INDEX "
             "IX_cortes_entregas ON cortes_entregas ALTER TABLE cortes_entregas alter column "
             "sucursal varchar (3)  NOT NULL ALTER TABLE [dbo].[cortes_entregas] WITH NOCHECK ADD "
             "CONSTRAINT [PK_cortes_entregas] PRIMARY KEY  CLUSTERED ( [sucursal], "
             "[fecha_hora_corte], [cajero_corte], [folio_corte], [sigla_pago] ) WITH  FILLFACTOR "
             "= 90  ON [PRIMARY] CREATE INDEX [IX_cortes_entregas] ON "
             "[dbo].[cortes_entregas]([sucursal], [fecha_hora_corte], [cajero_corte], "
             "[folio_corte]) WITH  FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.11, .clase = Llave, .tabla = "cortes_detalle",
         .cambia = {{"sucursal", "varchar(3)"}},
         .llave = {"sucursal", "fecha_hora_corte", "cajero_corte", "folio_corte", "id_movimiento",
                   "fecha_hora_movim", "id_pago", "sigla_pago"},
         .indices = {{"IX_cortes_detalle", {"sucursal", "cod_movimiento"}}},
         .sqlServer =
             "ALTER TABLE cortes_detalle DROP CONSTRAINT PK_cortes_detalle DROP INDEX "
             "IX_cortes_detalle ON cortes_detalle ALTER TABLE cortes_detalle alter column sucursal "
             "varchar (3)  NOT NULL ALTER TABLE [dbo].[cortes_detalle] WITH NOCHECK ADD "
             "CONSTRAINT [PK_cortes_detalle] PRIMARY KEY  CLUSTERED ( [sucursal], "
             "[fecha_hora_corte], [cajero_corte], [folio_corte], [id_movimiento], "
             "[fecha_hora_movim], [id_pago], [sigla_pago] ) WITH  FILLFACTOR = 90  ON [PRIMARY] "
             "CREATE INDEX [IX_cortes_detalle] ON [dbo].[cortes_detalle]([sucursal], "
             "[cod_movimiento]) WITH  FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true, .silenciosa = true},

        // --- 2.12 ----------------------------------------------------------
        {.umbral = 2.12, .clase = Agrega, .tabla = "articulos_existencias",
         .prueba = "fecha_ultima_venta",
         .columnas = {{"fecha_ultima_venta", "datetime", kFecha},
                      {"fecha_ultima_compra", "datetime", kFecha},
                      {"fecha_ultimo_cambio_precio", "datetime", kFecha}},
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.12, .progreso = "Actualizando cambios_costos_detalle ", .clase = Agrega,
         .tabla = "cambios_costos_detalle", .prueba = "autoinc",
         .columnas = {{"autoinc", "int identity", nullptr}},
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.12, .clase = Indexa, .tabla = "cambios_costos_detalle",
         .indices = {{"IX_cambios_costos_detalle", {"autoinc"}}},
         .sqlServer = "CREATE INDEX [IX_cambios_costos_detalle] ON "
                      "[dbo].[cambios_costos_detalle]([autoinc]) WITH  FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.12, .clase = Agrega, .tabla = "cuentas_contables_movimientos",
         .prueba = "modificado", .columnas = {{"modificado", "varchar(1)", "'N'"}},
         .fueraCadena = true, .silenciosa = true},

        // --- 2.13 ----------------------------------------------------------
        {.umbral = 2.13, .progreso = "Actualizando conteos_detalle ", .clase = Agrega,
         .tabla = "conteos_detalle", .prueba = "autoinc",
         .columnas = {{"autoinc", "int identity", nullptr}},
         .fueraCadena = true, .silenciosa = true},
        {.umbral = 2.13, .clase = Indexa, .tabla = "conteos_detalle",
         .indices = {{"IX_conteos_detalle", {"autoinc"}}},
         .sqlServer = "CREATE INDEX [IX_conteos_detalle] ON [dbo].[conteos_detalle]([autoinc]) "
                      "WITH  FILLFACTOR = 90 ON [PRIMARY]",
         .fueraCadena = true, .silenciosa = true},

        // --- 2.33 ----------------------------------------------------------
        {.umbral = 2.33, .progreso = "Actualizando tarjetas_regalo ",
         .condicion = Condicion::MesaRegalos, .clase = Crea, .tabla = "mesa_regalos_festejados",
         .columnas = {{"cod_festejado", "varchar(13)"},
                      {"nombre", "varchar(60)"},
                      {"calle", "varchar(60)"},
                      {"colonia", "varchar(60)"},
                      {"delegacion", "varchar(60)"},
                      {"ciudad", "varchar(60)"},
                      {"cod_postal", "varchar(5)"},
                      {"telefonos", "varchar(25)"},
                      {"referencias_llegada", "varchar(60)"}},
         .llave = {"cod_festejado"}},
        {.umbral = 2.33, .condicion = Condicion::MesaRegalos, .clase = Crea,
         .tabla = "mesa_regalos_maestro",
         .columnas = {{"id_evento", "varchar(13)"},
                      {"fecha_evento", "datetime", kFecha},
                      {"cod_festejado", "varchar(13)"},
                      {"observaciones", "varchar(80)"},
                      {"estatus", "varchar(1)", "'A'"}},
         .llave = {"id_evento", "fecha_evento"}},
        {.umbral = 2.33, .condicion = Condicion::MesaRegalos, .clase = Crea,
         .tabla = "mesa_regalos_solicitados",
         .columnas = {{"id_evento", "varchar(13)"},
                      {"cod_articulo", "varchar(20)"},
                      {"cod_atributo1", "varchar(6)"},
                      {"cod_atributo2", "varchar(6)"},
                      {"cantidad", "float", "'0'"},
                      {"cantidad_comprar", "float", "'0'"}},
         .llave = {"id_evento", "cod_articulo", "cod_atributo1", "cod_atributo2"}},
        {.umbral = 2.33, .condicion = Condicion::MesaRegalos, .clase = Crea,
         .tabla = "mesa_regalos_adquiridos",
         .columnas = {{"id_evento", "varchar(13)"},
                      {"cod_articulo", "varchar(20)"},
                      {"cod_atributo1", "varchar(6)"},
                      {"cod_atributo2", "varchar(6)"},
                      {"sucursal_compra", "varchar(3)"},
                      {"fecha_compra", "datetime", kFecha},
                      {"id_movimiento", "int", "'0'"},
                      {"cantidad", "float", "'0'"},
                      {"nombre_quien_regala", "varchar(60)"},
                      {"fecha_entrega", "datetime", kFecha},
                      {"estatus_entrega", "varchar(1)", "'N'"}},
         .llave = {"id_evento", "cod_articulo", "cod_atributo1", "cod_atributo2",
                   "sucursal_compra", "fecha_compra"}},
        {.umbral = 2.33, .progreso = "Actualizando conreol recetas ",
         .condicion = Condicion::FarmaciaPerfil027, .clase = Crea, .tabla = "doctores",
         .columnas = {{"cedula", "varchar(20)"},
                      {"nombre", "varchar(60)"},
                      {"calle", "varchar(60)"},
                      {"colonia", "varchar(60)"},
                      {"delegacion", "varchar(60)"},
                      {"ciudad", "varchar(60)"},
                      {"cod_postal", "varchar(5)"},
                      {"telefonos", "varchar(25)"},
                      {"universidad", "varchar(40)"},
                      {"modificado", "varchar(1)", "'S'"}},
         .llave = {"cedula", "nombre"}},
        {.umbral = 2.33, .condicion = Condicion::FarmaciaPerfil027, .clase = Crea,
         .tabla = "movimientos_control_recetas",
         .columnas = {{"id_movimiento", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"id_articulo", "int", "'0'"},
                      {"cedula_doctor", "varchar(20)"},
                      {"fecha_receta", "datetime", kFecha},
                      {"lote_recibido", "varchar(20)"},
                      {"fecha_caducidad", "varchar(10)"},
                      {"id_receta", "int", "'0'"}},
         .llave = {"id_movimiento", "sucursal", "id_articulo"}},
        {.umbral = 2.33, .progreso = "Actualizando tarjetas_regalo ",
         .condicion = Condicion::Perfil037, .clase = Crea, .tabla = "tarjetas_regalo",
         .columnas = {{"sucursal_genera", "varchar(3)"},
                      {"id_tarjeta", "int", "'0'"},
                      {"id_movimiento_genera", "int", "'0'"},
                      {"sucursal_canjea", "varchar(3)"},
                      {"id_movimiento_canjea", "int", "'0'"},
                      {"fecha_genera", "datetime", kFechaExpr},
                      {"fecha_canjea", "datetime", kFechaExpr},
                      {"modificado", "varchar(1)", "'S'"}},
         .llave = {"sucursal_genera", "id_tarjeta"}},
        {.umbral = 2.33, .progreso = "Actualizando movimientos_monedero ",
         .condicion = Condicion::Monedero, .clase = Crea, .tabla = "clientes_monedero",
         .columnas = {{"id_tarjeta", "varchar(20)"},
                      {"num_cliente", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"nombre", "varchar(60)"},
                      {"email", "varchar(180)"}},
         .llave = {"id_tarjeta"},
         .indices = {{"IX_num_cliente", {"num_cliente", "sucursal"}},
                     {"IX_nombre", {"nombre"}},
                     {"IX_email", {"email"}}}},
        {.umbral = 2.33, .condicion = Condicion::Monedero, .clase = Crea,
         .tabla = "movimientos_monedero",
         .columnas = {{"id_movimiento", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"fecha", "datetime", kFechaExpr},
                      {"id_monedero", "varchar(20)"},
                      {"nombre_opera", "varchar(15)"},
                      {"importe", "float", "'0'"},
                      {"saldo", "float", "'0'"},
                      {"autorizacion", "varchar(6)"},
                      {"id_opera", "varchar(20)"},
                      {"modificado", "varchar(1)", "'S'"}},
         .llave = {"id_movimiento", "sucursal", "fecha", "id_monedero"}},
        {.umbral = 2.33, .progreso = "Actualizando articulos_series", .clase = Agrega,
         .tabla = "articulos_series", .prueba = "num_pedimento",
         .columnas = {{"num_pedimento", "varchar(20)"},
                      {"aduana", "varchar(60)"},
                      {"fecha_entrada", "datetime", kFecha},
                      {"info_adicional", "varchar(30)"}}},
        {.umbral = 2.33, .clase = Agrega, .tabla = "pagos", .prueba = "tipo_pago",
         .columnas = {{"tipo_pago", "varchar(1)", "'N'"}}},
        {.umbral = 2.33, .clase = Agrega, .tabla = "impresoras", .prueba = "tipo_letra_inicio",
         .columnas = {{"tipo_letra_inicio", "varchar(50)"}, {"tipo_letra_fin", "varchar(50)"}}},
        {.umbral = 2.33, .progreso = "Actualizando promociones_fin_venta ", .clase = Agrega,
         .tabla = "promociones_fin_venta", .prueba = "cod_pago_abono",
         .columnas = {{"cod_pago_abono", "varchar(3)"}}},
        {.umbral = 2.33, .progreso = "Actualizando articulos ", .clase = Agrega,
         .tabla = "articulos_maestro", .prueba = "tipo_articulo",
         .columnas = {{"tipo_articulo", "varchar(1)", "'N'"}}},
        {.umbral = 2.33, .progreso = "Actualizando movimientos_detalle ", .clase = Agrega,
         .tabla = "movimientos_detalle", .prueba = "importe_descuento_monedero",
         .columnas = {{"ptje_descuento_monedero", "float", "'0'"},
                      {"importe_descuento_monedero", "float", "'0'"}}},

        // --- 2.35 ----------------------------------------------------------
        {.umbral = 2.35, .clase = Crea, .tabla = "concentrador_modificados_movimientos",
         .columnas = {{"sucursal", "varchar(3)"},
                      {"id_movimiento", "int", "'0'"},
                      {"accion_cm", "varchar(1)"}},
         .llave = {"sucursal", "id_movimiento", "accion_cm"}},

        // --- 2.40 ----------------------------------------------------------
        {.umbral = 2.40, .progreso = "Actualizando cortes detalle ", .clase = Agrega,
         .tabla = "cortes_detalle", .prueba = "id_seguimiento",
         .columnas = {{"id_seguimiento", "varchar(20)"}}},
        {.umbral = 2.40, .clase = Agrega, .tabla = "sucursales", .prueba = "monedero_usuario",
         .columnas = {{"monedero_usuario", "varchar(50)"},
                      {"monedero_password", "varchar(50)"},
                      {"monedero_url", "varchar(100)"},
                      {"autbanco_formato", "varchar(10)"},
                      {"autbanco_directorio", "varchar(100)"},
                      {"autbanco_programa", "varchar(100)"},
                      {"autbanco_pagos", "varchar(100)"},
                      {"cfd_pac", "varchar(20)"},
                      {"cfd_version", "varchar(5)"},
                      {"cfd_usuario_pac", "varchar(50)"},
                      {"cfd_password_pac", "varchar(50)"},
                      {"cfd_url_pac", "varchar(100)"},
                      {"cfd_ano_aprobacion", "varchar(20)"},
                      {"cfd_num_aprobacion", "varchar(20)"},
                      {"cfd_archivo_cbb", "varchar(100)"},
                      {"cfd_archivo_logo_rfc", "varchar(100)"},
                      {"cfd_servidor_correo", "varchar(100)"},
                      {"cfd_puerto_correo", "int", "'0'"},
                      {"cfd_remitente_correo", "varchar(100)"},
                      {"cfd_password_cer", "varchar(100)"},
                      {"cfd_archivo_cer", "varchar(100)"},
                      {"cfd_archivo_key", "varchar(100)"},
                      {"cfd_directorio_archivos", "varchar(100)"}}},

        // --- 2.42, 2.43 ------------------------------------------------------
        {.umbral = 2.42, .progreso = "Actualizando sucursales ", .clase = Agrega,
         .tabla = "sucursales", .prueba = "cfd_usuario_correo",
         .columnas = {{"cfd_usuario_correo", "varchar(100)"},
                      {"cfd_password_correo", "varchar(50)"},
                      {"cfd_copia_correo", "varchar(100)"},
                      {"cfd_solicita_respuesta_correo", "varchar(1)", "'N'"}}},
        {.umbral = 2.42, .progreso = "Actualizando clientes ", .clase = Cambia, .tabla = "clientes",
         .cambia = {{"email", "varchar(100)"}}},
        {.umbral = 2.43, .progreso = "Actualizando clientes ", .clase = Cambia, .tabla = "clientes",
         .cambia = {{"email", "varchar(180)"}}},

        // --- 2.50, 2.51 ------------------------------------------------------
        {.umbral = 2.50, .progreso = "Actualizando folios ", .clase = Agrega, .tabla = "folios",
         .prueba = "folio_limite", .columnas = {{"folio_limite", "int", "'0'"}}},
        {.umbral = 2.51, .progreso = "Actualizando movimientos ", .clase = Agrega,
         .tabla = "movimientos_tipos", .prueba = "imprime_ticket_depto",
         .columnas = {{"imprime_ticket_depto", "varchar(1)", "'A'"}}},

        // --- 2.53 ----------------------------------------------------------
        {.umbral = 2.53, .progreso = "Actualizando clientes ", .clase = Agrega, .tabla = "clientes",
         .prueba = "cod_vendedor", .columnas = {{"cod_vendedor", "varchar(6)"}}},
        {.umbral = 2.53, .progreso = "Actualizando provedores_maestro ", .clase = Agrega,
         .tabla = "provedores_maestro", .prueba = "contacto3",
         .columnas = {{"contacto3", "varchar(60)"},
                      {"email2", "varchar(180)"},
                      {"email3", "varchar(180)"},
                      {"telefono2", "varchar(30)"},
                      {"telefono3", "varchar(30)"}},
         .cambia = {{"contacto1", "varchar(60)"},
                    {"contacto2", "varchar(60)"},
                    {"email", "varchar(180)"}}},

        // --- 2.54 ----------------------------------------------------------
        {.umbral = 2.54, .progreso = "Actualizando movimientos_facturas ", .clase = Agrega,
         .tabla = "movimientos_facturas", .prueba = "cfd_UUID",
         .columnas = {{"cfd_version", "varchar(10)"},
                      {"cfd_UUID", "varchar(50)"},
                      {"cfd_fecha", "varchar(50)"},
                      {"cfd_certificado", "varchar(20)"},
                      {"cfd_ano_aprobacion", "varchar(20)"},
                      {"cfd_num_aprobacion", "varchar(20)"},
                      // a seal of a 2048-bit certificate is 344 characters
                      {"cfd_sello_cadena", "varchar(1000)"},
                      {"cfd_sello_sat", "varchar(1000)"}}},
        {.umbral = 2.54, .clase = Sql,
         .sqlServer = "UPDATE fun_funciones set con_clave='N', registra_auditoria='N' WHERE "
                      "id_funcion=25"},

        // --- 2.55 ----------------------------------------------------------
        {.umbral = 2.55, .progreso = "Actualizando concentrador_estatus", .clase = Sql,
         .sqlServer = "truncate table concentrador_estatus", .fueraCadena = true},
        {.umbral = 2.55, .clase = Agrega, .tabla = "concentrador_estatus",
         .prueba = "sucursal_opera", .columnas = {{"sucursal_opera", "varchar(3)"}},
         .llave = {"fecha_hora", "tabla", "sucursal_opera"}, .fueraCadena = true},
        {.umbral = 2.55, .clase = Sql,
         .sqlServer = "UPDATE fun_grupos set estatus='' WHERE estatus < '0' or estatus > '9'",
         .fueraCadena = true},

        // --- 2.66 ----------------------------------------------------------
        {.umbral = 2.66, .progreso = "Actualizando promociones ", .clase = Agrega,
         .tabla = "promociones", .prueba = "dias_semana",
         .columnas = {{"dias_semana", "varchar(7)", "'LMXJVSD'"}}},
    };
}

// Builds a separate list with the delivery tables for quotations and the purchase plan. Its rows
// all carry umbral 1.85 and set neither condicion nor fueraCadena, so nothing in a row says that
// it belongs to one profile; that choice lies entirely in asking for this list. Keeping them out
// of ArmaEsquema matters for that reason: moved there as they stand, they would look like ordinary
// 1.85 rows meant for every database.
std::vector<Instruccion> ArmaPerfil002()
{
    // Two tables appear twice on purpose. cotiza_entrega_detalle is created with estatus_entrega
    // and cotiza_entrega_maestro with both branch columns, and the Agrega rows after them name the
    // same columns again. A new table has them from the start; the second row matters for a table
    // that already stood without them. The Crea rows must stay first, since a column can't be
    // added to a table that doesn't exist yet. Types and defaults have to match in both places,
    // for example varchar(1) with 'N' for estatus_entrega, or old and new databases would differ.
    return {
        {.umbral = 1.85, .clase = Crea, .tabla = "cotiza_entrega_destinatarios",
         .columnas = {{"cod_destinatario", "int", "'0'"},
                      {"nombre", "varchar(60)"},
                      {"calle", "varchar(60)"},
                      {"colonia", "varchar(60)"},
                      {"delegacion", "varchar(60)"},
                      {"ciudad", "varchar(60)"},
                      {"cod_postal", "varchar(5)"},
                      {"telefonos", "varchar(25)"},
                      {"referencias_llegada", "varchar(60)"}},
         .llave = {"cod_destinatario"}},
        {.umbral = 1.85, .clase = Crea, .tabla = "cotiza_entrega_maestro",
         .columnas = {{"num_cotiza", "int", "'0'"},
                      {"nombre_quien_regala", "varchar(60)"},
                      {"observaciones", "varchar(80)"},
                      {"sucursal_entrega", "varchar(3)"},
                      {"sucursal_produce", "varchar(3)"}},
         .llave = {"num_cotiza"}},
        {.umbral = 1.85, .clase = Crea, .tabla = "cotiza_entrega_detalle",
         .columnas = {{"num_cotiza", "int", "'0'"},
                      {"cod_articulo", "varchar(20)"},
                      {"cod_atributo1", "varchar(6)"},
                      {"cod_atributo2", "varchar(6)"},
                      {"id_articulo", "int", "'0'"},
                      {"cod_destinatario", "int", "'0'"},
                      {"fecha_entrega", "datetime", kFecha},
                      {"tipo_tarjeta", "varchar(1)"},
                      {"observaciones", "varchar(80)"},
                      {"estatus_entrega", "varchar(1)", "'N'"}},
         .llave = {"num_cotiza", "cod_articulo", "cod_atributo1", "cod_atributo2", "id_articulo"}},
        {.umbral = 1.85, .clase = Agrega, .tabla = "cotiza_entrega_detalle",
         .prueba = "estatus_entrega", .columnas = {{"estatus_entrega", "varchar(1)", "'N'"}}},
        {.umbral = 1.85, .clase = Agrega, .tabla = "cotiza_entrega_maestro",
         .prueba = "sucursal_produce",
         .columnas = {{"sucursal_produce", "varchar(3)"}, {"sucursal_entrega", "varchar(3)"}}},
        {.umbral = 1.85, .clase = Crea, .tabla = "plan_compras",
         .columnas = {{"ano_plan", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"folio_plan", "int", "'0'"},
                      {"id_pedido", "int", "'0'"},
                      {"fecha_recibido", "datetime", kFechaExpr},
                      {"cod_provedor", "varchar(6)"},
                      {"nombre_provedor", "varchar(60)"},
                      {"plazo", "int", "'0'"},
                      {"fecha_revision", "datetime", kFechaExpr},
                      {"estatus", "varchar(10)"},
                      {"factura_remision", "varchar(20)"},
                      {"imp_factura", "float", "'0'"},
                      {"imp_recibido", "float", "'0'"},
                      {"imp_compras_tasa0", "float", "'0'"},
                      {"imp_compras_gravadas", "float", "'0'"},
                      {"imp_ieps_50", "float", "'0'"},
                      {"imp_ieps_30", "float", "'0'"},
                      {"imp_ieps_25_vinos", "float", "'0'"},
                      {"imp_ieps_25_cervezas", "float", "'0'"},
                      {"imp_ieps_25_bebidas", "float", "'0'"},
                      {"imp_ieps_20", "float", "'0'"},
                      {"imp_iva", "float", "'0'"},
                      {"imp_total_con_impuestos", "float", "'0'"},
                      {"imp_valor_venta", "float", "'0'"},
                      {"ptje_utilidad", "float", "'0'"},
                      {"ok_contabilidad", "varchar(1)"},
                      {"fecha_vencimiento", "datetime", kFechaExpr},
                      {"imp_a_pagar", "float", "'0'"},
                      {"pagos_pac", "varchar(1)"},
                      {"modificado", "varchar(1)", "'S'"}},
         .llave = {"ano_plan", "sucursal", "folio_plan", "id_pedido"}},
    };
}

// Builds the third list, whose rows all set condicion: two for Farmacia and two for
// CuentasPorPagar. Only the Farmacia pair has an umbral, 1.97; the payables pair leaves it out, so
// those tables hang on their condition and not on a version written here. pedidos_por_pagar is
// tied to ArmaEsquema, where an AmpliaColumnas row brings num_factura to varchar(60), the width it
// is created with here. Change one and the other must follow, or a new table and an upgraded one
// would take invoice numbers of different lengths.
std::vector<Instruccion> ArmaDatos()
{
    // The keys decide what may repeat. articulos_genericos is keyed by article and substance, so
    // one article can hold several substances, each once, with its own cantidad and unidades.
    // pedidos_por_pagar keeps one row per order, branch and supplier. pedidos_pagos adds cod_pago,
    // fecha_hora_pago and id_pago to order and branch: two payments on one order, of the same kind
    // and in the same second, still fit if their id_pago is 1 and 2. No row declares a foreign
    // key, so columns shared between tables, such as codigo_sustancia varchar(10), must be kept at
    // equal types by hand.
    return {
        {.umbral = 1.97, .condicion = Condicion::Farmacia, .clase = Crea,
         .tabla = "sustancias_activas",
         .columnas = {{"codigo_sustancia", "varchar(10)"}, {"nombre_sustancia", "varchar(60)"}},
         .llave = {"codigo_sustancia"}},
        {.umbral = 1.97, .condicion = Condicion::Farmacia, .clase = Crea,
         .tabla = "articulos_genericos",
         .columnas = {{"cod_articulo", "varchar(20)"},
                      {"codigo_sustancia", "varchar(10)"},
                      {"cantidad", "float", "'0'"},
                      {"unidades", "varchar(10)"}},
         .llave = {"cod_articulo", "codigo_sustancia"}},
        {.condicion = Condicion::CuentasPorPagar, .clase = Crea, .tabla = "pedidos_por_pagar",
         .columnas = {{"id_pedido", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"cod_provedor", "varchar(6)"},
                      {"num_factura", "varchar(60)"},
                      {"total_factura", "float", "'0'"},
                      {"total_pagado", "float", "'0'"},
                      {"fecha_factura", "datetime", kFechaExpr},
                      {"fecha_vence", "datetime", kFechaExpr},
                      {"dias_vence", "int", "'0'"},
                      {"estatus", "varchar(1)", "'A'"},
                      {"importe_pago", "float", "'0'"}},
         .llave = {"id_pedido", "sucursal", "cod_provedor"}},
        {.condicion = Condicion::CuentasPorPagar, .clase = Crea, .tabla = "pedidos_pagos",
         .columnas = {{"id_pedido", "int", "'0'"},
                      {"sucursal", "varchar(3)"},
                      {"cod_pago", "varchar(3)"},
                      {"fecha_hora_pago", "datetime", kFechaExpr},
                      {"id_pago", "int", "'0'"},
                      {"importe_pago", "float", "'0'"},
                      {"usuario", "varchar(6)"},
                      {"num_documento", "varchar(20)"}},
         .llave = {"id_pedido", "sucursal", "cod_pago", "fecha_hora_pago", "id_pago"}},
    };
}

} // namespace

// Gives the main list whole and in its written order. Nothing is filtered here: rows for versions
// a database has already passed, and rows whose condicion doesn't hold, such as the Monedero or
// MesaRegalos ones, are all in it. The caller has to read umbral, condicion and the flags of each
// row itself, and has to walk from front to back. Sorting the rows by table or by class would
// break steps that rest on earlier ones, such as the index on autoinc or the second change of
// clientes.email.
const std::vector<Instruccion>& InstruccionesEsquema()
{
    // The list is built on the first call and kept for the rest of the run. The language makes
    // this first initialization happen once even if several threads arrive together; the others
    // wait until it is done. If building throws, for example for lack of memory, the static counts
    // as not initialized and the next call tries again. The work is worth doing once, since a
    // vector filled from a braced list copies each row, with its nested columns and keys, out of
    // that list.
    static const std::vector<Instruccion> tabla = ArmaEsquema();
    // The reference stays valid until statics are destroyed at program exit, and the vector never
    // changes, so a caller may keep it or point at single rows. Receiving it with plain auto
    // instead of a reference would copy the entire list.
    return tabla;
}

// Gives the rows that only one profile needs. As they have no condicion of their own, calling this
// function is the decision to use them, and a caller must settle the profile before it runs what
// it gets. The rows still carry umbral 1.85, so the version has to be looked at as in the main
// list. They don't alter any table that ArmaEsquema creates or changes, so neither list needs the
// other's rows to have run first.
const std::vector<Instruccion>& InstruccionesPerfil002()
{
    // This static has the same name as those in the other two accessors but is a separate object,
    // because each is scoped to its function. It is filled only if somebody asks for this profile;
    // an installation that never calls the function never builds these rows.
    static const std::vector<Instruccion> tabla = ArmaPerfil002();
    // Returned as const because all callers share this one object: a row altered by one of them
    // would be altered for each later call too. Code that needs a variant of a row should copy
    // that row and change the copy.
    return tabla;
}

// Gives the pharmacy and payables tables, each row with its condicion still to be tested by the
// caller. An empty result can't occur: the list has its four rows whatever the installation uses,
// so its size says nothing about whether there is work to do. The two halves are independent of
// each other, and a database may need one, both or neither. The payables rows have no umbral, so a
// caller must be ready for the field's default value and not expect a version in each row.
const std::vector<Instruccion>& InstruccionesDatos()
{
    // Building inside the function, and not in a global at namespace scope, also means that code
    // running during the start-up of another source file can call it: the list is made at that
    // moment, whatever order the globals are initialized in. The date texts it uses are pointers
    // to string literals, fixed before any such code runs.
    static const std::vector<Instruccion> tabla = ArmaDatos();
    // Later calls reach this line with only a check that the static is ready, so asking again
    // costs next to nothing and gives the same object. A caller may therefore call this function
    // wherever it needs the rows instead of storing a list of its own.
    return tabla;
}

} // namespace esquema
