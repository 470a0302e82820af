#pragma once
// "Reporte especiales orden ventas": the sales of a period ordered by
// quantity or amount, and only the first N entries: the first N articles,
// suppliers or categories (summed), or within each of the first N supplier
// or category groups its first N articles (broken down), each line with
// its share of the listed sales ("% V.N."), cost, profit and percentage.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaEspecialesOrdenVenta();
