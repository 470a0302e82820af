// Applying a change document through the one routine both sides share.
#include <gtest/gtest.h>
#include <memory>

#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// The header insert and the stored lines must agree on this minute: Linea writes '2024-03-07
// 14:05' as a literal, so changing the date here alone would leave the documents without matching
// lines.
const QDateTime kFecha = QDateTime::fromString("2024-03-07 14:05", "yyyy-MM-dd hh:mm");

// Each test writes a change document (Documento for the header, Linea for its lines), runs
// AplicaCambioCostos on a parameter set from Cambio, and then reads the tables back as short
// strings. The expected strings rest on the rows that SetUp seeds: cost 5, price 10, no promotion
// and a date of 2000-01-01. Documents are told apart by branch, date and supplier, and an empty
// branch stands for a document of every branch.
class AplicaCambio : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // A global of the program, so TearDown clears it again for whatever test runs next.
        gSucursal = "001";
        // The trigger goes first because one left by an interrupted run would refuse every update
        // of a document header. Only articles starting with CC are removed from the price and
        // stock tables, so test articles must keep that prefix.
        for (const char* sql :
             {"drop trigger if exists falla_cambio", "delete from cambios_costos_maestro",
              "delete from cambios_costos_detalle", "delete from cambios_costos_aplicados",
              "delete from articulos_precios_variables where cod_articulo like 'CC%'",
              "delete from articulos_existencias where cod_articulo like 'CC%'"})
            Ejecuta(sql);
        // Both branches get the same rows, so a change that spills from one branch into the other
        // shows up as a row that is no longer 5 and 10. The old date makes any newly written price
        // date visible.
        for (const char* sucursal : {"001", "002"})
            for (const char* articulo : {"CC1", "CC2"})
                Ejecuta(QString("insert into articulos_existencias (cod_articulo, sucursal, "
                                "costo_reposicion, precio_venta, fecha_ultimo_cambio_precio) "
                                "values ('%1', '%2', 5, 10, '2000-01-01')")
                            .arg(articulo, sucursal));
        // This row is the target of lines written with grupo 1: Linea gives them the same group
        // and the same 1 to 10 range.
        Ejecuta("insert into articulos_precios_variables (cod_articulo, sucursal, num_grupo_clientes, "
                "cantidad_minima, cantidad_maxima, precio_venta) values ('CC1', '001', 1, 1, 10, 9)");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }
    void TearDown() override
    {
        // Fault, pharmacy flag and trigger outlive a test object, and gtest runs TearDown even
        // after a failed ASSERT, so resetting them here keeps one test's setting out of the next.
        data::SetStatementFault({});
        gEsFarmacia = false;
        test::Exec("drop trigger if exists falla_cambio");
        test::DescartaDMComun(dm);
        gSucursal.clear();
    }

    // An empty string from Exec means success. The ASSERT leaves only this helper, so after a
    // failed statement the calling test still goes on, with the failure and its SQL recorded.
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }

    // Both statuses start as 'P', pending; applying turns them to 'A' separately for costs and
    // prices.
    void Documento(const QString& sucursal, const QString& provedor, QDateTime fecha = kFecha)
    {
        Ejecuta(QString("insert into cambios_costos_maestro (sucursal, fecha_cambio, cod_provedor, "
                        "estatus_costos, estatus_precios) values ('%1', '%2', '%3', 'P', 'P')")
                    .arg(sucursal, fecha.toString("yyyy-MM-dd hh:mm"), provedor));
    }
    // The group decides what a line aims at: 0 writes a 0 to 0 quantity range and concerns the
    // stock row, while 1 writes group 1 with quantities 1 to 10 and concerns the variable price.
    void Linea(const QString& sucursal, const QString& provedor, const QString& articulo,
               double costo, double precio, const QString& promocion, int grupo = 0)
    {
        // The first arg call fills %1 to %3 together; each later one fills the lowest marker left,
        // so the calls must stay in the order of %4 to %9.
        Ejecuta(QString("insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, "
                        "cod_articulo, num_grupo_clientes, cantidad_minima, cantidad_maxima, "
                        "nuevo_costo_actualizacion, nuevo_precio_venta, cod_promocion) values "
                        "('%1', '2024-03-07 14:05', '%2', '%3', %4, %5, %6, %7, %8, '%9')")
                    .arg(sucursal, provedor, articulo)
                    .arg(grupo)
                    .arg(grupo ? 1 : 0)
                    .arg(grupo ? 10 : 0)
                    .arg(costo)
                    .arg(precio)
                    .arg(promocion));
    }
    // "costo precio promocion fecha" of the stock row.
    static QString Existencia(const QString& articulo, const QString& sucursal = "001")
    {
        // concat_ws drops nulls but keeps empty strings, so an empty promotion leaves two spaces
        // in a row, as in "5 10  2000-01-01". Tests that need only cost and price cut them out
        // with section(' ', 0, 1).
        return test::Valor("select concat_ws(' ', costo_reposicion, precio_venta, cod_promocion, "
                           "date(fecha_ultimo_cambio_precio)) from articulos_existencias where "
                           "cod_articulo='" + articulo + "' and sucursal='" + sucursal + "'")
            .toString();
    }
    // With an empty promotion the result ends in a space: the seeded row reads "9 ".
    static QString Variable()
    {
        return test::Valor("select concat_ws(' ', precio_venta, cod_promocion) from "
                           "articulos_precios_variables where cod_articulo='CC1'")
            .toString();
    }
    // The costs letter comes first, so "AP" means costs applied and prices still pending.
    static QString Estatus(const QString& sucursal, const QString& provedor)
    {
        return test::Valor("select concat(estatus_costos, estatus_precios) from "
                           "cambios_costos_maestro where sucursal='" + sucursal +
                           "' and cod_provedor='" + provedor + "'")
            .toString();
    }
    // group_concat over no rows gives null, which becomes the empty string the tests compare with
    // when nothing was recorded.
    static QString Aplicados()
    {
        return test::Valor("select group_concat(concat_ws(' ', sucursal, cod_provedor)) from "
                           "cambios_costos_aplicados")
            .toString();
    }
    // A document for every branch still has to be applied somewhere, so an empty sucursal is
    // applied at 001 unless the test overrides sucursalAplicacion. The price day stays null here.
    static TAplicacionCambio Cambio(const QString& sucursal, const QString& provedor, bool precios,
                                    bool marcaTodas = true)
    {
        return {.sucursal = sucursal,
                .fechaCambio = kFecha,
                .provedor = provedor,
                .sucursalAplicacion = sucursal.isEmpty() ? QString("001") : sucursal,
                .precios = precios,
                .marcaTodas = marcaTodas,
                .diaPrecio = {}};
    }

    std::unique_ptr<TDMComun> dm;
};

// The same document is applied in two passes, first without prices and then with them. The second
// pass must accept a header whose costs are already marked.
TEST_F(AplicaCambio, CostsAloneLeavePricesAndMarkOnlyTheCosts)
{
    Documento("001", "PRV1");
    Linea("001", "PRV1", "CC1", 7, 12.5, "PR1");
    Linea("001", "PRV1", "CC1", 6, 11, "PR2", 1);
    QString error;
    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", false), error)) << error.toStdString();
    // Cost 7 and PR1 come from the group 0 line; the group 1 line's 6 and PR2 must not reach this
    // row. The price 10 and its date wait for the second pass.
    EXPECT_EQ(Existencia("CC1"), "7 10 PR1 2000-01-01");
    // The promotion code travels with the costs, so it changes already here while the price stays
    // at 9.
    EXPECT_EQ(Variable(), "9 PR2");
    EXPECT_EQ(Estatus("001", "PRV1"), "AP");
    EXPECT_EQ(Aplicados(), "");
    EXPECT_FALSE(dm->Conexion0()->InTransaction());

    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", true), error)) << error.toStdString();
    // The expected day is asked of the server instead of the local clock, as the two machines may
    // disagree on the date.
    const QString hoy = test::Valor("select current_date").toDate().toString("yyyy-MM-dd");
    // The variable-price line stays out of the stock row.
    EXPECT_EQ(Existencia("CC1"), "7 12.5 PR1 " + hoy);
    EXPECT_EQ(Variable(), "11 PR2");
    EXPECT_EQ(Existencia("CC1", "002"), "5 10  2000-01-01");
    EXPECT_EQ(Estatus("001", "PRV1"), "AA");
}

// The other two documents are decoys, each sharing the date and one more key with the applied one:
// PRV2 has the same branch, and the 002 document the same supplier. Were the supplier not matched,
// CC1 could become 8 and 99; were the branch not matched, CC2 could take 9 and 66.
TEST_F(AplicaCambio, OnlyTheDocumentsOwnLinesAreApplied)
{
    Documento("001", "PRV1");
    Linea("001", "PRV1", "CC1", 7, 12, "");
    Documento("001", "PRV2");
    Linea("001", "PRV2", "CC1", 8, 99, "");
    Linea("001", "PRV2", "CC2", 8, 55, "");
    Documento("002", "PRV1");
    Linea("002", "PRV1", "CC2", 9, 66, "");
    QString error;
    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", true), error)) << error.toStdString();
    EXPECT_EQ(Existencia("CC1").section(' ', 0, 1), "7 12");
    EXPECT_EQ(Existencia("CC2").section(' ', 0, 1), "5 10");
    // Two pending headers of two letters each, joined into one string.
    EXPECT_EQ(Estatus("001", "PRV2") + Estatus("002", "PRV1"), "PPPP");
}

// marcaTodas decides whether the shared header is marked. Either way the branch gets its own
// record once prices are applied.
TEST_F(AplicaCambio, AnEveryBranchDocumentIsMarkedAsAskedAndRecordedWithItsPrices)
{
    Documento("", "PRV1");
    Linea("", "PRV1", "CC1", 7, 15, "");
    QString error;
    // The till: the header stays, the branch records it.
    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("", "PRV1", true, false), error)) << error.toStdString();
    EXPECT_EQ(Existencia("CC1").section(' ', 0, 1), "7 15");
    EXPECT_EQ(Estatus("", "PRV1"), "PP");
    // The record carries the branch where the document was applied, 001, and not the empty branch
    // of its header.
    EXPECT_EQ(Aplicados(), "001 PRV1");
    // The back office marks it; a second record of the same branch is not an error.
    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("", "PRV1", true, true), error)) << error.toStdString();
    EXPECT_EQ(Estatus("", "PRV1"), "AA");
    EXPECT_EQ(Aplicados(), "001 PRV1");
    // Costs only: no record, the prices are still to come.
    Ejecuta("delete from cambios_costos_aplicados");
    // The table was emptied just before, so an empty result proves that this run added no record.
    // The header is already "AA" by now and the run still succeeds.
    ASSERT_TRUE(AplicaCambioCostos(*dm, Cambio("", "PRV1", false), error));
    EXPECT_EQ(Aplicados(), "");
}

// After the commit a pharmacy's price-range promotions follow the document:
// an every-branch document's lines, at the stock rows of the branch it was
// applied at (not this workstation's).
TEST_F(AplicaCambio, RangePromotionsFollowAnEveryBranchDocumentAtItsBranch)
{
    Ejecuta("delete from articulos_maestro where cod_articulo like 'CC%'");
    Ejecuta("delete from importacion_rangos_promociones");
    Ejecuta("insert into articulos_maestro (cod_articulo, cod_provedor) values ('CC1', 'PRV1')");
    // The price 15 of the line lies between 12 and 100, so the range gives the promotion RP
    // although the line itself carries none.
    Ejecuta("insert into importacion_rangos_promociones (cod_provedor, precio_inferior, "
            "precio_superior, cod_promocion) values ('PRV1', 12, 100, 'RP')");
    Documento("", "PRV1");
    Linea("", "PRV1", "CC1", 7, 15, "");
    gEsFarmacia = true;
    TAplicacionCambio cambio = Cambio("", "PRV1", true, false);
    // Branch 002 differs from gSucursal, which SetUp left at 001, so using the workstation's
    // branch by mistake would change the wrong row.
    cambio.sucursalAplicacion = "002";
    QString error;
    ASSERT_TRUE(AplicaCambioCostos(*dm, cambio, error)) << error.toStdString();
    // The range takes the new price, 15 (the old 10 is out of it).
    EXPECT_EQ(Existencia("CC1", "002").section(' ', 0, 2), "7 15 RP");
    EXPECT_EQ(Existencia("CC1"), "5 10  2000-01-01");
}

// Faults are injected at two depths and then the server itself refuses a statement; each time
// stock, variable price and header must all read as seeded.
TEST_F(AplicaCambio, AFailingStatementRollsBackTheOnesBefore)
{
    Documento("001", "PRV1");
    Linea("001", "PRV1", "CC1", 7, 12, "PR1");
    Linea("001", "PRV1", "CC1", 6, 11, "PR2", 1);
    for (int k : {2, 3}) {
        // k is shifted by one for the server time query, so 2 fails the third statement and 3 the
        // fourth. In both cases earlier statements have run and have something to undo.
        SCOPED_TRACE(k);
        // k counts the statements of the routine: FechaHoraServidor is one.
        data::SetStatementFault(data::FailNthStatement(k + 1, "falla inyectada"));
        QString error;
        EXPECT_FALSE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", true), error));
        EXPECT_EQ(error, "falla inyectada");
        // The fault is lifted before the rows are read and before the next k starts its own count.
        data::SetStatementFault({});
        EXPECT_EQ(Existencia("CC1"), "5 10  2000-01-01");
        EXPECT_EQ(Variable(), "9 ");
        EXPECT_EQ(Estatus("001", "PRV1"), "PP");
        EXPECT_FALSE(dm->Conexion0()->InTransaction());
    }
    // A trigger as the server's own refusal.
    Ejecuta("create trigger falla_cambio before update on cambios_costos_maestro for each row "
            "signal sqlstate '45000' set message_text='encabezado bloqueado'");
    QString error;
    EXPECT_FALSE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", true), error));
    // The driver may wrap the server's message in text of its own, so only the trigger's words are
    // looked for.
    EXPECT_TRUE(error.contains("encabezado bloqueado")) << error.toStdString();
    EXPECT_EQ(Existencia("CC1"), "5 10  2000-01-01");
}

// The routine needs a transaction of its own. Finding one open, it returns false with a message
// and neither commits nor rolls back what the caller began.
TEST_F(AplicaCambio, AnOpenTransactionIsLeftAloneAndNothingChanges)
{
    Documento("001", "PRV1");
    Linea("001", "PRV1", "CC1", 7, 12, "");
    data::Connection& con = *dm->Conexion0();
    ASSERT_TRUE(con.BeginTrans());
    QString error;
    EXPECT_FALSE(AplicaCambioCostos(*dm, Cambio("001", "PRV1", true), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(con.InTransaction());
    // Closing the transaction remains the caller's job, and it succeeds only if the routine left
    // it open.
    ASSERT_TRUE(con.RollbackTrans());
    EXPECT_EQ(Existencia("CC1"), "5 10  2000-01-01");
}

// The SQL Server texts keep their FROM form.
TEST(SentenciasCambio, SqlServerFormKeepsItsJoinText)
{
    // The statements are built as text from these values alone, so this test needs no database.
    TAplicacionCambio c{.sucursal = "",
                        .fechaCambio = kFecha,
                        .provedor = "PRV1",
                        .sucursalAplicacion = "001",
                        .precios = true,
                        .marcaTodas = true,
                        .diaPrecio = QDate(2024, 3, 7)};
    const TSentenciasCambio s = SentenciasCambioCostos(data::Kind::SqlServer, c);
    EXPECT_TRUE(s.existencias.contains(
        " UPDATE articulos_existencias SET costo_reposicion=cd.nuevo_costo_actualizacion,"
        "cod_promocion=cd.cod_promocion ,precio_venta=cd.nuevo_precio_venta"
        " ,fecha_ultimo_cambio_precio="))
        << s.existencias.toStdString();
    EXPECT_TRUE(s.existencias.contains(" FROM articulos_existencias ae, cambios_costos_detalle cd WHERE "));
    // Group 0 is what keeps variable price lines out of the stock rows.
    EXPECT_TRUE(s.existencias.contains("AND cd.num_grupo_clientes=0"));
    EXPECT_TRUE(s.variables.contains(" FROM articulos_precios_variables apv, cambios_costos_detalle cd"));
    EXPECT_TRUE(s.encabezado.contains(" ,estatus_precios='A' WHERE sucursal= '' AND fecha_cambio= "));
    EXPECT_FALSE(s.aplicado.contains("DUAL"));
    EXPECT_TRUE(SentenciasCambioCostos(data::Kind::MySql, c).aplicado.contains("FROM DUAL"));
    c.marcaTodas = false;
    // With an empty branch and marcaTodas off there is no header statement at all, which is why
    // the till's run leaves the header at "PP".
    EXPECT_TRUE(SentenciasCambioCostos(data::Kind::SqlServer, c).encabezado.isEmpty());
}

// A change falls due within its own minute: at 14:05:40 one set for 14:05 is due, while one for
// 14:06 is not, though only 20 seconds remain.
TEST(SentenciasCambio, DueByTheMinute)
{
    const QDateTime ahora = QDateTime::fromString("2024-03-07 14:05:40", "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(CambioVencido(kFecha, ahora));
    EXPECT_TRUE(CambioVencido(kFecha.addDays(-1), ahora));
    EXPECT_FALSE(CambioVencido(kFecha.addSecs(60), ahora));
}

} // namespace
