#pragma once
// How each database kind compares what it stores, for code that matches in
// memory what the server would match in SQL (part of the dialect unit).
#include <QString>
#include <QStringView>

#include "platform/data/Connection.h"

namespace data::dialect {

// A text as the kind's collation of text columns compares it: two texts get
// the same key exactly when the server takes them as equal. Both kinds
// ignore blanks at the end (never at the start, nor tabs) and the case of
// the letters their code page pairs: on MySQL (latin1_general_ci) a-z and
// the accented letters of 0xE0-0xFE but the sign 0xF7, never "ß", "µ" nor
// "ÿ"; SQL Server's SQL_Latin1_General_CP1_CI_AS pairs also š, œ, ž and ÿ
// with their capitals of Windows-1252.
QString CollationKey(Kind kind, QStringView text);

// A date and time column as "yyyy-mm-dd hh:mm:ss" followed by its fraction
// of a second, as the column holds it (DATETIME(n) on MySQL, SQL Server's
// datetime): DATE_FORMAT(c,'%Y-%m-%d %H:%i:%s.%f') on MySQL (six digits),
// convert (char (23), c, 121) on SQL Server (three).
QString DateTimeFractionTextOfColumn(Kind kind, const QString& column);

} // namespace data::dialect
