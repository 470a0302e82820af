#pragma once
// The payroll-deduction file of one day's sales to customers (customer
// profile 034): one line per customer with his purchases' sum and
// documents, in gDirectorioExportaBrelto as "MXHRCORVANTA" + yyyymmdd +
// hhmmss. Called by the end-of-day cut (silently) and the movement export
// screen. The day's earlier files are deleted once the new one is complete.
#include <QString>

// fecha "dd/mm/yyyy"; sucursal a branch or "TODAS"; modo 0 shows every
// line, 1 nothing (the cut), other values the window and the errors only;
// excel: the workbook form. True when the file was written.
bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, int modo, bool agregar,
                         bool excel);
