#pragma once
// "Reporte de movimientos y pagos": movement by movement, its article lines
// and how it was paid (one column per tender used in the period, filled
// from this till's work table of the cut detail), a total per movement and
// a mark where the tenders do not add up to the movement's total.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaEspecialesMovtosPagos();
