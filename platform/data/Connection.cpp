/*
 * Turns ADO connection text into a Qt SQL connection for MySQL/MariaDB or SQL Server, runs
 * statements on it and tracks what a failure did to the session and its transaction. Execute
 * passes internal::Ready, which refuses or reopens, and then internal::Run, which repeats a
 * statement at most once. StatementFailed turns driver errors into state in Connection::Private:
 * lost blocks statements after a cancelled transaction, sessionLost asks for a reopen, sendAgain
 * allows one repeat. A process-wide list under a mutex holds the live connections with their
 * threads, from which OpenTransactions reads.
 */
#include "platform/data/Connection.h"

#include <QAtomicInt>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QDir>
#include <QTemporaryFile>

#include "platform/data/Dialect.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Internal.h"
#include "platform/data/Sql.h"
#include "platform/data/Transactions.h"

namespace data {

// --- ADO text ---------------------------------------------------------------

AdoText ParseAdoText(const QString& text)
{
    // Keys are stored trimmed and in lower case, so lookups must use lower case too; a repeated
    // key keeps its last value. Example: Server=db1;;App='a;b' gives server = db1 and app = a;b,
    // and the empty piece between the semicolons is skipped.
    AdoText result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // key up to '='
        qsizetype eq = text.indexOf(QLatin1Char('='), i);
        qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a piece without '=' (or an empty one): skip it
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();   // mayúsculas: clave de cadena de conexión
        i = eq + 1;
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        // Inside quotes a semicolon or an equals sign is plain text, and spaces are kept. Either
        // quote character may open the value, and only the same one closes it.
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            // quoted value: the quote doubled stands for itself
            const QChar quote = text.at(i++);
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            // Anything between the closing quote and the next semicolon is dropped. A quote that
            // is never closed has already taken the rest of the text, so this search finds nothing
            // and the loop ends.
            const qsizetype next = text.indexOf(QLatin1Char(';'), i);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (next < 0 ? n : next) - i).trimmed();
            i = next < 0 ? n : next + 1;
        }
        // A piece such as "=x" has no key to be found by, so it is left out.
        if (!key.isEmpty())
            result.values.insert(key, value);
    }
    return result;
}

// Writes a value so that ParseAdoText reads the same one back. Outer spaces force quotes because
// the parser trims unquoted values. Example: a"b becomes "a""b", while db1 stays as it is.
QString AdoValue(const QString& value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('=')) &&
                       !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')) &&
                       value == value.trimmed();
    if (plain)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Only the values are quoted; keys go out as given, so a key must not contain an equals sign or a
// semicolon.
QString BuildAdoText(const QList<std::pair<QString, QString>>& parts)
{
    QStringList out;
    for (const auto& [key, value] : parts)
        out << key + QLatin1Char('=') + AdoValue(value);
    return out.join(QLatin1Char(';'));
}

// Returns an empty text both for a missing key and for one with an empty value; Has tells the two
// apart.
QString AdoText::Value(const QString& key) const
{
    return values.value(key.toLower());   // mayúsculas: clave de cadena de conexión
}

bool AdoText::Has(const QString& key) const
{
    return values.contains(key.toLower());   // mayúsculas: clave de cadena de conexión
}

// Takes the first key of the list that is present, even with an empty value; the order in the
// connection text does not count. With server=a;data source=b, DataSource gives b. The keys listed
// must be in lower case, as stored.
static QString FirstOf(const AdoText& t, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        auto it = t.values.constFind(QLatin1String(k));
        if (it != t.values.constEnd())
            return it.value();
    }
    return {};
}

QString AdoText::Provider() const { return Value(QStringLiteral("provider")); }

QString AdoText::DataSource() const
{
    return FirstOf(*this, {"data source", "server", "address", "addr", "network address", "host"});
}

QString AdoText::Catalog() const { return FirstOf(*this, {"initial catalog", "database"}); }

// A catalog given but empty counts as none, so Open then uses its own database argument.
bool AdoText::HasCatalog() const
{
    return !Catalog().isEmpty();
}

QString AdoText::User() const { return FirstOf(*this, {"user id", "uid", "user"}); }

QString AdoText::Password() const { return FirstOf(*this, {"password", "pwd"}); }

// The value is compared in lower case, so SSPI, True and Yes all count; any other value, or none,
// means a login with user and password.
bool AdoText::IntegratedSecurity() const
{
    // mayúsculas: valor de cadena de conexión
    const QString v = FirstOf(*this, {"integrated security", "trusted_connection"}).toLower();
    return v == QLatin1String("sspi") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// A data source that begins with a slash is a socket path. Host is empty for it, and Port looks
// only at the port key.
QString AdoText::Socket() const
{
    const QString ds = DataSource();
    return ds.startsWith(QLatin1Char('/')) ? ds : QString();
}

// Cuts at the last colon: "db1:3307" gives db1 here and 3307 in Port. Without a colon the whole
// data source is the host.
QString AdoText::Host() const
{
    const QString ds = DataSource();
    if (ds.startsWith(QLatin1Char('/')))
        return {};
    const qsizetype colon = ds.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? ds.left(colon).trimmed() : ds;
}

// A colon in the data source takes precedence over the port key. Text that is not a number gives
// 0, which Open treats as no port given.
int AdoText::Port() const
{
    const QString ds = DataSource();
    if (!ds.startsWith(QLatin1Char('/'))) {
        const qsizetype colon = ds.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            return ds.mid(colon + 1).trimmed().toInt();
    }
    const QString port = Value(QStringLiteral("port"));
    return port.toInt();
}

// --- connection -------------------------------------------------------------

struct Connection::Private {
    // The key in Qt's registry of connections, which the whole process shares; it stays the same
    // through every Open and Reopen of this object.
    QString sqlName;
    // The caller's label; OpenTransactions shows it, or sqlName when it is empty.
    QString name;
    Kind kind = Kind::MySql;
    QString database;
    int connectionTimeout = 15;   // ADO's default
    int commandTimeout = 30;      // ADO's default
    // Compared with the wanted limit to save a round trip, so it must go back to 0 whenever a new
    // session starts.
    int appliedTimeout = 0;       // what the session runs with now
    bool mariaDb = true;          // takes a limit with each statement
    // Set only by BeginTrans; a transaction started through SQL text is not seen here.
    bool inTransaction = false;
    // While this is not empty, Ready refuses every statement. BeginTrans, RollbackTrans, a failed
    // commit and Close clear it.
    QString lost;                 // why the transaction was cancelled
    bool sessionLost = false;     // the server dropped the session: open it again
    bool sendAgain = false;       // the last statement never reached the server
    QString error;
    // The first native number of the last failure, or 0 when it had none; Ready resets it before a
    // new statement.
    int errorCode = 0;
    // Goes up with each Open, even one that fails later, and with each successful Reopen, so a
    // changed value means the session may be another.
    int generation = 0;
    // Primary key columns by table name in lower case, filled by PrimaryKey and emptied by Open;
    // Reopen keeps them.
    QHash<QString, QStringList> keys;
};

namespace {
QAtomicInt gNextConnection;   // estado: proceso: numbers connection names, only unique

// Every connection alive, so that what holds a transaction can be told to
// the dialog seam's tests.
QMutex& LiveMutex()
{
    // Built on first use, so a Connection constructed during static initialisation already finds
    // it; the two lists below work the same way.
    static QMutex mutex;   // estado: proceso: guards the list of live connections
    return mutex;
}
// Each with the thread that made it (a program's: its window's).
QList<QPair<const Connection*, QThread*>>& Live()
{
    static QList<QPair<const Connection*, QThread*>> live;   // estado: proceso: the connections alive, by address
    return live;
}
// Those whose open transaction a test made stand for another operation's,
// until that transaction ends (guarded by LiveMutex).
QList<const Connection*>& OfAnother()
{
    static QList<const Connection*> marked;   // estado: proceso: the marked connections, by address
    return marked;
}
// Takes LiveMutex itself, so it must not be called with that mutex held: QMutex is not recursive
// by default.
void Unmark(const Connection* connection)
{
    QMutexLocker lock(&LiveMutex());
    if (!OfAnother().isEmpty())
        OfAnother().removeAll(connection);
}

QString LostText(const QString& reason)
{
    return QStringLiteral("La transacción fue cancelada por el servidor y sus cambios se "
                          "descartaron (%1); no se ejecutó la instrucción")
        .arg(reason);
}

// What a cashier is told instead of the server's English.
const char* const kSessionGone = "Se perdió la conexión con el servidor de la base de datos";
const char* const kSessionGoneWhileRunning =
    "Se perdió la conexión con el servidor de la base de datos mientras se ejecutaba la "
    "instrucción";
const char* const kNoReconnection =
    "Se perdió la conexión con el servidor de la base de datos y no se pudo restablecer; "
    "intente de nuevo en un momento";
const char* const kDeadlock =
    "Otra operación usaba los mismos datos al mismo tiempo y el servidor canceló esta; "
    "intente de nuevo";
const char* const kLockWait =
    "Otra operación retuvo los mismos datos demasiado tiempo y el servidor canceló esta; "
    "intente de nuevo";

// The difference decides on a repeat: a statement that never reached the server may be sent again,
// while one lost on the way may have taken effect and must not be.
enum class Loss { None, BeforeSending, WhileRunning };

// How a failure tells a session the server no longer has.
Loss SessionLoss(Kind kind, const QList<int>& codes)
{
    const auto any = [&codes](std::initializer_list<int> list) {
        for (int c : list)
            if (codes.contains(c))
                return true;
        return false;
    };
    // When a failure carries several codes, the ones meaning "not sent" are tested first and win.
    if (kind == Kind::MySql) {
        // gone away, closed for being idle, killed: found when sending
        if (any({2006, 4031, 1927}))
            return Loss::BeforeSending;
        // lost while the statement ran: it may have been done
        if (any({2013, 2055}))
            return Loss::WhileRunning;
        return Loss::None;
    }
    // FreeTDS: write failed, dead connection / read failed, reset, no process
    if (any({20006, 20047}))
        return Loss::BeforeSending;
    if (any({20004, 10054, 10053, 233}))
        return Loss::WhileRunning;
    return Loss::None;
}

// The server's error numbers of a failure (ODBC may give several).
QList<int> NativeCodes(const QSqlError& error)
{
    // "1205;3621" gives 1205 and 3621. Pieces that are not numbers are skipped, so the list may be
    // empty.
    QList<int> codes;
    const QStringList parts = error.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        bool ok;
        const int n = p.trimmed().toInt(&ok);
        if (ok)
            codes << n;
    }
    return codes;
}

// A value in an ODBC connection string: braces when it needs them.
QString OdbcValue(const QString& v)
{
    // A closing brace inside the value is doubled, so that it does not end the braces early: a}b
    // becomes {a}}b}.
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) ||
        v.contains(QLatin1Char('}')) || v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' ')))
        return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QLatin1String("}}")) +
               QLatin1Char('}');
    return v;
}
} // namespace

