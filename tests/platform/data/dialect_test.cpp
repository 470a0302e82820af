#include <QDate>
#include <QDateTime>

#include "DataTest.h"
#include "platform/data/Command.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/DialectLotes.h"
#include "platform/data/Query.h"
#include "platform/data/Prepared.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"

using data::Kind;
namespace dialect = data::dialect;

namespace {

// The SQL Server forms are the texts the system has always sent: they are
// checked as text (there is no SQL Server here).
TEST(Dialect, SqlServerFormsAsTheSystemSendsThem)
{
    const Kind k = Kind::SqlServer;
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {dialect::QuoteName(k, "dbo.art]culos"), "[dbo].[art]]culos]"},
        {dialect::Now(k), "getdate()"},
        {dialect::IsNull(k), "isnull"},
        {dialect::ServerDateTimeSelect(k), "select getdate () as fecha"},
        {"select " + dialect::Top(k, 5) + "* from t" + dialect::Limit(k, 5), "select top 5 * from t"},
        {dialect::DatePrefix(k), "set dateformat ymd "},
        {dialect::DatePrefixDMY(k), "set dateformat dmy "},
        {dialect::DateOfColumn(k, "fecha"), "convert (char (10),fecha,103)"},
        {dialect::DayTextOfColumn(k, "fecha"), "convert (char (10),fecha,111)"},
        {dialect::DayMonthYearOfColumn(k, "fecha_opera"), "convert (char(11),fecha_opera,113)"},
        {dialect::DaysUntilToday(k, "fecha_opera+c.dias_credito"),
         "DateDiff (day,fecha_opera+c.dias_credito,GetDate())"},
        {dialect::AddDays(k, "fecha_opera", "c.dias_credito"), "fecha_opera+c.dias_credito"},
        {dialect::ZeroPadded(k, "id_monedero", 20), "RIGHT(REPLICATE('0', 20) + id_monedero, 20)"},
        {dialect::DayKeyOfColumn(k, "fecha"), "convert(char(8),fecha,112)"},
        {dialect::MonthKeyOfColumn(k, "fecha"), "convert(char(6),fecha,112)"},
        {dialect::TimeTextOfColumn(k, "fecha"), "convert (char (8),fecha,108)"},
        {dialect::DateTimeTextOfColumn(k, "fecha"), "convert (char (19),fecha,120)"},
        {dialect::WorkTextColumn(k, 3), "varchar(3) COLLATE SQL_Latin1_General_CP1_CI_AS"},
        {dialect::Upsert(k, "t", "insert into t (id, v) values (1, 2)", "v = 2", "id = 1"),
         "if exists (select * from t where id = 1) update t set v = 2 where id = 1 "
         "else insert into t (id, v) values (1, 2)"},
        {dialect::DropTableIfExists(k, "temporal"),
         "if exists ( select * from dbo.sysobjects where name = 'temporal' ) drop table [temporal]"},
        {dialect::IdentityType(k), "int IDENTITY (1, 1) NOT NULL"},
        {dialect::InsertDefaultValues(k, "[t]"), "INSERT INTO [t] DEFAULT VALUES"},
        {dialect::LastIdentitySelect(k), "select @@identity as id"},
        {dialect::Concat(k, {"a", "'-'", "b"}), "a + '-' + b"},
        {dialect::LongestValueSelect(k, "cod_articulo", "articulos_maestro"),
         "select top 1 cod_articulo, len (cod_articulo) longitud from articulos_maestro "
         "order by len (cod_articulo) desc"},
        {dialect::Pick(k, "uno", "otro"), "uno"},
        {dialect::Call(k, "round") + dialect::Aggregate(k, "SUM") + "x),2)", "round (SUM (x),2)"},
        {dialect::FullJoin(k), "FULL OUTER JOIN"},
        {dialect::DoubleType(k), "float"},
        {dialect::DateLiteral(QDate(2024, 2, 29)), "'2024/02/29'"},
        {dialect::DateTimeLiteral(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9))), "'2024/02/29 23:05:09'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
    // MySQL needs no prefix and has no "top"
    EXPECT_EQ(dialect::DatePrefix(Kind::MySql), "");
    EXPECT_EQ(dialect::DatePrefixDMY(Kind::MySql), "");
    EXPECT_EQ(dialect::Top(Kind::MySql, 5), "");
    EXPECT_EQ(dialect::Limit(Kind::MySql, 5), " limit 5");
    EXPECT_TRUE(dialect::TinyIntUnsigned(k));
    EXPECT_FALSE(dialect::TableNamesCaseSensitive(k));
    EXPECT_TRUE(dialect::NamedConstraints(k));
    EXPECT_EQ(dialect::PickValue(k, 1, 1000), 1);
}

