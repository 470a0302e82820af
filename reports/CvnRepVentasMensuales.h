#pragma once
// "Reporte de costos, precios y ventas": every article sold in a period with
// its units, its unit cost without taxes and unit price with taxes (mean,
// highest or lowest over the sale lines), discounts, VAT and IEPS rates, the
// cost and price amounts of the units and the gross and net sales; per
// article, or grouped by supplier or a category level; the summary adds the
// layaway advances of the period.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasMensuales();
