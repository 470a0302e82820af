/*
 * Runs data::Query against a live MySQL server and checks what an opened result reports about its
 * columns, how edited, appended and deleted rows reach the table, and what is left after a write
 * fails. Each fixture test starts from freshly created tables, works through a dataset on the
 * shared connection `conn`, and then compares with Stored, which reads through a second connection
 * and so sees only what was really committed. The one test outside the fixture needs no server: it
 * feeds statement texts to the parser that decides which table, if any, can be written back.
 */
#include <QDate>
#include <QDateTime>

#include "DataTest.h"
#include "platform/data/Command.h"
#include "platform/data/Query.h"

using data::DataSetState;
using data::FieldType;
using data::Query;

namespace {

// The queries in a test hold a raw pointer to `conn`. They are locals of the test body, so they
// are gone before the fixture releases the connection.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and keeps the test body from running, so no test meets a
        // null `conn`.
        if (test::Server().socket.isEmpty())
            GTEST_SKIP() << "no test server";
        // Tables left by the previous test must go first, because the plain CREATE TABLE
        // statements below fail on an existing table.
        datatest::Exec("DROP TABLE IF EXISTS articulos, folios, sinllave");
        // The columns are chosen for the tests: a key of two columns, a NOT NULL text with a
        // default, a nullable decimal, a nullable integer with a default, and a nullable date.
        datatest::Exec("CREATE TABLE articulos (cod_articulo VARCHAR(20) NOT NULL, sucursal CHAR(3) NOT NULL, "
                       "descripcion VARCHAR(60) NOT NULL DEFAULT '', precio DECIMAL(12,2), existencia INT "
                       "DEFAULT 0, alta DATETIME, PRIMARY KEY (cod_articulo, sucursal))");
        // Three rows: A1/001, A1/002 and B2/001. A1 appears twice, so cod_articulo alone does not
        // identify a row, and only A1/001 has a date in alta.
        datatest::Exec("INSERT INTO articulos VALUES ('A1', '001', 'Aspirina', 12.50, 10, '2024-01-05 10:00:00'), "
                       "('A1', '002', 'Aspirina', 13.00, 4, NULL), ('B2', '001', 'Bálsamo', 99.90, 0, NULL)");
        datatest::Exec("CREATE TABLE folios (id INT AUTO_INCREMENT PRIMARY KEY, nombre VARCHAR(20) NOT NULL, "
                       "creado VARCHAR(10) DEFAULT 'nuevo')");
        // No key at all, so there is nothing by which a changed row could be found again.
        datatest::Exec("CREATE TABLE sinllave (a INT, b INT)");
        datatest::Exec("INSERT INTO sinllave VALUES (1, 2)");
        conn = datatest::Connect();
    }

    // What the database holds, read on a connection of its own.
    QString Stored(const QString& sql)
    {
        // A separate connection does not see uncommitted work on `conn`, nor values that exist
        // only in a dataset's memory.
        data::Connection other;
        EXPECT_TRUE(other.Open(data::Kind::MySql, test::ConnectionText()));
        Query q(&other);
        q.SetSQL(sql);
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            // NULL is spelled out because an empty text would otherwise look the same in the
            // joined result.
            for (int i = 0; i < q.FieldCount(); ++i)
                cols << (q.Fields(i).IsNull() ? QString("NULL") : q.Fields(i).AsString());
            rows << cols.join('|');
        }
        // Columns are joined by '|' and rows by ';', so two rows of two columns read like
        // "1|uno;2|dos bis".
        return rows.join(';');
    }

    std::unique_ptr<data::Connection> conn;
};

