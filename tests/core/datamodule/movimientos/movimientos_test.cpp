/*
 * Tests the movement side of TDMComun against a real test database: numbering of movements and
 * purchase plans, look-ups with their dependent lines, and updates of serial numbers and invoice
 * data. Rows are mostly inserted directly, the module is called, and the result is read from its
 * datasets through Columna or from the tables with test::Valor. Numbers are meant to be taken
 * inside the transaction that inserts the row, which two tests prove with two threads on separate
 * connections. Process-wide switches decide whether moving to a header loads its lines and whether
 * changes are logged, so the fixture turns them off before and after each test.
 */
#include <QDateTime>
#include <set>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnMovimientos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

using test::InsertaFila;
using V = test::Valores;

// Any moment of March 2024, from day, hour and minute.
QDateTime F(int d, int h, int m = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m)); }

void ConfiguraConexion()
{
    gTipoBaseDatos = 1;
    test::FijaConexionPrueba();
}

// Inserts in list order and stops at the first row refused, naming its table; the calling test
// goes on after that.
void Inserta(const QList<QPair<QString, V>>& filas)
{
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// Values of a column over the rows of a dataset, in order.
QStringList Columna(data::DataSet& ds, const char* campo)
{
    // Moves the dataset's own cursor and leaves it at the end, so a caller that needs a current
    // row must position it again.
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r << ds.FieldByName(campo).AsString();
    return r;
}

// Gives each test empty movement tables, branch 001 and its own connected module. A test that
// wants scroll loading, calculated fields or change logging turns the switch on itself.
class MovimientosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // Must precede ConectaDMComun below, which connects with these settings.
        ConfiguraConexion();
        gSucursal = "001";
        gActivaDesplazaMovMaestro = false;
        gCalculaCamposMovMaestro = false;
        gRegistraMovimientosConcentrador = false;
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "cortes_detalle",
                              "plan_compras", "cotiza_maestro", "cotiza_detalle",
                              "articulos_series", "generales",
                              "concentrador_modificados_movimientos"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        // These two tables lose only the rows with the tests' own prefixes; whatever else they
        // hold stays. New test articles and categories must therefore begin with MOVART and ZZ.
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo like 'MOVART%'"), "");
        ASSERT_EQ(test::Exec("delete from categorias_maestro where cod_categoria like 'ZZ%'"), "");
        ASSERT_EQ(InsertaFila("generales", {{"numero_sucursal", "001"}}), "");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }
    void TearDown() override
    {
        test::DescartaDMComun(dm);
        gActivaDesplazaMovMaestro = false;
        gCalculaCamposMovMaestro = false;
        gRegistraMovimientosConcentrador = false;
    }

    // Writes the header straight to the table, not through dm. Further columns are appended after
    // the two that identify it: the id alone does not, as branches number on their own.
    static void Cabecera(int id, const QString& sucursal, V extra = {})
    {
        V v = {{"id_movimiento", id}, {"sucursal", sucursal}};
        v += extra;
        ASSERT_EQ(InsertaFila("movimientos_maestro", v), "");
    }

    std::unique_ptr<TDMComun> dm;
};

// --- numbering --------------------------------------------------------------------

TEST_F(MovimientosTest, NextMovementIdIsTheBranchsHighestPlusOne)
{
    data::Connection& con = *dm->Conexion0();
    // Asks for the next id in a transaction of its own and rolls it back. Asking reserves nothing,
    // so the answer changes only when a header is inserted between calls.
    auto siguiente = [&] {
        int id = -1;
        QString error;
        EXPECT_TRUE(con.BeginTrans());
        EXPECT_TRUE(movimientos::SiguienteIdMovimiento(con, gSucursal, id, error)) << error.toStdString();
        EXPECT_TRUE(con.InTransaction());   // the caller's, still open
        con.RollbackTrans();
        return id;
    };
    // No headers yet: numbering starts at 1.
    EXPECT_EQ(siguiente(), 1);
    Cabecera(1, "001");
    EXPECT_EQ(siguiente(), 2);
    // another branch's numbers do not count
    Cabecera(40, "002");
    Cabecera(7, "001");
    // Branch 001 now has 1 and 7, so the answer is 7 + 1 = 8: the gap from 2 to 6 is not filled,
    // and 40 belongs to 002.
    EXPECT_EQ(siguiente(), 8);
}

