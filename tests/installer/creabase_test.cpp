// Creation of a database by the installer: script reading, the creation
// steps and their messages, the seed rows and the Supervisor login.
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/security/CvnClaves.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsNumeros.h"

#include "installer/CvnCreaBaseDatos.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

// --- reading a script ---------------------------------------------------------

struct CasoScript {
    // Picks the line rules: 0 reads GO batches as for SQL Server, 1 reads statements ended by ';'
    // as for MySQL.
    int dialecto;
    const char* texto;
    // The exact texts expected, in order; blanks at either end count, since they show how lines
    // were joined.
    QStringList instrucciones;
};

// Feeds each script through a callback that records what it receives and returns true, so reading
// goes on to the end of the text.
TEST(LeeInstruccionesScript, LineRulesOfBothDialects)
{
    // In dialect 0 a blank follows every line kept, hence "select 1 " with its trailing blank. A
    // line starting with "--" in its first column leaves just that blank, giving " select 1 ",
    // while an indented one is kept as text. Empty batches are not sent, nor is text left at the
    // end without its GO or ';'. In dialect 1, "select ';;'" loses one ';' and ends there, and the
    // lone ';' after it sends nothing. The ';' inside "-- nada;" ends no statement.
    const CasoScript casos[] = {
        // SQL Server: a line that is GO, in any case and between blanks, ends the batch
        {0, "create table a (x int)\nGO\n", {"create table a (x int) "}},
        {0, "select 1\n  go  \nselect 2\nGo\n", {"select 1 ", "select 2 "}},
        {0, "select 1\nGO -- fin\nselect 2\nGO\n", {"select 1 GO -- fin select 2 "}},
        {0, "-- comentario\nselect 1\nGO\n", {" select 1 "}},
        {0, "  -- sangrado\nselect 1\nGO\n", {"  -- sangrado select 1 "}},
        {0, "select 1\nGO\nselect 2\n", {"select 1 "}},
        {0, "GO\nselect 1\r\nGO\r\nGO\n", {"select 1 "}},
        // MySQL: a line holding ';' loses its first ';' and ends the statement
        {1, "create table a (\nx int\n);\n", {"create table a ( x int )"}},
        {1, "select 1; select 2\nselect 3;", {"select 1 select 2", "select 3"}},
        {1, "select ';;'\n;\n", {"select ';'"}},
        {1, "-- nada;\nselect 1;\n", {" select 1"}},
        {1, "  -- sangrado\nselect 1;\n", {"  -- sangrado select 1"}},
        {1, "select 1;\r\nselect 2\n", {"select 1"}},
    };
    for (const CasoScript& c : casos) {
        QStringList enviadas;
        EXPECT_TRUE(LeeInstruccionesScript(c.texto, c.dialecto, [&](const QString& s) {
            enviadas << s;
            return true;
        }));
        // Comparing whole lists also catches a statement too many, one missing or a changed order.
        EXPECT_EQ(enviadas, c.instrucciones) << c.texto;
    }
}

// The callback accepts "a", records "b" and then returns false for it, so "b" is in the list but
// "c" must not be. The reader passes that refusal on as its own false result.
TEST(LeeInstruccionesScript, FirstFailureStopsTheReading)
{
    QStringList enviadas;
    EXPECT_FALSE(LeeInstruccionesScript("a;\nb;\nc;\n", 1, [&](const QString& s) {
        enviadas << s;
        return s != "b";
    }));
    EXPECT_EQ(enviadas, QStringList({"a", "b"}));
}

// --- creating databases ---------------------------------------------------------

// A database made by a test, dropped when the test ends.
struct BaseTemporal {
    QString nombre;
    // The drop comes first because a run that was cut short may have left a database of this name,
    // and CreaBaseDatos would then ask its question instead of creating it straight away.
    explicit BaseTemporal(const QString& sufijo) : nombre(test::DatabaseName() + "_" + sufijo)
    {
        test::Exec("DROP DATABASE IF EXISTS " + nombre);
    }
    // Also runs when an ASSERT leaves the test early. The tests declare this object before their
    // TCreaBaseDatos, so that one is destroyed first and the drop comes last.
    ~BaseTemporal()
    {
        test::Exec("DROP DATABASE IF EXISTS " + nombre);
    }
};

