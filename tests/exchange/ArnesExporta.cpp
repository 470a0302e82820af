/*
 * Seeds the database the export tests read, moves through their windows by keyboard, and gives
 * each test a fixed setting to run in. The seeding function is handed to the fixture's base class
 * as a template argument; its inserts go through helpers that answer with an error text, so an
 * empty string means success. The fixture's SetUp fills the globals first, lets the base class
 * provide dm, and only then connects the catalogue module, pins the clock and sends the export's
 * lines to its own recorder. TearDown unhooks these before the base class takes dm down. The
 * keyboard helpers share the application's one focus, so each starts from wherever the last key
 * left it.
 */
#include "tests/exchange/ArnesExporta.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnCatUtilerias.h"

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "exchange/CvnTiposExporta.h"
#include "support/corvanta/BaseCorvanta.h"

namespace test {

namespace {

// All dates fall in March 2024, the month the fixture's clock is pinned to, so only the day and
// time vary: Dia(15, 23, 59, 59) is the last second of the 15th.
QDateTime Dia(int dia, int hora, int minuto = 0, int segundo = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
}

// Writes one header row and one detail row under the same id and branch 001. ASSERT_EQ needs a
// void function and leaves only this one on failure, so the caller goes on to its next line with
// the failure recorded.
void Movimiento(int id, const QDateTime& fecha, const QString& tipo, int documento, int cliente,
                double total)
{
    // Type "V" gets code VTA and any other type gets ENT, the two codes seeded in
    // movimientos_tipos. A new type used here would therefore be stored as ENT until this choice
    // is extended.
    ASSERT_EQ(InsertaFila("movimientos_maestro", {{"id_movimiento", id},
                                                  {"sucursal", "001"},
                                                  {"tipo_opera", tipo},
                                                  {"num_documento", documento},
                                                  {"fecha_hora_movim", fecha},
                                                  {"cod_movimiento", tipo == "V" ? "VTA" : "ENT"},
                                                  {"num_cliente", cliente},
                                                  {"sucursal_cliente", "001"},
                                                  {"total_movimiento", total}}),
              "");
    // The quantity is fixed at -1.5 and the price is worked back from the total: 100.5 gives 67
    // and 30 gives 20. The total itself stays positive although the quantity is negative. The
    // article and its attributes are those of A1's stock rows.
    ASSERT_EQ(InsertaFila("movimientos_detalle", {{"id_movimiento", id},
                                                  {"sucursal", "001"},
                                                  {"id_articulo", 1},
                                                  {"codigo_articulo", "A1"},
                                                  {"cod_atributo1", "ROJ"},
                                                  {"cod_atributo2", "CH"},
                                                  {"cantidad", -1.5},
                                                  {"precio", total / 1.5},
                                                  {"total_neto", total}}),
              "");
}

} // namespace

// Fills the whole database in one pass. Many rows point at each other by literal keys (A1, P1,
// customer 5, ROJ and CH, order 30), so changing a key means changing it in every row that uses
// it.
void SiembraBaseA()
{
    // Any row already in generales goes first, so the insert below leaves exactly one and the
    // branch settings cannot be read from another.
    ASSERT_EQ(Exec("delete from generales"), "");
    // The separator is the same tab that SetUp puts in gSeparadorCampos, and the same character
    // that sits inside A1's long description.
    ASSERT_EQ(InsertaFila("generales", {{"numero_sucursal", "001"},
                                        {"sucursal_matriz", "001"},
                                        {"importa_separador", "\t"}}),
              "");
    for (const auto& [id, nombre] : QList<QPair<QString, QString>>{{"001", "CENTRO"}, {"002", "NORTE"}})
        ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", id}, {"nombre", nombre}, {"op_entrada_traspaso", "ENT"}}), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "VTA"}, {"descripcion", "VENTA"}}), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "ENT"}, {"descripcion", "ENTRADA"}}), "");
    // articles: quotes and the separator inside texts, a kit, one outside A..B
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "A1"},
                                                {"descripcion_corta", "a\"b"},
                                                {"descripcion_larga", "uno\tdos"},
                                                {"cod_provedor", "P1"},
                                                {"cod_subcate1", "1"},
                                                {"cod_subcate2", "2"},
                                                {"modificado", "S"},
                                                {"cobro_minimo", 0.1},
                                                {"dias_entrega", 3}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "A2"},
                                                {"descripcion_corta", "PAQUETE"},
                                                {"tiene_componentes", "S"},
                                                {"modificado", "N"}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_maestro", {{"cod_articulo", "C1"},
                                                {"descripcion_corta", "FUERA"},
                                                {"modificado", "S"}}),
              "");
    // Both branches get identical stock of A1, so rows in an export differ only by branch. An
    // export limited to one branch shows one of them, an unlimited one both.
    for (const char* suc : {"001", "002"})
        ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "A1"},
                                                        {"cod_atributo1", "ROJ"},
                                                        {"cod_atributo2", "CH"},
                                                        {"sucursal", suc},
                                                        {"cod_barras", "7501"},
                                                        {"existencia", 12.5},
                                                        {"precio_venta", 19.99},
                                                        {"fecha_ultima_venta", Dia(10, 9, 30)}}),
                  "");
    // A2 has no attributes and no stock figure here, only a price; the columns left out take
    // whatever the table defaults to.
    ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "A2"}, {"sucursal", "001"}, {"precio_venta", 50}}), "");
    ASSERT_EQ(InsertaFila("articulos_existencias", {{"cod_articulo", "C1"}, {"sucursal", "001"}}), "");
    // One A2 is made of two A1 in ROJ and CH, the same attribute pair as A1's stock rows, so the
    // component can be matched to real stock.
    ASSERT_EQ(InsertaFila("articulos_componentes", {{"cod_articulo_base", "A2"},
                                                    {"cod_componente", "A1"},
                                                    {"cod_compo_atributo1", "ROJ"},
                                                    {"cod_compo_atributo2", "CH"},
                                                    {"cantidad", 2}}),
              "");
    // The quantity price of 17.5 differs from the 19.99 of the stock row, so the two cannot be
    // confused in an exported file.
    ASSERT_EQ(InsertaFila("articulos_precios_variables", {{"cod_articulo", "A1"},
                                                          {"sucursal", "001"},
                                                          {"cantidad_minima", 10},
                                                          {"precio_venta", 17.5}}),
              "");
    ASSERT_EQ(InsertaFila("articulos_series", {{"cod_articulo", "A1"}, {"numero_serie", "S-001"}, {"id_venta", 4}}), "");
    ASSERT_EQ(InsertaFila("articulos_genericos", {{"cod_articulo", "A1"}, {"codigo_sustancia", "SUS1"}, {"cantidad", 500}}), "");
    // AX sorts between A and B and C9 after B. Neither code has a row in articulos_maestro, so
    // they are found only in this log. SetUp puts AX back before each test, but not C9.
    ASSERT_EQ(InsertaFila("concentrador_modificados_articulos", {{"sucursal", "002"}, {"cod_articulo", "AX"}, {"accion_cm", "B"}}), "");
    ASSERT_EQ(InsertaFila("concentrador_modificados_articulos", {{"sucursal", "002"}, {"cod_articulo", "C9"}, {"accion_cm", "B"}}), "");
    // Number 5 with branch 001 is the pair that movements 1 to 3 carry, so they find this row by
    // both columns.
    ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 5}, {"sucursal", "001"}, {"nombre", "EMPLEADO CINCO"}, {"codigo_alterno", "E123"}}), "");
    // a day of movements: 10:00, 23:59:59 in; the next day's first instant out
    Movimiento(1, Dia(15, 10), "V", 15, 5, 100.5);
    // Document 7 comes later in the day, and has a higher id, than document 15. Sorting by id or
    // time gives 15, 7; by number 7, 15; and by number as text 15, 7 again.
    Movimiento(2, Dia(15, 23, 59, 59), "V", 7, 5, 20.25);
    // Midnight of the 16th is one second after movement 2, so a day range that includes its upper
    // end would wrongly take this row in.
    Movimiento(3, Dia(16, 0), "V", 9, 5, 8);
    Movimiento(4, Dia(15, 12), "M", 21, 99, 30);
    // Id, branch and time repeat those of movement 1, so this row belongs to the same day and the
    // same sale.
    ASSERT_EQ(InsertaFila("movimientos_monedero", {{"id_movimiento", 1},
                                                   {"sucursal", "001"},
                                                   {"fecha", Dia(15, 10)},
                                                   {"id_monedero", "M1"},
                                                   {"importe", 5},
                                                   {"saldo", 15}}),
              "");
    // one row of every other exchanged catalogue and of the period kinds
    // (on the 14th, a day the other export tests do not read)
    const QDateTime dia14 = Dia(14, 11, 30);
    // Rows are inserted in this order, with maestro rows ahead of their detalle rows. Pairs such
    // as the conteos, cambios_costos and cortes tables also share dia14 as part of what ties them
    // together, so its time must stay the same across them.
    const QList<QPair<QString, Valores>> filas{
        {"categorias_definicion", {{"cod_definicion", "T"}, {"descripcion", "TEMPORADA"}}},
        {"categorias_maestro", {{"cod_definicion", "T"}, {"cod_categoria", "INV"}, {"descripcion", "INVIERNO"}, {"comision", 2.5}}},
        // the attributes of A1's stock rows
        {"categorias_maestro", {{"cod_definicion", "1"}, {"cod_categoria", "ROJ"}, {"descripcion", "ROJO"}}},
        {"categorias_maestro", {{"cod_definicion", "2"}, {"cod_categoria", "CH"}, {"descripcion", "CHICO"}}},
        {"clientes_grupos", {{"num_grupo", 3}, {"nombre", "MAYOREO"}, {"descuento", 5}}},
        {"fun_grupos", {{"clave_grupo", "G9"}, {"descripcion", "GERENTES"}}},
        {"fun_usuarios", {{"clave_usuario", "U9"}, {"clave_secreta", "HASH9"}, {"nombre", "ANA"}, {"grupo", "G9"}}},
        {"fun_funciones", {{"id_funcion", 9001}, {"descripcion", "PRUEBA"}, {"con_clave", "S"}}},
        {"fun_derechos", {{"grupo_usuario", "G"}, {"clave", "G9"}, {"funcion", 9001}, {"permite", "S"}}},
        {"promociones", {{"cod_promocion", "PR1"}, {"descripcion", "DOS POR UNO"}, {"fecha_hora_inicio", dia14}, {"porcentaje", 10}}},
        {"promociones_otorgadas", {{"sucursal", "001"}, {"cod_promocion", "PR1"}, {"cod_articulo", "A1"}, {"promociones_disponibles", 4}}},
        {"promociones_fin_venta", {{"sucursal", "001"}, {"importe_venta_minimo", 100}, {"porcentaje_descuento", 3}}},
        {"promociones_excepciones", {{"cod_promocion", "PR1"}, {"sucursal", "002"}}},
        {"pagos", {{"cod_pago", "EF"}, {"descripcion", "EFECTIVO"}, {"puede_dar_cambio", "S"}}},
        {"pagos_restringidos", {{"cod_pago", "EF"}, {"cod_movimiento", "VTA"}, {"importe_dia", 5000}}},
        {"pagos_restringidos_clientes", {{"num_cliente", 5}, {"suc_cliente", "001"}, {"cod_pago", "EF"}}},
        {"provedores_maestro", {{"cod_provedor", "P1"}, {"nombre", "DROGUERIA \"SUR\""}, {"dias_credito", 30}}},
        {"importacion_descuentos", {{"cod_provedor", "P1"}, {"id_categoria", 1}, {"cod_categoria", "1"}, {"porcentaje_descuento", 4.5}}},
        {"importacion_rangos_promociones", {{"cod_provedor", "P1"}, {"precio_inferior", 10.5}, {"precio_superior", 20}}},
        {"importacion_excepciones_rangos_promociones", {{"cod_provedor", "P1"}, {"id_categoria", 2}, {"cod_categoria", "2"}}},
        {"provedores_costos", {{"cod_articulo_base", "A1"}, {"cod_provedor", "P1"}, {"ultimo_costo", 8.25}, {"cod_articulo_provedor", "SUR-1"}}},
        {"impresoras", {{"id_impresora", 7}, {"nombre", "TICKETS"}, {"columnas", 40}}},
        {"motivos_devolucion", {{"cod_motivo", "R"}, {"descripcion", "ROTO"}}},
        {"cuentas_contables", {{"cuenta_poliza", "1101"}, {"sucursal", "001"}, {"descripcion", "CAJA"}, {"ptje_transfiere1", 50}}},
        {"categorias_corridas_maestro", {{"cod_corrida", "TALLAS"}, {"descripcion", "TALLAS"}}},
        {"categorias_corridas_detalle", {{"cod_corrida", "TALLAS"}, {"cod_atributo1", "ROJ"}, {"cod_atributo2", "CH"}}},
        {"concentrador_procesos", {{"tabla", "CLIENTES"}, {"proceso", "R"}, {"sucursal_origen", "002"}, {"sucursal_destino", "001"}}},
        {"clientes_monedero", {{"id_tarjeta", "M1"}, {"num_cliente", 5}, {"sucursal", "001"}, {"nombre", "EMPLEADO CINCO"}}},
        {"sustancias_activas", {{"codigo_sustancia", "SUS1"}, {"nombre_sustancia", "PARACETAMOL"}}},
        {"doctores", {{"cedula", "C123"}, {"nombre", "DRA. PÉREZ"}, {"ciudad", "PUEBLA"}}},
        {"importacion_excepciones", {{"cod_provedor", ""}, {"id_categoria", 1}, {"cod_categoria", "9"}, {"sucursal", "001"}}},
        {"conteos_maestro", {{"sucursal", "001"}, {"fecha", dia14}, {"conteo", 1}, {"estatus", "C"}}},
        {"conteos_detalle", {{"sucursal", "001"}, {"fecha", dia14}, {"conteo", 1}, {"cod_articulo", "A1"}, {"cod_atributo1", "ROJ"}, {"cod_atributo2", "CH"}, {"cantidad", 11}}},
        {"pedidos_maestro", {{"id_pedido", 30}, {"sucursal", "002"}, {"fecha_hora_pedido", dia14}, {"cod_movimiento", "ENT"}, {"estatus", "A"}, {"sucursal_origen", "002"}, {"sucursal_destino", "001"}}},
        {"pedidos_detalle", {{"id_pedido", 30}, {"sucursal", "002"}, {"id_articulo", 1}, {"codigo_articulo", "A1"}, {"cod_atributo1", "ROJ"}, {"cod_atributo2", "CH"}, {"cantidad_pedida", 6}}},
        {"cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", dia14}, {"cod_provedor", "P1"}, {"estatus_costos", "P"}}},
        {"cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", dia14}, {"cod_provedor", "P1"}, {"cod_articulo", "A1"}, {"suc_cliente", "001"}, {"cantidad_minima", 0}, {"nuevo_precio_venta", 21.5}}},
        {"cortes_resumen", {{"sucursal", "001"}, {"fecha_hora_corte", dia14}, {"cajero_corte", "00"}, {"folio_corte", 1}, {"estatus_corte", "F"}, {"total_venta", 120.5}}},
        {"cortes_detalle", {{"sucursal", "001"}, {"fecha_hora_corte", dia14}, {"cajero_corte", "00"}, {"folio_corte", 1}, {"id_movimiento", 1}, {"fecha_hora_movim", dia14}, {"id_pago", 1}, {"sigla_pago", "EF"}, {"importe_venta", 120.5}}},
        {"cortes_entregas", {{"sucursal", "001"}, {"fecha_hora_corte", dia14}, {"cajero_corte", "00"}, {"folio_corte", 1}, {"sigla_pago", "EF"}, {"imp_entregado_pesos", 120.5}}},
        {"clientes_cobrar_maestro", {{"sucursal", "001"}, {"numero_cliente", 5}, {"sucursal_cliente", "001"}, {"id_movim_opera", 1}, {"estatus", "A"}, {"importe_cargo", 100.5}}},
        {"clientes_cobrar_detalle", {{"sucursal", "001"}, {"numero_cliente", 5}, {"sucursal_cliente", "001"}, {"id_movim_opera", 1}, {"fecha_opera", dia14}, {"importe_opera", 100.5}}},
        {"plan_compras", {{"ano_plan", 2024}, {"sucursal", "001"}, {"folio_plan", 1}, {"id_pedido", 30}, {"cod_provedor", "P1"}, {"imp_factura", 999.99}}},
    };
    // The table name goes into the message because every row passes through this one line. The
    // first failure ends the loop and leaves the later tables without their rows.
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// Takes the first button whose text equals item exactly; a mnemonic ampersand is part of text()
// and must be given too. When none matches, the failure is recorded and the focus stays where it
// was.
void Elige(TGrupoRadio* grupo, const QString& item)
{
    for (QRadioButton* b : grupo->findChildren<QRadioButton*>())
        if (b->text() == item) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            return;
        }
    ADD_FAILURE() << "sin opción " << item.toStdString();
}

// The target is looked up at each press, so a key that moves the focus sends the next one to the
// new control. With no focus a failure is recorded and nothing is pressed.
void TeclaAlFoco(Qt::Key tecla, Qt::KeyboardModifiers modificadores)
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco) {
        ADD_FAILURE() << "sin foco";
        return;
    }
    QTest::keyClick(foco, tecla, modificadores);
    // a button's Alt key presses it as a click does, a moment later
    if (modificadores & Qt::AltModifier)
        QTest::qWait(300);
}

// Presses nothing when destino already has the focus. The limit of 60 keeps a control outside the
// Tab order from looping forever; on false the focus stays where the last press left it.
bool TabHasta(QWidget* destino)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != destino; ++i)
        TeclaAlFoco(Qt::Key_Tab);
    return QApplication::focusWidget() == destino;
}

// The focus must already be on a control inside forma, since the walk starts there; otherwise the
// list is empty without anything having been checked. The presses move the focus, and it is not
// put back.
QStringList TabRegresa(QWidget& forma)
{
    QList<QWidget*> cadena;
    // The walk ends when the focus is lost, leaves forma or reaches a control already seen, and at
    // 80 controls at the latest.
    for (int i = 0; i < 80; ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !forma.isAncestorOf(foco) || cadena.contains(foco))
            break;
        cadena << foco;
        TeclaAlFoco(Qt::Key_Tab);
    }
    QStringList atras;
    // Only neighbours in the chain are compared, so the step from the last control back to the
    // first never counts.
    for (int i = 0; i + 1 < cadena.size(); ++i) {
        // Controls may sit in different parent panels, so both rectangles are moved into forma's
        // coordinates before they are compared.
        const QRect a(cadena[i]->mapTo(&forma, QPoint(0, 0)), cadena[i]->size());
        const QRect b(cadena[i + 1]->mapTo(&forma, QPoint(0, 0)), cadena[i + 1]->size());
        // Two controls share a row when b spans the middle height of a, which tolerates small
        // differences in alignment. With a from y 10 to 29 the middle is 19, so b from 12 to 31 is
        // on the same row.
        const bool mismoRenglon = b.top() < a.center().y() && b.bottom() > a.center().y();
        // On one row, b lying wholly left of a is a step back. Otherwise b must lie wholly above a
        // and start before a's right edge. Going from the foot of a column at x 10 to 89 up to a
        // control at x 200 is therefore accepted as the next column.
        if (mismoRenglon ? b.right() <= a.left() : b.bottom() <= a.top() && b.left() < a.right())
            atras << cadena[i]->objectName() + " " + cadena[i]->property("text").toString() + " -> " +
                         cadena[i + 1]->objectName() + " " + cadena[i + 1]->property("text").toString();
    }
    return atras;
}

// The description is built from the number, as in "FUNCION 9001", so each function gets a distinct
// text.
void Otorga(int funcion, bool otorgada)
{
    ASSERT_EQ(SiembraFuncion(funcion, "FUNCION " + QString::number(funcion), otorgada), "");
}

// Runs before each test. Without dm it returns early, leaving catalogo empty and the clock
// unpinned.
void ExportaTest::SetUp()
{
    // Comes first because it resets the globals; the branch and till set below would otherwise be
    // overwritten.
    InicializaVariablesGlobales();
    gSucursal = "001";
    gCaja = 1;
    ModuloSembrado::SetUp();
    if (!dm)
        return;
    catalogo = ConectaDMCorvanta();
    // what a test before may have changed
    ASSERT_EQ(Exec("insert ignore into concentrador_modificados_articulos (sucursal, cod_articulo, accion_cm) values ('002','AX','B')"), "");
    // Gives A1 and C1 their seeded mark again, in case an export or test cleared it. A2 is left
    // out because it was seeded with N.
    ASSERT_EQ(Exec("update articulos_maestro set modificado='S' where cod_articulo in ('A1','C1')"), "");
    ASSERT_TRUE(carpeta.isValid());
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    // This only names the subfolder; it is not created here.
    gDirectorioExportaBrelto = carpeta.path() + QStringLiteral("/nomina/");
    gSeparadorCampos = QChar(9);
    gExtensionArchivos = QStringLiteral(".txt");
    gEsFarmacia = false;
    gUsaMonedero = false;
    // The pinned moment is on the day of the seeded movements, yet before movement 2 at 23:59:59.
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 15), QTime(22, 10, 5)); };
    // a file a test writes is whole at once, and its time is not of the
    // pinned clock
    segundosArchivoQuieto = gSegundosArchivoQuieto;
    gSegundosArchivoQuieto = 0;
    // The exporter now holds a pointer to a member of this fixture, which TearDown must take away
    // before the fixture is destroyed.
    FijaSalidaExporta(&salida);
}

