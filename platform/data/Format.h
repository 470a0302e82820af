#pragma once
// Display masks of numbers in the style the system writes them:
// "#,##0.00", "$#,##0.000", "0.00;(0.00);-" (positive;negative;zero).
// Digits '0' always shown, '#' only when significant, ',' groups thousands,
// '.' the decimal point; other characters and "quoted" text are kept.
#include <QDateTime>
#include <QString>
#include <optional>

namespace data {

QString FormatFloat(const QString& mask, double value);

// The decimals a mask shows (the digit places after the point of its first
// section); -1 for an empty mask, which shows a number as it is.
int MaskDecimals(const QString& mask);

// A number typed into a cell: an optional sign, digits and at most one
// decimal point or comma, nothing else (no letters, no thousands
// separators), at most 15 significant digits (what a double keeps).
// `decimals` is what the cell shows: 0 takes a whole number only (a point
// is refused, never dropped), more rounds the typed digits to that many
// (halves away from zero), -1 takes them as they are. Empty when the text
// is no such number.
std::optional<double> ParseTypedNumber(const QString& text, int decimals);

// A date or date-time in a Qt format ("dd MMM yyyy hh:mm") with the Spanish
// names the system shows ("Ene" ... "Dic", "Enero" ..., "Lun" ..., "Lunes"
// ...), whatever the machine's language.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDate(const QString& format, const QDate& value);

} // namespace data
