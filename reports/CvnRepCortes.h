#pragma once
// Cash-cut reports: the end-of-day cut over a range, sales by cut and
// movement type, and cash shortages and surpluses.
#include "core/reporting/CvnTablaReporte.h"

// "Reporte de corte de fin de día": hands the range to CorteFinDia; no
// statement or layout of its own.
const reportes::TTablaReporte& TablaCorteFinDia();

// "Reporte de ventas por tipo de movimiento" over vsReporteVentasXCorte.
const reportes::TTablaReporte& TablaVentasXCorte();

// "Reporte de Faltantes y Sobrantes": deliveries against what was due, per
// cut and tender, grouped by cashier, for one branch.
const reportes::TTablaReporte& TablaFaltantes();
