#pragma once
// Shared by the data layer's tests: a connection to the test database.
#include <gtest/gtest.h>
#include <memory>

#include "platform/data/Connection.h"
#include "support/QtPrint.h"
#include "support/TestDatabase.h"

namespace datatest {

inline std::unique_ptr<data::Connection> Connect()
{
    auto c = std::make_unique<data::Connection>();
    EXPECT_TRUE(c->Open(data::Kind::MySql, test::ConnectionText())) << c->LastError().toStdString();
    return c;
}

// Runs sql on the test database and fails the test on error.
inline void Exec(const QString& sql)
{
    const QString err = test::Exec(sql);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString() << "\n" << sql.toStdString();
}

} // namespace datatest
