#pragma once
// The payroll-deduction export of a day's sales to customers (called by the
// end-of-day cut report). Until the exchange builds it, it reports plainly
// that it is not available yet ("Función no disponible todavía:
// ExportaVentasNomina"): shown unless silent, always logged; false.
#include <QString>

// fecha "dd/mm/yyyy"; silencioso: nothing shown; excel: the workbook form.
bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, bool silencioso,
                         int opcion, bool excel);