// Googletest builds a new fixture for each test, so the recorded messages, questions and script
// numbers start afresh every time. The callbacks set in Prepara write into these members and the
// tests then compare them.
class CreaBaseDatos : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        // A failed ASSERT here keeps the test body from running. Queries in the tests that name no
        // database count on this shared one, while tests that change data make their own
        // BaseTemporal.
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
    }

    // The unit set up as the window would set it for the test server.
    void Prepara(TCreaBaseDatos& crea, const QString& nombre, const QString& script)
    {
        // Type 1 goes with ArchivoScriptMySQL below and with the ';' rules of dialect 1.
        crea.TipoBaseDatos = 1;
        crea.Proveedor = "MSDASQL.1";
        crea.Servidor = test::Server().socket;
        crea.Usuario = test::Server().user;
        crea.Clave = test::Server().password;
        crea.BaseDatos = nombre;
        crea.ArchivoScriptMySQL = script;
        // These callbacks capture the fixture, so crea must not outlive it; as a local of the test
        // body it does not.
        crea.Aviso = [this](const QString& t) { avisos << t; };
        crea.Panel = [this](const QString& t, TColorMensaje c) { panel << qMakePair(t, c); };
        // The answer is read from respuesta at the moment of asking, so a test can change it
        // between two calls without preparing crea again.
        crea.Pregunta = [this](const QString& t, ui::Answer porOmision) {
            EXPECT_EQ(porOmision, ui::Answer::No) << t.toStdString();   // Yes would drop the data
            preguntas << t;
            return respuesta;
        };
    }

    // A small script of our own.
    QString Script(const QByteArray& texto)
    {
        // The counter gives script1.sql, script2.sql and so on, so a second script in the same
        // test does not overwrite the first.
        const QString ruta = dir.filePath(QString("script%1.sql").arg(++scripts));
        QFile f(ruta);
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        // Leaving the function destroys f, which flushes and closes the file before the caller
        // hands the path to the unit.
        return ruta;
    }

    // Puts the database name where the query has %1. Meant for information_schema, where the name
    // is a value to compare and not a table prefix.
    QVariant Valor(const QString& base, const QString& sql)
    {
        return test::Valor(sql.arg(base));
    }

    // Holds the scripts and the INI file of a test; the directory is removed along with the
    // fixture.
    QTemporaryDir dir;
    int scripts = 0;
    QStringList avisos;
    // Text and colour of each panel message, in order of arrival.
    QList<QPair<QString, TColorMensaje>> panel;
    QStringList preguntas;
    // Starts as yes, so a test that needs a refusal must set it to false before the call.
    bool respuesta = true;
};

