#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>

#include "DataTest.h"
#include "platform/data/Command.h"
#include "platform/data/Prepared.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using data::AdoText;
using data::Connection;
using data::Kind;

namespace {

struct AdoCase {
    const char* text;
    const char* host;
    int port;
    const char* socket;
    const char* catalog;
    bool hasCatalog;
    const char* user;
    const char* password;
};

TEST(AdoText, ParsesTheConfigurationsConnectionTexts)
{
    const AdoCase cases[] = {
        {"Provider=SQLOLEDB.1;Persist Security Info=False;Integrated Security=SSPI;Data Source=srv01;"
         "Initial Catalog=corvanta;User ID=sa;Password=secreto",
         "srv01", 0, "", "corvanta", true, "sa", "secreto"},
        {"Provider=MSDASQL.1;Data Source=db.local:3307;Initial Catalog=tienda;User ID=root;Password=",
         "db.local", 3307, "", "tienda", true, "root", ""},
        {"provider=MSDASQL.1;data source=/run/mysqld/mysqld.sock;user id=;password=;;",
         "", 0, "/run/mysqld/mysqld.sock", "", false, "", ""},
        {"Data Source=localhost;;User ID=ventas;Password=a=b;c", "localhost", 0, "", "", false, "ventas", "a=b"},
        {"Data Source=localhost;Password=\"x;y\"\"z\";Initial Catalog=;", "localhost", 0, "", "", false, "", "x;y\"z"},
        {"  DATA SOURCE = 10.0.0.5 ; INITIAL CATALOG = suc02 ;", "10.0.0.5", 0, "", "suc02", true, "", ""},
    };
    for (const AdoCase& c : cases) {
        SCOPED_TRACE(c.text);
        const AdoText t = data::ParseAdoText(QString::fromUtf8(c.text));
        EXPECT_EQ(t.Host(), QString::fromUtf8(c.host));
        EXPECT_EQ(t.Port(), c.port);
        EXPECT_EQ(t.Socket(), QString::fromUtf8(c.socket));
        EXPECT_EQ(t.Catalog(), QString::fromUtf8(c.catalog));
        EXPECT_EQ(t.HasCatalog(), c.hasCatalog);
        EXPECT_EQ(t.User(), QString::fromUtf8(c.user));
        EXPECT_EQ(t.Password(), QString::fromUtf8(c.password));
    }
    EXPECT_TRUE(data::ParseAdoText("Integrated Security=SSPI").IntegratedSecurity());
    EXPECT_EQ(data::ParseAdoText("Provider=SQLNCLI.1;Data Source=x").Provider(), "SQLNCLI.1");
}

// Values that could end their key or start another one if written raw.
const char* const kHardValues[] = {
    ";x=y", "a;User ID=root", "with \"quote\"", "\"", "'single'", "it's", "=", " blank ends ",
    "plain", "",
};

TEST(AdoText, BuiltValuesRoundTripWithoutChangingOtherKeys)
{
    for (const char* raw : kHardValues) {
        const QString value = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // the builder, and a text put together piece by piece as the system does
        const QString built = data::BuildAdoText({{"Provider", "MSDASQL.1"},
                                                  {"Data Source", "srv01"},
                                                  {"User ID", value},
                                                  {"Password", value},
                                                  {"Initial Catalog", "corvanta"}});
        const QString pieces = "Provider=MSDASQL.1;Data Source=srv01;User ID=" + data::AdoValue(value) +
                               ";Password=" + data::AdoValue(value) + ";Initial Catalog=corvanta";
        for (const QString& text : {built, pieces}) {
            const AdoText t = data::ParseAdoText(text);
            EXPECT_EQ(t.User(), value) << text.toStdString();
            EXPECT_EQ(t.Password(), value) << text.toStdString();
            EXPECT_EQ(t.DataSource(), "srv01");
            EXPECT_EQ(t.Catalog(), "corvanta");
            EXPECT_EQ(t.Provider(), "MSDASQL.1");
            EXPECT_EQ(t.values.size(), 5);
        }
    }
    EXPECT_EQ(data::AdoValue("secreto"), "secreto");
    EXPECT_EQ(data::AdoValue("a;b"), "\"a;b\"");
    EXPECT_EQ(data::AdoValue("x\"y"), "\"x\"\"y\"");
}

TEST(Connection, LogsInWithAPasswordHoldingSeparatorsAndQuotes)
{
    CVN_REQUIRE_DATABASE();
    const QString db = test::DatabaseName();
    for (const char* password : {";x=y", "a\"b';c"}) {
        SCOPED_TRACE(password);
        const QString user = "cvn_clave_rara";
        datatest::Exec("DROP USER IF EXISTS " + data::Quote(user) + "@'localhost'");
        datatest::Exec("CREATE USER " + data::Quote(user) + "@'localhost' IDENTIFIED BY " +
                       data::Quote(QString::fromUtf8(password)));
        datatest::Exec("GRANT SELECT ON " + db + ".* TO " + data::Quote(user) + "@'localhost'");
        Connection c;
        const QString text = data::BuildAdoText({{"Provider", "MSDASQL.1"},
                                                 {"Data Source", test::Server().socket},
                                                 {"Initial Catalog", db},
                                                 {"User ID", user},
                                                 {"Password", QString::fromUtf8(password)}});
        EXPECT_TRUE(c.Open(Kind::MySql, text)) << c.LastError().toStdString();
        c.Close();
        // the same password cut at its ';' is refused
        EXPECT_FALSE(c.Open(Kind::MySql, "Data Source=" + test::Server().socket + ";User ID=" + user +
                                             ";Password=" + QString::fromUtf8(password)));
        datatest::Exec("DROP USER " + data::Quote(user) + "@'localhost'");
    }
}

TEST(Connection, OpensTheTestDatabaseWithBackslashesAsPlainText)
{
    CVN_REQUIRE_DATABASE();
    auto c = datatest::Connect();
    ASSERT_TRUE(c->IsOpen());
    c->SetName("ADOConecta0");
    EXPECT_EQ(c->Name(), "ADOConecta0");
    EXPECT_EQ(c->DatabaseKind(), Kind::MySql);
    EXPECT_EQ(c->DatabaseName(), test::DatabaseName());

    data::Query q(c.get());
    q.SetSQL("select @@sql_mode as modo, database() as base, 'a\\b' as texto");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    EXPECT_TRUE(q.FieldByName("modo").AsString().contains("NO_BACKSLASH_ESCAPES"));
    EXPECT_EQ(q.FieldByName("base").AsString(), test::DatabaseName());
    EXPECT_EQ(q.FieldByName("texto").AsString(), "a\\b");

    // two connections are two sessions with names of their own
    Connection other;
    ASSERT_TRUE(other.Open(Kind::MySql, test::ConnectionText()));
    EXPECT_NE(other.SqlConnectionName(), c->SqlConnectionName());
    other.Close();
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(c->IsOpen());
}

TEST(Connection, RefusesWhatAColumnCannotHoldOnALaxServer)
{
    CVN_REQUIRE_DATABASE();
    // a server without strict mode, as older installations run: only the
    // sessions opened meanwhile see it
    QString global;
    {
        auto leida = datatest::Connect();
        data::Query g(leida.get());
        g.SetSQL("select @@global.sql_mode as modo");
        ASSERT_TRUE(g.Open()) << g.LastError().toStdString();
        global = g.FieldByName("modo").AsString();
    }
    datatest::Exec("SET GLOBAL sql_mode='NO_ENGINE_SUBSTITUTION'");
    auto c = std::make_unique<Connection>();
    const bool abierta = c->Open(Kind::MySql, test::ConnectionText());
    datatest::Exec("SET GLOBAL sql_mode=" + data::Quote(global));
    ASSERT_TRUE(abierta) << c->LastError().toStdString();
    data::Query q(c.get());
    q.SetSQL("select @@sql_mode as modo");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    EXPECT_TRUE(q.FieldByName("modo").AsString().contains("STRICT_TRANS_TABLES"));
    EXPECT_TRUE(q.FieldByName("modo").AsString().contains("NO_BACKSLASH_ESCAPES"));

    // a value the column cannot hold is refused, not stored as 0 or cut
    ASSERT_TRUE(c->Execute("DROP TABLE IF EXISTS estricta"));
    ASSERT_TRUE(c->Execute("CREATE TABLE estricta (id INT PRIMARY KEY, importe DECIMAL(10,2) NOT "
                           "NULL DEFAULT 0, clave VARCHAR(3) NOT NULL DEFAULT '') ENGINE=InnoDB"));
    ASSERT_TRUE(c->Execute("insert into estricta (id) values (1)"));
    for (const QString& sql : {QString("update estricta set importe='nan' where id=1"),
                               "update estricta set importe=" + data::QuoteAsText(qQNaN()) + " where id=1",
                               "update estricta set importe=" + data::Quote(qInf()) + " where id=1",
                               QString("update estricta set clave='ABCD' where id=1"),
                               QString("insert into estricta (id, importe) values (2, 'abc')")}) {
        EXPECT_FALSE(c->Execute(sql)) << sql.toStdString();
    }
    data::Query fila(c.get());
    fila.SetSQL("select count(*) as n, max(importe) as importe, max(clave) as clave from estricta");
    ASSERT_TRUE(fila.Open());
    EXPECT_EQ(fila.FieldByName("n").AsInteger(), 1);
    EXPECT_EQ(fila.FieldByName("importe").AsFloat(), 0.0);
    EXPECT_EQ(fila.FieldByName("clave").AsString(), "");
    ASSERT_TRUE(c->Execute("DROP TABLE estricta"));
}

TEST(Connection, TakesTheDatabaseArgumentWhenTheTextHasNoCatalog)
{
    CVN_REQUIRE_DATABASE();
    const test::ServerInfo s = test::Server();
    Connection c;
    ASSERT_TRUE(c.Open(Kind::MySql, "Provider=MSDASQL.1;Data Source=" + s.socket + ";User ID=" + s.user +
                                        ";Password=" + s.password + ";",
                       test::DatabaseName()))
        << c.LastError().toStdString();
    data::Query q(&c);
    q.SetSQL("select database() as base");
    ASSERT_TRUE(q.Open());
    EXPECT_EQ(q.FieldByName("base").AsString(), test::DatabaseName());
}

TEST(Connection, FailureGivesTheServersMessage)
{
    CVN_REQUIRE_DATABASE();
    const test::ServerInfo s = test::Server();
    struct {
        QString text;
        const char* expected;
    } cases[] = {
        {"Data Source=" + s.socket + ";Initial Catalog=no_existe_xyz;User ID=" + s.user, "Unknown database"},
        {"Data Source=" + s.socket + ";Initial Catalog=" + test::DatabaseName() + ";User ID=nadie;Password=x",
         "Access denied"},
        {"Data Source=/no/such/dir/mysqld.sock;User ID=root", "socket"},
    };
    for (const auto& c : cases) {
        Connection conn;
        EXPECT_FALSE(conn.Open(Kind::MySql, c.text));
        EXPECT_TRUE(conn.LastError().contains(c.expected, Qt::CaseInsensitive)) << conn.LastError().toStdString();
        EXPECT_FALSE(conn.IsOpen());
    }
    // the SQL Server kind goes through ODBC and FreeTDS: nothing listens here
    Connection sqlServer;
    sqlServer.SetConnectionTimeout(2);
    EXPECT_FALSE(sqlServer.Open(Kind::SqlServer, "Provider=SQLOLEDB.1;Persist Security Info=False;"
                                                 "Data Source=127.0.0.1,9;Initial Catalog=corvanta;"
                                                 "User ID=sa;Password=x"));
    EXPECT_FALSE(sqlServer.LastError().isEmpty());
    EXPECT_FALSE(sqlServer.IsOpen());
}

TEST(Connection, CommandTimeOutIsTheSessionsStatementLimit)
{
    CVN_REQUIRE_DATABASE();
    auto c = datatest::Connect();
    auto limit = [&] {
        data::Query q(c.get());
        q.SetCommandTimeout(c->CommandTimeout());
        q.SetSQL("select @@max_statement_time as t");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        return q.FieldByName("t").AsFloat();
    };
    EXPECT_EQ(c->CommandTimeout(), 30);
    EXPECT_EQ(limit(), 30.0);
    ASSERT_TRUE(c->SetCommandTimeout(0));
    EXPECT_EQ(limit(), 0.0);

    // a statement over its query's limit fails with the server's text
    data::Query slow(c.get());
    slow.SetCommandTimeout(1);
    slow.SetSQL("select sleep(3) as s from dual where 1 = 1");
    EXPECT_FALSE(slow.Open());
    EXPECT_TRUE(slow.LastError().contains("max_statement_time")) << slow.LastError().toStdString();
}

// Queries and commands of one connection carry different limits (30, 60,
// 1200 s): each statement runs under its own, sent with it, and the session
// keeps the connection's.
TEST(Connection, EachStatementRunsUnderItsOwnLimitWithoutAStatementOfItsOwn)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("DROP TABLE IF EXISTS limite_prueba");
    datatest::Exec("CREATE TABLE limite_prueba (id INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    auto c = datatest::Connect();
    auto questions = [&] {
        QSqlQuery q(c->Database());
        EXPECT_TRUE(q.exec("SHOW SESSION STATUS LIKE 'Questions'") && q.next());
        return q.value(1).toLongLong();
    };
    auto limit = [&](int seconds) {
        data::Query q(c.get());
        q.SetCommandTimeout(seconds);
        q.SetSQL("select @@max_statement_time as t");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        return q.FieldByName("t").AsFloat();
    };
    const qint64 before = questions();
    for (int seconds : {7, 30, 1200, 0, 30, 60})
        EXPECT_EQ(limit(seconds), seconds);
    // one statement each, and the counter's own read
    EXPECT_EQ(questions() - before, 6 + 1);
    QSqlQuery session(c->Database());
    ASSERT_TRUE(session.exec("select @@session.max_statement_time") && session.next());
    EXPECT_EQ(session.value(0).toDouble(), 30.0);

    // each stops at its own limit: a query, a prepared command, a write-back
    data::Query slow(c.get());
    slow.SetCommandTimeout(1);
    slow.SetSQL("select sleep(3) as s from dual where 1 = 1");
    EXPECT_FALSE(slow.Open());
    EXPECT_TRUE(slow.LastError().contains("max_statement_time")) << slow.LastError().toStdString();
    data::Command command(c.get());
    command.SetCommandTimeout(1);
    command.SetParam("espera", 3);
    EXPECT_FALSE(command.Execute("insert into limite_prueba (id, v) select 1, sleep(:espera)"));
    EXPECT_TRUE(command.LastError().contains("max_statement_time")) << command.LastError().toStdString();
    // the statement after them runs under its own again, and writes back
    data::Query rows(c.get());
    rows.SetCommandTimeout(5);
    rows.SetSQL("select * from limite_prueba");
    ASSERT_TRUE(rows.Open()) << rows.LastError().toStdString();
    rows.Append();
    rows.FieldByName("id").SetAsInteger(2);
    rows.FieldByName("v").SetAsInteger(20);
    ASSERT_TRUE(rows.Post()) << rows.LastError().toStdString();
    EXPECT_EQ(limit(30), 30.0);
    data::Query stored(c.get());
    stored.SetSQL("select id, v from limite_prueba");
    ASSERT_TRUE(stored.Open());
    ASSERT_EQ(stored.RecordCount(), 1);
    EXPECT_EQ(stored.FieldByName("v").AsInteger(), 20);

    // a text of two statements gets the session's limit first
    data::Command two(c.get());
    two.SetCommandTimeout(9);
    ASSERT_TRUE(two.Execute("set @primero = @@max_statement_time; set @segundo = @@max_statement_time"))
        << two.LastError().toStdString();
    QSqlQuery both(c->Database());
    ASSERT_TRUE(both.exec("select @primero, @segundo") && both.next());
    EXPECT_EQ(both.value(0).toDouble(), 9.0);
    EXPECT_EQ(both.value(1).toDouble(), 9.0);
    datatest::Exec("DROP TABLE limite_prueba");
}

// A text that cannot carry its limit (two statements, a comment) sets the
// session's for itself alone: what runs after it, a prepared statement of a
// file's loop among them, runs under the connection's limit again.
TEST(Connection, ATextThatSetsTheSessionsLimitLeavesItAsItFoundIt)
{
    CVN_REQUIRE_DATABASE();
    auto c = datatest::Connect();
    ASSERT_TRUE(c->SetCommandTimeout(30));
    auto session = [&] {
        QSqlQuery q(c->Database());
        EXPECT_TRUE(q.exec("select @@session.max_statement_time") && q.next());
        return q.value(0).toDouble();
    };
    const struct {
        const char* sql;
        int seconds;
    } textos[] = {
        {"set @visto = @@max_statement_time; set @otro = 1", 0},
        {"set @visto = @@max_statement_time -- su propio límite", 9},
        {"/* antes */ set @visto = @@max_statement_time", 1200},
    };
    for (const auto& t : textos) {
        data::Command command(c.get());
        command.SetCommandTimeout(t.seconds);
        ASSERT_TRUE(command.Execute(t.sql)) << t.sql << command.LastError().toStdString();
        QSqlQuery visto(c->Database());
        ASSERT_TRUE(visto.exec("select @visto") && visto.next());
        EXPECT_EQ(visto.value(0).toDouble(), t.seconds) << t.sql;
        EXPECT_EQ(session(), 30.0) << t.sql;

        data::Prepared prepared(c.get(), "select @@max_statement_time + ?");
        ASSERT_TRUE(prepared.Execute({0})) << prepared.LastError().toStdString();
        ASSERT_TRUE(prepared.Next());
        EXPECT_EQ(prepared.Value(0).toDouble(), 30.0) << t.sql;
    }
    // a query whose text has a comment, too
    data::Query q(c.get());
    q.SetCommandTimeout(5);
    q.SetSQL("select @@max_statement_time as t -- comentario");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    EXPECT_EQ(q.FieldByName("t").AsFloat(), 5.0);
    EXPECT_EQ(session(), 30.0);
}

TEST(Connection, TransactionsCommitAndRollBack)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("CREATE TABLE trans_prueba (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto c = datatest::Connect();
    auto count = [] {
        Connection other;
        EXPECT_TRUE(other.Open(Kind::MySql, test::ConnectionText()));
        data::Query q(&other);
        q.SetSQL("select count(*) as n from trans_prueba");
        EXPECT_TRUE(q.Open());
        return q.FieldByName("n").AsInteger();
    };
    ASSERT_TRUE(c->BeginTrans());
    EXPECT_TRUE(c->InTransaction());
    EXPECT_FALSE(c->BeginTrans());   // no nesting
    data::Command cmd(c.get());
    ASSERT_TRUE(cmd.Execute("insert into trans_prueba (id) values (1)")) << cmd.LastError().toStdString();
    EXPECT_EQ(cmd.RowsAffected(), 1);
    ASSERT_TRUE(c->RollbackTrans());
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(cmd.Execute("insert into trans_prueba (id) values (2)"));
    EXPECT_EQ(count(), 0);   // not seen outside before the commit
    ASSERT_TRUE(c->CommitTrans());
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(c->CommitTrans());
}

// What a connection whose transaction the server cancelled must show: no
// open transaction, and every later statement refused (nothing commits on
// its own) until RollbackTrans, after which it works as usual.
void ExpectCancelledUntilRolledBack(Connection& c, const QString& table, int id)
{
    EXPECT_FALSE(c.InTransaction());
    EXPECT_TRUE(c.TransactionLost());
    const QString insert = QString("insert into %1 (id) values (%2)").arg(table).arg(id);
    data::Command cmd(&c);
    EXPECT_FALSE(cmd.Execute(insert));
    EXPECT_TRUE(cmd.LastError().startsWith(QString::fromUtf8("La transacción fue cancelada por el servidor")))
        << cmd.LastError().toStdString();
    EXPECT_FALSE(c.Execute(insert));
    data::Query q(&c);
    q.SetSQL("select count(*) from " + table);
    EXPECT_FALSE(q.Open());
    EXPECT_FALSE(q.LastError().isEmpty());
    EXPECT_FALSE(c.CommitTrans());
    EXPECT_TRUE(c.LastError().contains("cancelada")) << c.LastError().toStdString();

    ASSERT_TRUE(c.RollbackTrans()) << c.LastError().toStdString();
    EXPECT_FALSE(c.TransactionLost());
    EXPECT_FALSE(c.RollbackTrans());   // nothing open any more
    ASSERT_TRUE(c.Execute(insert)) << c.LastError().toStdString();
    ASSERT_TRUE(c.Execute(QString("delete from %1 where id = %2").arg(table).arg(id)));
}

// Rows of table as "id,id,...", read on a connection of its own.
QString Ids(const QString& table)
{
    Connection other;
    EXPECT_TRUE(other.Open(Kind::MySql, test::ConnectionText()));
    data::Query q(&other);
    q.SetSQL("select id from " + table + " order by id");
    EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.Fields(0).AsString();
    return ids.join(',');
}

// LOAD DATA LOCAL inside a transaction: the rows arrive exactly as the
// literals say, or nothing of the load is left while what the transaction
// did before stays.
TEST(Connection, LoadRowsLoadsExactlyOrUndoesToItsSavepoint)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("CREATE TABLE carga_prueba (id INT PRIMARY KEY, texto VARCHAR(40) NULL, "
                   "importe DECIMAL(12,4) NOT NULL DEFAULT 7.5, nota VARCHAR(6) NULL, plano VARCHAR(20) NULL) "
                   "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    auto c = datatest::Connect();
    const QStringList columnas{"id", "texto", "importe", "nota", "plano"};
    auto filas = [&c] {
        data::Query q(c.get());
        q.SetSQL("select id, texto, importe, coalesce(nota, '<null>') as nota, coalesce(plano, '<null>') as plano "
                 "from carga_prueba order by id");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString() + "|"
                     + q.Fields(3).AsString() + "|" + q.Fields(4).AsString();
        return l;
    };
    // no transaction: nothing is tried
    EXPECT_EQ(c->LoadRows("carga_prueba", columnas, {{"1", "'a'", "1", "'b'", "c"}}, {false, false, false, false, true}),
              Connection::LoadResult::Refused);
    EXPECT_TRUE(filas().isEmpty());

    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(c->Execute("insert into carga_prueba (id, texto) values (100, 'antes')"));
    const QList<bool> plano{false, false, false, false, true};
    const QList<QStringList> buenas{
        {"1", data::Quote("O'Brien"), "12.3456", data::Quote("x"), "it's"},
        {"2", data::Quote("C:\\datos\\N\\x"), "-0.5", "DEFAULT", "a\\b"},
        {"3", data::Quote(QString::fromUtf8("ÑANDÚ\tcon\r\nsalto")), "DEFAULT", data::Quote("\\N"), "\\N"},
        {"4", data::Quote(""), "1e2", data::Quote("NULL"), ""},
    };
    ASSERT_EQ(c->LoadRows("carga_prueba", columnas, buenas, plano), Connection::LoadResult::Loaded)
        << c->LastError().toStdString();
    const QStringList esperadas{
        "1|O'Brien|12.3456|x|it's",
        "2|C:\\datos\\N\\x|-0.5|<null>|a\\b",
        QString::fromUtf8("3|ÑANDÚ\tcon\r\nsalto|7.5|\\N|\\N"),
        "4||100|NULL|",
        "100|antes|7.5|<null>|<null>"};
    EXPECT_EQ(filas(), esperadas);

    // a row the server would refuse undoes the whole load, and only it
    struct Caso {
        const char* que;
        QList<QStringList> filas;
    };
    const Caso rechazos[] = {
        {"llave repetida", {{"5", "'nueva'", "1", "DEFAULT", ""}, {"100", "'otra'", "1", "DEFAULT", ""}}},
        {"valor cortado", {{"6", "'nueva'", "1", data::Quote("DEMASIADO"), ""}}},
        {"importe no numérico", {{"7", "'nueva'", "abc", "DEFAULT", ""}}},
        {"literal NULL", {{"8", "NULL", "1", "DEFAULT", ""}}},
        {"renglón corto", {{"9", "'nueva'"}}},
    };
    for (const Caso& caso : rechazos) {
        SCOPED_TRACE(caso.que);
        EXPECT_EQ(c->LoadRows("carga_prueba", columnas, caso.filas, plano), Connection::LoadResult::Refused);
        EXPECT_TRUE(c->InTransaction());
        EXPECT_EQ(filas(), esperadas);
    }
    EXPECT_EQ(c->LoadRows("carga_prueba", columnas, rechazos[0].filas, plano), Connection::LoadResult::Refused);
    EXPECT_TRUE(c->LastError().contains("carga_prueba")) << c->LastError().toStdString();
    ASSERT_TRUE(c->CommitTrans()) << c->LastError().toStdString();
    EXPECT_EQ(Ids("carga_prueba"), "1,2,3,4,100");
}

TEST(Connection, ADeadlockLeavesTheLoserWithoutTransactionAndItsRowsUndone)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("DROP TABLE IF EXISTS bloqueo, bloqueo_mov");
    datatest::Exec("CREATE TABLE bloqueo (id INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    datatest::Exec("INSERT INTO bloqueo VALUES (1, 0), (2, 0)");
    datatest::Exec("CREATE TABLE bloqueo_mov (id INT PRIMARY KEY) ENGINE=InnoDB");

    // The winner runs on a thread of its own (a Qt connection stays on the
    // thread that made it) and has written more rows, so the server picks
    // the other transaction as the victim.
    std::atomic<int> step{0};
    std::atomic<bool> winnerOk{false};
    std::thread winner([&] {
        Connection w;
        bool ok = w.Open(Kind::MySql, test::ConnectionText()) && w.BeginTrans() &&
                  w.Execute("update bloqueo set v = 1 where id = 1") &&
                  w.Execute("insert into bloqueo_mov (id) values (1), (2), (3), (4), (5), (6), (7), (8)");
        step = 1;
        QElapsedTimer t;
        t.start();
        while (step < 2 && t.elapsed() < 10000)
            QThread::msleep(5);
        ok = ok && w.Execute("update bloqueo set v = 1 where id = 2") && w.CommitTrans();
        winnerOk = ok;
        step = 3;
    });

    auto loser = datatest::Connect();
    ASSERT_TRUE(loser->BeginTrans());
    EXPECT_TRUE(loser->Execute("insert into bloqueo_mov (id) values (100)"));
    EXPECT_TRUE(loser->Execute("update bloqueo set v = 2 where id = 2"));
    QElapsedTimer t;
    t.start();
    while (step < 1 && t.elapsed() < 10000)
        QThread::msleep(5);
    step = 2;
    // wait until the winner is waiting for the loser's row
    auto watcher = datatest::Connect();
    bool waiting = false;
    for (t.start(); !waiting && t.elapsed() < 10000;) {
        data::Query q(watcher.get());
        q.SetSQL("select count(*) as n from information_schema.innodb_trx where trx_state = 'LOCK WAIT'");
        waiting = q.Open() && q.FieldByName("n").AsInteger() > 0;
        // the server refreshes this table only when not read for 0.1 s
        if (!waiting)
            QThread::msleep(150);
    }
    EXPECT_TRUE(waiting);
    data::Command cmd(loser.get());
    EXPECT_FALSE(cmd.Execute("update bloqueo set v = 2 where id = 1"));
    EXPECT_EQ(cmd.LastError(), QString::fromUtf8("Otra operación usaba los mismos datos al mismo "
                                                 "tiempo y el servidor canceló esta; intente de nuevo"));
    winner.join();
    EXPECT_TRUE(winnerOk);

    ExpectCancelledUntilRolledBack(*loser, "bloqueo_mov", 500);
    EXPECT_EQ(Ids("bloqueo_mov"), "1,2,3,4,5,6,7,8");   // none of the loser's
    data::Query v(watcher.get());
    v.SetSQL("select group_concat(v order by id) as v from bloqueo");
    ASSERT_TRUE(v.Open());
    EXPECT_EQ(v.FieldByName("v").AsString(), "1,1");
}

TEST(Connection, ALockWaitTimeOutLosesTheWholeTransaction)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("DROP TABLE IF EXISTS espera, espera_mov");
    datatest::Exec("CREATE TABLE espera (id INT PRIMARY KEY, v INT) ENGINE=InnoDB");
    datatest::Exec("INSERT INTO espera VALUES (1, 0)");
    datatest::Exec("CREATE TABLE espera_mov (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto holder = datatest::Connect();
    ASSERT_TRUE(holder->BeginTrans());
    ASSERT_TRUE(holder->Execute("update espera set v = 1 where id = 1"));

    auto c = datatest::Connect();
    ASSERT_TRUE(c->Execute("SET SESSION innodb_lock_wait_timeout = 1"));
    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(c->Execute("insert into espera_mov (id) values (10)"));
    // the server undoes only this statement; the insert before it must go too
    data::Query q(c.get());
    q.SetSQL("select * from espera where id = 1 for update");
    EXPECT_FALSE(q.Open());
    EXPECT_EQ(q.LastError(), QString::fromUtf8("Otra operación retuvo los mismos datos demasiado "
                                               "tiempo y el servidor canceló esta; intente de nuevo"));
    ASSERT_TRUE(holder->RollbackTrans());

    ExpectCancelledUntilRolledBack(*c, "espera_mov", 20);
    EXPECT_EQ(Ids("espera_mov"), "");

    // an ordinary error inside a transaction leaves it open
    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(c->Execute("insert into espera_mov (id) values (30)"));
    EXPECT_FALSE(c->Execute("insert into espera_mov (id) values (30)"));
    EXPECT_TRUE(c->InTransaction());
    EXPECT_FALSE(c->TransactionLost());
    ASSERT_TRUE(c->CommitTrans());
    EXPECT_EQ(Ids("espera_mov"), "30");
}

// The server drops the session of c, as a restart or its idle time-out does.
void Drop(Connection& c)
{
    data::Query q(&c);
    q.SetSQL("select connection_id() as id");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    datatest::Exec("KILL " + q.FieldByName("id").AsString());
}

TEST(Connection, ASessionTheServerDroppedIsOpenedAgain)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("DROP TABLE IF EXISTS reconexion");
    datatest::Exec("CREATE TABLE reconexion (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto c = datatest::Connect();
    const QString perdida = QString::fromUtf8("Se perdió la conexión con el servidor de la base de datos");

    // outside a transaction the statement that finds it gone is sent again, once
    Drop(*c);
    ASSERT_TRUE(c->Execute("insert into reconexion (id) values (1)")) << c->LastError().toStdString();
    EXPECT_FALSE(c->SessionLost());
    data::Query modo(c.get());
    modo.SetSQL("select @@sql_mode as modo, @@max_statement_time as limite, 'a\\b' as texto");
    Drop(*c);
    ASSERT_TRUE(modo.Open()) << modo.LastError().toStdString();
    EXPECT_TRUE(modo.FieldByName("modo").AsString().contains("NO_BACKSLASH_ESCAPES"));
    EXPECT_TRUE(modo.FieldByName("modo").AsString().contains("STRICT_TRANS_TABLES"));
    EXPECT_EQ(modo.FieldByName("limite").AsFloat(), 30.0);
    EXPECT_EQ(modo.FieldByName("texto").AsString(), "a\\b");
    // and BeginTrans opens it again before it starts
    Drop(*c);
    ASSERT_TRUE(c->BeginTrans()) << c->LastError().toStdString();
    ASSERT_TRUE(c->Execute("insert into reconexion (id) values (2)"));
    ASSERT_TRUE(c->CommitTrans()) << c->LastError().toStdString();
    EXPECT_EQ(Ids("reconexion"), "1,2");

    // inside one the transaction is lost like a deadlock's, in Spanish
    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(c->Execute("insert into reconexion (id) values (3)"));
    Drop(*c);
    EXPECT_FALSE(c->Execute("insert into reconexion (id) values (4)"));
    EXPECT_EQ(c->LastError(), perdida);
    ExpectCancelledUntilRolledBack(*c, "reconexion", 5);
    EXPECT_EQ(Ids("reconexion"), "1,2");

    // a commit that fails still ends the transaction; the next one starts anew
    ASSERT_TRUE(c->BeginTrans());
    ASSERT_TRUE(c->Execute("insert into reconexion (id) values (6)"));
    Drop(*c);
    EXPECT_FALSE(c->CommitTrans());
    EXPECT_EQ(c->LastError(), perdida);
    EXPECT_FALSE(c->InTransaction());
    EXPECT_FALSE(c->TransactionLost());
    ASSERT_TRUE(c->BeginTrans()) << c->LastError().toStdString();
    ASSERT_TRUE(c->Execute("insert into reconexion (id) values (7)"));
    ASSERT_TRUE(c->CommitTrans());
    EXPECT_EQ(Ids("reconexion"), "1,2,7");

    // the server's idle time-out
    ASSERT_TRUE(c->Execute("SET SESSION wait_timeout = 1"));
    QThread::msleep(2500);
    EXPECT_TRUE(c->Execute("insert into reconexion (id) values (8)")) << c->LastError().toStdString();
    EXPECT_EQ(Ids("reconexion"), "1,2,7,8");

    // a server that does not come back: said in Spanish, and tried again later
    const test::ServerInfo s = test::Server();
    datatest::Exec("CREATE USER IF NOT EXISTS 'cvn_efimero'@'localhost' IDENTIFIED BY 'x'");
    datatest::Exec("GRANT ALL ON `" + test::DatabaseName() + "`.* TO 'cvn_efimero'@'localhost'");
    Connection efimera;
    ASSERT_TRUE(efimera.Open(Kind::MySql, "Data Source=" + s.socket + ";Initial Catalog=" +
                                              test::DatabaseName() +
                                              ";User ID=cvn_efimero;Password=x"))
        << efimera.LastError().toStdString();
    datatest::Exec("DROP USER 'cvn_efimero'@'localhost'");
    Drop(efimera);
    EXPECT_FALSE(efimera.Execute("select 1"));
    EXPECT_EQ(efimera.LastError(), QString::fromUtf8("Se perdió la conexión con el servidor de la "
                                                     "base de datos y no se pudo restablecer; "
                                                     "intente de nuevo en un momento"));
    EXPECT_TRUE(efimera.SessionLost());
}

TEST(Command, PlaceholdersMatchWholeNames)
{
    CVN_REQUIRE_DATABASE();
    auto c = datatest::Connect();
    const struct {
        const char* sql;
        const char* result;
    } cases[] = {
        {"select :id_x as a, :id as b", "2|1"},
        {"select :id as a, :id_x as b", "1|2"},
        {"select :ID_X as a, :Id as b", "2|1"},
        {"select :id as a, :id + 10 as b", "1|11"},
        {"select :idx as a, :id as b", "3|1"},
        {"select concat(':id', '-', :id_x) as a, :id as b", ":id-2|1"},
        {"select `:id` as a, :id as b from (select 7 as `:id`) t", "7|1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        data::Query q(c.get());
        q.SetSQL(k.sql);
        q.SetParam("id", 1);
        q.SetParam("id_x", 2);
        q.SetParam("idx", 3);
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        EXPECT_EQ(q.Fields(0).AsString() + "|" + q.Fields(1).AsString(), k.result);
    }
    datatest::Exec("CREATE TABLE marcas (id INT PRIMARY KEY, id_sucursal INT)");
    datatest::Exec("INSERT INTO marcas VALUES (1, 0), (2, 0)");
    data::Command cmd(c.get());
    cmd.SetCommandText("update marcas set id_sucursal = :id_sucursal where id = :id");
    cmd.SetParam("id", 2);
    cmd.SetParam("id_sucursal", 9);
    ASSERT_TRUE(cmd.Execute()) << cmd.LastError().toStdString();
    EXPECT_EQ(cmd.RowsAffected(), 1);
    data::Query check(c.get());
    check.SetSQL("select group_concat(id_sucursal order by id) as v from marcas");
    ASSERT_TRUE(check.Open());
    EXPECT_EQ(check.FieldByName("v").AsString(), "0,9");
}

TEST(Command, ReportsTheServersTextAndRowsAffected)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("CREATE TABLE cmd_prueba (id INT PRIMARY KEY, nombre VARCHAR(20))");
    auto c = datatest::Connect();
    data::Command cmd(c.get());
    ASSERT_TRUE(cmd.Execute("insert into cmd_prueba values (1, 'uno'), (2, 'dos'), (3, 'tres')"));
    EXPECT_EQ(cmd.RowsAffected(), 3);
    // an update that finds its row counts it even when nothing changes
    ASSERT_TRUE(cmd.Execute("update cmd_prueba set nombre = 'uno' where id = 1"));
    EXPECT_EQ(cmd.RowsAffected(), 1);
    cmd.SetCommandText("update cmd_prueba set nombre = :nombre where id > :desde");
    cmd.SetParam("nombre", "otro");
    cmd.SetParam("desde", 1);
    ASSERT_TRUE(cmd.Execute()) << cmd.LastError().toStdString();
    EXPECT_EQ(cmd.RowsAffected(), 2);

    EXPECT_FALSE(cmd.Execute("insert into cmd_prueba values (1, 'repetido')"));
    EXPECT_TRUE(cmd.LastError().startsWith("Duplicate entry '1'")) << cmd.LastError().toStdString();
    EXPECT_EQ(c->LastErrorCode(), 1062);
    EXPECT_FALSE(cmd.Execute("selec 1"));
    EXPECT_TRUE(cmd.LastError().contains("SQL syntax")) << cmd.LastError().toStdString();
    EXPECT_EQ(c->LastErrorCode(), 1064);
    // a statement that runs leaves no number behind
    ASSERT_TRUE(cmd.Execute("update cmd_prueba set nombre = 'uno' where id = 1"));
    EXPECT_EQ(c->LastErrorCode(), 0);

    data::Command unbound;
    EXPECT_FALSE(unbound.Execute("select 1"));
    EXPECT_FALSE(unbound.LastError().isEmpty());
}

} // namespace
