#pragma once
#include "core/reporting/CvnTablaReporte.h"

namespace reportes {
// One line per article (or article and attribute pair) with a stock column
// for each of up to 15 branches and a total, at the end of a chosen day
// (TfrmRepExistenciasTablaSucursales).
const TTablaReporte& TablaExistenciasTablaSucursales();
} // namespace reportes
