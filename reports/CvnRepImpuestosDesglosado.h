#pragma once
// "Reporte de impuestos desglosados": the sales lines of a period with a
// tax code, per value-added tax, excise tax and movement type: gross sale,
// net sale and the two taxes.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaImpuestosDesglosado();
