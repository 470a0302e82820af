#pragma once
// The one place where values become SQL text. Strings go in single quotes
// with single quotes doubled and nothing else touched (MySQL sessions run
// with NO_BACKSLASH_ESCAPES, SQL Server never escapes a backslash). Numbers
// always use '.' as decimal point; dates are written 'yyyy/MM/dd hh:mm:ss'.
#include <QString>
#include <concepts>

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/sys/ParaPruebas.h"

class QDate;
class QDateTime;
class QVariant;

namespace data {

// 'text' with ' doubled. A null or empty text gives ''.
QString Quote(const QString& text);
inline QString Quote(const char* text) { return Quote(QString::fromUtf8(text)); }

// Numbers as plain literals (no quotes): 12, -3, 1234.5.
QString Quote(qint64 value);
QString Quote(double value);
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, qint64>)
inline QString Quote(T value) { return Quote(static_cast<qint64>(value)); }
inline QString Quote(float value) { return Quote(static_cast<double>(value)); }

// 'yyyy/MM/dd hh:mm:ss' and 'yyyy/MM/dd'; NULL when invalid.
QString Quote(const QDateTime& value);
QString Quote(const QDate& value);

// Any value by its type: NULL for a null variant, numbers, dates, booleans
// as 1/0, everything else as quoted text.
QString QuoteValue(const QVariant& value);

// Number with '.' and exactly `decimals` places (for amounts in SQL text).
CVN_PARA_PRUEBAS QString Number(double value, int decimals);

// A date-time as the system writes it in SQL text, without quotes.
QString DateTimeText(const QDateTime& value);

// --- the shapes the system's statements use over and over ------------------
// 'a','b','c' for an IN list (empty text for no values).
QString QuoteList(const QStringList& values);
// A number as a quoted text ('12.5', '7'), as columns of text type and
// the system's older statements compare them.
QString QuoteAsText(double value);
QString QuoteAsText(qint64 value);
inline QString QuoteAsText(int value) { return QuoteAsText(static_cast<qint64>(value)); }
// 'yyyy/MM/dd hh:mm' (to the minute).
QString QuoteMinute(const QDateTime& value);
// 'yyyy/MM/dd' and 'yyyy/MM/dd hh:mm:ss' as texts: '' when invalid (where
// Quote gives NULL).
QString QuoteDay(const QDate& value);
QString QuoteDateTime(const QDateTime& value);
// The empty date of the older tables, 1900/01/01, when invalid.
QString QuoteDateOr1900(const QDate& value);
QString QuoteDateTimeOr1900(const QDateTime& value);

// A piece of SQL that is not a value: a condition, an order or a column list
// that a caller or the configuration hands over and that goes into a
// statement as it stands. Only code and the configuration make one; a value
// typed by a user never becomes one.
class Fragment {
public:
    Fragment() = default;
    explicit Fragment(const QString& sql) : sql_(sql) {}
    const QString& Sql() const { return sql_; }
    bool IsEmpty() const { return sql_.trimmed().isEmpty(); }

private:
    QString sql_;
};

// True when name is a plain identifier: one or more of [A-Za-z0-9_]. Table,
// column and database names passed as parameters are checked with it.
bool IsIdentifier(const QString& name);


} // namespace data

namespace data {

// A text literal of the trimmed text.
QString QuoteTrimmed(const QString& text);
// 'yyyy/MM/dd hh:mm:ss'; the empty date '1899/12/30 00:00:00' when invalid
// (the date columns are NOT NULL).
QString QuoteDateTimeOrZero(const QDateTime& value);

} // namespace data