void ExportaTest::TearDown()
{
    FijaSalidaExporta(nullptr);
    gSegundosArchivoQuieto = segundosArchivoQuieto;
    // Drops the pinned time, which would otherwise stay in force for later tests in the same
    // process.
    Reloj = {};
    DescartaDMCorvanta(catalogo);
    ModuloSembrado::TearDown();
}

// A file that exists but is empty gives the same result as a missing one; Archivos tells the two
// apart.
QByteArray ExportaTest::Archivo(const QString& nombre) const
{
    QFile f(QDir(carpeta.path()).filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists only the top level, so files under nomina do not appear. Hidden files are included, and
// the order by name lets a test compare the whole list.
QStringList ExportaTest::Archivos() const
{
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Looks the kind up by its exact file name and passes the other arguments on unchanged. False can
// come from the export itself or from an unknown name; only the latter also records a failure
// here.
bool ExportaTipo(const char* archivo, const QString& operacion, const QString& desde, const QString& hasta,
                 bool agregar, bool excel)
{
    for (const exporta::TTipoCatalogo& t : exporta::TiposCatalogo())
        if (qstrcmp(t.archivo, archivo) == 0)
            return exporta::ExportaTipoCatalogo(t, operacion, desde, hasta, agregar, excel);
    ADD_FAILURE() << "sin tipo de catálogo " << archivo;
    return false;
}

} // namespace test