// Reads the shared database from SetUp without changing it. Prices and costs are compared as text
// through NumeroATextoSQL, so 34.95 has to come back as "34.95" and no binary rounding enters the
// comparison.
TEST_F(CreaBaseDatos, SeededRowsOfANewInstallation)
{
    std::printf("Base de prueba lista en %lld ms\n", static_cast<long long>(test::MilisegundosBaseCorvanta()));
    const struct {
        const char *codigo, *barras, *precio, *costo;
    } articulos[] = {
        {"1001", "750101055300075", "6.5", "3.5"}, {"1002", "750101", "32", "15.8"},
        {"1003", "750102", "1", "0.8"},           {"1004", "750103", "62", "48"},
        {"1005", "750104", "5", "3.7"},           {"1006", "750105", "43", "35"},
        {"1007", "750106", "52", "34.95"},        {"1008", "750107", "30", "24"},
        {"1009", "750108", "12", "8"},            {"1010", "750109", "14", "10"},
    };
    for (const auto& a : articulos) {
        // Branch and both blank attributes are part of the filter, to pick out the stock row of
        // the plain article.
        const QString where = QString(" from articulos_existencias where cod_articulo='%1' and sucursal='001'"
                                      " and cod_atributo1='' and cod_atributo2=''")
                                  .arg(a.codigo);
        EXPECT_EQ(test::Valor("select cod_barras" + where).toString(), a.barras) << a.codigo;
        EXPECT_EQ(NumeroATextoSQL(test::Valor("select precio_venta" + where).toDouble()), a.precio) << a.codigo;
        EXPECT_EQ(NumeroATextoSQL(test::Valor("select costo_promedio" + where).toDouble()), a.costo) << a.codigo;
        // One count checks that the article exists and that its provider and flags are right; a
        // wrong flag gives 0.
        EXPECT_EQ(test::Valor(QString("select count(*) from articulos_maestro where cod_articulo='%1' and "
                                      "cod_provedor='001' and inventariable='S' and activo='S'")
                                  .arg(a.codigo))
                      .toInt(),
                  1)
            << a.codigo;
    }
    // With the ten articles found above, a total of 10 leaves no room for an extra row.
    EXPECT_EQ(test::Valor("select count(*) from articulos_existencias").toInt(), 10);
    // The list would read "1001,1007" if a second article carried a promotion, so this checks both
    // which one has it and that it is alone. The next query checks the link from the promotion's
    // side.
    EXPECT_EQ(test::Valor("select group_concat(cod_articulo) from articulos_existencias where cod_promocion<>''")
                  .toString(),
              "1007");
    EXPECT_EQ(test::Valor("select cod_artic from promociones where cod_promocion='AS01'").toString(), "1007");
    EXPECT_EQ(test::Valor("select date(fecha_hora_fin) from promociones where cod_promocion='AS01'").toDate(),
              QDate::currentDate().addDays(365));
    EXPECT_EQ(test::Valor("select rfc from clientes where nombre='PUBLICO EN GENERAL' and numero_cliente=0 "
                          "and sucursal='001'")
                  .toString(),
              "XAXX010101000");
    // The order inside group_concat keeps the text the same whatever order the server reads the
    // rows in.
    EXPECT_EQ(test::Valor("select group_concat(cod_pago order by cod_pago) from pagos").toString(), "BAN,EFE");
    EXPECT_EQ(test::Valor("select count(*) from movimientos_tipos").toInt(), 10);
    EXPECT_EQ(test::Valor("select group_concat(descripcion order by cod_definicion) from categorias_definicion")
                  .toString(),
              "DEPARTAMENTO,FAMILIA");
    EXPECT_EQ(test::Valor("select count(*) from categorias_maestro where cod_definicion='2' and cod_iva=''").toInt(), 5);
}

