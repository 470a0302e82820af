/*
 * Runs the catalog module TDMCorvanta against a seeded test database and checks what its look-ups,
 * duplicate checks, work tables and import routines return, write and show. Every fixture connects
 * the common module first and the catalog module after it, and discards them in reverse. The
 * globals gSucursal and gCaja act as hidden inputs: the first is the branch used when a call names
 * none, the second picks the till's own work table. A Script records the message boxes, so a test
 * can check both the wording of a message and that none appeared. The stock matrix has its own
 * fixture, which adds rows and reads the pivot back as text lines.
 */
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

using ui::testing::Script;

namespace {

// Each test gets a fresh instance, so both modules are connected anew every time, while rows
// written to the database are not undone here. Tests therefore delete the rows they depend on
// first, or use codes of their own such as PX1 or DB1.
class DMCatalogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gSucursal = "001";
        gCaja = 7;
        dm = test::ConectaDMComun();
        // A fatal failure here keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(dm);
        catalogo = test::ConectaDMCorvanta();
        ASSERT_TRUE(catalogo);
    }

    // GoogleTest calls this even when SetUp failed or was skipped, so either pointer may still be
    // null at this point.
    void TearDown() override
    {
        // The catalog module goes first because it was connected on top of the common one; keep
        // the reverse order of SetUp.
        test::DescartaDMCorvanta(catalogo);
        test::DescartaDMComun(dm);
        gCaja = 0;
    }

    // A failed ASSERT returns only from this helper, not from the test that called it. The test is
    // marked as failed but goes on without the row.
    static void Inserta(const QString& tabla, const test::Valores& valores)
    {
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
    }

    // Adds one stock row; article, both attributes and branch together say which row it is.
    // Barcode and price default to empty and 0 for tests that only care about stock.
    static void Existencia(const QString& articulo, const QString& a1, const QString& a2,
                           const QString& sucursal, double existencia,
                           const QString& barras = {}, double precio = 0)
    {
        Inserta("articulos_existencias", {{"cod_articulo", articulo},
                                          {"cod_atributo1", a1},
                                          {"cod_atributo2", a2},
                                          {"sucursal", sucursal},
                                          {"cod_barras", barras},
                                          {"existencia", existencia},
                                          {"precio_venta", precio}});
    }

    // The count is limited to the current schema, so a table of the same name in another database
    // does not count. The name is joined into the SQL unescaped, which is fine for the plain
    // literals used here.
    static bool TablaExiste(const QString& tabla)
    {
        return test::Valor("select count(*) from information_schema.tables where table_schema="
                           "database() and table_name='" + tabla + "'")
                   .toInt() == 1;
    }

    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMCorvanta> catalogo;
};

// --- existence checks and look-ups on the seeded data ---------------------------

TEST_F(DMCatalogoTest, ExistenceChecksAnswerFromTheSeededData)
{
    // Both numbers are cleared first so the inserts cannot clash with rows already there and the
    // names are known exactly.
    ASSERT_EQ(test::Exec("delete from cajas where numero in (1,2)"), "");
    Inserta("cajas", {{"numero", 1}, {"nombre", "CAJA01"}});
    Inserta("cajas", {{"numero", 2}, {"nombre", "CAJA02"}});
    Script script;   // none of them shows anything
    // Each case wraps its call in a lambda, so methods with different parameter lists can share
    // one loop.
    struct Caso {
        const char* nombre;
        std::function<bool(TDMCorvanta&)> prueba;
        bool esperado;
    };
    // Most cases come in pairs that differ in one part of the key. Category code 03 exists under
    // definition 2 but not under 1, and article 1001 has stock at 001 but not at 002, so a check
    // that ignored either half would fail. The name with a quote must give a plain no, not an SQL
    // error.
    const Caso casos[] = {
        {"caja 1", [](TDMCorvanta& c) { return c.ExisteCaja(1); }, true},
        {"caja 9", [](TDMCorvanta& c) { return c.ExisteCaja(9); }, false},
        {"nombre de caja", [](TDMCorvanta& c) { return c.ExisteNombreCaja("CAJA02"); }, true},
        {"nombre con comilla", [](TDMCorvanta& c) { return c.ExisteNombreCaja("O'CAJA"); }, false},
        {"forma de pago 1", [](TDMCorvanta& c) { return c.ExisteFormaPago("ZZZ"); }, false},
        {"impuesto A", [](TDMCorvanta& c) { return c.ExisteImpuesto("A"); }, true},
        {"definición 1", [](TDMCorvanta& c) { return c.ExisteDefinicionCategoria("1"); }, true},
        {"definición 9", [](TDMCorvanta& c) { return c.ExisteDefinicionCategoria("9"); }, false},
        {"categoría 2/03", [](TDMCorvanta& c) { return c.ExisteCategoria("2", "03"); }, true},
        {"categoría 1/03", [](TDMCorvanta& c) { return c.ExisteCategoria("1", "03"); }, false},
        {"artículo en 001",
         [](TDMCorvanta& c) { return c.ExisteArticuloSucursal("1001", "", "", "001"); }, true},
        {"artículo en 002",
         [](TDMCorvanta& c) { return c.ExisteArticuloSucursal("1001", "", "", "002"); }, false},
        {"cliente 0 en 001", [](TDMCorvanta& c) { return c.ExisteCliente(0, "001"); }, true},
        {"cliente 0 en 002", [](TDMCorvanta& c) { return c.ExisteCliente(0, "002"); }, false},
        {"doctor sin cédula", [](TDMCorvanta& c) { return c.ExisteDoctor(""); }, false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(caso.prueba(*catalogo), caso.esperado) << caso.nombre;
    // A query that failed could also look like "does not exist"; the empty record list rules out
    // that a message was shown on the way.
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // The shared queries must be closed again after a check, so no cursor or old row is left for
    // the next user of them.
    EXPECT_FALSE(catalogo->qryTemp->Active());
    EXPECT_FALSE(catalogo->QryDoctoresAux->Active());

    // Starting from a value that is neither answer shows both effects: a hit writes the type, and
    // a miss clears what the earlier hit left.
    QString tipo = "X";
    EXPECT_TRUE(catalogo->ExisteTipoMovimiento("071", tipo));
    EXPECT_EQ(tipo, "T");
    EXPECT_FALSE(catalogo->ExisteTipoMovimiento("999", tipo));
    EXPECT_EQ(tipo, "");
}

TEST_F(DMCatalogoTest, LookUpsFillTheirOutputsOrLeaveThemEmpty)
{
    // The old text proves that the output is really written. After the hit it holds PAN, so the
    // failed look-up has to clear it for the next check to pass.
    QString texto = "viejo";
    EXPECT_TRUE(catalogo->DescripcionArticulo("1003", texto));
    EXPECT_EQ(texto, "PAN");
    EXPECT_FALSE(catalogo->DescripcionArticulo("NOEXISTE", texto));
    EXPECT_EQ(texto, "");

    catalogo->DescripcionDefinicion("2", texto);
    EXPECT_EQ(texto, "FAMILIA");
    texto = "viejo";
    // This look-up is called for its output alone: an unknown supplier shows as an empty text.
    catalogo->NombreProveedor("NOEXI", texto);
    EXPECT_EQ(texto, "");

    // an empty branch means this branch
    catalogo->NombreCliente("0", "", texto);
    EXPECT_EQ(texto, "PUBLICO EN GENERAL");
    // Customer 0 exists only at 001. Moving the global branch to 002 makes the same call find
    // nothing, while naming 001 outright still works, so the default is taken from gSucursal at
    // the time of the call.
    gSucursal = "002";
    catalogo->NombreCliente("0", "", texto);
    EXPECT_EQ(texto, "");
    catalogo->NombreCliente("0", "001", texto);
    EXPECT_EQ(texto, "PUBLICO EN GENERAL");
    gSucursal = "001";

    QString barras;
    EXPECT_TRUE(catalogo->CodigoBarrasArticulo("1002", barras));
    EXPECT_EQ(barras, "750101");
    EXPECT_FALSE(catalogo->CodigoBarrasArticulo("", barras));

    QString iva, textoIva, ieps, textoIeps;
    // Department 01 carries one tax and not the other. The tax present gives its code and a text
    // with two leading spaces; the absent one gives two empty strings, not a text with 0%.
    catalogo->ImpuestosDepartamento("01", iva, textoIva, ieps, textoIeps);
    EXPECT_EQ(iva, "A");
    EXPECT_EQ(textoIva, "  (16%)");
    EXPECT_EQ(ieps, "");
    EXPECT_EQ(textoIeps, "");

    QString d1 = "x", d2 = "y";
    // This differs from DescripcionArticulo, which clears its output on a miss. A caller that
    // reuses its variables here keeps the old values.
    catalogo->SubcategoriasArticulo("NOEXISTE", d1, d2);   // unchanged when not found
    EXPECT_EQ(d1, "x");
    EXPECT_EQ(d2, "y");
    EXPECT_FALSE(catalogo->qryTemp->Active());
}

TEST_F(DMCatalogoTest, PriceAndStockComeFromTheBranchAsked)
{
    // Stock and price differ between the two branches, so a query that forgot the branch would
    // return the wrong pair for at least one of them.
    Existencia("PX1", "", "", "001", 4, "PX1B", 10.5);
    Existencia("PX1", "", "", "002", 9, "PX1C", 12.25);
    double existencia = 0, precio = 0;
    ASSERT_TRUE(catalogo->PrecioExistenciaArticulo("PX1", "", "", "002", existencia, precio));
    EXPECT_DOUBLE_EQ(existencia, 9);
    EXPECT_DOUBLE_EQ(precio, 12.25);
    ASSERT_TRUE(catalogo->PrecioExistenciaArticulo("PX1", "", "", "001", existencia, precio));
    EXPECT_DOUBLE_EQ(existencia, 4);
    // No row at 003 gives false. The outputs are not checked in that case, so callers should go by
    // the return value.
    EXPECT_FALSE(catalogo->PrecioExistenciaArticulo("PX1", "", "", "003", existencia, precio));
    EXPECT_FALSE(catalogo->QryExistencia->Active());
    // read to four decimals, a weighed stock and a price come as they are
    Existencia("PX1", "", "", "004", -1.51 + 0.755, "PX1D", 12.505);
    ASSERT_TRUE(catalogo->PrecioExistenciaArticulo("PX1", "", "", "004", existencia, precio));
    // EXPECT_EQ compares the doubles exactly, where EXPECT_DOUBLE_EQ would allow a small
    // difference. Reading with two decimals would lose the last digit of both -0.755 and 12.505,
    // and the negative sign has to survive too.
    EXPECT_EQ(existencia, -0.755);
    EXPECT_EQ(precio, 12.505);
}

TEST_F(DMCatalogoTest, EndOfSaleRulesDifferingOnlyInMinimumAmountAreTold)
{
    // The two rules are equal in every column but the minimum amount, so only that column can tell
    // them apart.
    for (double minimo : {100.0, 250.5})
        Inserta("promociones_fin_venta", {{"sucursal", "001"},
                                           {"num_grupo_clientes", 0},
                                           {"num_cliente", 0},
                                           {"suc_cliente", ""},
                                           {"importe_venta_minimo", minimo},
                                           {"cantidad_venta_minima", 0},
                                           {"id_categoria", "1"},
                                           {"cod_categoria", "01"}});
    EXPECT_TRUE(catalogo->ExistePromocionFinVenta("001", "1", "01", 0, 0, 250.5, 0));
    EXPECT_TRUE(catalogo->ExistePromocionFinVenta("001", "1", "01", 0, 0, 100, 0));
    // The amount is matched as a value, not as a threshold: 250 is above the rule for 100, yet no
    // rule has exactly 250, so the answer is no.
    EXPECT_FALSE(catalogo->ExistePromocionFinVenta("001", "1", "01", 0, 0, 250, 0));
}

// --- duplicate checks ------------------------------------------------------------

TEST_F(DMCatalogoTest, DuplicateBarcodeNamesTheArticleThatHoldsIt)
{
    Script script;
    // another article at another branch holds it
    Existencia("DB1", "", "", "002", 0, "7777");
    // The search covers all branches: this branch is 001 and the row sits at 002, yet it counts as
    // taken.
    EXPECT_TRUE(catalogo->CodigoBarrasRepetido("1001", "7777"));
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].kind, ui::testing::Kind::Message);
    EXPECT_EQ(script.Records()[0].text,
              "El código de barras: 7777, ya lo tiene registrado el artículo: DB1");

    script.Clear();
    // DB1 holds 7777 itself, so saving the article again with its own barcode must not be refused.
    EXPECT_FALSE(catalogo->CodigoBarrasRepetido("DB1", "7777"));    // its own code
    EXPECT_FALSE(catalogo->CodigoBarrasRepetido("1001", "   "));    // blank: no query
    // The quote has to reach the server as part of the value. A broken statement would not pass as
    // a simple no, since the next check allows no message.
    EXPECT_FALSE(catalogo->CodigoBarrasRepetido("1001", "O'7"));
    EXPECT_TRUE(script.Records().isEmpty());

    // within one article: only another attribute-2 row at this branch
    Existencia("DB2", "CH", "ROJ", "001", 0, "8888");
    Existencia("DB2", "CH", "AZU", "002", 0, "9999");
    // 8888 belongs to CH/ROJ at branch 001. Asking on behalf of AZU finds it in a different row
    // and reports it; asking on behalf of ROJ finds only the row itself, which is no duplicate.
    EXPECT_TRUE(catalogo->CodigoBarrasRepetidoEnArticulo("DB2", "8888", "AZU"));
    EXPECT_EQ(script.Records().value(0).text,
              "El código de barras: 8888, ya lo tiene registrado el artículo: DB2");
    script.Clear();
    EXPECT_FALSE(catalogo->CodigoBarrasRepetidoEnArticulo("DB2", "8888", "ROJ"));
    EXPECT_FALSE(catalogo->CodigoBarrasRepetidoEnArticulo("DB2", "9999", "ROJ"));   // other branch
    EXPECT_TRUE(script.Records().isEmpty());
}

TEST_F(DMCatalogoTest, DuplicateAlternateCodes)
{
    Script script;
    // Article 1005 becomes the holder of ALT9, so the checks below can ask both as another article
    // and as the holder.
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_alterno='ALT9' where cod_articulo='1005'"),
              "");
    // The first argument only decides whether a message is shown. The answer is the same with true
    // and false, so a caller can check silently.
    EXPECT_TRUE(catalogo->CodigoAlternoRepetido(false, "1001", "ALT9"));
    EXPECT_TRUE(script.Records().isEmpty());
    EXPECT_TRUE(catalogo->CodigoAlternoRepetido(true, "1001", "ALT9"));
    EXPECT_EQ(script.Texts(),
              QStringList{"El código alterno: ALT9, ya lo tiene registrado el artículo: 1005"});
    script.Clear();
    // Messages are on in this call, yet none may appear, because 1005 is the holder of the code.
    EXPECT_FALSE(catalogo->CodigoAlternoRepetido(true, "1005", "ALT9"));

    Inserta("clientes", {{"numero_cliente", 41}, {"sucursal", "001"}, {"nombre", "ANA"},
                         {"codigo_alterno", "C41"}});
    // The message names customer 41, who holds the code, not customer 42, for whom it was asked.
    EXPECT_TRUE(catalogo->CodigoAlternoClienteRepetido("42", "C41"));
    EXPECT_EQ(script.Texts(), QStringList{"El codigo alterno C41, ya está asignado al cliente 41"});
    script.Clear();
    EXPECT_FALSE(catalogo->CodigoAlternoClienteRepetido("41", "C41"));
    // An empty code is never a duplicate, so customers without an alternate code do not block each
    // other.
    EXPECT_FALSE(catalogo->CodigoAlternoClienteRepetido("42", ""));
    EXPECT_TRUE(script.Records().isEmpty());
}

// --- writes and work tables --------------------------------------------------------

TEST_F(DMCatalogoTest, ANewFolioSeriesStartsAtZero)
{
    catalogo->AgregaFolio("XYZ", "Pruebas", 3);
    // The number given on creation is part of what is matched: the same series asked with 4 does
    // not exist.
    EXPECT_TRUE(catalogo->ExisteFolio("XYZ", 3));
    EXPECT_FALSE(catalogo->ExisteFolio("XYZ", 4));
    EXPECT_EQ(test::Valor("select folio from folios where id_folio='XYZ'").toInt(), 0);
}

TEST_F(DMCatalogoTest, OnlyWorkTablesAreDroppedOrEmptied)
{
    // The whole name has to match, in upper or lower case: a known prefix followed by digits and
    // nothing else, or the fixed name articulos_depuracion. So a trailing x, a missing till
    // number, an unknown tmp_ prefix and text after the digits are all turned down.
    const struct {
        const char* tabla;
        bool trabajo;
    } casos[] = {
        {"tmp_reporte_matricial_7", true},
        {"TMP_PEDIDO_12", true},
        {"tmp_pedidos_atributos_recibesurte_3", true},
        {"articulos_depuracion", true},
        {"tmp_reporte_matricial_", false},   // no till
        {"tmp_reporte_matricial_7x", false},
        {"articulos_maestro", false},
        {"tmp_pedido_1; drop table cajas", false},
        {"tmp_otra_cosa_1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EsTablaDeTrabajo(c.tabla), c.trabajo) << c.tabla;

    ASSERT_EQ(test::Exec("delete from cajas where numero=3"), "");
    // The extra row makes sure cajas is not empty. With no rows the count would be 0 before and
    // after, and an emptied table would go unnoticed.
    Inserta("cajas", {{"numero", 3}, {"nombre", "CAJA03"}});
    const int cajas = test::Valor("select count(*) from cajas").toInt();
    Script script;
    // A refused table gives false and one message, and nothing is sent that changes it; the checks
    // below look at the table and the row count themselves.
    EXPECT_FALSE(catalogo->BorraTabla("articulos_maestro"));
    EXPECT_FALSE(catalogo->BorraTabla("cajas"));
    EXPECT_EQ(script.Texts(), (QStringList{"No se permite modificar la tabla articulos_maestro",
                                           "No se permite modificar la tabla cajas"}));
    EXPECT_TRUE(TablaExiste("articulos_maestro"));
    EXPECT_EQ(test::Valor("select count(*) from cajas").toInt(), cajas);
    script.Clear();

    // The table is created without IF NOT EXISTS, so one left behind by another run fails here and
    // not later, where the cause would be harder to see.
    ASSERT_EQ(test::Exec("create table tmp_pedido_7 (a int)"), "");
    EXPECT_TRUE(catalogo->BorraTabla("tmp_pedido_7"));
    EXPECT_FALSE(TablaExiste("tmp_pedido_7"));
    EXPECT_TRUE(catalogo->BorraTabla("tmp_pedido_7"));   // a missing one is no error
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// --- stock matrix ---------------------------------------------------------------------

class MatrizTest : public DMCatalogoTest {
protected:
    void SetUp() override
    {
        DMCatalogoTest::SetUp();
        // An ASSERT or a skip inside the base SetUp returns only from that function. Without this
        // check the code below would go on to use a database that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The tests compare the full matrix and exact row counts, so every older MX row has to go
        // first.
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'MX%'"), "");
        // two sizes by two colours at this branch, plus rows the matrix leaves out
        Existencia("MX1", "CH", "ROJ", "001", 3);
        // The fraction is deliberate: it shows up as 2 in the matrix, because stock is held there
        // as a whole number.
        Existencia("MX1", "CH", "AZU", "001", 2.4);
        Existencia("MX1", "GD", "ROJ", "001", 5);
        Existencia("MX1", "", "", "001", 99);      // no attributes
        Existencia("MX1", "GD", "AZU", "002", 7);  // another branch
        Existencia("MX2", "", "", "001", 1);
    }

    // The pivot as "row: col=value ..." lines, columns in name order.
    QStringList Matriz()
    {
        // Works on whatever MatrizExistencias last left in the query, so call that first. A closed
        // query gives an empty list.
        data::Query& q = *catalogo->qryArticuloMatriz;
        QStringList lineas;
        if (!q.Active())
            return lineas;
        QStringList columnas;
        // Field 0 is the row heading; the value columns start at 1.
        for (int i = 1; i < q.FieldCount(); ++i)
            columnas << q.Fields(i).FieldName();
        // The columns come from data, so their order is not relied on. Sorting the names here and
        // the rows below makes the text the same on every run.
        columnas.sort();
        q.SetSort(q.Fields(0).FieldName());
        for (q.First(); !q.Eof(); q.Next()) {
            QString l = q.Fields(0).AsString() + ":";
            for (const QString& c : columnas)
                l += " " + c + "=" + QString::number(q.FieldByName(c).AsFloat());
            lineas << l;
        }
        return lineas;
    }
};

TEST_F(MatrizTest, PivotsAttributeTwoAcrossWhenTheArticleHasIt)
{
    Script script;
    // With a second definition given, attribute 2 goes across and attribute 1 down. CH has AZU
    // 2.4, read as 2, and ROJ 3. GD has AZU only at branch 002, so that cell is 0 and not 7. The
    // row of 99 without attributes does not appear at all.
    catalogo->MatrizExistencias("MX1", "8");
    EXPECT_EQ(catalogo->qryArticuloMatriz->Fields(0).FieldName(), "atributo1");
    EXPECT_EQ(Matriz(), (QStringList{"CH: AZU=2 ROJ=3", "GD: AZU=0 ROJ=5"}));
    EXPECT_FALSE(catalogo->qryTemp->Active());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(MatrizTest, WithoutASecondDefinitionAttributeOneGoesAcross)
{
    // The same rows turned round: an empty second definition puts attribute 1 across, so AZU now
    // reads CH=2 and GD=0.
    catalogo->MatrizExistencias("MX1", "");
    EXPECT_EQ(catalogo->qryArticuloMatriz->Fields(0).FieldName(), "atributo2");
    EXPECT_EQ(Matriz(), (QStringList{"AZU: CH=2 GD=0", "ROJ: CH=3 GD=5"}));
}

TEST_F(MatrizTest, AnArticleWithoutAttributeRowsLeavesTheMatrixClosed)
{
    // The matrix is opened with MX1 first, so finding it closed later proves that the second call
    // closed it, not that it was never opened.
    catalogo->MatrizExistencias("MX1", "8");
    ASSERT_TRUE(catalogo->qryArticuloMatriz->Active());
    catalogo->MatrizExistencias("MX2", "8");
    EXPECT_FALSE(catalogo->qryArticuloMatriz->Active());
}

TEST_F(MatrizTest, EachTillHasItsOwnWorkTable)
{
    gCaja = 7;
    catalogo->MatrizExistencias("MX1", "8");
    EXPECT_EQ(catalogo->TablaMatricial(), "tmp_reporte_matricial_7");
    // Changing gCaja is enough to switch tables, because the name ends in the till number.
    gCaja = 8;
    catalogo->MatrizExistencias("MX2", "8");   // till 8 works on another article
    EXPECT_TRUE(TablaExiste("tmp_reporte_matricial_7"));
    EXPECT_TRUE(TablaExiste("tmp_reporte_matricial_8"));
    // The three rows are CH/ROJ, CH/AZU and GD/ROJ at this branch. They survive the work of till
    // 8, whose table exists but is empty because MX2 has no attribute rows.
    EXPECT_EQ(test::Valor("select count(*) from tmp_reporte_matricial_7").toInt(), 3);
    EXPECT_EQ(test::Valor("select count(*) from tmp_reporte_matricial_8").toInt(), 0);
    // stock enters the work table as a whole number
    EXPECT_EQ(test::Valor("select existencia from tmp_reporte_matricial_7 where "
                          "atributo2='AZU'").toDouble(), 2.0);
    catalogo->BorraTabla("tmp_reporte_matricial_8");
}

// --- import routines -------------------------------------------------------------------

TEST_F(DMCatalogoTest, ClassificationFieldsOfArticleTablesOnly)
{
    // Gathers the thirteen output parameters in one array, so a case can name its target by
    // position: 0 is the article code, categories start at 1, subcategories at 7, attributes at 9,
    // and the two taxes are 11 and 12.
    struct Salidas {
        QString v[13];
        void Asigna(TDMCorvanta& c, const QString& tabla, const QString& campo, const QString& valor)
        {
            c.AsignaCampoClasificacion(tabla, campo, valor, v[0], v[1], v[2], v[3], v[4], v[5],
                                       v[6], v[7], v[8], v[9], v[10], v[11], v[12]);
        }
    };
    // Values are trimmed and then cut to the width of their field: 19 characters for the article
    // code, 6 for categories and attributes, 1 for subcategories and taxes. Attributes are also
    // put in upper case with dashes and spaces turned into underscores, so "ch-1 grande" becomes
    // CH_1_GRANDE and then CH_1_G.
    const struct {
        const char* campo;
        const char* valor;
        int salida;
        const char* esperado;
    } casos[] = {
        {"COD_ARTICULO", " 123456789012345678901234 ", 0, "1234567890123456789"},
        {"COD_ARTICULO_BASE", "K1 ", 0, "K1"},
        {"COD_CATE1", "ABCDEFGH", 1, "ABCDEF"},
        {"COD_CATE6", " 06 ", 6, "06"},
        {"COD_SUBCATE1", "78", 7, "7"},
        {"COD_SUBCATE2", "8", 8, "8"},
        {"COD_ATRIBUTO1", "ch-1 grande", 9, "CH_1_G"},
        {"COD_ATRIBUTO2", "azul", 10, "AZUL"},
        {"COD_IVA", "AB", 11, "A"},
        {"COD_IEPS", "E", 12, "E"},
    };
    for (const auto& c : casos) {
        // A new set for each case, so a value left by the previous one cannot hide a wrong target.
        Salidas s;
        s.Asigna(*catalogo, "Articulos_Maestro", c.campo, c.valor);
        // All thirteen outputs are checked, not just the target: the other twelve must stay empty.
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(s.v[i], i == c.salida ? c.esperado : "") << c.campo << " salida " << i;
    }
    Salidas s;
    for (auto& v : s.v)
        v = "sin cambio";
    // A field that is no classification, or a table that is not an article table, must leave every
    // output as it was, not clear it.
    s.Asigna(*catalogo, "ARTICULOS_MAESTRO", "DESCRIPCION", "X");
    s.Asigna(*catalogo, "CLIENTES", "COD_ARTICULO", "X");
    for (const auto& v : s.v)
        EXPECT_EQ(v, "sin cambio");
}

TEST_F(DMCatalogoTest, ImportExceptions)
{
    ASSERT_EQ(test::Exec("delete from importacion_excepciones"), "");
    EXPECT_FALSE(catalogo->HayExcepcionesArticulos("ARTICULOS_MAESTRO"));
    // Empty supplier and branch mean the exception holds for all of them; the second row below is
    // tied to one supplier and one branch.
    Inserta("importacion_excepciones",
            {{"cod_provedor", ""}, {"sucursal", ""}, {"id_categoria", "3"}, {"cod_categoria", "C3"}});
    Inserta("importacion_excepciones",
            {{"cod_provedor", "PRV"}, {"sucursal", "002"}, {"id_categoria", "6"}, {"cod_categoria", "C6"}});
    EXPECT_TRUE(catalogo->HayExcepcionesArticulos("articulos_existencias"));
    // There are exceptions in the table by now, but they concern articles only, so another table
    // gets a no.
    EXPECT_FALSE(catalogo->HayExcepcionesArticulos("CLIENTES"));

    // The six last arguments are the category codes by level. C3 stands in third place and matches
    // the row for definition 3, so the article is excepted and the answer is false.
    EXPECT_FALSE(catalogo->ArticuloSinExcepcion("001", "", "", "", "C3", "", "", ""));
    EXPECT_TRUE(catalogo->ArticuloSinExcepcion("001", "", "C3", "", "", "", "", ""));   // other level
    EXPECT_FALSE(catalogo->ArticuloSinExcepcion("002", "PRV", "", "", "", "", "", "C6"));
    // Same supplier and category as the call above, but the row is limited to branch 002, so it
    // does not touch an article at 001.
    EXPECT_TRUE(catalogo->ArticuloSinExcepcion("001", "PRV", "", "", "", "", "", "C6"));
    // TODAS matches the row stored with an empty branch. It does not act as a wildcard: the row
    // for 002 is not found with it.
    EXPECT_TRUE(catalogo->ExisteExcepcionImportacion("", "TODAS", "3", "C3"));
    EXPECT_FALSE(catalogo->ExisteExcepcionImportacion("PRV", "TODAS", "6", "C6"));
}

TEST_F(DMCatalogoTest, TaxInUseNamesItsFirstUser)
{
    QString usuario;
    // Z is put on one category, so the name returned can only come from the categories, not from
    // an article.
    ASSERT_EQ(test::Exec("update categorias_maestro set cod_iva='Z' where cod_definicion='2' and "
                         "cod_categoria='05'"),
              "");
    EXPECT_FALSE(catalogo->ImpuestoSinUso("Z", "I", usuario));   // only a category uses it
    EXPECT_EQ(usuario, "LIMPIEZA");
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_ieps='Q' where cod_articulo='1004'"), "");
    EXPECT_FALSE(catalogo->ImpuestoSinUso("Q", "E", usuario));
    EXPECT_EQ(usuario, "ACEITE DE OLIVA EXTRA VIRGEN 500ML");
    EXPECT_TRUE(catalogo->ImpuestoSinUso("T", "I", usuario));
}

} // namespace