TEST_F(MovimientosTest, NextMovementIdOutsideATransactionIsRefused)
{
    // The lock would end before the caller's insert: two tills could take
    // the same id.
    Cabecera(3, "001");
    // Starts at -1 so that the 0 expected below shows the refused call writes the id; with header
    // 3 present, a granted one would have been 4.
    int id = -1;
    QString error;
    EXPECT_FALSE(movimientos::SiguienteIdMovimiento(*dm->Conexion0(), gSucursal, id, error));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(error.contains("transacción")) << error.toStdString();
    // A refusal must not leave a transaction open that the caller does not know of.
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
}

TEST_F(MovimientosTest, InsideThePostingsTransactionTheIdIsTakenWithoutCommitting)
{
    // The same connection that dm uses, so the insert through EjecutaSQL belongs to this
    // transaction.
    data::Connection& con = *dm->Conexion0();
    ASSERT_TRUE(con.BeginTrans());
    int id = 0;
    QString error;
    ASSERT_TRUE(movimientos::SiguienteIdMovimiento(con, gSucursal, id, error)) << error.toStdString();
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(dm->EjecutaSQL(false, false,
                               "insert into movimientos_maestro (id_movimiento,sucursal) values (1,'001')",
                               error));
    // Neither taking the id nor the insert may have committed. The rollback then removes the
    // header, and the count read afterwards is 0.
    EXPECT_TRUE(con.InTransaction());
    ASSERT_TRUE(con.RollbackTrans());
    EXPECT_EQ(test::Valor("select count(*) from movimientos_maestro").toInt(), 0);
}

// Two tills posting at once, each on its own connection: every posting
// takes its id inside its transaction and inserts its header under it.
TEST_F(MovimientosTest, TwoTillsPostingAtOnceNeverShareAnId)
{
    constexpr int kVeces = 60;
    // One per thread. Each thread writes to its own and the test reads them after both joins, so
    // no lock is needed.
    struct Caja {
        std::vector<int> ids;
        QString fallo;
    } cajas[2];
    // Builds its own module, hence its own connection; sharing one would put both tills in the
    // same transaction and prove nothing. Failures are kept as text and asserted later by the main
    // thread.
    auto publica = [](Caja& caja) {
        TDMComun modulo;
        if (!modulo.ConectaBaseDatos()) {
            caja.fallo = "sin conexión";
            return;
        }
        data::Connection& con = *modulo.Conexion0();
        for (int i = 0; i < kVeces && caja.fallo.isEmpty(); ++i) {
            int id = 0;
            QString error;
            if (!con.BeginTrans()) {
                caja.fallo = con.LastError();
                break;
            }
            // Id, insert and commit run in this order and stop at the first failure. The commit
            // comes last because the number must stay locked until the header that uses it is
            // stored.
            if (!movimientos::SiguienteIdMovimiento(con, gSucursal, id, error) ||
                !modulo.EjecutaSQL(false, false,
                                   "insert into movimientos_maestro (id_movimiento,sucursal) values (" +
                                       data::Quote(id) + ",'001')",
                                   error) ||
                !con.CommitTrans()) {
                // A failed commit leaves error empty, as it is not passed to it, so the
                // connection's text is used instead. It is read before the rollback, which is
                // another operation on the same connection.
                caja.fallo = error.isEmpty() ? con.LastError() : error;
                con.RollbackTrans();
                break;
            }
            // Reached only after the commit, so the list holds stored ids alone.
            caja.ids.push_back(id);
        }
    };
    std::thread a(publica, std::ref(cajas[0]));
    std::thread b(publica, std::ref(cajas[1]));
    a.join();
    b.join();
    ASSERT_EQ(cajas[0].fallo, "");
    ASSERT_EQ(cajas[1].fallo, "");
    // A set drops repeats: 120 elements out of two lists of 60 mean that no id was given twice.
    // With the lowest at 1 and the highest at 120, there are no gaps either.
    std::set<int> todos(cajas[0].ids.begin(), cajas[0].ids.end());
    todos.insert(cajas[1].ids.begin(), cajas[1].ids.end());
    EXPECT_EQ(todos.size(), size_t(2 * kVeces));
    EXPECT_EQ(*todos.begin(), 1);
    EXPECT_EQ(*todos.rbegin(), 2 * kVeces);
}

