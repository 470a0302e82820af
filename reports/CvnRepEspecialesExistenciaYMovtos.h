#pragma once
#include "core/reporting/CvnTablaReporte.h"

namespace reportes {
// Every movement line of a period by department and by article and
// attribute pair, with units in and out, the running balance from the stock
// before the period and the cost totals (TfrmRepEspecialesExistenciaYMovtos).
const TTablaReporte& TablaEspecialesExistenciaYMovtos();
} // namespace reportes
