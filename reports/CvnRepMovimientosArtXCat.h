#pragma once
// Inventory movements of a period summed per article, grouped by supplier
// or category level and optionally by day or month, with units, movement
// cost, cost amount, sale price and price amount (TfrmRepMovimientosArtXCat).
#include <QDateTime>
#include <QString>

#include "core/reporting/CvnTablaReporte.h"

namespace reportes {
const TTablaReporte& TablaMovimientosArtXCat();
} // namespace reportes

namespace movimientosxcat {

// The sale price of an article (and attributes) at a branch for a
// quantity: the attribute row's price over the article's; a price of 0
// takes the variable price whose quantity range holds |cantidad| (the
// branch's, else one without branch); then, with promocion, the promotion
// in force at `ahora`. A failed look-up leaves the price reached so far.
double PrecioVentaArticulo(const QString& articulo, const QString& atributo1,
                           const QString& atributo2, const QString& sucursal, double cantidad,
                           bool promocion, const QDateTime& ahora);

// The label of a day ('yyyymmdd': "05 Enero 2008") or a month ('yyyymm':
// "Enero 2008"); short month names without articles.
QString TextoFecha(const QString& clave, bool mes, bool conArticulos);

} // namespace movimientosxcat
