/*
 * Runs one statement on a connection and hands out its rows one at a time, with a kind for each
 * column worked out from the driver's numeric type code. Open describes the columns once from the
 * result's record; Next then steps through the rows, and Value and IsNull read the row it stands
 * on. There is one table of codes per database kind, because the two drivers number their types
 * differently. Text of a failure stays in the private error until the next Open or Close clears
 * it.
 */
#include "platform/data/Cursor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/Connection.h"
#include "platform/data/Internal.h"

namespace data {

namespace {

// MariaDB client field types (mysql_com.h values).
ColumnKind MySqlKind(const QSqlField& f)
{
    // The same number means something else in OdbcKind: 1 is a tiny integer here and text there.
    switch (f.typeID()) {
    case 1:   // tiny
    case 2:   // short
    case 13:  // year
        return ColumnKind::SmallInt;
    case 3:   // long
    case 8:   // longlong
    case 9:   // int24
        return ColumnKind::Integer;
    case 4:   // float
    case 5:   // double
        return ColumnKind::Float;
    case 0:   // decimal
    case 246: // newdecimal
        return ColumnKind::Decimal;
    case 10:  // date
    case 14:  // newdate
        return ColumnKind::Date;
    case 11:  // time
        return ColumnKind::Time;
    case 7:   // timestamp
    case 12:  // datetime
        return ColumnKind::DateTime;
    case 16:  // bit
        return ColumnKind::Boolean;
    case 249: case 250: case 251: case 252:   // blobs: text unless binary
    case 15: case 253: case 254:             // varchar, var_string, string
        // Text and binary columns share these codes, so the value type chosen by the driver
        // decides.
        return f.metaType().id() == QMetaType::QByteArray ? ColumnKind::Binary : ColumnKind::Text;
    default:
        return ColumnKind::Other;
    }
}

// ODBC SQL types (sql.h / sqlext.h values).
ColumnKind OdbcKind(const QSqlField& f)
{
    // Dates and times have two codes each, from ODBC 2 and ODBC 3: 11 and 93 both give DateTime.
    switch (f.typeID()) {
    case 1: case 12: case -1: case -8: case -9: case -10:
        return ColumnKind::Text;
    case 5: case -6:
        return ColumnKind::SmallInt;
    case 4: case -5:
        return ColumnKind::Integer;
    case 6: case 7: case 8:
        return ColumnKind::Float;
    case 2: case 3:
        return ColumnKind::Decimal;
    case 9: case 91:
        return ColumnKind::Date;
    case 10: case 92:
        return ColumnKind::Time;
    case 11: case 93:
        return ColumnKind::DateTime;
    case -2: case -3: case -4:
        return ColumnKind::Binary;
    case -7:
        return ColumnKind::Boolean;
    default:
        return ColumnKind::Other;
    }
}

} // namespace

bool IsNumberKind(ColumnKind kind)
{
    return kind == ColumnKind::SmallInt || kind == ColumnKind::Integer || kind == ColumnKind::Float
           || kind == ColumnKind::Decimal;
}

bool IsTemporalKind(ColumnKind kind)
{
    return kind == ColumnKind::Date || kind == ColumnKind::Time || kind == ColumnKind::DateTime;
}

struct Cursor::Private {
    // Not owned; it has to outlive the cursor.
    Connection* connection = nullptr;
    std::unique_ptr<QSqlQuery> query;
    QList<Column> columns;
    QString error;
};

Cursor::Cursor(Connection* connection) : d(new Private) { d->connection = connection; }
Cursor::~Cursor() = default;

bool Cursor::Open(const QString& sql)
{
    Close();
    if (!internal::Ready(d->connection, d->error))
        return false;
    d->query = std::make_unique<QSqlQuery>(d->connection->Database());
    // Qt needs this before the statement runs; it spares the driver from keeping rows already
    // read.
    d->query->setForwardOnly(true);
    if (!internal::Run(d->connection, *d->query, sql, {}, 0, d->error)) {
        d->query.reset();
        return false;
    }
    // The statement has already been executed here, so an UPDATE is refused only after it ran.
    if (!d->query->isSelect()) {
        d->query.reset();
        d->error = QStringLiteral("La instrucción no devolvió registros");
        return false;
    }
    const QSqlRecord rec = d->query->record();
    const bool mysql = d->connection->DatabaseKind() == Kind::MySql;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        Column c;
        c.name = f.name();
        c.kind = mysql ? MySqlKind(f) : OdbcKind(f);
        if (c.kind == ColumnKind::Text) {
            // An undetermined length is negative and becomes 0. On MySQL a varchar(50) arrives as
            // 200, and 200 / 4 gives 50 characters.
            c.size = qMax(0, f.length());
            // the MariaDB client counts bytes of the session's utf8mb4
            if (mysql)
                c.size /= 4;
        }
        d->columns.append(c);
    }
    return true;
}

void Cursor::Close()
{
    d->query.reset();
    d->columns.clear();
    d->error.clear();
}

const QList<Column>& Cursor::Columns() const { return d->columns; }

bool Cursor::Next()
{
    if (!d->query)
        return false;
    if (d->query->next())
        return true;
    // The driver's next() is false both at the end and after a failed read; only a valid error
    // tells them apart.
    if (d->query->lastError().isValid())
        d->error = internal::StatementFailed(d->connection, d->query->lastError());
    return false;
}

QVariant Cursor::Value(int column) const { return d->query ? d->query->value(column) : QVariant(); }

// Without an open query every column reads as null, in step with Value.
bool Cursor::IsNull(int column) const { return !d->query || d->query->isNull(column); }

QString Cursor::LastError() const { return d->error; }

} // namespace data