Connection::Connection() : d(new Private)
{
    // fetchAndAddRelaxed returns the old value, so the first connection is cvn_data_1. Nothing is
    // registered with Qt under this name until Open.
    d->sqlName = QStringLiteral("cvn_data_%1").arg(gNextConnection.fetchAndAddRelaxed(1) + 1);
    QMutexLocker lock(&LiveMutex());
    // The creating thread is kept because OpenTransactions lists only the connections of the
    // thread that asks.
    Live().append({this, QThread::currentThread()});
}

Connection::~Connection()
{
    {
        // Leaves the lists first, so that OpenTransactions on another thread cannot meet an object
        // half destroyed. The block releases the mutex before Close, which may talk to the server.
        QMutexLocker lock(&LiveMutex());
        Live().removeIf([this](const auto& c) { return c.first == this; });
        OfAnother().removeAll(this);
    }
    Close();
    // Comes after Close, whose local handle is gone by now: Qt wants no QSqlDatabase copy or query
    // of the connection in use when it is removed.
    if (QSqlDatabase::contains(d->sqlName))
        QSqlDatabase::removeDatabase(d->sqlName);
    delete d;
}

bool Connection::Open(Kind kind, const QString& adoText, const QString& database)
{
    // Rolls back an open transaction of the previous session and clears the loss flags, so that
    // nothing of it carries over to the new one.
    Close();
    d->error.clear();
    d->kind = kind;
    d->keys.clear();
    ++d->generation;
    const AdoText ado = ParseAdoText(adoText);
    // A catalog named in the text wins over the argument.
    d->database = ado.HasCatalog() ? ado.Catalog() : database;

    // The old registration is dropped rather than reused because the new kind may need another
    // driver, and a handle keeps the driver it was added with.
    if (QSqlDatabase::contains(d->sqlName))
        QSqlDatabase::removeDatabase(d->sqlName);

    QSqlDatabase db;
    if (kind == Kind::MySql) {
        // QMARIADB is preferred when the Qt plugin is installed; QMYSQL is the fallback.
        const QString driver = QSqlDatabase::isDriverAvailable(QStringLiteral("QMARIADB"))
                                   ? QStringLiteral("QMARIADB")
                                   : QStringLiteral("QMYSQL");
        db = QSqlDatabase::addDatabase(driver, d->sqlName);
        // Matched rather than changed rows, as SQL Server counts them: an
        // update that finds its row succeeds even when nothing changes.
        QStringList options{QStringLiteral("CLIENT_FOUND_ROWS")};
        if (d->connectionTimeout > 0)
            options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(d->connectionTimeout);
        // With a socket path neither host nor port is set; the path goes in as a connect option
        // instead.
        if (!ado.Socket().isEmpty()) {
            options << QStringLiteral("UNIX_SOCKET=") + ado.Socket();
        } else {
            db.setHostName(ado.Host().isEmpty() ? QStringLiteral("localhost") : ado.Host());
            if (ado.Port() > 0)
                db.setPort(ado.Port());
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
        db.setDatabaseName(d->database);
        db.setUserName(ado.User());
        db.setPassword(ado.Password());
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->sqlName);
        QString server = ado.DataSource();
        QString port;
        // "host,port" is how SQL Server names a port.
        const qsizetype comma = server.indexOf(QLatin1Char(','));
        // "sql1,1444" gives server sql1 and port 1444. A port written this way wins over the port
        // key, which is read only when there is no comma.
        if (comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        } else if (!ado.Value(QStringLiteral("port")).isEmpty()) {
            port = ado.Value(QStringLiteral("port"));
        }
        // An empty name and the local shorthands (local) and "." are replaced by a host name that
        // the driver can resolve.
        if (server.isEmpty() || server == QLatin1String("(local)") || server == QLatin1String("."))
            server = QStringLiteral("localhost");
        const QString driver = ado.Has(QStringLiteral("driver")) ? ado.Value(QStringLiteral("driver"))
                                                                  : QStringLiteral("FreeTDS");
        QString cs = QStringLiteral("Driver=") + OdbcValue(driver) + QStringLiteral(";Server=") +
                     OdbcValue(server);
        if (!port.isEmpty())
            cs += QStringLiteral(";Port=") + OdbcValue(port);
        if (!d->database.isEmpty())
            cs += QStringLiteral(";Database=") + OdbcValue(d->database);
        // A user name in the text wins over integrated security: the trusted login is used only
        // when no user is given.
        if (ado.IntegratedSecurity() && ado.User().isEmpty()) {
            cs += QStringLiteral(";Trusted_Connection=Yes");
        } else {
            cs += QStringLiteral(";UID=") + OdbcValue(ado.User());
            cs += QStringLiteral(";PWD=") + OdbcValue(ado.Password());
        }
        const QString tds = ado.Has(QStringLiteral("tds_version")) ? ado.Value(QStringLiteral("tds_version"))
                                                                   : QStringLiteral("7.4");
        cs += QStringLiteral(";TDS_Version=") + OdbcValue(tds) + QStringLiteral(";ClientCharset=UTF-8");
        // QODBC accepts a full connection string in place of a data source name, so server, login
        // and database all travel in this one property.
        db.setDatabaseName(cs);
        if (d->connectionTimeout > 0)
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(d->connectionTimeout));
    }

    // On failure the handle stays registered but closed. IsOpen is then false and sessionLost is
    // not set, so Ready refuses statements instead of trying to reopen.
    if (!db.open()) {
        d->error = internal::ErrorText(db.lastError());
        if (d->error.isEmpty())
            d->error = QStringLiteral("No se pudo abrir la conexión");
        return false;
    }
    // A session that could not take its settings is closed again, so no statement runs under
    // another sql_mode than the one expected.
    if (!SetUpSession(db)) {
        db.close();
        return false;
    }
    return true;
}