// The stored column order is a contract (positional inserts rely on it): the
// tables made from the MySQL script hold their columns in the expected order.
TEST_F(CreaBaseDatos, ColumnOrderOfTheCreatedTables)
{
    // Without the environment variable the path starts at "/tests", and the ASSERT on opening ends
    // the test.
    QFile archivo(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/installer/data/orden-esperado.txt");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> esperado;
    // Each line holds a table, a colon and its columns separated by commas: "pagos: cod_pago,
    // descripcion" gives the key "pagos" with two names, trimmed of blanks.
    for (const QString& linea : QString::fromUtf8(archivo.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QString tabla = linea.section(':', 0, 0).trimmed();
        for (const QString& c : linea.section(':', 1).split(','))
            esperado[tabla] << c.trimmed();
    }
    // Guards the last loop, which would check nothing and pass if the file were empty or cut
    // short.
    ASSERT_GE(esperado.size(), 21);

    data::Connection con;
    ASSERT_TRUE(con.Open(data::Kind::MySql, "Data Source=" + test::Server().socket + ";User ID=" +
                                                test::Server().user + ";Password=" + test::Server().password));
    data::Query q(&con);
    // ordinal_position is the stored order of the columns, so appending the rows as they come
    // rebuilds each table's list in that order.
    q.SetSQL("select table_name, column_name from information_schema.columns where table_schema=" +
             data::Quote(test::DatabaseName()) + " order by table_name, ordinal_position");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    QMap<QString, QStringList> creadas;
    for (; !q.Eof(); q.Next())
        creadas[q.Fields(0).AsString()] << q.Fields(1).AsString();
    // Goes through the expected tables: one that was not created yields an empty list and fails,
    // while a created table absent from the file is not compared.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(creadas.value(it.key()), it.value()) << it.key().toStdString();
}

// Re-creating asks first: "No" keeps the database, "Si" drops and re-creates it.
TEST_F(CreaBaseDatos, ExistingDatabaseIsRecreatedOnlyAfterYes)
{
    BaseTemporal base("existe");
    TCreaBaseDatos crea;
    Prepara(crea, base.nombre, Script("CREATE TABLE marca (x int);\nINSERT INTO marca VALUES (1);\n"));
    // The result is not checked, because this small script makes none of the seed tables and the
    // call can't end in success; the table marca is what matters here.
    crea.CreaBaseDatos();
    // This second row tells the outcomes apart: 2 rows mean the database was kept, 1 means the
    // script ran again on a new one. Exec gives back an empty text on success.
    ASSERT_EQ(test::Exec("INSERT INTO " + base.nombre + ".marca VALUES (2)"), "");
    ASSERT_TRUE(preguntas.isEmpty());

    respuesta = false;
    EXPECT_FALSE(crea.CreaBaseDatos());
    // After a "No" the error text is exactly two blanks: the call returns false but has no message
    // to show.
    EXPECT_EQ(crea.TextoError(), "  ");
    // Messages show the name in upper case, while the queries keep using it as given.
    const QString NAME = base.nombre.toUpper();
    EXPECT_EQ(preguntas.value(0), "Ya existe la base de datos " + NAME +
                                      "\r\nSi la crea de nuevo, se PERDERAN TODOS los datos que ahí existan."
                                      "\r\nDesea crear de nuevo esta base de datos ?");
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".marca").toInt(), 2);

    respuesta = true;
    crea.CreaBaseDatos();
    // One question for each of the two calls that found the database there; the first creation
    // asked nothing.
    EXPECT_EQ(preguntas.size(), 2);
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".marca").toInt(), 1);
}

// During an installation run the steps go to the panel, in their colours.
TEST_F(CreaBaseDatos, RunReportsItsStepsOnThePanel)
{
    BaseTemporal base("panel");
    TCreaBaseDatos crea;
    Prepara(crea, base.nombre, Script("CREATE TABLE marca (x int);\n"));
    // Sends the messages to Panel instead of Aviso, which is why avisos must be empty at the end.
    crea.EnInstalacion = true;
    EXPECT_FALSE(crea.CreaBaseDatos());   // the seed tables are missing here
    const QString NAME = base.nombre.toUpper();
    // The server words this error, so its text is taken from the unit and only the table name is
    // checked; the list below then expects the same text.
    const QString ultimo = crea.TextoError();
    EXPECT_TRUE(ultimo.contains("articulos_maestro")) << ultimo.toStdString();
    // The error is the last step shown, in blue like the success message, and an empty black
    // message follows it to end the run. Comparing the full list fixes the order too.
    const QList<QPair<QString, TColorMensaje>> esperado{
        {"Espere un momento mientras se crea la base de datos " + NAME, TColorMensaje::Negro},
        {"Base de datos " + NAME + " creada correctamente", TColorMensaje::Azul},
        {"Creando tablas iniciales para " + NAME + " Espere un momento", TColorMensaje::Negro},
        {"Agregando datos iniciales en " + NAME, TColorMensaje::Negro},
        {ultimo, TColorMensaje::Azul},
        {"", TColorMensaje::Negro},
    };
    EXPECT_EQ(panel, esperado);
    EXPECT_TRUE(avisos.isEmpty());
}

