// Applying a stock-taking on its own: a connection and the routine, against
// the seeded database, with counts, stock rows and a sale in between.
#include <QDateTime>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/articles/CvnAplicaConteo.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

// A stock-taking is known by its branch and this date, and its counts 1 to 3 share both. The
// second date makes an independent stock-taking for the test with two tills.
const QDateTime kFecha(QDate(2024, 7, 1), QTime(9, 15));
const QDateTime kOtra(QDate(2024, 7, 2), QTime(18, 40));

QString Texto(const QString& sql) { return test::Valor(sql).toString(); }
// Without an attribute this reads the article's own row, which for an article with attributes
// holds the sum of the others.
double Existencia(const QString& articulo, const QString& atributo = {})
{
    return test::Valor("select existencia from articulos_existencias where sucursal='001' and cod_articulo=" +
                       data::Quote(articulo) + " and cod_atributo1=" + data::Quote(atributo))
        .toDouble();
}

// SetUp seeds articles, their stock and three counts of one stock-taking, then opens the
// connection that AplicaConteo works on. Tests read results through Texto, Existencia and Lineas,
// and use Foto to compare whole tables before and after a refusal or failure. The seeded numbers
// are tied to the expected strings of nearly every test, so a change to one stock row or count
// line has to be followed through all of them.
class AplicaConteoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // These tables are emptied completely and not just of the K articles, because tests count
        // all movements and expect the first one to get id 1.
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "conteos_maestro", "conteos_detalle",
                              "concentrador_modificados_movimientos", "concentrador_modificados_articulos"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        // every running database has its general row (the programs add it at start);
        // the numbering lock queues tills on it
        ASSERT_EQ(test::Exec("insert into generales (sucursal_matriz) select '' from dual"
                             " where not exists (select * from generales)"), "");
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'K%'"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo like 'K%'"), "");
        struct A {
            const char* codigo;
            const char* inventariable;
            const char* subcate1;
        };
        // K4 is the one article not kept in inventory, so a total count must pass it over. KA is
        // the one with attributes, and its stock is spread over rows of its own.
        for (const A& a : {A{"K1", "S", ""}, A{"K2", "S", ""}, A{"K3", "S", ""}, A{"K4", "N", ""},
                           A{"K5", "S", ""}, A{"KA", "S", "1"}})
            ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", a.codigo},
                                                              {"inventariable", a.inventariable},
                                                              {"cod_subcate1", a.subcate1},
                                                              {"cod_cate1", "D1"},
                                                              {"cod_iva", "A"}}),
                      "");
        struct E {
            const char* codigo;
            const char* atributo;
            double existencia;
        };
        // KA's own row holds 10, the sum of CH 4 and M 6. K5 starts at 0, so setting it to zero
        // changes nothing and shows how an unchanged row is treated.
        for (const E& e : {E{"K1", "", 9}, E{"K2", "", 2}, E{"K3", "", 4}, E{"K4", "", 3}, E{"K5", "", 0},
                           E{"KA", "", 10}, E{"KA", "CH", 4}, E{"KA", "M", 6}})
            ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", e.codigo},
                                                                  {"cod_atributo1", e.atributo},
                                                                  {"sucursal", "001"},
                                                                  {"existencia", e.existencia},
                                                                  {"costo_ultima_entrada", 2.5},
                                                                  {"costo_promedio", 2}}),
                      "");
        // another branch's row of K1 is never touched
        ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                    {{"cod_articulo", "K1"}, {"sucursal", "002"}, {"existencia", 50}}),
                  "");
        // K1 is counted in 1 and 2, and K2 in 1 and 3 with no line in 2, so the highest count
        // differs by article: K1 ends at 5 and K2 at 8. K3, K4, K5 and KA's M row are in no count.
        for (int n : {1, 2, 3})
            Encabezado(kFecha, n);
        Linea(kFecha, 1, "K1", 7, 9);
        Linea(kFecha, 2, "K1", 5, 9);
        Linea(kFecha, 1, "K2", 3, 2);
        Linea(kFecha, 3, "K2", 8, 2);
        Linea(kFecha, 1, "KA", 1, 4, "CH");
        ASSERT_TRUE(con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            << con.LastError().toStdString();
    }
    void TearDown() override { data::SetStatementFault({}); }

    // Status 'A' is a count still to be applied; applying changes it to 'T' or 'P', and the update
    // picks only headers still at 'A'.
    static void Encabezado(const QDateTime& fecha, int conteo)
    {
        ASSERT_EQ(test::InsertaFila("conteos_maestro", {{"sucursal", "001"}, {"fecha", fecha}, {"conteo", conteo},
                                                        {"estatus", "A"}, {"cod_movimiento", "AJU"}}),
                  "");
    }
    // existencia is the stock noted when the article was counted. It may differ from the stock at
    // the time of application.
    static void Linea(const QDateTime& fecha, int conteo, const char* articulo, double cantidad, double existencia,
                      const char* atributo = "")
    {
        ASSERT_EQ(test::InsertaFila("conteos_detalle", {{"sucursal", "001"}, {"fecha", fecha}, {"conteo", conteo},
                                                        {"cod_articulo", articulo}, {"cod_atributo1", atributo},
                                                        {"cantidad", cantidad}, {"existencia", existencia}}),
                  "");
    }
    // parcial chooses between leaving uncounted rows alone and setting them to zero. Till 3 and
    // user 00 reappear in the expected movement header.
    static TAplicacionConteo Aplicacion(bool parcial, const QDateTime& fecha = kFecha)
    {
        TAplicacionConteo a;
        a.sucursal = "001";
        a.fecha = fecha;
        a.parcial = parcial;
        a.codigoMovimiento = "AJU";
        a.tipoOpera = "M";
        a.caja = 3;
        a.usuario = "00";
        return a;
    }
    // "article/attribute:quantity" of the movement's lines in their order
    static QString Lineas()
    {
        return Texto("select group_concat(concat(codigo_articulo,'/',cod_atributo1,':',cantidad) order by id_articulo"
                     " separator ' ') from movimientos_detalle where codigo_articulo like 'K%'");
    }
    // The snapshot spans stock, movements, counts and the log of changed articles, so two equal
    // snapshots mean that none of them changed.
    QString Foto()
    {
        return test::TableSnapshot(con.Database(), {"articulos_existencias", "movimientos_maestro",
                                                    "movimientos_detalle", "conteos_maestro", "conteos_detalle",
                                                    "concentrador_modificados_articulos"});
    }

    data::Connection con;
};

