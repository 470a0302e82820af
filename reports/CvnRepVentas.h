#pragma once
// Sales reports of the cash-cut detail.
#include "core/reporting/CvnTablaReporte.h"

// "Reporte de ventas por forma de pago": amounts and number of payments per
// tender and branch over the period, for the chosen branches and types.
const reportes::TTablaReporte& TablaVentasXFormaPago();

// "Reporte de recolecciones": the cash pickups of one branch over a range
// of days, optionally of one tender, grouped by day.
const reportes::TTablaReporte& TablaVentasRecolecciones();