// The locking reads keep each kind's text as the callers sent it: the hint
// right after the table on SQL Server, "for update" at the very end on MySQL.
TEST(Dialect, LockedSelectPutsEachKindsLockWhereItGoes)
{
    using dialect::LockHint;
    const QString donde = " where id_folio='A' order by id_folio";
    const struct {
        Kind kind;
        QString got;
        const char* expected;
    } cases[] = {
        {Kind::SqlServer, dialect::LockedSelect(Kind::SqlServer, "*", "folios", donde, LockHint::RangeRow),
         "select * from folios with (updlock, holdlock, rowlock) where id_folio='A' order by id_folio"},
        {Kind::MySql, dialect::LockedSelect(Kind::MySql, "*", "folios", donde, LockHint::RangeRow),
         "select * from folios where id_folio='A' order by id_folio for update"},
        {Kind::SqlServer, dialect::LockedSelect(Kind::SqlServer, "autoinc", "generales", "", LockHint::Range),
         "select autoinc from generales with (updlock, holdlock)"},
        {Kind::MySql, dialect::LockedSelect(Kind::MySql, "autoinc", "generales", "", LockHint::Range),
         "select autoinc from generales for update"},
        {Kind::SqlServer, dialect::LockedSelect(Kind::SqlServer, "*", "clientes", " where numero_cliente=5", LockHint::Row),
         "select * from clientes with (updlock, rowlock) where numero_cliente=5"},
        {Kind::MySql, dialect::LockedSelect(Kind::MySql, "*", "clientes", " where numero_cliente=5", LockHint::Row),
         "select * from clientes where numero_cliente=5 for update"},
        // first rows only: "top n" after select, "limit 0,n" before the lock
        {Kind::SqlServer, dialect::LockedSelect(Kind::SqlServer, "*", "tarjetas_regalo", " order by id_tarjeta desc",
                                                LockHint::RangeRow, 1),
         "select top 1 * from tarjetas_regalo with (updlock, holdlock, rowlock) order by id_tarjeta desc"},
        {Kind::MySql, dialect::LockedSelect(Kind::MySql, "*", "tarjetas_regalo", " order by id_tarjeta desc",
                                            LockHint::RangeRow, 1),
         "select * from tarjetas_regalo order by id_tarjeta desc limit 0,1 for update"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << (c.kind == Kind::MySql ? "MySQL" : "SQL Server");
}

TEST(Dialect, StartsWithDatePrefixGivesTheLengthToSkip)
{
    const struct {
        const char* sql;
        bool prefixed;
        int length;
    } cases[] = {
        {"set dateformat ymd select 1", true, 19},
        {"SET DATEFORMAT DMY  select 1", true, 20},
        {"  set dateformat ymd; select 1", true, 22},
        {"set dateformat ymd", true, 18},
        {"select 1", false, 0},
        {"set dateformat mdy select 1", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        int length = -1;
        EXPECT_EQ(dialect::StartsWithDatePrefix(c.sql, &length), c.prefixed);
        EXPECT_EQ(length, c.length);
    }
    // the kind's own prefix is always recognised
    EXPECT_TRUE(dialect::StartsWithDatePrefix(dialect::DatePrefix(Kind::SqlServer) + "select 1"));
    EXPECT_TRUE(dialect::StartsWithDatePrefix(dialect::DatePrefixDMY(Kind::SqlServer) + "select 1"));
}

// A year-first date literal is read by SQL Server as the session's date
// format says, unless the statement sets it: the one rule puts the prefix
// in front of every SQL Server text that carries one and lacks it.
TEST(Dialect, ASqlServerStatementWithAYearFirstDateCarriesThePrefix)
{
    const struct {
        const char* sql;
        bool prefijo;   // the rule adds it
    } cases[] = {
        {"select * from m where f>='2026/03/05' and f<'2026/03/06'", true},
        {"update m set f='2026-03-05 10:20:30' where id=1", true},
        {"insert into a values ('001','2026/03/05 09:08:07.123','U1')", true},
        {"select * from m where f>='2026-3-5'", true},
        {"with t as (select 1 x) select * from t where '2026/03/05'<getdate()", true},
        {"set dateformat ymd select * from m where f>='2026/03/05'", false},
        {"set dateformat dmy select * from m where f>='05/03/2026'", false},
        {"select * from m where f>='05/03/2026'", false},   // the DMY form has its own prefix
        {"select * from m where nombre='2026/03/05 ES UN TEXTO'", false},
        {"select * from m where nombre='O''Brien 2026/03/05'", false},
        {"select * from m where id=20260305", false},
        {"create view v as select * from m where f>='2026/03/05'", false},   // must open its batch
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString con = dialect::WithDatePrefix(Kind::SqlServer, c.sql);
        EXPECT_EQ(con, c.prefijo ? "set dateformat ymd; " + QString(c.sql) : QString(c.sql));
        EXPECT_EQ(dialect::WithDatePrefix(Kind::MySql, c.sql), QString(c.sql));
        if (c.prefijo) {
            EXPECT_TRUE(dialect::StartsWithDatePrefix(con));
        }
    }
}

// Every way a statement leaves a SQL Server connection (a query, a command,
// the connection's own, a prepared one) sends it with the rule applied:
// recorded as the connection would send it (no SQL Server runs here, the
// recorder refuses each once seen), a year-first literal goes with the
// prefix, a typed parameter as it is.
TEST(Dialect, EverySqlServerStatementWithADateLiteralCarriesThePrefix)
{
    data::Connection c;
    c.SetConnectionTimeout(1);
    c.Open(Kind::SqlServer, "Provider=SQLOLEDB;Data Source=127.0.0.1,9;Initial Catalog=nada;User ID=x;Password=y");
    ASSERT_EQ(c.DatabaseKind(), Kind::SqlServer);
    QStringList enviadas;
    data::SetStatementFault([&enviadas](data::Connection&, const QString& sql) {
        enviadas << sql;
        return QStringLiteral("grabada");
    });
    data::Prepared(&c, "update m set f='2026/03/05' where id=?").Execute({1});
    data::Prepared(&c, "update m set f=? where id=?").Execute({QDate(2026, 3, 5), 1});
    {
        data::Query q(&c);
        q.SetSQL("select * from m where f>=" + data::dialect::DateLiteral(QDate(2026, 3, 5)));
        q.Open();
    }
    data::Command(&c).Execute("delete from m where f<'2026-03-05 10:20:30'");
    c.Execute("update m set g=1 where f='2026/3/5'");
    data::SetStatementFault({});
    const QString fecha = data::dialect::DateLiteral(QDate(2026, 3, 5));
    EXPECT_EQ(enviadas, (QStringList{"set dateformat ymd; update m set f='2026/03/05' where id=?",
                                     "update m set f=? where id=?",
                                     "set dateformat ymd; select * from m where f>=" + fecha,
                                     "set dateformat ymd; delete from m where f<'2026-03-05 10:20:30'",
                                     "set dateformat ymd; update m set g=1 where f='2026/3/5'"}));
}

// A limit put in front of a text covers only its first statement: a text
// it would not cover whole is sent after a change of the session's limit.
TEST(Dialect, OneStatementIsWhatALimitInFrontCoversWhole)
{
    const struct {
        const char* sql;
        bool one;
    } cases[] = {
        {"select 1", true},
        {"select 1;  ", true},
        {"insert into t values ('a;b', \"c;d\", `e;f`)", true},
        {"update t set a = 'it''s; here' where b = 1", true},
        {"select 1; select 2", false},
        {"select 1;;", false},
        {"select 1 -- the end", false},
        {"select 1 # the end", false},
        {"select /* ; */ 1", false},
        {"select 'a#b--c/*d'", true},
        {"select 'unclosed; select 2", false},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect::OneStatement(c.sql), c.one) << c.sql;
    EXPECT_EQ(dialect::WithStatementLimit(7, "select 1"), "SET STATEMENT max_statement_time=7 FOR select 1");
    EXPECT_EQ(dialect::SessionStatementLimit(true, 60), "SET SESSION max_statement_time=60");
    EXPECT_EQ(dialect::SessionStatementLimit(false, 60), "SET SESSION max_execution_time=60000");
}

TEST(Sql, IdentifiersListsAndNumbersAsText)
{
    for (const char* good : {"articulos", "cod_articulo", "T1", "_x", "2024"})
        EXPECT_TRUE(data::IsIdentifier(good)) << good;
    for (const char* bad : {"", "a b", "a;drop", "dbo.t", "a`b", "[t]", "a-b", "ñandu", "t'"})
        EXPECT_FALSE(data::IsIdentifier(QString::fromUtf8(bad))) << bad;

    EXPECT_EQ(data::QuoteList({}), "");
    EXPECT_EQ(data::QuoteList({"A1"}), "'A1'");
    EXPECT_EQ(data::QuoteList({"A1", "O'B", ""}), "'A1','O''B',''");

    EXPECT_EQ(data::QuoteAsText(7), "'7'");
    EXPECT_EQ(data::QuoteAsText(qint64(-12)), "'-12'");
    EXPECT_EQ(data::QuoteAsText(12.5), "'12.5'");
    EXPECT_EQ(data::QuoteAsText(3.0), "'3'");
}

// The MySQL forms, run on the test server.
class DialectMySql : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::Server().socket.isEmpty())
            GTEST_SKIP() << "no test server";
        conn = datatest::Connect();
    }

    // The first row's values of sql, "a|b|...".
    QString Row(const QString& sql)
    {
        data::Query q(conn.get());
        q.SetSQL(sql);
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString() << "\n" << sql.toStdString();
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i).IsNull() ? QString("NULL") : q.Fields(i).AsString());
        return q.IsEmpty() ? QString("(none)") : values.join('|');
    }
    int Count(const QString& sql)
    {
        data::Query q(conn.get());
        q.SetSQL(sql);
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString() << "\n" << sql.toStdString();
        return q.RecordCount();
    }
    bool Run(const QString& sql)
    {
        data::Command cmd(conn.get());
        const bool ok = cmd.Execute(sql);
        EXPECT_TRUE(ok) << cmd.LastError().toStdString() << "\n" << sql.toStdString();
        return ok;
    }

    const Kind k = Kind::MySql;
    std::unique_ptr<data::Connection> conn;
};