// Must follow every db.open, because a new session starts with the server's defaults. It resets
// what was known of the old session, but not lost: that belongs to the caller's transaction. On
// failure it returns false with d->error set.
bool Connection::SetUpSession(QSqlDatabase& db)
{
    d->appliedTimeout = 0;
    d->inTransaction = false;
    d->sessionLost = false;
    d->sendAgain = false;
    if (d->kind != Kind::MySql)
        return true;
    QSqlQuery q(db);
    // Backslash is an ordinary character in our SQL texts; a value a column
    // cannot hold is an error, not a 0 or a cut text.
    const QString mode = QStringLiteral("SET SESSION sql_mode=CONCAT(@@sql_mode, "
                                        "',NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES')");
    // MariaDB takes the session's limit in the same statement; MySQL proper
    // refuses its name, and is then given its own
    if (q.exec(mode + QStringLiteral(", max_statement_time=%1").arg(d->commandTimeout))) {
        // The statement was accepted, so the server knows max_statement_time; later limits use the
        // MariaDB forms.
        d->mariaDb = true;
        d->appliedTimeout = d->commandTimeout;
        return true;
    }
    // Only an unknown variable means the server is MySQL proper. Any other error is a real failure
    // and ends the setup.
    if (!dialect::UnknownVariable(q.lastError().nativeErrorCode().toInt())) {
        d->error = internal::ErrorText(q.lastError());
        return false;
    }
    d->mariaDb = false;
    // The first attempt was refused as a whole, so sql_mode has to be sent again on its own.
    if (!q.exec(mode)) {
        d->error = internal::ErrorText(q.lastError());
        return false;
    }
    // appliedTimeout is 0 at this point, so a limit of 0 sends nothing and any other value is set
    // on the session.
    return ApplyCommandTimeout(d->commandTimeout);
}

// Starts a new session on the same registered connection after the server dropped the old one. The
// caller must make sure that no transaction is being continued: Ready checks this, and
// StatementFailed allows a repeat only outside one.
bool Connection::Reopen()
{
    // the same handle: its settings, and the queries bound to it, stay
    QSqlDatabase db = Database();
    db.close();
    d->inTransaction = false;
    d->appliedTimeout = 0;
    if (!db.open() || !SetUpSession(db)) {
        db.close();
        // SetUpSession clears this flag at its start, so it is set again here. With it set, the
        // next Ready gets past the closed handle and tries to reopen once more.
        d->sessionLost = true;
        d->error = QString::fromUtf8(kNoReconnection);
        return false;
    }
    ++d->generation;
    return true;
}

void Connection::Close()
{
    // Before the first Open nothing is registered and there is nothing to close.
    if (!QSqlDatabase::contains(d->sqlName))
        return;
    // The false keeps QSqlDatabase::database from opening a closed connection just because it is
    // asked for.
    QSqlDatabase db = QSqlDatabase::database(d->sqlName, false);
    if (db.isOpen()) {
        // Pending changes are discarded explicitly; closing never commits them.
        if (d->inTransaction)
            db.rollback();
        db.close();
    }
    d->inTransaction = false;
    d->lost.clear();
    d->sessionLost = false;
    d->sendAgain = false;
    d->appliedTimeout = 0;
}

// Tells the state of the local handle. A session dropped by the server still shows as open until a
// statement fails on it.
bool Connection::IsOpen() const
{
    if (!QSqlDatabase::contains(d->sqlName))
        return false;
    return QSqlDatabase::database(d->sqlName, false).isOpen();
}

Kind Connection::DatabaseKind() const { return d->kind; }
QString Connection::DatabaseName() const { return d->database; }
QString Connection::Name() const { return d->name; }
void Connection::SetName(const QString& name) { d->name = name; }
QString Connection::SqlConnectionName() const { return d->sqlName; }

// Gives a handle to the shared connection without opening it; the handle is invalid before the
// first Open.
QSqlDatabase Connection::Database() const
{
    return QSqlDatabase::database(d->sqlName, false);
}

// Takes effect at the next Open, which writes it into the connect options. With 0 the option is
// left out and the driver's own default holds.
void Connection::SetConnectionTimeout(int seconds) { d->connectionTimeout = qMax(0, seconds); }
int Connection::CommandTimeout() const { return d->commandTimeout; }

// On a closed connection the value is only stored; SetUpSession applies it when a session starts.
// On an open one it is sent at once, and false means the server refused it.
bool Connection::SetCommandTimeout(int seconds)
{
    d->commandTimeout = qMax(0, seconds);
    if (!IsOpen())
        return true;
    return ApplyCommandTimeout(d->commandTimeout);
}

// Sends a statement only for the MySQL kind, and only when the limit differs from what the session
// has now. If that fails, appliedTimeout keeps its old value, so the next call tries again.
bool Connection::ApplyCommandTimeout(int seconds)
{
    seconds = qMax(0, seconds);
    if (d->kind != Kind::MySql || seconds == d->appliedTimeout)
        return true;
    if (!IsOpen())
        return true;
    QSqlQuery q(Database());
    if (!q.exec(dialect::SessionStatementLimit(d->mariaDb, seconds))) {
        d->error = internal::StatementFailed(this, q.lastError());
        return false;
    }
    d->appliedTimeout = seconds;
    return true;
}