// Year and branch together form the series. For 2024 and 001 the folios 1 and 5 give 6, while 9 in
// 2023 and 30 in branch 002 count only for their own series; a series without rows starts at 1.
TEST_F(MovimientosTest, NextPurchasePlanFolioPerYearAndBranch)
{
    Inserta({{"plan_compras", {{"ano_plan", 2024}, {"sucursal", "001"}, {"folio_plan", 1}}},
             {"plan_compras", {{"ano_plan", 2024}, {"sucursal", "001"}, {"folio_plan", 5}}},
             {"plan_compras", {{"ano_plan", 2023}, {"sucursal", "001"}, {"folio_plan", 9}}},
             {"plan_compras", {{"ano_plan", 2024}, {"sucursal", "002"}, {"folio_plan", 30}}}});
    struct Caso { const char* ano; const char* sucursal; int folio; };
    for (const Caso& c : {Caso{"2024", "001", 6}, Caso{"2023", "001", 10}, Caso{"2025", "001", 1},
                          Caso{"2024", "002", 31}, Caso{"2024", "003", 1}}) {
        int folio = -1;
        QString error;
        // Unlike the movement id, a folio is also given with no transaction open.
        ASSERT_TRUE(dm->SiguienteFolioPlan(c.ano, c.sucursal, folio, error)) << error.toStdString();
        EXPECT_EQ(folio, c.folio) << c.ano << "/" << c.sucursal;
    }
}

// Two tills writing plan rows at once, each on its own connection: the
// folio taken inside the transaction that inserts the row is never shared.
TEST_F(MovimientosTest, TwoTillsWritingPlansAtOnceNeverShareAFolio)
{
    constexpr int kVeces = 40;
    struct Caja {
        std::vector<int> folios;
        QString fallo;
    } cajas[2];
    // pedidoInicial keeps the two tills' orders apart: one writes 1000 to 1039, the other 2000 to
    // 2039.
    auto escribe = [](Caja& caja, int pedidoInicial) {
        TDMComun modulo;
        if (!modulo.ConectaBaseDatos()) {
            caja.fallo = "sin conexión";
            return;
        }
        data::Connection& con = *modulo.Conexion0();
        for (int i = 0; i < kVeces && caja.fallo.isEmpty(); ++i) {
            int folio = 0;
            QString error;
            if (!con.BeginTrans()) {
                caja.fallo = con.LastError();
                break;
            }
            // The folio is taken and used in the same transaction, as with movement ids;
            // committing in between would let the other till read the same highest folio.
            if (!modulo.SiguienteFolioPlan("2024", "001", folio, error) ||
                !modulo.EjecutaSQL(false, false,
                                   "insert into plan_compras (ano_plan,sucursal,folio_plan,id_pedido) "
                                   "values (2024,'001'," + data::Quote(folio) + "," +
                                       data::Quote(pedidoInicial + i) + ")",
                                   error) ||
                !con.CommitTrans()) {
                caja.fallo = error.isEmpty() ? con.LastError() : error;
                con.RollbackTrans();
                break;
            }
            caja.folios.push_back(folio);
        }
    };
    // a plan already there: the numbers go on from it
    Inserta({{"plan_compras", {{"ano_plan", 2024}, {"sucursal", "001"}, {"folio_plan", 4}}}});
    std::thread a(escribe, std::ref(cajas[0]), 1000);
    std::thread b(escribe, std::ref(cajas[1]), 2000);
    a.join();
    b.join();
    ASSERT_EQ(cajas[0].fallo, "");
    ASSERT_EQ(cajas[1].fallo, "");
    // Both tills together write 80 plans after folio 4, so the set must run from 5 to 84 without
    // repeats.
    std::set<int> todos(cajas[0].folios.begin(), cajas[0].folios.end());
    todos.insert(cajas[1].folios.begin(), cajas[1].folios.end());
    EXPECT_EQ(todos.size(), size_t(2 * kVeces));
    EXPECT_EQ(*todos.begin(), 5);
    EXPECT_EQ(*todos.rbegin(), 4 + 2 * kVeces);
}

// --- look-ups ------------------------------------------------------------------------