// The total form: every inventory row of the branch ends at its counted quantity or at zero, and
// one movement explains all the differences.
TEST_F(AplicaConteoTest, TotalSetsCountedStockZeroesTheRestAndPostsOneMovement)
{
    QString error;
    ASSERT_TRUE(AplicaConteo(con, Aplicacion(false), error)) << error.toStdString();
    // the highest count prevails; uncounted inventory rows go to zero, the
    // non-inventory article keeps its stock; the article row is its attributes' sum
    EXPECT_EQ(Existencia("K1"), 5);
    EXPECT_EQ(Existencia("K2"), 8);
    EXPECT_EQ(Existencia("K3"), 0);
    EXPECT_EQ(Existencia("K4"), 3);
    EXPECT_EQ(Existencia("KA", "CH"), 1);
    EXPECT_EQ(Existencia("KA", "M"), 0);
    // The article row is recomputed from its attributes, 1 for CH plus 0 for M, rather than
    // lowered by a line of its own.
    EXPECT_EQ(Existencia("KA"), 1);
    EXPECT_EQ(Texto("select existencia from articulos_existencias where sucursal='002'"), "50");
    // uncounted first, then count 3, 2, 1; one line per row
    EXPECT_EQ(Lineas(), "K3/:-4 K5/:0 KA/M:-6 K2/:6 K1/:-4 KA/CH:-3");
    EXPECT_EQ(Texto("select count(*) from movimientos_maestro"), "1");
    // The movement carries the date of the stock-taking in all its date fields, not the moment of
    // application.
    EXPECT_EQ(Texto("select concat_ws('|', id_movimiento, sucursal, tipo_opera, num_documento, fecha_hora_movim,"
                    " caja_movim, cod_movimiento, sucursal_cliente, cajero_corte, fecha_hora_corte)"
                    " from movimientos_maestro"),
              "1|001|M|0|2024-07-01 09:15:00|3|AJU|001|00|2024-07-01 09:15:00");
    // The price is the cost of the last entry, 2.5, and the quantity is 1 counted less 4 in stock,
    // so the total is -3 * 2.5 = -7.5.
    EXPECT_EQ(Texto("select concat_ws('|', precio, total_neto, existencia_articulo, existencia_atributo, "
                    "cod_depto, codigo_iva, es_un_componente, id_componente, cod_articulo_base)"
                    " from movimientos_detalle where codigo_articulo='KA' and cod_atributo1='CH'"),
              "2.5|-7.5|1|1|D1|A|N|1|KA");
    // a line of an attribute row records its article's stock after it: M
    // leaves 4 of KA's 10, then CH 1 (not the attribute row's own figure)
    EXPECT_EQ(Texto("select group_concat(concat(cod_atributo1, ':', existencia_articulo, '/', existencia_atributo) "
                    "order by id_articulo) from movimientos_detalle where codigo_articulo='KA'"),
              "M:4/0,CH:1/1");
    // All the headers of the stock-taking are closed together, also count 1, whose K1 and K2
    // figures were overruled.
    EXPECT_EQ(Texto("select group_concat(concat(conteo, estatus) order by conteo) from conteos_maestro"), "1T,2T,3T");
    // dated by direction; an unchanged row keeps its dates
    EXPECT_EQ(Texto("select concat_ws('|', fecha_ultima_salida, fecha_ultima_entrada, fecha_hora_actualizacion)"
                    " from articulos_existencias where sucursal='001' and cod_articulo='K1'"),
              "2024-07-01 09:15:00|1900-01-01 00:00:00|2024-07-01 09:15:00");
    // K2 rose from 2 to 8, so it is the entry date that moves here; K1 fell and had its exit date
    // moved.
    EXPECT_EQ(Texto("select concat(fecha_ultima_entrada,'') from articulos_existencias where cod_articulo='K2'"),
              "2024-07-01 09:15:00");
    // K5 does get a movement line, with quantity 0, but its stock row is not stamped.
    EXPECT_EQ(Texto("select concat(fecha_hora_actualizacion,'') from articulos_existencias where cod_articulo='K5'"),
              "1900-01-01 00:00:00");
}

