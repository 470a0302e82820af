#pragma once
// A forward-only reader of one SELECT: rows are read one at a time from the
// server's result and never gathered into a dataset. Each column carries the
// kind its SQL type gives (a decimal stays a number, a small integer stays
// one, a text blob stays text), which the driver's value type alone loses.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace data {

class Connection;

enum class ColumnKind {
    Text,       // char, varchar, nchar, nvarchar, text, ntext
    Date,
    Time,
    DateTime,
    Binary,     // binary, varbinary, blob, image
    SmallInt,   // smallint, tinyint (word)
    Integer,    // int, bigint, mediumint
    Float,      // float, double, real
    Decimal,    // decimal, numeric, money
    Boolean,    // bit
    Other,
};

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Other;
    int size = 0;       // declared characters of a text column, else 0
};

bool IsNumberKind(ColumnKind kind);
bool IsTemporalKind(ColumnKind kind);

class Cursor {
public:
    explicit Cursor(Connection* connection);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Runs the statement; false + LastError() when it fails or returns no
    // rows.
    bool Open(const QString& sql);
    void Close();
    const QList<Column>& Columns() const;
    // Moves to the next row; false at the end (LastError() empty) or when
    // reading failed (LastError() says why).
    bool Next();
    // Values of the current row.
    QVariant Value(int column) const;
    bool IsNull(int column) const;
    QString LastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace data