TEST_F(DialectMySql, QuotedNamesReachTheirTable)
{
    const QString table = dialect::QuoteName(k, "dial tabla`rara");
    ASSERT_TRUE(Run("drop table if exists " + table));
    ASSERT_TRUE(Run("create table " + table + " (" + dialect::QuoteName(k, "la llave") + " int primary key)"));
    ASSERT_TRUE(Run("insert into " + table + " values (5)"));
    EXPECT_EQ(Row("select " + dialect::QuoteName(k, "la llave") + " from " + table), "5");
    EXPECT_EQ(Row("select count(*) from " + dialect::QuoteName(k, test::DatabaseName() + ".dial tabla`rara")), "1");
    ASSERT_TRUE(Run("drop table " + table));
}

TEST_F(DialectMySql, TopLimitConcatIsNullAndDates)
{
    datatest::Exec("DROP TABLE IF EXISTS dial_filas");
    datatest::Exec("CREATE TABLE dial_filas (id INT PRIMARY KEY, nombre VARCHAR(20), fecha DATETIME)");
    datatest::Exec("INSERT INTO dial_filas VALUES (1, 'uno', '2024-02-29 23:05:09'), (2, NULL, NULL), "
                   "(3, 'tres', '2024-03-01 00:00:00')");
    EXPECT_EQ(Count("select " + dialect::Top(k, 2) + "* from dial_filas order by id" + dialect::Limit(k, 2)), 2);
    EXPECT_EQ(Row("select " + dialect::Concat(k, {"nombre", "'-'", "cast(id as char)"}) +
                  " as c from dial_filas where id = 1"),
              "uno-1");
    EXPECT_EQ(Row("select " + dialect::IsNull(k) + "(nombre, 'nada') as n from dial_filas where id = 2"), "nada");
    EXPECT_EQ(Row(dialect::LongestValueSelect(k, "nombre", "dial_filas")), "4");
    EXPECT_EQ(Row(dialect::DatePrefix(k) + "select id from dial_filas where fecha >= " +
                  dialect::DateLiteral(QDate(2024, 3, 1))),
              "3");
    EXPECT_EQ(Row(dialect::DatePrefixDMY(k) + "select id from dial_filas where fecha = " +
                  dialect::DateTimeLiteral(QDateTime(QDate(2024, 2, 29), QTime(23, 5, 9)))),
              "1");
    EXPECT_EQ(Row("select id from dial_filas where " + dialect::DateOfColumn(k, "fecha") + " = " +
                  dialect::DateLiteral(QDate(2024, 2, 29))),
              "1");
    EXPECT_EQ(Row("select " + dialect::DayTextOfColumn(k, "fecha") + " from dial_filas where id = 1"),
              "2024/02/29");
    EXPECT_EQ(Row("select " + dialect::DateTimeTextOfColumn(k, "fecha") + " from dial_filas where id = 1"),
              "2024-02-29 23:05:09");
    EXPECT_EQ(Row("select " + dialect::DayMonthYearOfColumn(k, "fecha") + " from dial_filas where id = 1"),
              "29/02/2024");
    // a date-time one day back is one day old whatever its hour
    EXPECT_EQ(Row("select " + dialect::DaysUntilToday(k, dialect::AddDays(k, "now()", "-1")) + " as d"), "1");
    EXPECT_EQ(Row("select " + dialect::AddDays(k, "fecha", "3") + " from dial_filas where id = 1"),
              "03/03/2024 23:05:09");
    // zero-padded codes compare as numbers: 5 <= 70 is false as text
    EXPECT_EQ(Row("select " + dialect::ZeroPadded(k, "'70'", 6) + " as c"), "000070");
    // MariaDB refuses a blank before a call's parenthesis; double keeps the cents of big amounts
    EXPECT_EQ(Row("select case when " + dialect::Call(k, "round") + dialect::Aggregate(k, "sum") +
                  "id) / 4, 2) = 1.5 then 'si' else 'no' end from dial_filas"),
              "si");
    datatest::Exec("DROP TABLE IF EXISTS dial_doble");
    datatest::Exec("CREATE TABLE dial_doble (v " + dialect::DoubleType(k) + " NOT NULL)");
    datatest::Exec("INSERT INTO dial_doble VALUES (123456789012.34)");
    EXPECT_EQ(Count("select v from dial_doble where abs(v - 123456789012.34) < 0.001"), 1);
    EXPECT_EQ(Count("select a.id from dial_filas a " + dialect::FullJoin(k) + " dial_filas b on a.id = b.id"), 3);
    EXPECT_FALSE(dialect::TinyIntUnsigned(k));
    EXPECT_FALSE(dialect::NamedConstraints(k));
    EXPECT_EQ(dialect::PickValue(k, 1, 1000), 1000);
    EXPECT_EQ(Row("select " + dialect::DayKeyOfColumn(k, "fecha") + ", " +
                  dialect::MonthKeyOfColumn(k, "fecha") + ", " + dialect::TimeTextOfColumn(k, "fecha") +
                  " from dial_filas where id = 1"),
              "20240229|202402|23:05:09");
    const QDateTime now = QDateTime::currentDateTime();
    data::Query server(conn.get());
    server.SetSQL(dialect::ServerDateTimeSelect(k));
    ASSERT_TRUE(server.Open()) << server.LastError().toStdString();
    EXPECT_LT(qAbs(server.FieldByName("fecha").AsDateTime().secsTo(now)), 120);
    EXPECT_LT(qAbs(QDateTime::fromString(Row("select " + dialect::Now(k) + " as n"), "dd/MM/yyyy hh:mm:ss")
                       .secsTo(now)),
              120);
}

// A row's texts packed in one value read back as the driver reads each
// column: texts that look like the packing's own marks, empty and null ones,
// accents of the schema's latin1 and a character beyond the BMP.
TEST_F(DialectMySql, PackedColumnsReadBackAsEachColumn)
{
    datatest::Exec("DROP TABLE IF EXISTS dial_textos");
    datatest::Exec("CREATE TABLE dial_textos (id INT PRIMARY KEY, a VARCHAR(20), b VARCHAR(20), c CHAR(6)) "
                   "DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci");
    datatest::Exec("INSERT INTO dial_textos VALUES (1, '12:ab-', '-', 'x'), (2, '', NULL, ''), "
                   "(3, 'año Ñ ÿ', ':', ' c  '), (4, NULL, NULL, NULL), (5, '3:abc', '0:', '99')");
    datatest::Exec("DROP TABLE IF EXISTS dial_emoji");
    datatest::Exec("CREATE TABLE dial_emoji (id INT PRIMARY KEY, a VARCHAR(20), b VARCHAR(20)) "
                   "DEFAULT CHARSET=utf8mb4");
    datatest::Exec("INSERT INTO dial_emoji VALUES (1, 'a\xF0\x9F\x98\x80:b', '2:x'), (2, '\xF0\x9F\x98\x80', '')");
    for (const auto& [tabla, columnas] : {std::pair{QString("dial_textos"), QStringList{"a", "b", "c"}},
                                          std::pair{QString("dial_emoji"), QStringList{"a", "b"}}}) {
        data::Cursor cada(conn.get()), junto(conn.get());
        ASSERT_TRUE(cada.Open("select " + columnas.join(", ") + " from " + tabla + " order by id"));
        ASSERT_TRUE(junto.Open("select " + dialect::PackedColumns(k, columnas) + " from " + tabla + " order by id"));
        int filas = 0;
        while (cada.Next()) {
            ASSERT_TRUE(junto.Next());
            const QString empacado = junto.Value(0).toString();
            QList<QStringView> valores;
            QList<bool> nulos;
            ASSERT_TRUE(dialect::UnpackColumnViews(empacado, int(columnas.size()), valores, nulos))
                << empacado.toStdString();
            for (int j = 0; j < columnas.size(); ++j) {
                SCOPED_TRACE(tabla.toStdString() + " row " + std::to_string(filas) + " column " + std::to_string(j));
                EXPECT_EQ(nulos[j], cada.Value(j).isNull());
                EXPECT_EQ(valores[j].toString(), cada.Value(j).toString());
            }
            ++filas;
        }
        EXPECT_FALSE(junto.Next());
        EXPECT_GT(filas, 1);
    }
    EXPECT_EQ(dialect::PackedColumns(Kind::SqlServer, {"a"}), QString());
}

// A row's figures and dates packed in one value read back as the driver
// reads each column: negatives, nulls, zeros, a figure the server writes
// with an exponent and a date as its text.
TEST_F(DialectMySql, PackedFiguresReadBackAsEachColumn)
{
    datatest::Exec("DROP TABLE IF EXISTS dial_cifras");
    datatest::Exec("CREATE TABLE dial_cifras (id INT PRIMARY KEY, d DOUBLE, f FLOAT, n SMALLINT, x DECIMAL(12,4), "
                   "t DATETIME)");
    datatest::Exec("INSERT INTO dial_cifras VALUES (1, -12.5, 0.1, -3, -0.0500, '2024-02-29 23:05:09'), "
                   "(2, NULL, NULL, NULL, NULL, NULL), (3, 1e20, 3.25, 0, 12345678.1234, '1900-01-01 00:00:00'), "
                   "(4, 1.5e-7, -1e10, 32767, 0, NULL)");
    const QStringList columnas{"d", "f", "n", "x", dialect::DateTimeTextOfColumn(k, "t")};
    data::Cursor cada(conn.get()), junto(conn.get());
    ASSERT_TRUE(cada.Open("select " + columnas.join(", ") + " from dial_cifras order by id"));
    ASSERT_TRUE(junto.Open("select " + dialect::PackedFigures(k, columnas) + " from dial_cifras order by id"));
    int filas = 0;
    while (cada.Next()) {
        ASSERT_TRUE(junto.Next());
        const QString empacado = junto.Value(0).toString();
        QList<QStringView> valores;
        QList<bool> nulos;
        ASSERT_TRUE(dialect::UnpackFigureViews(empacado, int(columnas.size()), valores, nulos))
            << empacado.toStdString();
        for (int j = 0; j < columnas.size(); ++j) {
            SCOPED_TRACE("row " + std::to_string(filas) + " column " + std::to_string(j) + ": "
                         + empacado.toStdString());
            EXPECT_EQ(nulos[j], cada.Value(j).isNull());
            if (j < 4)
                EXPECT_EQ(valores[j].toDouble(), cada.Value(j).toDouble());
            else
                EXPECT_EQ(valores[j].toString(), cada.Value(j).toString());
        }
        ++filas;
    }
    EXPECT_FALSE(junto.Next());
    EXPECT_EQ(filas, 4);
    EXPECT_EQ(dialect::PackedFigures(Kind::SqlServer, {"a"}), QString());
}

