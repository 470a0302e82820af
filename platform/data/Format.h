#pragma once
// Display masks of numbers in the style the system writes them:
// "#,##0.00", "$#,##0.000", "0.00;(0.00);-" (positive;negative;zero).
// Digits '0' always shown, '#' only when significant, ',' groups thousands,
// '.' the decimal point; other characters and "quoted" text are kept.
#include <QDateTime>
#include <QString>

namespace data {

QString FormatFloat(const QString& mask, double value);

// A date or date-time in a Qt format ("dd MMM yyyy hh:mm") with the Spanish
// names the system shows ("Ene" ... "Dic", "Enero" ..., "Lun" ..., "Lunes"
// ...), whatever the machine's language.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDate(const QString& format, const QDate& value);

// A date that never happened is stored as a zero date: 1899-12-30 (the
// zero of the date-time) or 1900-01-01 (the zero SQL Server gives an empty
// date), at midnight. Shown anywhere, it is blank; it is stored as it is.
bool IsZeroDate(const QDate& value);
bool IsZeroDateTime(const QDateTime& value);

} // namespace data