// Only counted rows move, so K3 keeps 4 and KA's M row keeps 6. KA itself still has to be summed
// again: 1 + 6 = 7.
TEST_F(AplicaConteoTest, PartialLeavesUncountedRowsAndMarksP)
{
    QString error;
    ASSERT_TRUE(AplicaConteo(con, Aplicacion(true), error)) << error.toStdString();
    EXPECT_EQ(Existencia("K3"), 4);
    EXPECT_EQ(Existencia("KA", "M"), 6);
    EXPECT_EQ(Existencia("KA"), 7);
    EXPECT_EQ(Lineas(), "K2/:6 K1/:-4 KA/CH:-3");
    EXPECT_EQ(Texto("select group_concat(estatus order by conteo) from conteos_maestro"), "P,P,P");
}

// A sale after the capture: the line is the counted quantity less the stock
// of the application, so the lines add up to the stock change.
TEST_F(AplicaConteoTest, ASaleAfterCaptureKeepsLinesEqualToTheStockChange)
{
    // Two pieces sold after the capture at 9. The count says 5, so the line must be 5 - 7 = -2;
    // using the captured stock would give -4 and post the sale twice.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=7 where sucursal='001' and cod_articulo='K1'"), "");
    // KA's own row is left out because it repeats the sum of its attribute rows and would count
    // them twice. AND binds tighter than OR, which is why the branch is tested on both sides.
    const double antes = test::Valor("select sum(existencia) from articulos_existencias where sucursal='001'"
                                     " and cod_atributo1<>'' or (sucursal='001' and cod_articulo<>'KA')")
                             .toDouble();
    QString error;
    ASSERT_TRUE(AplicaConteo(con, Aplicacion(false), error)) << error.toStdString();
    EXPECT_EQ(Texto("select cantidad from movimientos_detalle where codigo_articulo='K1'"), "-2");
    const double despues = test::Valor("select sum(existencia) from articulos_existencias where sucursal='001'"
                                       " and cod_atributo1<>'' or (sucursal='001' and cod_articulo<>'KA')")
                               .toDouble();
    // Over the K articles the stock goes from 26 to 17, and the lines give -4 + 0 - 6 + 6 - 2 - 3
    // = -9 as well.
    EXPECT_DOUBLE_EQ(despues - antes, test::Valor("select sum(cantidad) from movimientos_detalle").toDouble());
    // the line keeps the stock captured
    EXPECT_EQ(Texto("select existencia from conteos_detalle where conteo=2 and cod_articulo='K1'"), "9");
}