// A row's values joined in one text read back as the driver reads each
// column: empty texts and nulls (of the columns that may hold one), blanks
// at the ends, accents of the schema's latin1, figures and a date as its
// text; a value holding the separator does not part into its columns.
TEST_F(DialectMySql, JoinedColumnsReadBackAsEachColumn)
{
    datatest::Exec("DROP TABLE IF EXISTS dial_unidas");
    datatest::Exec("CREATE TABLE dial_unidas (id INT PRIMARY KEY, a VARCHAR(20) NOT NULL, b VARCHAR(20), "
                   "n SMALLINT NOT NULL, d DOUBLE, t DATETIME) DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci");
    datatest::Exec("INSERT INTO dial_unidas VALUES (1, 'año Ñ ÿ', NULL, -3, 12.5, '2024-02-29 23:05:09'), "
                   "(2, '', '', 0, NULL, NULL), (3, ' c  ', '-', 32767, 1e20, '1900-01-01 00:00:00')");
    const QStringList columnas{"a", "b", "n", "d", dialect::DateTimeTextOfColumn(k, "t")};
    const QList<bool> nulas{false, true, false, true, true};
    data::Cursor cada(conn.get()), junto(conn.get());
    ASSERT_TRUE(cada.Open("select " + columnas.join(", ") + " from dial_unidas order by id"));
    ASSERT_TRUE(junto.Open("select " + dialect::JoinedColumns(k, columnas, nulas) + " from dial_unidas order by id"));
    int filas = 0;
    while (cada.Next()) {
        ASSERT_TRUE(junto.Next());
        const QString unido = junto.Value(0).toString();
        QList<QStringView> valores;
        QList<bool> nulos;
        ASSERT_TRUE(dialect::SplitJoinedColumns(unido, int(columnas.size()), valores, nulos)) << unido.toStdString();
        for (int j = 0; j < columnas.size(); ++j) {
            SCOPED_TRACE("row " + std::to_string(filas) + " column " + std::to_string(j));
            EXPECT_EQ(nulos[j], cada.Value(j).isNull());
            if (nulos[j])
                continue;
            if (j == 3)
                EXPECT_EQ(valores[j].toDouble(), cada.Value(j).toDouble());
            else
                EXPECT_EQ(valores[j].toString(), cada.Value(j).toString());
        }
        ++filas;
    }
    EXPECT_FALSE(junto.Next());
    EXPECT_EQ(filas, 3);
    // the separator inside a value: not read this way
    datatest::Exec("UPDATE dial_unidas SET a = concat('x', char(31), 'y') WHERE id = 1");
    ASSERT_TRUE(junto.Open("select " + dialect::JoinedColumns(k, columnas, nulas) + " from dial_unidas where id = 1"));
    ASSERT_TRUE(junto.Next());
    QList<QStringView> valores;
    QList<bool> nulos;
    EXPECT_FALSE(dialect::SplitJoinedColumns(junto.Value(0).toString(), int(columnas.size()), valores, nulos));
    EXPECT_EQ(dialect::JoinedColumns(Kind::SqlServer, {"a"}, {true}), QString());
}

