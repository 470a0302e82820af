/*
 * Tests the common data module TDMComun on a real database: running statements, reporting and
 * logging their errors, article keys, number masks, quotations and connections. PreparaTablas lays
 * down the starting rows, and the fixture then points the log at a temporary folder and opens the
 * general settings. Statements take two flags, the first for showing an error and the second for
 * logging it, and the tests compare the recorded messages with the log lines to see that each flag
 * acts alone. The error text always goes back to the caller.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

// The rows these tests start from, made once.
void PreparaTablas()
{
    // The tables are made only when absent, so the tests also run on a database that already has
    // them.
    ASSERT_EQ(test::Exec("CREATE TABLE IF NOT EXISTS generales (separador_articulos varchar(1) "
                         "NOT NULL DEFAULT '')"), "");
    // Leaves exactly one settings row, with the dash as separator. The article key tests expect
    // that dash.
    test::Exec("DELETE FROM generales");
    ASSERT_EQ(test::Exec("INSERT INTO generales (separador_articulos) VALUES ('-')"), "");
    ASSERT_EQ(test::Exec("CREATE TABLE IF NOT EXISTS cotiza_maestro (num_cotiza varchar(10) NOT "
                         "NULL DEFAULT '', PRIMARY KEY (num_cotiza))"), "");
    // Just two columns: the log tests count on this, since a third value or an unknown column
    // makes their statements fail.
    ASSERT_EQ(test::Exec("CREATE TABLE IF NOT EXISTS fun_usuarios (clave_usuario varchar(6) NOT "
                         "NULL DEFAULT '', clave_secreta varchar(20) NOT NULL DEFAULT '')"), "");
}

// A common data module connected to this executable's database the way a
// MySQL configuration file would connect it.
class DMComunTest : public test::ModuloSembrado<PreparaTablas> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trabajo.isValid());
        // Has to come before the base SetUp, so that anything logged while connecting already goes
        // to the temporary folder.
        gDirectorioTrabajo = trabajo.path() + "/";
        ModuloSembrado::SetUp();
        // The base may end without a module, and a return inside it does not stop this function;
        // the line below would use a null pointer.
        if (!dm)
            return;
        QString error;
        ASSERT_TRUE(dm->AbreConsulta(true, true, *dm->DataGenerales, "select * from generales", error));
    }

    // One entry per line. A missing file gives an empty list, which is how the tests tell that
    // nothing was logged.
    QStringList LineasBitacora() const
    {
        QFile f(ArchivoBitacora(QDateTime::currentDateTime()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return files::FromWindows1252(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    // Each test has its own folder, so the count of log lines starts at zero.
    QTemporaryDir trabajo;
};

TEST_F(DMComunTest, FailingStatementWithoutBoxIsLoggedWithItsSql)
{
    ui::testing::Script script;
    // Old text, to show that the error is replaced and not added to.
    QString error = "texto previo";
    const QString sql = "update tabla_que_no_existe set x=1";
    EXPECT_FALSE(dm->EjecutaSQL(false, true, sql, error));
    EXPECT_TRUE(error.contains("tabla_que_no_existe")) << error.toStdString();
    EXPECT_TRUE(script.Records().isEmpty());
    const QStringList lineas = LineasBitacora();
    ASSERT_EQ(lineas.size(), 1);
    // The entry ends with the server's text, a space and the statement. What comes before is not
    // compared.
    EXPECT_TRUE(lineas[0].endsWith(error + " " + sql)) << lineas[0].toStdString();
}

TEST_F(DMComunTest, ShownErrorIsTheServerMessageAlone)
{
    ui::testing::Script script;
    QString error;
    // The flags are the other way round here: the error is shown and not logged. The box holds the
    // bare server text, without the statement.
    EXPECT_FALSE(dm->AbreConsulta(true, false, *dm->qryTemp, "select * from no_existe", error));
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].text, error);
    EXPECT_TRUE(LineasBitacora().isEmpty());
}

TEST_F(DMComunTest, SuccessClearsTheErrorText)
{
    // A caller may test the text alone, so a success has to wipe what an earlier failure left.
    QString error = "anterior";
    EXPECT_TRUE(dm->EjecutaSQL(true, true, "update generales set separador_articulos='-'", error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(DMComunTest, PasswordsNeverReachTheLog)
{
    QString error;
    // Fails on purpose (unknown column) while carrying a password value.
    EXPECT_FALSE(dm->EjecutaSQL(false, true,
                                "update fun_usuarios set clave_secreta='S3creta', sin_columna=1 "
                                "where clave_usuario='ADMIN'", error));
    EXPECT_FALSE(dm->EjecutaSQL(false, true,
                                "insert into fun_usuarios values ('ADMIN', 'S3creta', 'x')", error));
    // Both statements must have been logged, or the search for the password below would prove
    // nothing.
    const QStringList lineas = LineasBitacora();
    ASSERT_EQ(lineas.size(), 2);
    for (const QString& l : lineas) {
        EXPECT_FALSE(l.contains("S3creta")) << l.toStdString();
        EXPECT_TRUE(l.contains("'****'")) << l.toStdString();
    }
    // A statement without a password is kept whole, including its quoted value.
    EXPECT_EQ(TextoSQLParaBitacora("select * from generales where x='a'"),
              "select * from generales where x='a'");
}

TEST_F(DMComunTest, QueryRunsOnTheConnectionItIsBoundTo)
{
    const QString otra = test::ExtraDatabase("otra");
    // The second connection is opened on a different database, so the server's answer shows which
    // one a query really used.
    ASSERT_TRUE(dm->ADOConectOtraSucursal->Open(data::Kind::MySql, gCadenaConexion + ";User ID=" + gSQLUser, otra));
    QString error;
    // The query is bound when it is built. AbreConsulta has to respect that and not move it to the
    // main connection, where database() would give another name.
    data::Query q(dm->ADOConectOtraSucursal.get());
    ASSERT_TRUE(dm->AbreConsulta(true, true, q, "select database() as base", error)) << error.toStdString();
    EXPECT_EQ(q.FieldByName("base").AsString(), otra);
}

TEST_F(DMComunTest, ArticleKeys)
{
    // Spaces around the separator are dropped, and parts that are missing come back empty: "ABC -
    // R - 10" gives ABC, R and 10, while "ABC-R" leaves the second attribute empty.
    struct Caso {
        const char* llave;
        const char* codigo;
        const char* atributo1;
        const char* atributo2;
    } casos[] = {
        {"ABC - R - 10", "ABC", "R", "10"},
        {"ABC", "ABC", "", ""},
        {"ABC-R", "ABC", "R", ""},
    };
    for (const Caso& c : casos) {
        QString codigo, a1, a2;
        dm->SeparaLlaveArticulo(c.llave, codigo, a1, a2);
        EXPECT_EQ(codigo, c.codigo) << c.llave;
        EXPECT_EQ(a1, c.atributo1) << c.llave;
        EXPECT_EQ(a2, c.atributo2) << c.llave;
    }
    QString llave;
    // Empty attributes add no separator, so the key is ABC-R and not ABC-R-. The code is trimmed
    // as well.
    dm->UneLlaveArticulo("ABC", "R", "", llave);
    EXPECT_EQ(llave, "ABC-R");
    dm->UneLlaveArticulo("  ABC ", "", "", llave);
    EXPECT_EQ(llave, "ABC");
    dm->UneLlaveArticulo("ABC", "R", "10", llave);
    EXPECT_EQ(llave, "ABC-R-10");
}

TEST_F(DMComunTest, QuantityMasks)
{
    QString mascara, texto;
    // The value chooses the mask: a whole quantity such as 2.0 gets no decimals, and one with a
    // fraction gets three, so 1234.5 reads 1,234.500.
    dm->MascaraCantidad(mascara, 2.0);
    EXPECT_EQ(mascara, "#,##0");
    dm->MascaraCantidad(mascara, 2.5);
    EXPECT_EQ(mascara, "#,##0.000");
    dm->FormateaCantidad(texto, 1234.5);
    EXPECT_EQ(texto, "1,234.500");
    dm->FormateaCantidad(texto, 1234);
    EXPECT_EQ(texto, "1,234");
}

TEST_F(DMComunTest, MissingQuotationLeavesTheDatasetOpenAndEmpty)
{
    ui::testing::Script script;
    // Not finding the quotation is an ordinary answer: false, with no message, and a dataset that
    // can still be read.
    EXPECT_FALSE(dm->LocalizaCotizacion("999", "ASC"));
    EXPECT_TRUE(dm->DataCotizaMaestro->Active());
    EXPECT_TRUE(dm->DataCotizaMaestro->IsEmpty());
    ASSERT_EQ(test::Exec("INSERT INTO cotiza_maestro (num_cotiza) VALUES ('77')"), "");
    // The sort argument holds more than a direction, and the quotation is still found without an
    // error.
    EXPECT_TRUE(dm->LocalizaCotizacion("77", "DESC; drop table generales"));
    EXPECT_EQ(dm->DataCotizaMaestro->FieldByName("num_cotiza").AsString(), "77");
    EXPECT_TRUE(script.Records().isEmpty());
}

TEST_F(DMComunTest, ServerDateTime)
{
    QDateTime ahora;
    dm->FechaHoraServidor(ahora);
    // The two clocks may differ either way, so the absolute value is taken and up to a minute is
    // allowed.
    EXPECT_LT(std::abs(ahora.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(DMComunTest, FailedConnectionShowsTheBaseTextWithoutPassword)
{
    ui::testing::Script script;
    // The socket path does not exist, so the connection has to fail. User and password are passed
    // apart from the base text, and only that base text may end the message.
    EXPECT_FALSE(dm->AbreConexion(1, "X", "Provider=MSDASQL.1;Data Source=/no/existe.sock", "root",
                                  "Secreta"));
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(script.Records()[0].text.endsWith("\r\nProvider=MSDASQL.1;Data Source=/no/existe.sock"));
    EXPECT_FALSE(script.Records()[0].text.contains("Secreta"));
    EXPECT_EQ(dm->Conexiones.size(), 2u);
}

TEST(FormateaNumero, DisplayMasks)
{
    // Zeros in a mask pad, so 1.5 with 000.00 gives 001.50. Rounding can add a digit and its
    // comma: 999.6 becomes 1,000. With three sections the second is for negatives, which lose
    // their minus sign, and the third is for zero.
    struct Caso {
        const char* mascara;
        double valor;
        const char* texto;
    } casos[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -1234567.891, "-1,234,567.89"},
        {"$#,##0.00", 12.345, "$12.35"},
        {"000.00", 1.5, "001.50"},
        {"#,##0.00%", 16.25, "16.25%"},
        {"#,##0", 999.6, "1,000"},
        {"#,###0.000", 2.5, "2.500"},
        {"0.00;(0.00);cero", -3, "(3.00)"},
        {"0.00;(0.00);cero", 0, "cero"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormateaNumero(c.mascara, c.valor), c.texto) << c.mascara << " " << c.valor;
}

} // namespace

// The article's own price at this branch: set only when its row exists; a
// read that fails goes to the caller with the server's text, and is neither
// logged nor shown here.
TEST_F(DMComunTest, ArticlePriceAndItsReadErrorForTheCaller)
{
    ASSERT_EQ(test::Exec("CREATE TABLE IF NOT EXISTS articulos_existencias (cod_articulo varchar(20) "
                         "NOT NULL DEFAULT '', cod_atributo1 varchar(6) NOT NULL DEFAULT '', "
                         "cod_atributo2 varchar(6) NOT NULL DEFAULT '', sucursal varchar(3) NOT NULL "
                         "DEFAULT '', precio_venta double NOT NULL DEFAULT 0)"),
              "");
    test::Exec("DELETE FROM articulos_existencias WHERE cod_articulo='A1'");
    ASSERT_EQ(test::Exec("INSERT INTO articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, "
                         "sucursal, precio_venta) VALUES ('A1','','','001',12.5)"),
              "");
    // The method takes no branch and reads the global one, so the test sets it and must give back
    // the old value.
    const QString sucursal = gSucursal;
    gSucursal = "001";
    double precio = 0;
    QString error = "x";
    EXPECT_TRUE(dm->PrecioVentaArticulo("A1", precio, error));
    EXPECT_DOUBLE_EQ(precio, 12.5);
    EXPECT_EQ(error, "");
    // A missing row still returns true and leaves the price alone. True means the read worked, not
    // that a price was found, so a caller has to set its default beforehand.
    precio = 3;
    EXPECT_TRUE(dm->PrecioVentaArticulo("NO EXISTE", precio, error));
    EXPECT_DOUBLE_EQ(precio, 3);

    // the table out of reach for a moment: the read fails
    ASSERT_EQ(test::Exec("RENAME TABLE articulos_existencias TO articulos_existencias_fuera"), "");
    // The log may already have lines, so the count is compared before and after.
    const int lineas = LineasBitacora().size();
    ui::testing::Script script;
    // The result is kept and checked later, so the table has its name back and the branch is
    // restored before the checks run.
    const bool leido = dm->PrecioVentaArticulo("A1", precio, error);
    ASSERT_EQ(test::Exec("RENAME TABLE articulos_existencias_fuera TO articulos_existencias"), "");
    test::Exec("DELETE FROM articulos_existencias WHERE cod_articulo='A1'");
    gSucursal = sucursal;
    EXPECT_FALSE(leido);
    EXPECT_TRUE(error.contains("articulos_existencias")) << error.toStdString();
    // A failed read does not touch the price either; it is still the 3 set above.
    EXPECT_DOUBLE_EQ(precio, 3);
    EXPECT_EQ(LineasBitacora().size(), lineas);
    EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty());
}
