#pragma once
#include "core/reporting/CvnTablaReporte.h"

namespace reportes {
// Stock of each article at the end of a chosen day per branch, with cost,
// price, values and margin (TfrmRepExistenciaSucursales).
const TTablaReporte& TablaExistenciaSucursales();
} // namespace reportes
