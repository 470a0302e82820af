#pragma once
// "Reporte de ventas por articulo": every article sold in a period with its
// units, amounts with and without taxes, discounts and its shares of the
// net amount and of the units; optionally by branch, by attributes, with
// kit components, free items and an hour-of-day window; the layaway
// advances of the period and, under profile 002, the wallet recharges.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasArticulo();