TEST_F(MovimientosTest, MovementLookUpAddsOnlyTheGivenConditions)
{
    // Header 1 exists in both branches, so each look-up has to be limited by branch. Within 001
    // the dates grow with the ids, and the expected lists run from the newest to the oldest.
    Cabecera(1, "001", {{"tipo_opera", "V"}, {"num_documento", 5}, {"fecha_hora_movim", F(1, 10)}, {"cod_movimiento", "010"}});
    Cabecera(2, "001", {{"tipo_opera", "V"}, {"num_documento", 3}, {"fecha_hora_movim", F(1, 11)}, {"cod_movimiento", "010"}});
    Cabecera(3, "001", {{"tipo_opera", "M"}, {"num_documento", 1}, {"fecha_hora_movim", F(2, 9)}, {"cod_movimiento", "ENTR"}});
    Cabecera(4, "001", {{"tipo_opera", "F"}, {"num_factura", 57}, {"serie_factura", "A"}, {"fecha_hora_movim", F(3, 12)}, {"cod_movimiento", "070"}});
    Cabecera(1, "002", {{"tipo_opera", "V"}, {"num_documento", 9}});
    // An empty text, a null date-time or a zero means that the condition is not given; the first
    // case leaves out all but the branch and gets its four headers.
    struct Caso {
        const char* que;
        QString sucursal, tipo, codigo;
        QDateTime fecha;
        int id, documento, factura;
        QString serie;
        QStringList ids;
    };
    const Caso casos[] = {
        {"branch only", "001", "", "", {}, 0, 0, 0, "", {"4", "3", "2", "1"}},
        {"id", "001", "", "", {}, 2, 0, 0, "", {"2"}},
        {"kind and document", "001", "V", "", {}, 0, 5, 0, "", {"1"}},
        {"invoice series and number", "001", "", "", {}, 0, 0, 57, "A", {"4"}},
        {"date-time", "001", "", "", F(2, 9), 0, 0, 0, "", {"3"}},
        {"movement code", "001", "", "010", {}, 0, 0, 0, "", {"2", "1"}},
        {"other branch", "002", "", "", {}, 0, 0, 0, "", {"1"}},
        {"nothing", "001", "", "", {}, 99, 0, 0, "", {}},
    };
    for (const Caso& c : casos) {
        const bool hay = dm->LocalizaMovimiento(c.sucursal, c.tipo, c.codigo, c.fecha, c.id,
                                                c.documento, c.factura, c.serie);
        EXPECT_EQ(hay, !c.ids.isEmpty()) << c.que;
        // Reading the whole column moves through every header found, which loads no lines here
        // because the scroll switch is off.
        EXPECT_EQ(Columna(*dm->DataMovMaestro, "id_movimiento"), c.ids) << c.que;
    }
}

// A return line carries the returned movement's id in id_movim_cancela; the
// branch must hold for it too, or another branch's returns of its own
// movement with the same id show up.
TEST_F(MovimientosTest, MovementLinesWithReturnsStayInTheBranch)
{
    Inserta({{"movimientos_detalle", {{"id_movimiento", 10}, {"sucursal", "001"}, {"id_articulo", 1}}},
             {"movimientos_detalle", {{"id_movimiento", 10}, {"sucursal", "001"}, {"id_articulo", 2}}},
             {"movimientos_detalle", {{"id_movimiento", 11}, {"sucursal", "001"}, {"id_articulo", 3}, {"id_movim_cancela", 10}}},
             {"movimientos_detalle", {{"id_movimiento", 10}, {"sucursal", "002"}, {"id_articulo", 4}}},
             {"movimientos_detalle", {{"id_movimiento", 21}, {"sucursal", "002"}, {"id_articulo", 5}, {"id_movim_cancela", 10}}}});
    struct Caso { int id, devoluciones; const char* sucursal; QStringList lineas; };
    const Caso casos[] = {
        {10, 0, "001", {"1", "2"}},
        {10, 10, "001", {"1", "2", "3"}},
        {10, 10, "002", {"4", "5"}},
        {0, 1, "001", {}},
        {10, 10, "", {}},
    };
    for (const Caso& c : casos) {
        // Closed first, so that the rows read below can only come from this call.
        dm->DataMovDetalle->Close();
        EXPECT_EQ(dm->LocalizaDetalleMovimiento(c.id, c.devoluciones, c.sucursal), !c.lineas.isEmpty())
            << c.id << "/" << c.sucursal;
        if (!c.lineas.isEmpty()) {
            EXPECT_EQ(Columna(*dm->DataMovDetalle, "id_articulo"), c.lineas) << c.id << "/" << c.sucursal;
        }
    }
}

