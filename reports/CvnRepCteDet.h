#pragma once
// "Reporte ventas por cliente detallado": what the customers bought in a
// period, per sold line, per customer, per customer group or per area.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaCteDet();