// Weighed articles and costs with cents: the work rows keep full precision,
// so a counted row ends at the counted quantity, an uncounted one at zero and
// the lines carry the stock row's cost as it is.
TEST_F(AplicaConteoTest, FractionalQuantitiesAndCostsKeepTheirPrecision)
{
    for (const char* codigo : {"K6", "K7"})
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", codigo},
                                                          {"inventariable", "S"},
                                                          {"usa_bascula", "S"},
                                                          {"cod_iva", "A"}}),
                  "");
    for (const char* codigo : {"K6", "K7"})
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", codigo},
                                                              {"sucursal", "001"},
                                                              {"existencia", 2.35},
                                                              {"costo_ultima_entrada", 123.45},
                                                              {"costo_promedio", 98.76}}),
                  "");
    // Only K6 is counted. K7 has the same stock and costs and follows the path of uncounted rows.
    Linea(kFecha, 1, "K6", 12.5, 2.35);
    QString error;
    ASSERT_TRUE(AplicaConteo(con, Aplicacion(false), error)) << error.toStdString();
    EXPECT_NEAR(Existencia("K6"), 12.5, 1e-12);
    // Exactly zero is expected, without a tolerance: a remainder from rounding 2.35 on the way
    // would fail here.
    EXPECT_EQ(Existencia("K7"), 0);
    const auto linea = [](const char* codigo, const char* campo) {
        return test::Valor(QString("select ") + campo + " from movimientos_detalle where codigo_articulo=" +
                           data::Quote(codigo))
            .toDouble();
    };
    // 12.5 - 2.35 has no exact binary form, hence the tolerance in the differences and totals,
    // while costs copied as they are get compared exactly.
    EXPECT_NEAR(linea("K6", "cantidad"), 10.15, 1e-12);
    EXPECT_NEAR(linea("K7", "cantidad"), -2.35, 1e-12);
    EXPECT_EQ(linea("K6", "precio"), 123.45);
    EXPECT_EQ(linea("K6", "costo_promedio"), 98.76);
    EXPECT_NEAR(linea("K6", "total_neto"), 10.15 * 123.45, 1e-9);
    EXPECT_EQ(linea("K6", "existencia_articulo"), 12.5);
}

// The first application takes the headers out of status 'A', so the second finds nothing to apply
// and refuses, even though it asks for the total form instead of the partial one.
TEST_F(AplicaConteoTest, AnAppliedCountIsNotAppliedAgain)
{
    QString error;
    ASSERT_TRUE(AplicaConteo(con, Aplicacion(true), error)) << error.toStdString();
    // Taken after the first application: the refusal must preserve the applied state, not the
    // seeded one.
    const QString foto = Foto();
    EXPECT_FALSE(AplicaConteo(con, Aplicacion(false), error));
    EXPECT_EQ(error, "El conteo ya fue aplicado");
    EXPECT_EQ(Foto(), foto);
}

// A failure at any statement leaves stock, movements, logs and headers as
// they were, and the count can be applied afterwards.
TEST_F(AplicaConteoTest, AFailureAtAnyStatementChangesNothing)
{
    // K2 is already in the log before the count is applied. The closing check lists it a single
    // time, so applying must not add a second row for it.
    ASSERT_EQ(test::InsertaFila("concentrador_modificados_articulos",
                                {{"sucursal", "001"}, {"cod_articulo", "K2"}, {"accion_cm", "A"}}),
              "");
    const QString foto = Foto();
    TAplicacionConteo a = Aplicacion(false);
    // With a head office set, the closing check expects the affected articles in its log. K5 is
    // among them although its quantity did not change, and K4 is not.
    a.sucursalMatriz = "000";
    int fallas = 0;
    // Each round fails one statement further on. Once k passes the last statement nothing fails,
    // AplicaConteo succeeds and the loop ends, so the limit of 40 has to stay above the number of
    // statements the routine runs.
    for (int k = 1; k < 40; ++k) {
        data::SetStatementFault(data::FailNthStatement(k, "falla inyectada"));
        QString error;
        const bool ok = AplicaConteo(con, a, error);
        data::SetStatementFault({});
        if (ok)
            break;
        ++fallas;
        SCOPED_TRACE(k);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Foto(), foto);
    }
    // Guards against a loop that proves nothing: if the fault never struck, the first round would
    // succeed and no rollback would have been tested.
    EXPECT_GE(fallas, 8);
    // The run that succeeded started from the tables left by all the failed ones, so this also
    // shows that a failure does not block a later application.
    EXPECT_EQ(Existencia("K1"), 5);
    // the head office hears of each article once
    EXPECT_EQ(Texto("select group_concat(cod_articulo order by cod_articulo) from concentrador_modificados_articulos"
                    " where cod_articulo like 'K%'"),
              "K1,K2,K3,K5,KA");
}

// Another till applies while this one is half-way: the first holds the
// counts' rows, the second waits and then finds them applied. Two
// stock-takings of other articles both go through.
TEST_F(AplicaConteoTest, TwoTillsApplyingAtOnce)
{
    // One case per second till: the stock-taking it applies, whether that should work, and how
    // many movements should exist in the end.
    struct Caso {
        QDateTime segunda;
        bool segundaOk;
        int movimientos;
    };
    for (const Caso& c : {Caso{kFecha, false, 1}, Caso{kOtra, true, 2}}) {
        // gtest has already run SetUp once; calling it again gives each case fresh counts and no
        // movements, so it must remain repeatable on the same object.
        SetUp();
        if (c.segunda == kOtra) {
            for (int n : {1, 2})
                Encabezado(kOtra, n);
            // K3 is not counted in the first stock-taking, and both applications are partial, so
            // the two tills touch different articles.
            Linea(kOtra, 1, "K3", 1, 4);
        }
        std::atomic<bool> lanzada = false;
        QString errorSegunda;
        bool okSegunda = false;
        std::thread otra;
        data::Connection* primera = &con;
        // The fault hook serves as a pause point here: it returns an empty string, so no statement
        // fails. It sees the statements of both connections, and the comparison with primera keeps
        // the second till from starting a third.
        data::SetStatementFault([&](data::Connection& c2, const QString& sql) -> QString {
            if (&c2 == primera && !lanzada && sql.contains("insert into movimientos_maestro")) {
                // Set before the launch so that it happens once; assigning to a std::thread that
                // is still joinable would end the program.
                lanzada = true;
                otra = std::thread([&] {
                    data::Connection segunda;
                    // A connection that cannot open leaves okSegunda false, which the first case
                    // expects anyway. The message stored here is what tells the two apart in the
                    // later check of the error text.
                    if (!segunda.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName())) {
                        errorSegunda = segunda.LastError();
                        return;
                    }
                    okSegunda = AplicaConteo(segunda, Aplicacion(true, c.segunda), errorSegunda);
                });
                // The first till sleeps inside its transaction, giving the second time to connect
                // and run into the locked rows.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            return QString();
        });
        QString error;
        EXPECT_TRUE(AplicaConteo(con, Aplicacion(true), error)) << error.toStdString();
        // The join must come before the results are read, since the thread writes them by
        // reference. The thread is not joinable if the insert was never reached.
        if (otra.joinable())
            otra.join();
        // Cleared only after the join, because the second till's statements pass through the hook
        // too, and before the locals it refers to go out of scope.
        data::SetStatementFault({});
        EXPECT_EQ(okSegunda, c.segundaOk) << errorSegunda.toStdString();
        if (!c.segundaOk) {
            EXPECT_EQ(errorSegunda, "El conteo ya fue aplicado");
        }
        EXPECT_EQ(Texto("select count(*) from movimientos_maestro"), QString::number(c.movimientos));
    }
}

} // namespace

namespace {

// The SQL Server form as text: the date prefix, the guard, #work table and
// NOT EXISTS on the columns.
TEST(SentenciasConteoTest, SqlServerForm)
{
    TAplicacionConteo a;
    a.sucursal = "001";
    a.fecha = QDateTime(QDate(2024, 7, 1), QTime(9, 15));
    a.parcial = false;
    const TSentenciasConteo s = SentenciasConteo(data::Kind::SqlServer, a);
    // The prefix makes the server read the date with the year first, whatever its language
    // setting. The condition on status 'A' is the guard that keeps a count from being applied
    // twice.
    EXPECT_EQ(s.estatus, "set dateformat ymd  UPDATE conteos_maestro SET estatus = 'T' WHERE fecha = '2024/07/01 09:15'"
                         " AND sucursal= '001' AND estatus='A'");
    EXPECT_TRUE(s.noContados.contains(" INSERT INTO #tmp_auxiliar_conteo ("));
    // A line of count 2 is taken only when count 3 has none for the same article, which is how the
    // highest count prevails.
    EXPECT_TRUE(s.contados.contains(" AND cd.conteo= 2 AND NOT EXISTS (SELECT * FROM conteos_detalle cdT3 WHERE"));
    // No keys are glued together with '+'. Joined text can make different keys equal, as 'A' +
    // 'BC' and 'AB' + 'C' do, so the columns are compared one by one.
    EXPECT_FALSE(s.contados.contains("+"));
    a.parcial = true;
    // A partial application has no statement for uncounted rows, and that is what leaves their
    // stock alone.
    EXPECT_TRUE(SentenciasConteo(data::Kind::SqlServer, a).noContados.isEmpty());
}

} // namespace
