// The stock-at-an-instant engine on three days of movements: the winning
// line and its tie-break, the stock before the first later line, a kit
// component as the last line, a row that never moved, today's stock, the
// first failed statement ending the run, a stop request between branches,
// and the SQL Server texts.
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "reports/CvnExistenciasAFecha.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/reports/ModuloReporte.h"
#include "tests/reports/existencias/Escenario.h"

namespace {

// Drives the stock rebuild in existencias::Calcula against a real database seeded before each test
// with three days of movements. A test first fills a work table with the keys of the stock rows,
// then runs the engine for an instant, and last reads stock, cost and price back from that table.
// The order matters, since the engine updates rows that are already there. The statement hook is
// global, so it is cleared before the tables are dropped. The last test needs no database and only
// compares the SQL built for each server.
void SinFilas() {}

const char* const kTabla = "tmp_prueba_existencias";

// QVariant rather than double, so a figure that was left null can be told from a stock of 0.
struct Fila {
    QVariant existencia, costo, precio;
};

class Existencias : public test::ModuloReporte<SinFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        // The scenario tables are emptied before the inserts, because the expected figures hold
        // only when the scenario's lines are the only ones there.
        for (const char* t : test::kTablasEscenario)
            Ejecuta(QString("delete from ") + t);
        const test::FixtureMovimientos escenario = test::EscenarioExistencias();
        for (const QString& s : escenario.Sentencias())
            Ejecuta(s);
    }
    void TearDown() override
    {
        // Cleared before the drop below goes out: a hook made with FailNthStatement keeps a
        // pointer to the test's own counter, which no longer exists here.
        data::SetStatementFault({});
        if (dm)
            Ejecuta(QString("drop table if exists ") + kTabla);
        ModuloReporte::TearDown();
    }
    // The work table with every stock row.
    void Prepara()
    {
        Ejecuta(QString("drop table if exists ") + kTabla);
        Ejecuta(existencias::SentenciaCreaTabla(data::Kind::MySql, kTabla));
        // Only the key columns are filled. Stock, cost and price stay at the column defaults, so
        // what a test reads there later comes from the engine.
        Ejecuta(QString("insert into ") + kTabla +
                " (cod_articulo,cod_atributo1,cod_atributo2,sucursal) select cod_articulo,"
                "cod_atributo1,cod_atributo2,sucursal from articulos_existencias");
    }
    existencias::TOpciones Opciones(const QDateTime& hasta) const
    {
        existencias::TOpciones o;
        o.tabla = kTabla;
        o.hasta = hasta;
        return o;
    }
    // The services are taken by value and get the module's connection here, so a test passes only
    // the callbacks it cares about.
    existencias::TResultado Calcula(const existencias::TOpciones& o,
                                    existencias::TServicios s = {})
    {
        s.conexion = dm->Conexion0();
        return existencias::Calcula(o, s);
    }
    // Expects exactly one row for the article and branch. The attributes are not in the filter, so
    // it suits an article with a single attribute pair per branch, as CAMISA has here.
    Fila Lee(const QString& articulo, const QString& sucursal = "001")
    {
        data::Query q(dm->Conexion0());
        q.SetSQL(QString("select existencia, costo, precio_venta from ") + kTabla +
                 " where cod_articulo = '" + articulo + "' and sucursal = '" + sucursal + "'");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        EXPECT_EQ(q.RecordCount(), 1) << articulo.toStdString();
        return {q.Fields(0).AsVariant(), q.Fields(1).AsVariant(), q.Fields(2).AsVariant()};
    }
};

TEST_F(Existencias, RebuildsStockCostAndPriceAtTheEndOfDayTwo)
{
    Prepara();
    // Midnight at the start of day 3: everything on days 1 and 2 counts and nothing of day 3 does.
    const existencias::TResultado r = Calcula(Opciones(test::Dia(3, 0)));
    ASSERT_EQ(r.fin, existencias::TFin::Completo) << r.error.toStdString();
    struct Caso {
        const char* articulo;
        const char* sucursal;
        double existencia, costo, precio;
    };
    const Caso casos[] = {
        // two lines at 12:00: the higher line id; cost and price of that line
        {"ARTA", "001", 7, 5.5, 20},
        // only an inventory entry: its stock and cost; no sale line, so the
        // price comes from the stock row
        {"ARTA", "002", 30, 5, 20},
        // moved only on day 3: that line's stock minus its quantity
        {"ARTB", "001", 20, 3, 9},
        // a component line last: its stock, the sale line's cost and price
        {"TOALLA", "001", 8, 4, 15},
        // never moved: today's 3 packages of 12
        {"VASO", "001", 36, 1, 2},
        // by attribute pair
        {"CAMISA", "001", 4, 50, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.articulo + std::string(" ") + c.sucursal);
        const Fila f = Lee(c.articulo, c.sucursal);
        EXPECT_DOUBLE_EQ(f.existencia.toDouble(), c.existencia);
        EXPECT_DOUBLE_EQ(f.costo.toDouble(), c.costo);
        EXPECT_DOUBLE_EQ(f.precio.toDouble(), c.precio);
    }
    // The value follows the winning line: 7 units at 5.50 are 38.50.
    EXPECT_DOUBLE_EQ(test::Valor(QString("select valor_costo from ") + kTabla +
                                 " where cod_articulo='ARTA' and sucursal='001'")
                         .toDouble(),
                     38.5);
}

TEST_F(Existencias, TheInstantIsExclusiveAndWithoutFallbacksARowWithoutLinesStaysEmpty)
{
    Prepara();
    existencias::TOpciones o = Opciones(test::Dia(2, 12));   // the 12:00 lines not yet
    // Turns off the fallbacks to later lines and to the stock row, so VASO, which never moved, and
    // ARTB, which moved only on day 3, must stay null and not 0.
    o.completa = false;
    ASSERT_EQ(Calcula(o).fin, existencias::TFin::Completo);
    // 10 is the stock before the 12:00 lines took it down to the 7 of the first test.
    EXPECT_DOUBLE_EQ(Lee("ARTA").existencia.toDouble(), 10);
    EXPECT_DOUBLE_EQ(Lee("TOALLA").existencia.toDouble(), 9);
    EXPECT_TRUE(Lee("VASO").existencia.isNull());
    EXPECT_TRUE(Lee("ARTB").existencia.isNull());
}

TEST_F(Existencias, TodayTakesTheCurrentStockAndAZeroPriceTheVariablePrice)
{
    Ejecuta("update articulos_existencias set precio_venta = 0 where cod_articulo = 'ARTB'");
    Ejecuta("insert into articulos_precios_variables (cod_articulo,sucursal,precio_venta) values "
            "('ARTB','001',12.5)");
    Prepara();
    existencias::TOpciones o = Opciones(test::Dia(40, 0));
    // With actual set the figures come from the stock rows and not from the lines: ARTA gives
    // today's 6, where the end of day 2 gave 7.
    o.actual = true;
    ASSERT_EQ(Calcula(o).fin, existencias::TFin::Completo);
    EXPECT_DOUBLE_EQ(Lee("VASO").existencia.toDouble(), 36);
    EXPECT_DOUBLE_EQ(Lee("ARTA").existencia.toDouble(), 6);
    EXPECT_DOUBLE_EQ(Lee("ARTB").precio.toDouble(), 12.5);
}

TEST_F(Existencias, TheFirstFailedStatementEndsTheRebuild)
{
    Prepara();
    int enviadas = 0;
    // the branch list, then 001's first update fails
    data::SetStatementFault(data::FailNthStatement(2, "falla inyectada", &enviadas));
    const existencias::TResultado r = Calcula(Opciones(test::Dia(3, 0)));
    EXPECT_EQ(r.fin, existencias::TFin::Fallo);
    EXPECT_EQ(r.error, "falla inyectada");
    // The result carries the text of the statement that failed, here the update of the work table
    // for the first branch.
    EXPECT_TRUE(r.sentencia.startsWith(" UPDATE tmp_prueba_existencias LEFT JOIN"));
    // The count stays at the failing statement, so nothing more was sent after it, neither the
    // rest of 001 nor 002.
    EXPECT_EQ(enviadas, 2);
}

TEST_F(Existencias, AStopRequestEndsBeforeTheNextBranchAndBadNamesAreRefused)
{
    Prepara();
    QStringList textos;
    existencias::TServicios s;
    // Panel 1 carries the branch messages. Texts for other panels are left out so that the list
    // compares exactly.
    s.estado = [&](int panel, const QString& t) {
        if (panel == 1)
            textos << t;
    };
    // Turns true once the first branch is announced. Branch 001 is still finished, as its 7 shows
    // below, and 002 is not begun.
    s.detener = [&] { return !textos.isEmpty(); };
    EXPECT_EQ(Calcula(Opciones(test::Dia(3, 0)), s).fin, existencias::TFin::Detenido);
    EXPECT_EQ(textos, QStringList{"Procesando existencias de sucursal: 001  1 de 2"});
    EXPECT_DOUBLE_EQ(Lee("ARTA").existencia.toDouble(), 7);
    EXPECT_DOUBLE_EQ(Lee("ARTA", "002").existencia.toDouble(), 0);   // untouched

    existencias::TOpciones o = Opciones(test::Dia(3, 0));
    // The table name becomes part of the statement text, so anything that is not one plain name
    // must end in Fallo; the same goes for the cost column below, where two columns are given.
    o.tabla = "tmp; drop table articulos_maestro";
    EXPECT_EQ(Calcula(o).fin, existencias::TFin::Fallo);
    o = Opciones(test::Dia(3, 0));
    o.costo = "costo_promedio, existencia";
    EXPECT_EQ(Calcula(o).fin, existencias::TFin::Fallo);
}

TEST(ExistenciasTexto, SqlServerFormsKeepTheSystemsStatements)
{
    existencias::TOpciones o;
    o.tabla = "tmp_reporte_sucursales_1";
    // The instant appears in the SQL as year/month/day with the time, which is why the SQL Server
    // text begins by setting the date format to ymd.
    o.hasta = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
    o.sucursalIni = "001";
    o.sucursalFin = "002";
    const data::Kind ss = data::Kind::SqlServer;
    EXPECT_TRUE(existencias::SentenciaCreaTabla(ss, o.tabla)
                    .startsWith("CREATE TABLE tmp_reporte_sucursales_1(cod_articulo     varchar(20) "
                                "COLLATE SQL_Latin1_General_CP1_CI_AS DEFAULT ('')"));
    const QStringList sucursal = existencias::SentenciasSucursal(ss, o, "001");
    EXPECT_TRUE(sucursal[0].startsWith("set dateformat ymd  UPDATE tmp_reporte_sucursales_1 SET "
                                       "existencia = (SELECT  top 1 md.existencia_articulo  FROM "
                                       "movimientos_detalle md, movimientos_maestro mm"));
    // Newest first with top 1 gives the last line before the instant; when two share the same
    // time, the higher id_articulo wins.
    EXPECT_TRUE(sucursal[0].contains(" ORDER BY fecha_hora_movim DESC, md.id_articulo DESC)"));
    EXPECT_TRUE(sucursal[0].contains("AND fecha_hora_movim < '2024/03/06 00:00:00'"));
    const QStringList completa = existencias::SentenciasCompleta(ss, o);
    EXPECT_TRUE(completa[0].contains(") FROM tmp_reporte_sucursales_1 tr1, movimientos_detalle md, "
                                     "movimientos_maestro mm WHERE"));
    EXPECT_TRUE(completa[0].contains(" AND md.sucursal >= '001' AND md.sucursal <= '002'"));
    // MySQL has no UPDATE with a FROM clause, so the alias follows the table name and the search
    // goes in a subquery.
    const QStringList my = existencias::SentenciasCompleta(data::Kind::MySql, o);
    EXPECT_TRUE(my[0].startsWith(" UPDATE tmp_reporte_sucursales_1 tr1 SET tr1.existencia = (SELECT "));
    // Ascending order here, the reverse of the branch statements: the fallback wants the earliest
    // line after the instant, cut with limit 1.
    EXPECT_TRUE(my[0].contains(" ORDER BY fecha_hora_movim,md.id_articulo limit 1)"));
}

} // namespace
