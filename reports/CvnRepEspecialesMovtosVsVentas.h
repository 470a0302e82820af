#pragma once
// "Reporte de movimientos de almacén vs. ventas": per article, what the
// warehouse issued (closed SBT orders) and took back (closed DTB orders)
// against what the shops sold, with the difference.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaEspecialesMovtosVsVentas();
