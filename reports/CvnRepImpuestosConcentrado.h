#pragma once
// "Reporte de impuestos concentrado": per tax, the line amounts and the tax
// amounts of the sales of a period; lines with value-added tax alone under
// that tax, lines with an excise tax under the excise tax; a range of
// taxes may be chosen.
#include <QString>

#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaImpuestosConcentrado();

namespace reportes {
// The quoted codes of value-added ('I') and excise ('E') taxes among the
// codes given, each once, comma-separated.
void ListasImpuestos(const QStringList& codigos, QString& iva, QString& ieps);
}
