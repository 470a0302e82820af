#pragma once
// "Reporte de articulos con observaciones": one line per sold article line
// that carries a remark, with its movement, cashier, units and net amount.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaArticuloObservaciones();