// Scrolling to a header brings its lines and cut details with their
// display fields; a layaway's cut details come all together.
TEST_F(MovimientosTest, HeaderScrollFillsLinesAndCutDetails)
{
    // The first line has an article code and takes the article's short description. The second has
    // only a department, so its name comes from the category. The two payments of movement 4
    // differ in the same way: one has an amount in dollars, the other only pesos.
    Inserta({{"articulos_maestro", {{"cod_articulo", "MOVART1"}, {"descripcion_corta", "JABON MOV"}}},
             {"categorias_maestro", {{"cod_definicion", "1"}, {"cod_categoria", "ZZ1"}, {"descripcion", "DEPTO MOV"}}},
             {"movimientos_detalle", {{"id_movimiento", 4}, {"sucursal", "001"}, {"id_articulo", 1}, {"codigo_articulo", "MOVART1"}}},
             {"movimientos_detalle", {{"id_movimiento", 4}, {"sucursal", "001"}, {"id_articulo", 2}, {"cod_depto", "ZZ1"}}},
             {"cortes_detalle", {{"sucursal", "001"}, {"fecha_hora_corte", F(3, 20)}, {"cajero_corte", "CAJ1"}, {"folio_corte", 7},
                                 {"id_movimiento", 4}, {"fecha_hora_movim", F(3, 12)}, {"id_pago", 1},
                                 {"importe_pago_dolares", 20}, {"importe_pago_pesos", 400}}},
             {"cortes_detalle", {{"sucursal", "001"}, {"fecha_hora_corte", F(3, 20)}, {"cajero_corte", "CAJ1"}, {"folio_corte", 7},
                                 {"id_movimiento", 4}, {"fecha_hora_movim", F(3, 12)}, {"id_pago", 2}, {"importe_pago_pesos", 150}}},
             // layaway 8: paid by movement 3 and by two earlier movements
             {"cortes_detalle", {{"sucursal", "001"}, {"id_movimiento", 3}, {"fecha_hora_movim", F(2, 9)}, {"num_apartado", 8}, {"importe_pago_pesos", 10}}},
             {"cortes_detalle", {{"sucursal", "001"}, {"id_movimiento", 30}, {"num_apartado", 8}, {"importe_pago_pesos", 11}}},
             {"cortes_detalle", {{"sucursal", "001"}, {"id_movimiento", 31}, {"num_apartado", 8}, {"importe_pago_pesos", 12}}}});
    // The cut date, cashier and folio repeat those of the cut details above, which tie the
    // payments to this header. Being an invoice with document number 0, its lines must show 57,
    // the invoice number.
    Cabecera(4, "001", {{"tipo_opera", "F"}, {"num_documento", 0}, {"num_factura", 57}, {"num_cliente", 0},
                        {"sucursal_cliente", "001"}, {"fecha_hora_movim", F(3, 12)}, {"fecha_hora_corte", F(3, 20)},
                        {"cajero_corte", "CAJ1"}, {"folio_corte", 7}});
    Cabecera(3, "001", {{"tipo_opera", "V"}, {"num_documento", 12}, {"fecha_hora_movim", F(2, 9)}});
    // Both are needed from here on: one makes the header's scroll load the dependent rows, the
    // other concerns the calculated fields checked below.
    gActivaDesplazaMovMaestro = true;
    gCalculaCamposMovMaestro = true;

    ASSERT_TRUE(dm->LocalizaMovimiento("001", "", "", {}, 4, 0, 0, ""));
    // Client number 0 is shown as the general public.
    EXPECT_EQ(dm->DataMovMaestro->FieldByName("NombreCliente").AsString(), "PUBLICO EN GENERAL");
    data::DataSet& lineas = *dm->DataMovDetalle;
    EXPECT_EQ(Columna(lineas, "NombreArticulo"), QStringList({"JABON MOV", "DEPTO MOV"}));
    EXPECT_EQ(Columna(lineas, "NumDocumento"), QStringList({"57", "57"}));
    // The payment with 20 dollars and 400 pesos shows 20; the one without dollars shows its 150
    // pesos.
    EXPECT_EQ(Columna(*dm->DataCorteDetalle, "ImportePago"), QStringList({"20", "150"}));

    // with the switch off the header's scroll leaves the lines alone
    gActivaDesplazaMovMaestro = false;
    ASSERT_TRUE(dm->LocalizaMovimiento("001", "", "", {}, 3, 0, 0, ""));
    // Header 3 was found, yet the dataset still holds the two lines of movement 4.
    EXPECT_EQ(Columna(lineas, "id_movimiento"), QStringList({"4", "4"}));

    gActivaDesplazaMovMaestro = true;
    ASSERT_TRUE(dm->LocalizaMovimiento("001", "", "", {}, 3, 0, 0, ""));
    // Movement 3 has no lines, so with the switch on again the old ones must disappear rather than
    // stay.
    EXPECT_TRUE(lineas.IsEmpty());
    // Header 3 was paid within layaway 8, so the details of movements 30 and 31 come along,
    // although neither has a header here. They are sorted because the order of loading is not
    // being tested.
    QStringList movs = Columna(*dm->DataCorteDetalle, "id_movimiento");
    movs.sort();
    EXPECT_EQ(movs, QStringList({"3", "30", "31"}));
}