// The database did not exist, so it is created before the missing script is noticed: one schema,
// no tables. The next test covers a database that already exists.
TEST_F(CreaBaseDatos, MissingScriptLeavesAnEmptyDatabase)
{
    BaseTemporal base("sinscript");
    TCreaBaseDatos crea;
    const QString script = dir.filePath("no_existe.sql");
    Prepara(crea, base.nombre, script);
    EXPECT_FALSE(crea.CreaBaseDatos());
    const QString mensaje = "No se encontró el archivo " + script + " para crear la base de datos";
    EXPECT_EQ(crea.TextoError(), mensaje);
    EXPECT_EQ(avisos, QStringList{mensaje});
    EXPECT_EQ(Valor(base.nombre, "select count(*) from information_schema.schemata where schema_name='%1'").toInt(), 1);
    EXPECT_EQ(Valor(base.nombre, "select count(*) from information_schema.tables where table_schema='%1'").toInt(), 0);
}

// Re-creating an existing database without its script would drop it and
// leave it empty: it is refused before the drop, and its data stays.
TEST_F(CreaBaseDatos, MissingScriptNeverDropsAnExistingDatabase)
{
    BaseTemporal base("guarda");
    TCreaBaseDatos crea;
    Prepara(crea, base.nombre, Script("CREATE TABLE marca (x int);\nINSERT INTO marca VALUES (1);\n"));
    // Success or a failure at the seed table articulos_maestro are both accepted, since marca is
    // in place either way; another error ends the test.
    ASSERT_TRUE(crea.CreaBaseDatos() || crea.TextoError().contains("articulos_maestro"))
        << crea.TextoError().toStdString();
    // Drops the message of the first run, so the comparison below sees just the one from the
    // second.
    avisos.clear();
    const QString script = dir.filePath("no_existe.sql");
    crea.ArchivoScriptMySQL = script;
    // Answering yes leaves the missing script as the one thing that can save the data.
    respuesta = true;
    EXPECT_FALSE(crea.CreaBaseDatos());
    const QString mensaje = "No se encontró el archivo " + script + " para crear la base de datos";
    EXPECT_EQ(crea.TextoError(), mensaje);
    EXPECT_EQ(avisos, QStringList{mensaje});
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".marca").toInt(), 1);
}

// The first failing statement stops the script; what ran before stays and no
// seed row is inserted.
TEST_F(CreaBaseDatos, ScriptFailureStopsBeforeTheSeeds)
{
    BaseTemporal base("falla");
    TCreaBaseDatos crea;
    // pagos is made with a full set of columns so that its seed rows would have a table to go
    // into; finding it empty later then shows that the seeds did not run.
    Prepara(crea, base.nombre,
            Script("CREATE TABLE pagos (cod_pago varchar(3) NOT NULL DEFAULT '', descripcion varchar(30) NOT NULL "
                   "DEFAULT '', orden_despliegue int NOT NULL DEFAULT 0, puede_dar_cambio varchar(1) NOT NULL "
                   "DEFAULT '', max_ptje_cambio float NOT NULL DEFAULT 0, es_documento varchar(1) NOT NULL "
                   "DEFAULT '', pide_imp_docto_corte varchar(1) NOT NULL DEFAULT '', es_tarjeta_credito varchar(1) "
                   "NOT NULL DEFAULT '', tipo_pago varchar(1) NOT NULL DEFAULT '', limite_pago float NOT NULL "
                   "DEFAULT 0);\n"
                   "CREATE TABLE uno (x int);\n"
                   "INSERT INTO tabla_que_no_existe VALUES (1);\n"
                   "CREATE TABLE dos (x int);\n"));
    QList<int> avance;
    crea.Avance = [&](int n) { avance << n; };
    EXPECT_FALSE(crea.CreaBaseDatos());
    EXPECT_TRUE(crea.TextoError().contains("tabla_que_no_existe")) << crea.TextoError().toStdString();
    // pagos and uno ran; the failing INSERT is not counted.
    EXPECT_EQ(crea.InstruccionesEjecutadas(), 2);
    // shown at 0, one step for the creation and each statement run, hidden
    EXPECT_EQ(avance.mid(0, 4), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(avance.last(), -1);
    // uno comes before the failure and stays; dos comes after it and must be absent.
    EXPECT_EQ(Valor(base.nombre, "select group_concat(table_name order by table_name) from information_schema.tables "
                                 "where table_schema='%1'")
                  .toString(),
              "pagos,uno");
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".pagos").toInt(), 0);
    EXPECT_EQ(avisos, QStringList{crea.TextoError()});
}

