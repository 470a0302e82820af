#pragma once
// "Reporte ventas por empleado": units, amounts, commission, operations and
// shares per cashier or salesperson over the period, with the layaway
// advances under the totals.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasEmpxEmp();