TEST_F(QueryTest, FieldsCarryTheColumnsTypesAndSizes)
{
    Query q(conn.get());
    q.SetSQL("select * from articulos order by cod_articulo, sucursal");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldNames().join(','), "cod_articulo,sucursal,descripcion,precio,existencia,alta");
    EXPECT_EQ(q.FieldByName("descripcion").DataType(), FieldType::String);
    EXPECT_EQ(q.FieldByName("descripcion").Size(), 60);
    EXPECT_EQ(q.FieldByName("sucursal").Size(), 3);
    // Required follows NOT NULL in the table: sucursal has it, precio does not.
    EXPECT_TRUE(q.FieldByName("sucursal").Required());
    EXPECT_FALSE(q.FieldByName("precio").Required());
    EXPECT_EQ(q.FieldByName("precio").DataType(), FieldType::Float);
    EXPECT_EQ(q.FieldByName("existencia").DataType(), FieldType::Integer);
    EXPECT_EQ(q.FieldByName("alta").DataType(), FieldType::DateTime);
    EXPECT_EQ(q.FieldByName("alta").AsDateTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
    EXPECT_EQ(q.UpdateTable(), "articulos");
    // Both parts of the primary key are expected, since a write-back that used cod_articulo alone
    // would hit A1/001 and A1/002 together.
    EXPECT_EQ(q.KeyFields(), QStringList({"cod_articulo", "sucursal"}));
    // The last row in this order is B2/001, which has an accented description and a null date.
    q.Last();
    EXPECT_EQ(q.FieldByName("descripcion").AsString(), QString::fromUtf8("Bálsamo"));
    EXPECT_TRUE(q.FieldByName("alta").IsNull());
}