// Gives one statement its own limit. With the session at 30, a statement of 30 goes unchanged. One
// of 120 on MariaDB has its text rewritten by WithStatementLimit and the session stays at 30. In
// the other cases the session itself is changed, and RestoreSessionLimit puts it back afterwards.
bool Connection::LimitStatement(int seconds, QString& sql)
{
    seconds = qMax(0, seconds);
    if (d->kind != Kind::MySql || seconds == d->appliedTimeout)
        return true;
    if (d->mariaDb && dialect::OneStatement(sql)) {
        sql = dialect::WithStatementLimit(seconds, sql);
        return true;
    }
    return ApplyCommandTimeout(seconds);
}

bool Connection::BeginTrans()
{
    d->error.clear();
    // the cancelled transaction is over: a new one may start
    d->lost.clear();
    // Has to come after lost is cleared, since Ready refuses while a cancelled transaction is
    // pending.
    if (!internal::Ready(this, d->error))
        return false;
    if (d->inTransaction) {
        d->error = QStringLiteral("Ya hay una transacción abierta en la conexión");
        return false;
    }
    // An idle session the server closed is often noticed first here. Nothing has been done in the
    // transaction yet, so SendAgain may reopen and the start is tried once more.
    bool ok = Database().transaction();
    if (!ok) {
        d->error = internal::StatementFailed(this, Database().lastError());
        if (internal::SendAgain(this, d->error)) {
            ok = Database().transaction();
            if (!ok)
                d->error = internal::StatementFailed(this, Database().lastError());
        }
    }
    if (!ok)
        return false;
    d->inTransaction = true;
    // A mark that a test left on an earlier transaction must not hide this one from
    // OpenTransactions.
    Unmark(this);
    return true;
}

bool Connection::CommitTrans()
{
    d->error.clear();
    // lost is not cleared here, so each further commit fails in the same way until the caller
    // rolls back or begins a new transaction.
    if (!d->lost.isEmpty()) {
        d->error = LostText(d->lost);
        return false;
    }
    if (!d->inTransaction) {
        d->error = QStringLiteral("No hay una transacción abierta en la conexión");
        return false;
    }
    QSqlDatabase db = Database();
    // An injected fault behaves like a refused commit: the changes are rolled back and the
    // transaction is over.
    if (internal::InjectedCommitFault(this, d->error)) {
        db.rollback();
        d->inTransaction = false;
        return false;
    }
    if (!db.commit()) {
        // StatementFailed may already have ended the transaction, after a deadlock or a dropped
        // session. That is why inTransaction is tested again before rolling back.
        d->error = internal::StatementFailed(this, db.lastError());
        // the transaction ends here all the same: nothing of it stays pending
        if (d->inTransaction) {
            db.rollback();
            d->inTransaction = false;
        }
        // The caller learns of the loss from this return value, so it must not block the next
        // statement. A RollbackTrans after a failed commit finds no open transaction and returns
        // false.
        d->lost.clear();
        return false;
    }
    d->inTransaction = false;
    return true;
}

bool Connection::RollbackTrans()
{
    d->error.clear();
    if (!d->lost.isEmpty()) {
        // already rolled back when the server cancelled it
        d->lost.clear();
        return true;
    }
    if (!d->inTransaction) {
        d->error = QStringLiteral("No hay una transacción abierta en la conexión");
        return false;
    }
    QSqlDatabase db = Database();
    // Cleared before the rollback, so that StatementFailed, if it is called, neither records a
    // lost transaction nor rolls back a second time.
    d->inTransaction = false;
    if (!db.rollback()) {
        // Sets sessionLost when the error means a dropped session. The changes are then gone as
        // asked, and the rollback counts as done.
        d->error = internal::StatementFailed(this, db.lastError());
        // a session the server dropped took its transaction with it
        return d->sessionLost;
    }
    return true;
}

bool Connection::InTransaction() const { return d->inTransaction; }

QStringList OpenTransactions()
{
    QStringList names;
    QThread* here = QThread::currentThread();
    QMutexLocker lock(&LiveMutex());
    // The owner is compared first, so the transaction flag of a connection made on another thread
    // is never read here.
    for (const auto& [c, owner] : std::as_const(Live()))
        if (owner == here && c->InTransaction() && !OfAnother().contains(c))
            names << (c->Name().isEmpty() ? c->SqlConnectionName() : c->Name());
    return names;
}

namespace testing {
void TransactionOfAnotherOperation(const Connection& connection)
{
    // Has no effect without an open transaction, and a second call does not add a second mark.
    // BeginTrans and the destructor remove it.
    QMutexLocker lock(&LiveMutex());
    if (connection.InTransaction() && !OfAnother().contains(&connection))
        OfAnother().append(&connection);
}
} // namespace testing
bool Connection::TransactionLost() const { return !d->lost.isEmpty(); }
bool Connection::SessionLost() const { return d->sessionLost; }

bool Connection::Execute(const QString& sql, int* rowsAffected)
{
    // Written before any check, so the caller reads 0 after a failure.
    if (rowsAffected)
        *rowsAffected = 0;
    d->error.clear();
    if (!internal::Ready(this, d->error))
        return false;
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    // No parameters are passed, so RunOnce executes the text directly and a ":name" in it is not
    // bound.
    if (!internal::Run(this, q, sql, {}, d->commandTimeout, d->error))
        return false;
    // Qt gives -1 here when the driver cannot tell the number.
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return true;
}

