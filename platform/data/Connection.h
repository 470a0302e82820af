#pragma once
// One open database. The configuration gives an ADO-style connection text;
// the MySQL kind runs on the native MariaDB driver, the SQL Server kind on
// ODBC through FreeTDS.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/sys/ParaPruebas.h"

class QSqlDatabase;
class QSqlError;

namespace data {

class Connection;

namespace internal {
QString StatementFailed(Connection* connection, const QSqlError& error);
bool Ready(Connection* connection, QString& error);
bool SendAgain(Connection* connection, QString& error);
}

// The values of gTipoBaseDatos.
enum class Kind { SqlServer = 0, MySql = 1 };

// An ADO-style connection text taken apart. Keys are matched without regard
// to case; empty values are kept; doubled or trailing ';' are ignored and a
// value may be wrapped in "..." or '...'.
struct AdoText {
    QHash<QString, QString> values;   // keys in lower case

    QString Value(const QString& key) const;   // "" when absent
    bool Has(const QString& key) const;

    CVN_PARA_PRUEBAS QString Provider() const;
    QString DataSource() const;       // "Data Source" (or Server / Address)
    QString Catalog() const;          // "Initial Catalog" (or Database)
    bool HasCatalog() const;
    QString User() const;             // "User ID" (or UID / User)
    QString Password() const;         // "Password" (or PWD)
    bool IntegratedSecurity() const;  // Integrated Security=SSPI / true / yes

    // Data Source split the MySQL way: a socket path (starts with '/'),
    // host:port, or host alone (port 0 then).
    QString Host() const;
    int Port() const;
    QString Socket() const;
};

AdoText ParseAdoText(const QString& text);

// A value as it goes into a connection text: wrapped in "..." (a '"' inside
// doubled) when it holds ';', '=', a quote or blanks at its ends, so that it
// cannot end its key or start another; as it is otherwise. ParseAdoText
// reads it back unchanged.
QString AdoValue(const QString& value);
// "key=value;key=value" with every value through AdoValue.
QString BuildAdoText(const QList<std::pair<QString, QString>>& parts);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (closing first when open). database is used when the text
    // carries no Initial Catalog. On failure: false and LastError() holds
    // the driver's or server's message.
    bool Open(Kind kind, const QString& adoText, const QString& database = {});
    void Close();
    bool IsOpen() const;

    Kind DatabaseKind() const;
    CVN_PARA_PRUEBAS QString DatabaseName() const;       // the catalog in use

    // Name of this connection for messages ("ADOConecta0"...).
    QString Name() const;
    void SetName(const QString& name);

    // Unique name of the underlying QSqlDatabase connection.
    QString SqlConnectionName() const;
    // The Qt handle (invalid when never opened). Include <QSqlDatabase>.
    QSqlDatabase Database() const;

    // Seconds; take effect at the next Open.
    void SetConnectionTimeout(int seconds);

    // Seconds, 0 = no limit. On MariaDB it is applied to the session (only
    // when the value changes); a failure to apply is reported as false.
    int CommandTimeout() const;
    bool SetCommandTimeout(int seconds);
    // Makes the session's limit equal to seconds without changing the
    // property.
    bool ApplyCommandTimeout(int seconds);
    // Makes sql run under seconds, for queries and commands that carry their
    // own time-out: on MariaDB a limit other than the session's goes in front
    // of the statement, which keeps the session's; elsewhere, and for a text
    // of several statements, the session's limit is set first. False (and
    // LastError) when that failed.
    bool LimitStatement(int seconds, QString& sql);

    bool BeginTrans();
    // Ends the transaction whatever happens: when the commit fails it is
    // rolled back, and false with the reason.
    bool CommitTrans();
    bool RollbackTrans();
    bool InTransaction() const;
    // A transaction the server cancelled (a deadlock, a lock wait time-out,
    // a transaction it can no longer commit) or whose session was lost is
    // noticed by the statement that failed, which returns a Spanish text
    // saying why. The transaction is rolled back and InTransaction() is
    // false; until RollbackTrans (which then succeeds) or BeginTrans, every
    // statement and CommitTrans fail with a text saying so, so that nothing
    // meant for the transaction is committed on its own.
    bool TransactionLost() const;

    // A session the server dropped (a restart, a killed session, its idle
    // time-out) is opened again with the same settings: outside a
    // transaction the statement that found it gone is sent once more; inside
    // one the transaction is lost (above) and the session is opened again
    // before the next statement or BeginTrans.
    CVN_PARA_PRUEBAS bool SessionLost() const;

    // Runs one statement that returns no rows under the connection's
    // command time-out.
    bool Execute(const QString& sql, int* rowsAffected = nullptr);

    // MySQL, inside a transaction: rows given as SQL literals (as an INSERT
    // would list them: quoted texts, numbers, DEFAULT; in the columns
    // `plain` marks, the plain texts themselves) loaded into
    // table(columns) by LOAD DATA LOCAL from a temporary file, which the
    // server reads far faster than the same rows as statement text.
    //   Loaded:  every row is in, with no warning.
    //   Refused: nothing of it is left (LOCAL loading is not available here,
    //            another kind of database, a literal it cannot carry, or a
    //            row the server would have refused: LOCAL only warns of a
    //            duplicate key or a cut value, so any warning undoes it).
    //   Failed:  the undo itself failed; the transaction is not to be trusted.
    enum class LoadResult { Loaded, Refused, Failed };
    LoadResult LoadRows(const QString& table, const QStringList& columns,
                        const QList<QStringList>& rows, const QList<bool>& plain = {});

    QString LastError() const;
    // The server's error number of the statement that failed last (the
    // first one ODBC gives); 0 after a statement that ran, or when the
    // failure carried none.
    int LastErrorCode() const;
    // The statement that failed last met a row with its key (MySQL 1062;
    // SQL Server 2627, 2601).
    bool LastErrorIsDuplicateKey() const;
    void SetLastError(const QString& text);

    // Primary-key columns of a table from the database's metadata
    // (cached; empty when the table has none or is unknown).
    QStringList PrimaryKey(const QString& table);

    // Opening counter: bumps each time the connection is (re)opened, so
    // cached metadata and session settings can tell a new session.
    int Generation() const;

private:
    friend QString internal::StatementFailed(Connection* connection, const QSqlError& error);
    friend bool internal::Ready(Connection* connection, QString& error);
    friend bool internal::SendAgain(Connection* connection, QString& error);
    bool SetUpSession(QSqlDatabase& db);
    bool Reopen();
    struct Private;
    Private* d;
};

} // namespace data