TEST_F(QueryTest, PostWritesTheRowBackByItsPrimaryKey)
{
    Query q(conn.get());
    q.SetSQL("select * from articulos where cod_articulo = 'A1' order by sucursal");
    ASSERT_TRUE(q.Open());
    q.Last();   // A1/002
    ASSERT_TRUE(q.Edit());
    q.FieldByName("precio").SetAsFloat(14.25);
    // The quotes inside the value must reach the table as data and not end a literal in the
    // update.
    q.FieldByName("descripcion").SetAsString("Aspirina 'forte'");
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    // The first row proves that the update touched only A1/002. Its 12.50 reads as 12.5 because
    // the decimal arrives as a float field, which drops the trailing zero.
    EXPECT_EQ(Stored("select sucursal, descripcion, precio from articulos where cod_articulo='A1' order by sucursal"),
              "001|Aspirina|12.5;002|Aspirina 'forte'|14.25");

    // a key column may change: the row is found by its former key
    ASSERT_TRUE(q.Edit());
    // The update has to look for 002 while it sets 003. Searching by the new value would match no
    // row.
    q.FieldByName("sucursal").SetAsString("003");
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    EXPECT_EQ(Stored("select sucursal from articulos where cod_articulo='A1' order by sucursal"), "001;003");

    // posting without changes sends nothing and succeeds
    ASSERT_TRUE(q.Edit());
    ASSERT_TRUE(q.Post());

    // descripcion, precio and existencia are left unassigned on purpose, so that the table's own
    // defaults decide them.
    ASSERT_TRUE(q.Append());
    q.FieldByName("cod_articulo").SetAsString("A1");
    q.FieldByName("sucursal").SetAsString("009");
    q.FieldByName("alta").SetAsDateTime(QDateTime(QDate(2024, 6, 30), QTime(8, 0)));
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    // the table's defaults come back with the new row
    EXPECT_EQ(q.FieldByName("existencia").AsInteger(), 0);
    // The integer 0 alone would not tell a default that was read back from a null that converts to
    // 0.
    EXPECT_FALSE(q.FieldByName("existencia").IsNull());
    // Unassigned columns end as '' and 0 where the table has a default and as NULL for precio. An
    // explicit NULL for descripcion would have been refused by its NOT NULL.
    EXPECT_EQ(Stored("select descripcion, precio, existencia, alta from articulos where sucursal='009'"),
              "|NULL|0|30/06/2024 08:00:00");

    // The first row is A1/001. The dataset opened with two rows, gained one by the append and
    // loses one here, which leaves two.
    q.First();
    ASSERT_TRUE(q.Delete()) << q.LastError().toStdString();
    EXPECT_EQ(Stored("select sucursal from articulos where cod_articulo='A1' order by sucursal"), "003;009");
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(QueryTest, AutoIncrementKeyAndDefaultsAreReadAfterInsert)
{
    Query q(conn.get());
    q.SetSQL("select * from folios");
    ASSERT_TRUE(q.Open());
    // Two inserts into an empty table number the rows 1 and 2, so the id checked after the loop
    // must be the one generated for the second row.
    for (const char* n : {"uno", "dos"}) {
        ASSERT_TRUE(q.Append());
        q.FieldByName("nombre").SetAsString(n);
        ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    }
    EXPECT_EQ(q.FieldByName("id").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("creado").AsString(), "nuevo");
    // This edit works only if the generated id came back into the row, because the update finds
    // the row by that key.
    ASSERT_TRUE(q.Edit());
    q.FieldByName("nombre").SetAsString("dos bis");
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    EXPECT_EQ(Stored("select id, nombre from folios order by id"), "1|uno;2|dos bis");
}

TEST_F(QueryTest, AFailedWriteKeepsTheEditAndGivesTheServersText)
{
    Query q(conn.get());
    q.SetSQL("select * from articulos where sucursal = '001' order by cod_articulo");
    ASSERT_TRUE(q.Open());

    // duplicate key on insert
    ASSERT_TRUE(q.Append());
    // A1/001 is already in the table. The server names a composite key by joining its parts with a
    // dash, hence 'A1-001' in the message.
    q.FieldByName("cod_articulo").SetAsString("A1");
    q.FieldByName("sucursal").SetAsString("001");
    EXPECT_FALSE(q.Post());
    EXPECT_TRUE(q.LastError().startsWith("Duplicate entry 'A1-001'")) << q.LastError().toStdString();
    EXPECT_EQ(q.State(), DataSetState::Insert);
    EXPECT_EQ(q.FieldByName("cod_articulo").AsString(), "A1");
    // Moving away first tries to post the pending row. That post fails again, so the move is
    // refused and the typed values stay.
    EXPECT_FALSE(q.Next());   // cannot leave a row that does not post
    EXPECT_EQ(q.State(), DataSetState::Insert);
    // The same pending row can be corrected and posted without a new Append, because the failure
    // left the dataset in Insert.
    q.FieldByName("cod_articulo").SetAsString("C3");
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();

    // NOT NULL column on update
    q.First();
    ASSERT_TRUE(q.Edit());
    // A valid change goes together with the invalid one below, to show that a refused update keeps
    // all of the edit in memory and stores none of it.
    q.FieldByName("existencia").SetAsInteger(77);
    q.FieldByName("descripcion").Clear();
    EXPECT_FALSE(q.Post());
    EXPECT_TRUE(q.LastError().contains("cannot be null")) << q.LastError().toStdString();
    EXPECT_EQ(q.State(), DataSetState::Edit);
    EXPECT_EQ(q.FieldByName("existencia").AsInteger(), 77);
    q.Cancel();
    // Cancel brings back the value from before the edit, 10 and not 77.
    EXPECT_EQ(q.FieldByName("existencia").AsInteger(), 10);
    EXPECT_EQ(Stored("select existencia from articulos where cod_articulo='A1' and sucursal='001'"), "10");

    // the row went away under us
    datatest::Exec("DELETE FROM articulos WHERE cod_articulo = 'B2'");
    // Locate still finds B2 because the dataset keeps the rows it has read, and the deletion was
    // made on the server behind it.
    ASSERT_TRUE(q.Locate("cod_articulo", "B2"));
    ASSERT_TRUE(q.Edit());
    q.FieldByName("precio").SetAsFloat(1);
    // An update that matches no row is no error for the server, so the dataset itself has to
    // notice that nothing was written and report it.
    EXPECT_FALSE(q.Post());
    EXPECT_TRUE(q.LastError().contains("articulos"));
    q.Cancel();
    // Delete follows the same rule: with no row removed on the server it fails, and B2 stays as
    // the current row.
    EXPECT_FALSE(q.Delete());
    EXPECT_TRUE(q.FieldByName("cod_articulo").AsString() == "B2");
}

TEST_F(QueryTest, OnlyASingleTableWithAKeyIsWrittenBack)
{
    // one table without a usable key: the post fails and the edit stays
    for (const char* sql : {"select * from sinllave", "select descripcion from articulos"}) {
        // The first text reads a table without a key. The second reads a table that has one, but
        // its result leaves the key columns out.
        SCOPED_TRACE(sql);
        Query q(conn.get());
        q.SetSQL(sql);
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        ASSERT_TRUE(q.Edit());
        q.Fields(0).SetAsString("9");
        EXPECT_FALSE(q.Post());
        EXPECT_TRUE(q.LastError().startsWith("No se pueden guardar los cambios")) << q.LastError().toStdString();
        EXPECT_EQ(q.State(), DataSetState::Edit);
    }
    // results of several tables or groups cannot be written back: post and
    // delete fail with the reason and the table keeps its rows
    for (const char* sql : {"select a.*, b.sucursal as otra from articulos a join articulos b "
                            "on a.cod_articulo = b.cod_articulo",
                            "select cod_articulo, count(*) as n from articulos group by cod_articulo",
                            "select cod_articulo from articulos union select 'X1'"}) {
        SCOPED_TRACE(sql);
        Query q(conn.get());
        q.SetSQL(sql);
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        // An empty table name marks the result as having no single table to write to. Editing is
        // still allowed, and the refusal comes at Post.
        EXPECT_EQ(q.UpdateTable(), "");
        ASSERT_TRUE(q.Edit());
        q.Fields(0).SetAsString("Z9");
        EXPECT_FALSE(q.Post());
        EXPECT_EQ(q.LastError(), QString::fromUtf8("No se pueden guardar los cambios: la consulta no es de una sola tabla"));
        EXPECT_EQ(q.State(), DataSetState::Edit);
        // The failed post leaves the edit pending, so it is cancelled before Delete is tried on an
        // unedited row.
        ASSERT_TRUE(q.Cancel());
        EXPECT_FALSE(q.Delete());
        EXPECT_TRUE(q.LastError().startsWith("No se pueden guardar los cambios")) << q.LastError().toStdString();
        ASSERT_TRUE(q.Append());
        q.Fields(0).SetAsString("Z8");
        EXPECT_FALSE(q.Post());
    }
    const QString before = Stored("select * from articulos order by cod_articulo, sucursal");
    // All three original rows still carry their codes: none became Z9 and none was deleted.
    EXPECT_EQ(Stored("select count(*) from articulos where cod_articulo in ('A1', 'B2')"), "3");

    // marked memory-only, the same results (and a single table too) edit in
    // memory and nothing is written
    for (const char* sql : {"select a.*, b.sucursal as otra from articulos a join articulos b "
                            "on a.cod_articulo = b.cod_articulo",
                            "select * from sinllave",
                            "select * from articulos"}) {
        SCOPED_TRACE(sql);
        Query q(conn.get());
        // The mark is set before the query opens, and it must outlast the Requery at the end of
        // the loop.
        q.SetMemoryOnly(true);
        q.SetSQL(sql);
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        ASSERT_TRUE(q.Edit());
        q.Fields(0).SetAsString("9");
        ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
        EXPECT_EQ(q.Fields(0).AsString(), "9");
        ASSERT_TRUE(q.Append());
        q.Fields(0).SetAsString("8");
        ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
        // One delete follows the append and the next is made on the first row, so memory-only
        // deletes are tried at both places.
        ASSERT_TRUE(q.Delete());
        ASSERT_TRUE(q.First());
        ASSERT_TRUE(q.Delete());
        // still memory-only after a reopen
        ASSERT_TRUE(q.Requery());
        EXPECT_TRUE(q.MemoryOnly());
    }
    // The snapshot taken before the loop covers every column, so any write that slipped through to
    // articulos would show.
    EXPECT_EQ(Stored("select * from articulos order by cod_articulo, sucursal"), before);
    EXPECT_EQ(Stored("select * from sinllave"), "1|2");

    // an alias in the text still names the table
    Query q(conn.get());
    // The update must name articulos and not the alias art, which means nothing outside this
    // select.
    q.SetSQL("SELECT art.* FROM articulos art WHERE art.sucursal = '002'");
    ASSERT_TRUE(q.Open());
    EXPECT_EQ(q.UpdateTable(), "articulos");
    ASSERT_TRUE(q.Edit());
    q.FieldByName("existencia").SetAsInteger(5);
    ASSERT_TRUE(q.Post()) << q.LastError().toStdString();
    EXPECT_EQ(Stored("select existencia from articulos where sucursal='002'"), "5");
}

TEST(QueryText, TheTableWrittenBackIsFoundOnlyInSingleTableTexts)
{
    // An empty table means the text is refused for write-back. Brackets and backticks are stripped
    // from the name, while the schema stays: [dbo].[articulos] gives dbo.articulos.
    const struct {
        const char* sql;
        const char* table;
        const char* alias;
    } cases[] = {
        {"select * from articulos", "articulos", ""},
        {"SELECT art.* FROM articulos art WHERE art.sucursal = '002'", "articulos", "art"},
        {"select * from [dbo].[articulos] order by cod_articulo", "dbo.articulos", ""},
        {"select * from `articulos` limit 10", "articulos", ""},
        // SQL Server texts carry the date-format prefix in front of the select
        {"set dateformat ymd select * from ventas where fecha >= '2024/01/01'", "ventas", ""},
        {"SET DATEFORMAT DMY SELECT v.* FROM ventas v WHERE v.fecha = '01/02/2024'", "ventas", "v"},
        {"  set dateformat ymd; select * from ventas", "ventas", ""},
        {"set dateformat ymd select a.* from ventas a join clientes c on a.cliente = c.cliente", "", ""},
        {"select a.* from articulos a join existencias e on a.cod = e.cod", "", ""},
        {"select a.* from articulos a, existencias e where a.cod = e.cod", "", ""},
        {"select sucursal, count(*) from articulos group by sucursal", "", ""},
        {"select distinct sucursal from articulos", "", ""},
        {"select x from a union select x from b", "", ""},
        {"select * from (select * from articulos) t", "", ""},
        {"select (select max(id) from folios) as m, a.* from articulos a", "", ""},
        {"update articulos set precio = 1", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // A fresh string for each case, so an alias found in one text cannot make the next one
        // pass.
        QString alias;
        EXPECT_EQ(Query::SingleTableOf(c.sql, &alias), c.table);
        EXPECT_EQ(alias, c.alias);
    }
}

TEST_F(QueryTest, ParametersErrorsAndStatementsWithoutRows)
{
    Query q(conn.get());
    q.SetSQL("select * from articulos where sucursal = :suc and descripcion <> :nombre");
    q.SetParam("suc", "001");
    // Pasted raw into the text, this value would turn the condition into one that is true for all
    // three rows. Taken as a plain value it leaves the two rows of sucursal 001.
    q.SetParam("nombre", "x' or '1'='1");
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    EXPECT_EQ(q.RecordCount(), 2);

    q.SetSQL("select * from no_hay_tal");
    EXPECT_FALSE(q.Open());
    EXPECT_TRUE(q.LastError().contains("doesn't exist")) << q.LastError().toStdString();
    // The query was open on the previous result. A failed Open must not leave it active with those
    // old rows.
    EXPECT_FALSE(q.Active());

    q.ClearParams();
    q.SetSQL("update articulos set existencia = existencia + 1 where sucursal = '001'");
    EXPECT_FALSE(q.Open());   // no rows to show
    ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();
    // Both rows of sucursal 001 really change, 10 to 11 and 0 to 1, so the count is 2 whether
    // matched or changed rows are counted.
    EXPECT_EQ(q.RowsAffected(), 2);

    // Without a connection, Open has to fail with a message of its own, as there is no server to
    // supply one.
    Query lost;
    lost.SetSQL("select 1");
    EXPECT_FALSE(lost.Open());
    EXPECT_FALSE(lost.LastError().isEmpty());
}

TEST_F(QueryTest, RequeryKeepsTheRowAndChangesRollBackWithTheTransaction)
{
    Query q(conn.get());
    q.SetSQL("select * from articulos order by cod_articulo, sucursal");
    ASSERT_TRUE(q.Open());
    // Several fields are named with semicolons between them and matched against a list of values
    // in the same order.
    ASSERT_TRUE(q.Locate("cod_articulo;sucursal", QVariantList{"A1", "002"}));
    // '0' sorts before 'A1', so A1/002 moves from the second place to the third. Keeping the
    // position by number would land on A1/001.
    datatest::Exec("INSERT INTO articulos (cod_articulo, sucursal) VALUES ('0', '001')");
    ASSERT_TRUE(q.Requery());
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.FieldByName("sucursal").AsString(), "002");

    // The dataset writes through this same connection, so its update and delete both belong to the
    // transaction.
    ASSERT_TRUE(conn->BeginTrans());
    ASSERT_TRUE(q.Edit());
    q.FieldByName("existencia").SetAsInteger(999);
    ASSERT_TRUE(q.Post());
    ASSERT_TRUE(q.Delete());
    ASSERT_TRUE(conn->RollbackTrans());
    // The 4 proves both undone: the row exists again and without the 999. This needs the server's
    // default table engine to support transactions, since articulos names none.
    EXPECT_EQ(Stored("select existencia from articulos where sucursal='002'"), "4");
}

} // namespace