namespace {

// A text as a field of the load file (backslash escapes); `literal`: the
// inside of a quoted literal, its quotes doubled.
void LoadText(QStringView text, QString& out, bool literal)
{
    // Finds the leading stretch that needs no escaping and copies it in one go; the slower loop
    // below handles only what is left.
    const qsizetype end = text.size();
    qsizetype plain = 0;
    while (plain < end) {
        const char16_t c = text.at(plain).unicode();
        if (c == '\'' || c == '\\' || c < 32)
            break;
        ++plain;
    }
    out += text.first(plain);   // most texts end here
    for (qsizetype i = plain; i < end; ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\'':
            // Skips the second quote of a doubled pair. As a literal, it''s gives it's. In plain
            // text each quote stands for itself, and none is skipped.
            if (literal)
                ++i;
            out += c;
            break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case 0: out += QLatin1String("\\0"); break;
        // Other control characters go out unchanged; they stop the fast scan but have no escape of
        // their own here.
        default: out += c;
        }
    }
}

// A literal as a field of the load file; false for one the file cannot say
// as the INSERT would.
bool LoadField(const QString& literal, QString& out, bool& isDefault)
{
    isDefault = false;
    if (literal == QLatin1String("DEFAULT")) {
        isDefault = true;
        // The load reads \N as NULL. LoadRows sends such a column through a variable and turns the
        // NULL into the column's default.
        out += QLatin1String("\\N");
        return true;
    }
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (literal.size() >= 2 && literal.front() == QLatin1Char('\'') && literal.back() == QLatin1Char('\'')) {
        LoadText(QStringView(literal).sliced(1, literal.size() - 2), out, true);
        return true;
    }
    // a number as written: digits, sign, point, exponent
    if (literal.isEmpty())
        return false;
    // Only number characters pass: -1.5e3 is accepted, while NULL or NOW() returns false and makes
    // LoadRows refuse the whole load.
    for (QChar c : literal)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    out += literal;
    return true;
}

} // namespace

// Loads many rows with one LOAD DATA inside a savepoint of the caller's open transaction. Refused
// means that nothing of the load stays, so the rows may be inserted another way. Failed means the
// transaction could not be brought back to where it was. Each row holds SQL literals, except in
// the columns marked in plain, which hold raw text.
Connection::LoadResult Connection::LoadRows(const QString& table, const QStringList& columns,
                                            const QList<QStringList>& rows, const QList<bool>& plain)
{
    d->error.clear();
    // Without an open transaction there would be nothing for the savepoint to belong to, so a
    // failed load could not be undone.
    if (d->kind != Kind::MySql || !d->inTransaction || rows.isEmpty() || columns.isEmpty())
        return LoadResult::Refused;
    // the file: one line a row; a column that takes its default somewhere
    // goes through a variable
    QString text;
    text.reserve(rows.size() * columns.size() * 8);
    QList<bool> withDefault(columns.size(), false);
    for (const QStringList& row : rows) {
        if (row.size() != columns.size())
            return LoadResult::Refused;
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                text += QLatin1Char('\t');
            bool isDefault = false;
            // plain may be shorter than the row; columns past its end are read as literals.
            if (i < plain.size() && plain[i])
                LoadText(row[i], text, false);
            else if (!LoadField(row[i], text, isDefault))
                return LoadResult::Refused;
            // One DEFAULT in any row is enough to send the whole column through a variable.
            withDefault[i] = withDefault[i] || isDefault;
        }
        text += QLatin1Char('\n');
    }
    // The file is removed when this object goes out of scope, so it has to live until the load has
    // run.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/cvn_carga_XXXXXX.txt"));
    // The load opens the file by name, so the text must have left Qt's buffer before the statement
    // is sent.
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush())
        return LoadResult::Refused;
    QStringList targets, sets;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Names are placed in the SQL text without quoting, so each one must pass IsIdentifier
        // first.
        if (!IsIdentifier(columns[i]))
            return LoadResult::Refused;
        // Example: column 2, named state, with a DEFAULT in some row is read into @v2 and set with
        // state = IFNULL(@v2, DEFAULT(state)). Rows that carry a value keep it.
        if (withDefault[i]) {
            const QString variable = QStringLiteral("@v") + QString::number(i);
            targets << variable;
            sets << columns[i] + QStringLiteral(" = IFNULL(") + variable + QStringLiteral(", DEFAULT(") +
                        columns[i] + QStringLiteral("))");
        } else {
            targets << columns[i];
        }
    }
    if (!IsIdentifier(table))
        return LoadResult::Refused;
    // Separators are written in hex because SetUpSession turns backslash escapes off, and '\t'
    // would then be two characters. 09 is the tab, 0a the line feed and 5c the backslash, the same
    // ones LoadText escapes.
    QString sql = QStringLiteral("LOAD DATA LOCAL INFILE ") + Quote(file.fileName()) + QStringLiteral(" INTO TABLE ") +
                  table + QStringLiteral(" CHARACTER SET utf8mb4 FIELDS TERMINATED BY x'09' ESCAPED BY x'5c'"
                                         " LINES TERMINATED BY x'0a' (") +
                  targets.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!sets.isEmpty())
        sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));

    if (!internal::Ready(this, d->error))
        return LoadResult::Refused;
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    // Kept apart from d->error, so the reason for the load's failure can be joined with that of a
    // failed rollback.
    QString error;
    // every statement under the same limit, so that nothing runs between
    // the load and the count of its warnings
    auto run = [&](const QString& statement) {
        return internal::Run(this, q, statement, {}, d->commandTimeout, error);
    };
    if (!run(QStringLiteral("SAVEPOINT cvn_carga"))) {
        d->error = error;
        // If the failure also ended the transaction, the caller cannot go on inserting in it;
        // otherwise nothing has changed yet.
        return d->inTransaction ? LoadResult::Refused : LoadResult::Failed;
    }
    bool loaded = run(sql);
    // Read before the next statement, which reuses q and replaces its count.
    const int affected = loaded ? q.numRowsAffected() : 0;
    int warnings = 0;
    // With LOCAL the server turns many data errors, duplicate keys among them, into warnings and
    // goes on, so a load without an error is not yet proof. The count must be asked for right
    // after the load, because another statement would reset it.
    if (loaded && run(QStringLiteral("SELECT @@warning_count")) && q.next())
        warnings = q.value(0).toInt();
    else
        loaded = false;
    // Lets go of the result of the count before q runs the savepoint statements.
    q.finish();
    // With 100 rows of which one repeats a key, affected is 99 and there is a warning, so the load
    // is undone rather than kept in part.
    if (loaded && affected == rows.size() && warnings == 0) {
        run(QStringLiteral("RELEASE SAVEPOINT cvn_carga"));
        return LoadResult::Loaded;
    }
    // Copied now because a failing rollback below overwrites error.
    const QString why = error.isEmpty() ? QStringLiteral("La carga de ") + table + QStringLiteral(" dio avisos")
                                        : error;
    // After a deadlock or a dropped session the savepoint is gone with its transaction, so this
    // statement fails too and the result is Failed.
    if (!run(QStringLiteral("ROLLBACK TO SAVEPOINT cvn_carga"))) {
        d->error = why + QLatin1Char(' ') + error;
        return LoadResult::Failed;
    }
    d->error = why;
    return LoadResult::Refused;
}

