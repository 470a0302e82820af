#pragma once
// One private database per test executable on the MariaDB server that
// scripts/test starts (socket in CORVANTA_TEST_SOCKET). Created lazily the
// first time a test asks for it and dropped when the executable ends.
// Outside tests/platform it is a seeded Corvanta database made by the
// installer's creation code: see support/corvanta/BaseCorvanta.h.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace test {

struct ServerInfo {
    QString socket;   // unix socket of the private server
    QString user;
    QString password;
};

// The server given by the environment; empty socket when none is running.
ServerInfo Server();

// Name of this executable's database, created on first use. Fails the
// calling test (and returns an empty text) when no server is reachable.
QString DatabaseName();

// ADO-style connection text for the test database, as a configuration
// file would give it for the MySQL kind.
QString ConnectionText();

// Runs one statement on the test database through an administrative
// connection of the support code; returns the error text or empty.
QString Exec(const QString& sql);

// Every row of the tables given, as sorted text, one block per table: what a
// failed write must leave exactly as it found.
QString TableSnapshot(const QSqlDatabase& db, const QStringList& tables);

// Creates (once) an extra empty database with the given suffix and returns
// its name; dropped with the main one.
QString ExtraDatabase(const QString& suffix);

// How this executable's database is made. Without a maker it is an empty
// database (tests of platform/); the Corvanta support library installs one
// that runs the installer's creation code (script + seed rows).
struct DatabaseMaker {
    // Creates the named database (it does not exist); returns the error text.
    QString (*create)(const QString& name) = nullptr;
    // Called before each database of the executable (extra ones too) is
    // dropped at the end.
    void (*release)(const QString& name) = nullptr;
};
void SetDatabaseMaker(const DatabaseMaker& maker);

class DatabaseEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};

// Skips the calling test with a clear reason when no server is available.
#define CVN_REQUIRE_DATABASE()                                                       \
    do {                                                                             \
        if (::test::Server().socket.isEmpty())                                       \
            GTEST_SKIP() << "no test server: run the tests through scripts/test";    \
    } while (0)

} // namespace test