// As with movements, a line without an article code is named after its department. Quotation 6
// uses the same article, so its line would show as a third name if the number were not applied.
TEST_F(MovimientosTest, QuotationScrollBringsItsLines)
{
    Inserta({{"articulos_maestro", {{"cod_articulo", "MOVART2"}, {"descripcion_corta", "CLAVO MOV"}}},
             {"categorias_maestro", {{"cod_definicion", "1"}, {"cod_categoria", "ZZ2"}, {"descripcion", "FERRETERIA MOV"}}},
             {"cotiza_maestro", {{"num_cotiza", 5}, {"num_cliente", 0}, {"suc_cliente", "001"}}},
             {"cotiza_detalle", {{"num_cotiza", 5}, {"id_cotiza", 1}, {"cod_articulo", "MOVART2"}}},
             {"cotiza_detalle", {{"num_cotiza", 5}, {"id_cotiza", 2}, {"cod_depto", "ZZ2"}}},
             {"cotiza_detalle", {{"num_cotiza", 6}, {"id_cotiza", 1}, {"cod_articulo", "MOVART2"}}}});
    // Called before the look-up so that the name fields read below are ready; unlike the header
    // test above, this one leaves gCalculaCamposMovMaestro off.
    dm->PreparaCamposCalculadosMovimientos();
    ASSERT_TRUE(dm->LocalizaCotizacion("5", "ASC"));
    EXPECT_EQ(dm->DataCotizaMaestro->FieldByName("NombreCliente").AsString(), "PUBLICO EN GENERAL");
    EXPECT_EQ(Columna(*dm->DataCotizaDetalle, "NombreArticulo"),
              QStringList({"CLAVO MOV", "FERRETERIA MOV"}));
    // A quotation without lines gives false.
    EXPECT_FALSE(dm->LocalizaDetalleCotizacion(99));
}

// --- updates ----------------------------------------------------------------------------

