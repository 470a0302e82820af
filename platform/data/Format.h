#pragma once
// Display masks of numbers in the style the system writes them:
// "#,##0.00", "$#,##0.000", "0.00;(0.00);-" (positive;negative;zero).
// Digits '0' always shown, '#' only when significant, ',' groups thousands,
// '.' the decimal point; other characters and "quoted" text are kept.
#include <QString>

namespace data {

QString FormatFloat(const QString& mask, double value);

} // namespace data
