// The schema source and the two creation scripts written from it.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "installer/CvnEsquema.h"

namespace {

// Tests the reader of the .tbl schema text and the two writers that turn it into creation scripts.
// The earlier tests pass short texts through LeeEsquema into a TEsquema, then through ScriptMySQL
// or ScriptSQLServer, and look for fragments of the script or the start of the error. The last two
// work on the source tree named by CORVANTA_SOURCE_DIR: one generates the scripts again and
// compares bytes, the other parses both scripts and compares their tables. The tests share no
// state, so their order does not matter.
QString Fuente()
{
    return qEnvironmentVariable("CORVANTA_SOURCE_DIR");
}

// A file that cannot be opened reads as empty, which SqlServerScriptTwinsTheMySqlScript takes as
// its sign to skip.
QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both scripts of a schema text; fails the test when it does not read.
std::pair<QString, QString> Scripts(const QString& tbl)
{
    TEsquema esquema;
    QString error, my, ss;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a pair. After a failure the remaining steps still run and the caller
    // gets whatever text there is.
    EXPECT_TRUE(LeeEsquema(tbl, "prueba.tbl", esquema, error)) << error.toStdString();
    EXPECT_TRUE(ScriptMySQL(esquema, my, error)) << error.toStdString();
    EXPECT_TRUE(ScriptSQLServer(esquema, ss, error)) << error.toStdString();
    return {my, ss};
}

// The expected texts are searched with contains, so they may be only part of a line: "DEFAULT
// ('S')" checks just the end of it. The constraint name DF_t_a is built from table t and column a,
// so each case must name its column a.
struct CasoColumna {
    const char* columna;   // line of the .tbl
    const char* mysql;     // its line in the MySQL script
    const char* sqlserver; // its line in the SQL Server script
};

TEST(Esquema, EachTypeMapsToBothDialects)
{
    // A column without a default gets one by its type: '' for text, 0 for numbers, 1900-01-01 for
    // dates. An identity column gets none, and the comma that ends its expected text proves that
    // no DEFAULT follows. tinyint becomes unsigned in MySQL because SQL Server's runs from 0 to
    // 255, and float becomes double because SQL Server's plain float has eight bytes.
    const CasoColumna casos[] = {
        {"a varchar(10)", "`a` varchar(10) NOT NULL DEFAULT ''",
         "[a] varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_t_a] DEFAULT ('')"},
        {"a char(2) default 'O''K'", "`a` char(2) NOT NULL DEFAULT 'O''K'",
         "[a] char(2) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT [DF_t_a] DEFAULT ('O''K')"},
        {"a varchar(1) default 'S'", "`a` varchar(1) NOT NULL DEFAULT 'S'", "DEFAULT ('S')"},
        {"a int", "`a` int NOT NULL DEFAULT 0", "[a] int NOT NULL CONSTRAINT [DF_t_a] DEFAULT (0)"},
        {"a smallint default -1", "`a` smallint NOT NULL DEFAULT -1", "[a] smallint NOT NULL CONSTRAINT [DF_t_a] DEFAULT (-1)"},
        {"a tinyint", "`a` tinyint unsigned NOT NULL DEFAULT 0", "[a] tinyint NOT NULL"},
        {"a float default 1.5", "`a` double NOT NULL DEFAULT 1.5", "[a] float NOT NULL CONSTRAINT [DF_t_a] DEFAULT (1.5)"},
        {"a real", "`a` float NOT NULL DEFAULT 0", "[a] real NOT NULL"},
        {"a money", "`a` decimal(19,4) NOT NULL DEFAULT 0", "[a] money NOT NULL"},
        {"a numeric(18, 4)", "`a` decimal(18,4) NOT NULL DEFAULT 0", "[a] numeric(18,4) NOT NULL"},
        {"a text", "`a` longtext NOT NULL DEFAULT ''", "[a] text COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL"},
        {"a image", "`a` longblob NOT NULL DEFAULT ''", "[a] image NOT NULL CONSTRAINT [DF_t_a] DEFAULT (0x)"},
        {"a bit default 1", "`a` tinyint(1) NOT NULL DEFAULT 1", "[a] bit NOT NULL CONSTRAINT [DF_t_a] DEFAULT (1)"},
        {"a datetime", "`a` datetime NOT NULL DEFAULT '1900-01-01 00:00:00'",
         "[a] datetime NOT NULL CONSTRAINT [DF_t_a] DEFAULT ('01/01/1900 00:00:00')"},
        {"a datetime default '2000-12-31'", "`a` datetime NOT NULL DEFAULT '2000-12-31'",
         "DEFAULT ('20001231 00:00:00')"},
        {"a int identity", "`a` int NOT NULL AUTO_INCREMENT,", "[a] int IDENTITY(1,1) NOT NULL,"},
    };
    for (const CasoColumna& c : casos) {
        // The second column, b, keeps a from being the last line of the table, so the comma that
        // the identity case expects is present in both scripts.
        const auto [my, ss] = Scripts(QString("table t\n  %1\n  b int\n").arg(c.columna));
        EXPECT_TRUE(my.contains(c.mysql)) << c.columna << "\n" << my.toStdString();
        EXPECT_TRUE(ss.contains(c.sqlserver)) << c.columna << "\n" << ss.toStdString();
    }
}

TEST(Esquema, KeysIndexesAndViews)
{
    const auto [my, ss] = Scripts("table t\n"
                                  "  id int identity\n"
                                  "  a varchar(3)\n"
                                  "  b int\n"
                                  "  key (a, b)\n"
                                  "  unique UX_t_b (b)\n"
                                  "  index IX_t_ab (a, b)\n"
                                  "table u\n"
                                  "  id int identity\n"
                                  "  key (id)\n"
                                  "view vs\n"
                                  "  sql SELECT a FROM t\n"
                                  "  sql WHERE b = 1\n"
                                  "  mssql SELECT TOP 10 a FROM t\n");
    // MySQL demands that an AUTO_INCREMENT column lead some index. Here the primary key is (a, b),
    // so the writer adds UK_t_id for the identity column.
    EXPECT_TRUE(my.contains("  PRIMARY KEY (`a`, `b`),\n"
                            "  UNIQUE KEY `UK_t_id` (`id`),\n"
                            "  UNIQUE KEY `UX_t_b` (`b`),\n"
                            "  KEY `IX_t_ab` (`a`, `b`)\n"
                            ") ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;\n"))
        << my.toStdString();
    // an identity that leads the key needs no index of its own
    EXPECT_FALSE(my.contains("UK_u_id"));
    // The two sql lines become one statement; the mssql line has no effect on this script.
    EXPECT_TRUE(my.contains("CREATE VIEW `vs` AS\n  SELECT a FROM t\n  WHERE b = 1;\n")) << my.toStdString();

    // No index is added for the identity here, since SQL Server does not ask for one: only the two
    // declared indexes follow the key.
    EXPECT_TRUE(ss.contains("  CONSTRAINT [PK_t] PRIMARY KEY CLUSTERED ([a], [b])\n)\nGO\n"
                            "CREATE UNIQUE INDEX [UX_t_b] ON [t] ([b])\nGO\n"
                            "CREATE INDEX [IX_t_ab] ON [t] ([a], [b])\nGO\n"))
        << ss.toStdString();
    // The mssql text replaces the sql lines as a whole, so their WHERE is gone too. The GO matters
    // because CREATE VIEW must stand alone in its batch.
    EXPECT_TRUE(ss.contains("CREATE VIEW [vs] AS\n  SELECT TOP 10 a FROM t\nGO\n")) << ss.toStdString();
}

TEST(Esquema, FaultsAreReportedWithTheirLine)
{
    const struct {
        const char* tbl;
        const char* error;
    } casos[] = {
        {"table t\n  a varchar\n", "prueba.tbl:2: tipo desconocido: varchar"},
        {"table t\n  a nvarchar(3)\n", "prueba.tbl:2: tipo desconocido"},
        {"table t\n  a int\n  key (b)\n", "prueba.tbl:3: columna desconocida b"},
        {"table t\n  a int\n  a int\n", "prueba.tbl:3: columna repetida: a"},
        {"table t\n  a int identity default 0\n", "prueba.tbl:2: una columna identity"},
        {"table t\n  a varchar(1) default S\n", "prueba.tbl:2: valor por omisión incorrecto"},
        {"table t\n  a datetime default '01/01/1900'\n", "prueba.tbl:2: fecha por omisión incorrecta"},
        {"  a int\n", "prueba.tbl:1: línea fuera de una tabla"},
        {"table t\n  a int\ntable t\n  b int\n", "prueba.tbl:3: t ya estaba definida"},
        {"table t\nview v\n  sql SELECT 1\n", "prueba.tbl:2: la tabla t no tiene columnas"},
    };
    for (const auto& c : casos) {
        // A fresh schema for each case, so that a table t left by one failed read cannot meet the
        // t of the next.
        TEsquema esquema;
        QString error;
        EXPECT_FALSE(LeeEsquema(c.tbl, "prueba.tbl", esquema, error)) << c.tbl;
        EXPECT_TRUE(error.startsWith(c.error)) << c.tbl << " -> " << error.toStdString();
    }
}

// Texts the script reader would cut or swallow are refused by the writer.
TEST(Esquema, WriterRefusesWhatTheReaderWouldSpoil)
{
    // These texts all read correctly; only the writer chosen by the mysql flag refuses them. Its
    // error names the table or view instead of a line of the .tbl.
    const struct {
        const char* tbl;
        bool mysql;
        const char* error;
    } casos[] = {
        {"table t\n  a varchar(1) default ';'\n", true, "tabla t: un ';' dentro de la instrucción"},
        {"view v\n  sql SELECT 1 -- uno\n", true, "vista v: un comentario dentro de la instrucción"},
        {"view v\n  sql SELECT '#' AS a # b\n", true, "vista v: un comentario"},
        {"view v\n  sql SELECT 1\n  mssql SELECT 1\n  mssql go\n", false, "vista v: una línea que el lector"},
    };
    for (const auto& c : casos) {
        TEsquema esquema;
        QString error, script;
        ASSERT_TRUE(LeeEsquema(c.tbl, "prueba.tbl", esquema, error)) << error.toStdString();
        EXPECT_FALSE(c.mysql ? ScriptMySQL(esquema, script, error) : ScriptSQLServer(esquema, script, error))
            << c.tbl;
        EXPECT_TRUE(error.startsWith(c.error)) << c.tbl << " -> " << error.toStdString();
    }
    // a quoted ';' or comment mark in SQL Server text is harmless there
    TEsquema esquema;
    QString error, script;
    // The writer must take this one: SQL Server batches are divided by GO lines, not by ';'.
    ASSERT_TRUE(LeeEsquema("view v\n  sql SELECT 1\n  mssql SELECT ';--' AS a\n", "prueba.tbl", esquema, error));
    EXPECT_TRUE(ScriptSQLServer(esquema, script, error)) << error.toStdString();
}

// The shipped scripts are the generator's output of the schema source.
TEST(Esquema, CommittedScriptsMatchTheSchema)
{
    const QString esquema = Fuente() + "/installer/schema";
    if (!QDir(esquema).exists())
        GTEST_SKIP() << "sin installer/schema";
    QTemporaryDir tmp;
    QString error;
    ASSERT_TRUE(GeneraScripts(esquema, tmp.path(), error)) << error.toStdString();
    for (const char* archivo : {kScriptMySQL, kScriptSQLServer}) {
        // Compared inside EXPECT_TRUE so that a difference prints the advice below and not two
        // whole scripts. The comparison is by bytes, so line ends count as well.
        EXPECT_TRUE(Lee(tmp.filePath(archivo)) == Lee(Fuente() + "/installer/scripts/" + archivo))
            << "installer/scripts/" << archivo
            << " no corresponde a installer/schema: regenere los scripts con build/tools/GeneraEsquema";
    }
}

// "CREATE TABLE name (" followed by one column per line: name -> columns.
QMap<QString, QStringList> Tablas(const QString& script, QChar abre, QChar cierra)
{
    QMap<QString, QStringList> tablas;
    // The quote marks are escaped because '[' has a meaning of its own in a pattern: for SQL
    // Server this becomes ^CREATE TABLE \[(\w+)\] \($. The $ also means that a line ending in a
    // carriage return would not match.
    const QRegularExpression inicio(QString("^CREATE TABLE \\%1(\\w+)\\%2 \\($").arg(abre).arg(cierra));
    const QRegularExpression columna(QString("^  \\%1(\\w+)\\%2 ").arg(abre).arg(cierra));
    QString actual;
    for (const QString& linea : script.split('\n')) {
        const auto m = inicio.match(linea);
        if (m.hasMatch()) {
            actual = m.captured(1);
            // Indexing alone creates the entry, so a table with no column lines still appears
            // among the keys.
            tablas[actual];
            continue;
        }
        if (actual.isEmpty())
            continue;
        // The first line that is not a column, such as PRIMARY KEY or the closing parenthesis,
        // ends the table; what follows is passed over until the next CREATE TABLE.
        const auto c = columna.match(linea);
        if (c.hasMatch())
            tablas[actual] << c.captured(1);
        else
            actual.clear();
    }
    return tablas;
}

// Compares table names, and column names in their order, but not types or defaults. The map sorts
// its keys, so the order of the tables in the scripts is not checked.
TEST(Esquema, SqlServerScriptTwinsTheMySqlScript)
{
    const QString my = QString::fromLatin1(Lee(Fuente() + "/installer/scripts/CorvantaMySQL.sql"));
    const QString ss = QString::fromLatin1(Lee(Fuente() + "/installer/scripts/CorvantaScript.sql"));
    if (my.isEmpty())
        GTEST_SKIP() << "sin installer/scripts";
    const auto tablasMy = Tablas(my, '`', '`');
    const auto tablasSs = Tablas(ss, '[', ']');
    // Guards the comparison below: if the patterns stopped matching, two empty maps would be equal
    // and the test would pass without checking a thing.
    EXPECT_GT(tablasMy.size(), 20);
    EXPECT_EQ(tablasMy.keys(), tablasSs.keys());
    for (auto it = tablasMy.cbegin(); it != tablasMy.cend(); ++it)
        EXPECT_EQ(it.value(), tablasSs.value(it.key())) << it.key().toStdString();

    // every batch ends with a GO line, the last one included
    QStringList lote;
    // Holds the lines since the last GO, leaving out blank lines and those starting with "--".
    // Anything still held at the end is a statement that no GO closes.
    for (const QString& linea : ss.split('\n')) {
        if (linea.trimmed().toUpper() == "GO")
            lote.clear();
        else if (!linea.isEmpty() && !linea.startsWith("--"))
            lote << linea;
    }
    EXPECT_TRUE(lote.isEmpty()) << "texto sin GO al final: " << lote.join('\n').toStdString();
    // no password travels in the scripts
    EXPECT_FALSE(my.contains("pomarelu", Qt::CaseInsensitive));
    EXPECT_FALSE(ss.contains("pomarelu", Qt::CaseInsensitive));
}

} // namespace
