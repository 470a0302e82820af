#pragma once
// "Reporte de ventas por categoría": the sales of a period grouped by the
// articles' supplier or one of the six category levels. With "Desglosar
// articulos" one line per article (per branch, per attribute pair, with
// kit components and free items), optionally in subgroups per day or per
// month, with classification subtotals and a grand total; without it the
// accumulated layout, one line per classification value. Both close with
// the layaway advances and, under profile 002, the wallet recharges.
#include <QString>

#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasArtXCat();

namespace reportes {

// The text of a day ("yyyymmdd": "05 Enero 2024") or month ("yyyymm":
// "Enero 2024") key, long or short month names; a key whose month is not
// 1 to 12 keeps its numbers ("dd/mm/yyyy" for a day, the raw key for a
// month).
QString TextoFechaAgrupada(const QString& clave, bool corto);

} // namespace reportes