QString Connection::LastError() const { return d->error; }
int Connection::LastErrorCode() const { return d->errorCode; }

// 1062 is MySQL's number; 2627 and 2601 are SQL Server's, for a constraint and for a unique index.
// The message is searched as well, for a failure whose number is not one of these.
bool Connection::LastErrorIsDuplicateKey() const
{
    const int code = d->errorCode;
    return code == 1062 || code == 2627 || code == 2601 ||
           d->error.contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive);
}
// Replaces only the text; the error code stays that of the last failure.
void Connection::SetLastError(const QString& text) { d->error = text; }

// Asks the driver once for each table and then answers from the cache. An empty answer is cached
// too, and stays until the next Open.
QStringList Connection::PrimaryKey(const QString& table)
{
    const QString key = table.toLower();   // mayúsculas: nombre de tabla
    auto it = d->keys.constFind(key);
    if (it != d->keys.constEnd())
        return it.value();
    QStringList names;
    if (IsOpen()) {
        QString bare = table;
        // The driver wants the bare name, so backquotes and brackets are removed. The cache key
        // keeps them, so the quoted and unquoted spellings are separate entries.
        bare.remove(QLatin1Char('`')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const QSqlIndex index = Database().primaryIndex(bare);
        for (int i = 0; i < index.count(); ++i)
            names << index.fieldName(i);
    }
    d->keys.insert(key, names);
    return names;
}

int Connection::Generation() const { return d->generation; }

// --- shared helpers -----------------------------------------------------------

namespace internal {

// Prefers the server's own message; Qt's combined text serves only when the server gave none.
QString ErrorText(const QSqlError& error)
{
    const QString server = error.databaseText().trimmed();
    if (!server.isEmpty())
        return server;
    return error.text().trimmed();
}

// Qt would bind a null QString as SQL NULL, so it is changed to an empty text. A null QVariant
// passes unchanged and remains the way to send NULL.
QVariant ForBinding(const QVariant& value)
{
    if (!value.isNull() && value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return value;
}

bool Ready(Connection* connection, QString& error)
{
    if (!connection) {
        error = QStringLiteral("No hay una conexión asignada");
        return false;
    }
    // A closed handle is accepted when sessionLost is set: a failed Reopen leaves exactly that
    // state, and the check below tries again.
    if (!connection->IsOpen() && !connection->d->sessionLost) {
        error = QStringLiteral("La conexión a la base de datos no está abierta");
        return false;
    }
    connection->d->errorCode = 0;
    // Comes before the reopening. Otherwise the remaining statements of a cancelled transaction
    // would run on the new session, each committed on its own.
    if (connection->TransactionLost()) {
        error = LostText(connection->d->lost);
        return false;
    }
    if (connection->d->sessionLost && !connection->d->inTransaction && !connection->Reopen()) {
        error = connection->d->error;
        return false;
    }
    return true;
}

bool SendAgain(Connection* connection, QString& error)
{
    // Uses up the permission given by StatementFailed and reopens the session. True means the
    // caller may send its statement again; if reopening fails, error gets the reason.
    auto& d = connection->d;
    if (!d->sendAgain)
        return false;
    d->sendAgain = false;
    if (!connection->Reopen()) {
        error = d->error;
        return false;
    }
    return true;
}

// Every driver failure of a statement comes through here. It records the code, decides whether the
// session or the transaction is lost, and returns the text for the caller. It must run before
// anything else is sent, because it may ask the server for the state the failure left.
QString StatementFailed(Connection* connection, const QSqlError& error)
{
    QString text = ErrorText(error);
    if (text.isEmpty())
        text = QStringLiteral("Error al ejecutar la instrucción");
    auto& d = connection->d;
    const QList<int> codes = NativeCodes(error);
    d->errorCode = codes.value(0);
    d->sendAgain = false;
    const Loss loss = SessionLoss(d->kind, codes);
    if (loss != Loss::None) {
        d->sessionLost = true;
        // sendAgain stays false in this case: the earlier statements of the transaction are gone,
        // so repeating only the last one would apply a part of the work.
        if (d->inTransaction) {
            // the server ended the transaction with the session
            d->inTransaction = false;
            d->lost = QString::fromUtf8(kSessionGone);
            return d->lost;
        }
        d->sendAgain = loss == Loss::BeforeSending;
        return QString::fromUtf8(loss == Loss::BeforeSending ? kSessionGone : kSessionGoneWhileRunning);
    }
    // a deadlock victim or a lock wait too long: the cashier's words, not the server's
    if (d->kind == Kind::MySql ? codes.contains(1213) : codes.contains(1205))
        text = QString::fromUtf8(kDeadlock);
    else if (d->kind == Kind::MySql && codes.contains(1205))
        text = QString::fromUtf8(kLockWait);
    // Outside a transaction the failed statement leaves nothing to clean up.
    if (!d->inTransaction)
        return text;
    QSqlDatabase db = connection->Database();
    bool lost;
    if (d->kind == Kind::MySql) {
        // 1213: deadlock, the server rolled the transaction back. 1205: lock
        // wait time-out, which rolls back only the statement (unless
        // innodb_rollback_on_timeout): the transaction is lost all the same.
        lost = codes.contains(1213) || codes.contains(1205);
    } else {
        // 1205: chosen as deadlock victim; 3930: the transaction can no
        // longer commit. Any other error may have doomed it too (XACT_ABORT,
        // severe errors): XACT_STATE() tells.
        lost = codes.contains(1205) || codes.contains(3930);
        if (!lost) {
            // XACT_STATE() gives 1 for a transaction that can still commit, -1 for a doomed one
            // and 0 for none, so anything but 1 is lost. If the query itself fails, the
            // transaction is taken as still open.
            QSqlQuery state(db);
            if (state.exec(QStringLiteral("select XACT_STATE()")) && state.next())
                lost = state.value(0).toInt() != 1;
        }
    }
    if (lost) {
        // ends what is left of it on the server and puts the driver back
        // to autocommit, without running anything else in between
        db.rollback();
        // Together with lost, this makes Ready refuse what follows until the caller ends the
        // transaction.
        d->inTransaction = false;
        d->lost = text;
    }
    return text;
}

// Lists each distinct placeholder with its colon, in order of first appearance and by exact
// spelling. For "select ':x', a::int, :id, :ID, :id" it gives :id and :ID: quoted text is skipped,
// and neither colon of a double one starts a name.
QStringList Placeholders(const QString& sql)
{
    // the rules Qt follows when it turns names into positions
    const auto isNameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    };
    QStringList holders;
    QChar closing;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal closes it and opens it again at once, so it needs no
        // case of its own.
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            ++i;
            continue;
        }
        if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
            isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString holder = sql.mid(i, end - i);
            if (!holders.contains(holder))
                holders << holder;
            i = end;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            closing = c;
        else if (c == QLatin1Char('['))
            closing = QLatin1Char(']');
        ++i;
    }
    return holders;
}