// Seeds on a database where pagos already holds EFE: the server's duplicate
// message is the final text, the other routines still insert.
TEST_F(CreaBaseDatos, SeedsRunAgainReportTheDuplicateAndGoOn)
{
    BaseTemporal base("semillas");
    TCreaBaseDatos crea;
    Prepara(crea, base.nombre, test::ScriptMySQLCorvanta());
    ASSERT_TRUE(crea.CreaBaseDatos()) << crea.TextoError().toStdString();
    EXPECT_EQ(crea.TextoResultado(), "Tablas iniciales de " + base.nombre.toUpper() + " creadas correctamente");
    // pagos is left out on purpose: it keeps its rows and causes the duplicate, while these tables
    // are emptied so that their refilling can be counted.
    const QStringList otras{"impuestos", "categorias_definicion", "categorias_maestro", "movimientos_tipos",
                            "clientes_grupos", "clientes", "motivos_devolucion", "promociones",
                            "articulos_maestro", "articulos_existencias"};
    for (const QString& t : otras)
        ASSERT_EQ(test::Exec("DELETE FROM " + base.nombre + "." + t), "");

    // Outside CreaBaseDatos the seed step has to be wrapped in AbreBaseDatos and Cierra. The error
    // text can still be read after closing.
    ASSERT_TRUE(crea.AbreBaseDatos());
    EXPECT_FALSE(crea.InsertaDatosIniciales());
    crea.Cierra();
    EXPECT_TRUE(crea.TextoError().contains("Duplicate entry 'EFE'")) << crea.TextoError().toStdString();
    // Still BAN and EFE, with nothing added twice. The counts below show that the other tables
    // were filled again although the call returned false.
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".pagos").toInt(), 2);
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".articulos_existencias").toInt(), 10);
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".clientes").toInt(), 1);
    EXPECT_EQ(test::Valor("select count(*) from " + base.nombre + ".promociones").toInt(), 1);
}

// The name typed by the user goes into CREATE and DROP: only a plain
// identifier is accepted, and nothing reaches the server otherwise.
TEST_F(CreaBaseDatos, DatabaseNameMustBeAPlainIdentifier)
{
    // Letters, digits and '_' pass, but not a digit in first place; a blank at the end is
    // accepted, one in the middle is not. "añil" shows that accented letters are refused, and the
    // dot and backquotes show that a qualified or quoted name is too.
    const struct {
        const char* nombre;
        bool valido;
    } casos[] = {
        {"corvanta", true},      {"Corvanta_2", true}, {"corvanta ", true},  {"_x", true},
        {"", false},             {"2corvanta", false}, {"mi base", false},   {"a-b", false},
        {"x; DROP DATABASE y", false}, {"`x`", false}, {"corvanta.dbo", false}, {"añil", false},
    };
    for (const auto& c : casos) {
        QString mensaje;
        EXPECT_EQ(TCreaBaseDatos::ValidaNombreBaseDatos(c.nombre, mensaje), c.valido) << c.nombre;
        if (!c.valido) {
            // The message repeats the name just as it was typed.
            EXPECT_EQ(mensaje, QString("Nombre de base de datos incorrecto: ") + c.nombre);
        }
    }
    TCreaBaseDatos crea;
    // The script is a good one, so the refusal can come only from the name.
    Prepara(crea, "x; CREATE DATABASE cvn_inyectada", test::ScriptMySQLCorvanta());
    EXPECT_FALSE(crea.CreaBaseDatos());
    EXPECT_EQ(avisos, QStringList{"Nombre de base de datos incorrecto: x; CREATE DATABASE cvn_inyectada"});
    // The name is checked before the unit asks about an existing database.
    EXPECT_TRUE(preguntas.isEmpty());
    EXPECT_EQ(test::Valor("select count(*) from information_schema.schemata where schema_name='cvn_inyectada'").toInt(),
              0);
}

