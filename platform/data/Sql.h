#pragma once
// The one place where values become SQL text. Strings go in single quotes
// with single quotes doubled and nothing else touched (MySQL sessions run
// with NO_BACKSLASH_ESCAPES, SQL Server never escapes a backslash). Numbers
// always use '.' as decimal point; dates are written 'yyyy/MM/dd hh:mm:ss'.
#include <QString>
#include <concepts>

#include "platform/data/Connection.h"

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
QString Number(double value, int decimals);

// A date-time as the system writes it in SQL text, without quotes.
QString DateTimeText(const QDateTime& value);

// The dialect of each database kind: small pieces of SQL that differ.
namespace dialect {
// `name` or [name].
QString QuoteName(Kind kind, const QString& name);
// Current server date-time: getdate() / CURRENT_TIMESTAMP().
QString Now(Kind kind);
// isnull / ifnull.
QString IsNull(Kind kind);
// The statement that reads the server's date-time as column "fecha".
QString ServerDateTimeSelect(Kind kind);
} // namespace dialect

} // namespace data