bool RunOnce(Connection* connection, QSqlQuery& query, const QString& sql,
             const QHash<QString, QVariant>& params, int timeout, QString& error);

// Sends a statement, and sends it a second time only when the first never reached the server and
// the session could be reopened. The connection must have passed Ready, since RunOnce uses it
// without a check.
bool Run(Connection* connection, QSqlQuery& query, const QString& texto,
         const QHash<QString, QVariant>& params, int timeout, QString& error)
{
    const QString sql = connection ? dialect::WithDatePrefix(connection->DatabaseKind(), texto) : texto;
    // Asked before anything is sent, so an injected failure leaves the server untouched.
    if (InjectedFault(connection, sql, error))
        return false;
    for (bool first = true;; first = false) {
        if (RunOnce(connection, query, sql, params, timeout, error))
            return true;
        // The second pass ends here whatever its error, so a server that keeps dropping sessions
        // cannot hold the caller in a loop.
        if (!first || !SendAgain(connection, error))
            return false;
    }
}

// Sends nothing when the session already has the connection's own limit, which is the usual case.
void RestoreSessionLimit(Connection* connection)
{
    // the statement's own error is already taken; a failure here shows at
    // the next statement's
    connection->ApplyCommandTimeout(connection->CommandTimeout());
}

bool RunOnce(Connection* connection, QSqlQuery& query, const QString& sql,
             const QHash<QString, QVariant>& params, int timeout, QString& error)
{
    // LimitStatement may rewrite this copy; sql stays as given, so a second pass starts again from
    // the unlimited text.
    QString text = sql;
    if (!connection->LimitStatement(timeout, text)) {
        error = connection->LastError();
        return false;
    }
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(text);
    } else {
        ok = query.prepare(text);
        if (ok) {
            // each placeholder of the text, under its own spelling, gets the
            // parameter of its whole name (in any case)
            for (const QString& holder : Placeholders(sql)) {
                // Parameters are stored without the colon. The exact spelling is tried first and
                // then any case, so :ID finds a parameter set as id. With several keys that differ
                // only in case, which one is found depends on the hash order.
                const QString name = holder.mid(1);
                auto it = params.constFind(name);
                if (it == params.constEnd()) {
                    for (it = params.constBegin(); it != params.constEnd(); ++it) {
                        if (it.key().compare(name, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de parámetro
                            break;
                    }
                }
                // The value is bound under the text's own spelling, since that is the name the
                // query knows. A placeholder without a parameter is left unbound.
                if (it != params.constEnd())
                    query.bindValue(holder, ForBinding(it.value()));
            }
            ok = query.exec();
        }
    }
    // Taken before the limit is restored, because restoring may run another statement on the same
    // session.
    if (!ok)
        error = StatementFailed(connection, query.lastError());
    RestoreSessionLimit(connection);
    return ok;
}

} // namespace internal
} // namespace data