// The users of a new database: the supervisor and the default users, all
// with the initial password (they change it at their first login); a
// database that has users gets none of the default ones.
TEST_F(CreaBaseDatos, DefaultUsersOnlyIntoADatabaseWithoutUsers)
{
    // Each user reads as code:name:group; the supervisor has an empty group, hence the colon at
    // the end of "00:SUPERVISOR:".
    EXPECT_EQ(test::Valor("select group_concat(concat(clave_usuario,':',nombre,':',grupo) order by "
                          "clave_usuario) from fun_usuarios").toString(),
              "00:SUPERVISOR:,01:GERENTE:GE,02:COMPRADOR:CO,03:CAJERO:CA");
    for (const char* u : {"01", "02", "03"}) {
        EXPECT_TRUE(VerificaClave("POMARELU", test::Valor(QString("select clave_secreta from fun_usuarios "
                                                                  "where clave_usuario='%1'").arg(u))
                                                   .toString()))
            << u;
    }

    // This part deletes users, so it works on a database of its own and leaves the shared one as
    // it was.
    BaseTemporal base("usuarios");
    TCreaBaseDatos crea;
    Prepara(crea, base.nombre, test::ScriptMySQLCorvanta());
    ASSERT_TRUE(crea.CreaBaseDatos()) << crea.TextoError().toStdString();
    // Users present before the call, and the codes expected after it. A single user of whatever
    // code, even "XX", is enough to keep the four from being added; only the empty table gets
    // them.
    struct Caso {
        QStringList usuarios;
        const char* despues;
    } casos[] = {
        {{"00"}, "00"},                      // the defaults were deleted: they stay so
        {{"XX"}, "XX"},                      // so does the supervisor
        {{}, "00,01,02,03"},
    };
    for (const Caso& c : casos) {
        // Empties the table so that a case does not inherit the users of the one before.
        ASSERT_EQ(test::Exec("DELETE FROM " + base.nombre + ".fun_usuarios"), "");
        for (const QString& u : c.usuarios)
            ASSERT_EQ(test::Exec("insert into " + base.nombre + ".fun_usuarios (clave_usuario, nombre) values ('" +
                                 u + "','" + u + "')"),
                      "");
        ASSERT_TRUE(crea.AbreBaseDatos());
        // Returns true also when there was nothing to insert.
        EXPECT_TRUE(crea.CreaUsuarioSupervisor()) << crea.TextoError().toStdString();
        crea.Cierra();
        EXPECT_EQ(test::Valor("select group_concat(clave_usuario order by clave_usuario) from " + base.nombre +
                              ".fun_usuarios")
                      .toString(),
                  c.despues)
            << c.usuarios.join(',').toStdString();
    }
}

// The program user "Supervisor": its password is a setting, stored hashed.
TEST_F(CreaBaseDatos, SupervisorUserWithTheConfiguredPassword)
{
    // Read from the shared database, whose users were made by the same creation steps.
    const QString guardada =
        test::Valor("select clave_secreta from fun_usuarios where clave_usuario='00'").toString();
    EXPECT_TRUE(EsClaveCifrada(guardada)) << guardada.toStdString();
    EXPECT_TRUE(VerificaClave("POMARELU", guardada));
    EXPECT_EQ(test::Valor("select nombre from fun_usuarios where clave_usuario='00'").toString(),
              "SUPERVISOR");

    const QString ini = dir.filePath("CORVANTASQL.INI");
    // The INI file does not exist yet, so this is the default used when nothing is configured.
    EXPECT_EQ(TCreaBaseDatos::ClaveSupervisorConfigurada(ini), "POMARELU");
    files::IniFile archivo(ini);
    // The setting is stored encoded, not as plain text. It comes back decoded and in upper case,
    // "Otra'Clave" as "OTRA'CLAVE", with the apostrophe intact.
    archivo.WriteString("Parametros", "ClaveInicialUsuarios", CodificaClaveIni("Otra'Clave"));
    // Must come before the next check, which reads the file again from its path and not from this
    // object.
    ASSERT_TRUE(archivo.Save());
    EXPECT_EQ(TCreaBaseDatos::ClaveSupervisorConfigurada(ini), "OTRA'CLAVE");
}

} // namespace
