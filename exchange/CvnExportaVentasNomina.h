#pragma once
// The payroll-deduction export of a day's sales to customers (called by the
// end-of-day cut report). Until the exchange builds it, it reports plainly
// that it is not available yet ("Función no disponible todavía:
// ExportaVentasNomina"): shown unless silent, always logged; false. Its body
// can be put into the replaceable hook below.
#include <QString>
#include <functional>

// fecha "dd/mm/yyyy"; silencioso: nothing shown; excel: the workbook form.
bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, bool silencioso,
                         int opcion, bool excel);

// Replaceable body; empty: not available yet. Reset with ServiciosExportaVentasNomina = {}.
struct TServiciosExportaVentasNomina {
    std::function<bool(const QString&, const QString&, bool, int, bool)> ExportaVentasNomina;
};
extern TServiciosExportaVentasNomina ServiciosExportaVentasNomina;