// A text that does not part into its columns is refused whole.
TEST(Dialect, SplitJoinedColumnsRefusesWhatItDidNotJoin)
{
    const struct {
        const char16_t* texto;
        int columnas;
        bool lee;
    } casos[] = {
        {u"a\x1f\x1e\x1f", 3, true}, {u"", 1, true}, {u"\x1e", 1, true},
        {u"a\x1f" u"b", 3, false},        // fewer
        {u"a\x1f" u"b\x1f" u"c", 2, false},  // more: a value holding the separator
        {u"a", 0, false},
    };
    for (const auto& c : casos) {
        QList<QStringView> valores;
        QList<bool> nulos;
        EXPECT_EQ(dialect::SplitJoinedColumns(QStringView(c.texto), c.columnas, valores, nulos), c.lee)
            << QString::fromUtf16(c.texto).toStdString();
    }
    QList<QStringView> valores;
    QList<bool> nulos;
    ASSERT_TRUE(dialect::SplitJoinedColumns(u"a\x1f\x1e\x1f", 3, valores, nulos));
    EXPECT_EQ(valores[0], u"a");
    EXPECT_EQ(nulos, (QList<bool>{false, true, false}));
    EXPECT_TRUE(valores[2].isEmpty());
}

// A text that is not the packed form of its figures is refused whole.
TEST(Dialect, UnpackFigureViewsRefusesWhatItDidNotPack)
{
    const struct {
        const char16_t* texto;
        int columnas;
        bool lee;
    } casos[] = {
        {u"-1.5,-,2024-01-02 03:04:05", 3, true}, {u"-", 1, true}, {u"7", 1, true},
        {u"1,2", 3, false},     // fewer
        {u"1,2,3", 2, false},   // more
        {u"1,,3", 3, false},    // an empty one
        {u"1,2,", 3, false},
        {u"", 1, false},
        {u"1", 0, false},
    };
    for (const auto& c : casos) {
        QList<QStringView> valores;
        QList<bool> nulos;
        EXPECT_EQ(dialect::UnpackFigureViews(QStringView(c.texto), c.columnas, valores, nulos), c.lee)
            << QString::fromUtf16(c.texto).toStdString();
    }
}

// A text that is not the packed form of its columns is refused whole.
TEST(Dialect, UnpackColumnViewsRefusesWhatItDidNotPack)
{
    struct Caso {
        const char16_t* texto;
        int columnas;
        bool lee;
    };
    const Caso casos[] = {
        {u"3:abc1:x-", 3, true}, {u"0:-", 2, true}, {u"", 0, true},
        {u"3:ab", 1, false},       // cut
        {u"3:abcd", 1, false},     // longer than its columns
        {u"-", 2, false},          // fewer columns
        {u"x:abc", 1, false},      // no length
        {u"3abc", 1, false},       // no mark
        {u"99999999999:a", 1, false},
    };
    for (const Caso& c : casos) {
        QList<QStringView> valores;
        QList<bool> nulos;
        EXPECT_EQ(dialect::UnpackColumnViews(QStringView(c.texto), c.columnas, valores, nulos), c.lee)
            << QString::fromUtf16(c.texto).toStdString();
    }
}

TEST_F(DialectMySql, LockedSelectReadsTheFirstRowsInsideATransaction)
{
    datatest::Exec("DROP TABLE IF EXISTS dial_bloqueo");
    datatest::Exec("CREATE TABLE dial_bloqueo (id INT PRIMARY KEY, sucursal CHAR(2))");
    datatest::Exec("INSERT INTO dial_bloqueo VALUES (1, 'A'), (2, 'A'), (3, 'B')");
    ASSERT_TRUE(conn->BeginTrans());
    EXPECT_EQ(Row(dialect::LockedSelect(k, "*", "dial_bloqueo", " where sucursal='A' order by id desc",
                                        dialect::LockHint::RangeRow, 1)),
              "2|A");
    EXPECT_EQ(Count(dialect::LockedSelect(k, "id", "dial_bloqueo", " where sucursal='A'",
                                          dialect::LockHint::Row)),
              2);
    conn->RollbackTrans();
}

TEST_F(DialectMySql, UpsertIdentityAndDropTable)
{
    const QString table = "dial_identidad";
    ASSERT_TRUE(Run(dialect::DropTableIfExists(k, table)));
    ASSERT_TRUE(Run(dialect::DropTableIfExists(k, table)));   // nothing to drop: no error
    ASSERT_TRUE(Run("create table " + table + " (id " + dialect::IdentityType(k) +
                    ", nombre varchar(20), n int, primary key (id))"));
    ASSERT_TRUE(Run("insert into " + table + " (nombre, n) values ('a', 1)"));
    ASSERT_TRUE(Run("insert into " + table + " (nombre, n) values ('b', 1)"));
    EXPECT_EQ(Row(dialect::LastIdentitySelect(k)), "2");
    ASSERT_TRUE(Run(dialect::InsertDefaultValues(k, table)));
    EXPECT_EQ(Row(dialect::LastIdentitySelect(k)), "3");

    // a new key inserts, an existing one updates
    for (int round = 1; round <= 2; ++round)
        ASSERT_TRUE(Run(dialect::Upsert(k, table, "insert into " + table + " (id, nombre, n) values (7, 'siete', 1)",
                                        "n = n + 1", "id = 7")));
    ASSERT_TRUE(Run(dialect::Upsert(k, table, "insert into " + table + " (id, nombre, n) values (1, 'x', 1)",
                                    "nombre = 'uno'", "id = 1")));
    EXPECT_EQ(Row("select group_concat(concat(id, ':', nombre, ':', n) order by id) from " + table),
              "1:uno:1,2:b:1,7:siete:2");   // the row of defaults has no text
    EXPECT_EQ(Row("select count(*) from " + table + " where nombre is null"), "1");

    ASSERT_TRUE(Run(dialect::DropTableIfExists(k, table)));
    data::Query gone(conn.get());
    gone.SetSQL("select * from " + table);
    EXPECT_FALSE(gone.Open());
}

