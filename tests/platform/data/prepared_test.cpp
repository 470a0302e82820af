// A statement prepared once and run many times: values bound in order, rows
// read, the fault hook and a dropped session handled like any statement.
#include <gtest/gtest.h>

#include "platform/data/Cursor.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Prepared.h"
#include "platform/data/Query.h"
#include "tests/platform/data/DataTest.h"

namespace {

TEST(Prepared, RunsAgainWithNewValuesAndSurvivesADroppedSession)
{
    CVN_REQUIRE_DATABASE();
    datatest::Exec("DROP TABLE IF EXISTS preparada");
    datatest::Exec("CREATE TABLE preparada (id INT PRIMARY KEY, nombre VARCHAR(10) NOT NULL) ENGINE=InnoDB");
    auto c = datatest::Connect();
    data::Prepared inserta(c.get(), "insert into preparada (id, nombre) values (?, ?)");
    data::Prepared lee(c.get(), "select nombre, id from preparada where id >= ? order by id");
    ASSERT_TRUE(inserta.Execute({1, "uno"})) << inserta.LastError().toStdString();
    ASSERT_TRUE(inserta.Execute({2, QString()}));   // an empty text is '' and not NULL
    EXPECT_FALSE(inserta.Execute({2, "otro"}));
    EXPECT_TRUE(c->LastErrorIsDuplicateKey());

    // the fault hook sees it like any other statement
    data::SetStatementFault(data::FailNthStatement(1, "caida"));
    EXPECT_FALSE(inserta.Execute({3, "tres"}));
    EXPECT_EQ(inserta.LastError(), "caida");
    data::SetStatementFault({});

    // the server drops the session: prepared again on the new one
    data::Query id(c.get());
    id.SetSQL("select connection_id() as id");
    ASSERT_TRUE(id.Open());
    datatest::Exec("KILL " + id.FieldByName("id").AsString());
    ASSERT_TRUE(inserta.Execute({3, "tres"})) << inserta.LastError().toStdString();
    ASSERT_TRUE(lee.Execute({2}));
    QStringList filas;
    while (lee.Next())
        filas << lee.Value(0).toString() + ":" + QString::number(lee.Value(1).toInt());
    EXPECT_EQ(lee.ColumnCount(), 2);
    EXPECT_EQ(filas, QStringList({":2", "tres:3"}));
}

} // namespace