TEST_F(MovimientosTest, ChosenSerialNumbersFollowTheMovementType)
{
    // S3 is never chosen in the grid, so it must come through both updates unchanged.
    Inserta({{"articulos_series", {{"cod_articulo", "MOVART1"}, {"numero_serie", "S1"}, {"disponible", "S"}}},
             {"articulos_series", {{"cod_articulo", "MOVART1"}, {"numero_serie", "S2"}, {"disponible", "S"}}},
             {"articulos_series", {{"cod_articulo", "MOVART1"}, {"numero_serie", "S3"}, {"disponible", "S"}}}});
    // The grid is an in-memory dataset: its fields have to be defined before CreateDataSet, and
    // rows can be appended only after it.
    data::DataSet& grid = *dm->DataGridSeriesAsignadas;
    grid.ClearFieldDefs();
    grid.AddField("Articulo", data::FieldType::String, 20);
    grid.AddField("NumeroSerie", data::FieldType::String, 20);
    ASSERT_TRUE(grid.CreateDataSet());
    // The stray spaces in the numbers and in the article code must not keep the rows from matching
    // S1, S2 and MOVART1.
    for (const char* serie : {"S1 ", " S2"}) {
        ASSERT_TRUE(grid.Append());
        grid.FieldByName("Articulo").SetAsString("MOVART1 ");
        grid.FieldByName("NumeroSerie").SetAsString(serie);
        ASSERT_TRUE(grid.Post());
    }
    // a filter left on the grid does not hide a chosen number
    ASSERT_TRUE(grid.SetFilter("NumeroSerie = 'S1 '"));
    ASSERT_TRUE(grid.SetFiltered(true));

    // Each serial reads as number, availability, sale id, slash, order id: "S1N77/0" is S1, not
    // available, sale 77, no order.
    auto estado = [] {
        return test::Valor("select group_concat(concat(numero_serie,disponible,id_venta,'/',id_pedido) "
                           "order by numero_serie) from articulos_series").toString();
    };
    QString error;
    QString sql;
    // The update takes the availability from the movement type open in DataTipoMov, so that must
    // be loaded first: after type 010 the serials become N, after 020 they return to S.
    ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataTipoMov,
                                 "select * from movimientos_tipos where codigo_movimiento='010'", error));
    EXPECT_TRUE(dm->ActualizaSeriesAsignadas(77, 0, error)) << error.toStdString();
    EXPECT_EQ(estado(), "S1N77/0,S2N77/0,S3S0/0");
    ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataTipoMov,
                                 "select * from movimientos_tipos where codigo_movimiento='020'", error));
    EXPECT_TRUE(dm->ActualizaSeriesAsignadas(0, 12, error)) << error.toStdString();
    // An id of 0 leaves its column alone: the order id becomes 12 while sale 77 from the first
    // call remains.
    EXPECT_EQ(estado(), "S1S77/12,S2S77/12,S3S0/0");
    EXPECT_FALSE(grid.ControlsDisabled());

    // both ids make a statement the server refuses: the error comes back
    EXPECT_FALSE(dm->ActualizaSeriesAsignadas(1, 2, error));
    EXPECT_FALSE(error.isEmpty());
    // The controls must be enabled again on the failing path too, or a screen bound to the grid
    // would stay frozen.
    EXPECT_FALSE(grid.ControlsDisabled());
}

TEST_F(MovimientosTest, InvoiceDataOfAMovementAndItsChangeLogRow)
{
    // The header starts with client 5 of branch 001, so the first update can show whether the
    // client is kept.
    Cabecera(2, "001", {{"num_cliente", 5}, {"sucursal_cliente", "001"}});
    gRegistraMovimientosConcentrador = true;
    QString error;
    const QDateTime fecha(QDate(2024, 3, 9), QTime(13, 14, 15));
    // Client 0 with an empty branch keeps the stored client. The backslash in the concept, a
    // single one once compiled, is stored as a space, while the apostrophe in the remarks must
    // survive quoting.
    ASSERT_TRUE(dm->ActualizaFacturaMovimiento("001", 2, 100, 101, 0, "", "B", "VENTA\\MOSTRADOR",
                                               "O'HARA", fecha, error)) << error.toStdString();
    EXPECT_EQ(test::Valor("select concat_ws('|',num_factura,num_factura_fin,num_cliente,sucursal_cliente,"
                          "serie_factura,fecha_hora_factura,concepto_factura,observaciones_factura) "
                          "from movimientos_maestro where id_movimiento=2").toString(),
              "100|101|5|001|B|2024-03-09 13:14:15|VENTA MOSTRADOR|O'HARA");
    // With a client given, both the number and its branch are replaced: 9 and 002 read together as
    // "9002".
    ASSERT_TRUE(dm->ActualizaFacturaMovimiento("001", 2, 100, 101, 9, "002", "B", "", "", fecha, error));
    EXPECT_EQ(test::Valor("select concat(num_cliente,sucursal_cliente) from movimientos_maestro "
                          "where id_movimiento=2").toString(), "9002");
    // Branch 001, movement 2 and action A, joined without separators.
    EXPECT_EQ(test::Valor("select concat(sucursal,id_movimiento,accion_cm) from "
                          "concentrador_modificados_movimientos").toString(), "0012A");
}

} // namespace