// SQL Server's own table, not the rule: a varchar column under
// SQL_Latin1_General_CP1_CI_AS is SQL sort order 52 ("nocase.iso",
// dictionary order, case-insensitive, accent-sensitive) over code page
// 1252. Per Microsoft's documentation of the SQL collations, such a
// collation compares a varchar one character at a time (no expansion: "ß"
// is not "ss", "æ" not "ae"), pairs a letter with its capital of the code
// page and nothing else, and compares by the ANSI padding rule: blanks at
// the end count for nothing, any other difference counts. The pairs below
// are code page 1252's capital and small letters, byte by byte.
TEST(DialectCompare, SqlServerPairsWhatItsCollationDocumentsAndNothingElse)
{
    static const unsigned char pares[][2] = {
        // A-Z / a-z
        {0x41, 0x61}, {0x42, 0x62}, {0x43, 0x63}, {0x44, 0x64}, {0x45, 0x65}, {0x46, 0x66}, {0x47, 0x67},
        {0x48, 0x68}, {0x49, 0x69}, {0x4A, 0x6A}, {0x4B, 0x6B}, {0x4C, 0x6C}, {0x4D, 0x6D}, {0x4E, 0x6E},
        {0x4F, 0x6F}, {0x50, 0x70}, {0x51, 0x71}, {0x52, 0x72}, {0x53, 0x73}, {0x54, 0x74}, {0x55, 0x75},
        {0x56, 0x76}, {0x57, 0x77}, {0x58, 0x78}, {0x59, 0x79}, {0x5A, 0x7A},
        // Š š, Œ œ, Ž ž, Ÿ ÿ
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
        // À-Ö / à-ö
        {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC2, 0xE2}, {0xC3, 0xE3}, {0xC4, 0xE4}, {0xC5, 0xE5}, {0xC6, 0xE6},
        {0xC7, 0xE7}, {0xC8, 0xE8}, {0xC9, 0xE9}, {0xCA, 0xEA}, {0xCB, 0xEB}, {0xCC, 0xEC}, {0xCD, 0xED},
        {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD0, 0xF0}, {0xD1, 0xF1}, {0xD2, 0xF2}, {0xD3, 0xF3}, {0xD4, 0xF4},
        {0xD5, 0xF5}, {0xD6, 0xF6},
        // Ø-Þ / ø-þ (× and ÷ are signs)
        {0xD8, 0xF8}, {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDB, 0xFB}, {0xDC, 0xFC}, {0xDD, 0xFD}, {0xDE, 0xFE},
    };
    const auto letra = [](int byte) { return files::FromWindows1252(QByteArray(1, char(byte))); };
    const auto iguales = [](const QString& a, const QString& b) {
        return dialect::CollationKey(Kind::SqlServer, a) == dialect::CollationKey(Kind::SqlServer, b);
    };
    QStringList desacuerdos;
    for (int a = 1; a <= 0xFF; ++a)
        for (int b = a + 1; b <= 0xFF; ++b) {
            bool tabla = false;
            for (const auto& p : pares)
                tabla = tabla || (p[0] == a && p[1] == b);
            // a blank at the end is the padding rule's, below
            if (b == 0x20 || a == 0x20)
                continue;
            if (iguales(letra(a), letra(b)) != tabla)
                desacuerdos << QStringLiteral("%1 %2 0x%3 0x%4")
                                   .arg(letra(a), letra(b))
                                   .arg(a, 2, 16, QLatin1Char('0'))
                                   .arg(b, 2, 16, QLatin1Char('0'));
        }
    EXPECT_TRUE(desacuerdos.isEmpty()) << desacuerdos.join('\n').toStdString();
    const struct {
        const char* a;
        const char* b;
        bool iguales;
    } textos[] = {
        {"a1", "A1   ", true},     // blanks at the end: padding
        {"a1", " A1", false},      // ... never at the start
        {"a1", "A1\t", false},     // nor a tab
        {"maße", "MASSE", false},  // no expansion
        {"æ", "ae", false},
        {"ÿogur", "ŸOGUR", true},
        {"µg", "ΜG", false},
    };
    for (const auto& t : textos)
        EXPECT_EQ(iguales(QString::fromUtf8(t.a), QString::fromUtf8(t.b)), t.iguales) << t.a << " / " << t.b;
}

} // namespace
