#pragma once
// "Reporte de impuestos desglosados": the sales lines of a period with a
// tax code, per value-added tax, excise tax and movement type: gross sale,
// net sale and the two taxes.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaImpuestosDesglosado();
// The concept of a line: "VENTA ", then the value-added tax's description
// between two and three blanks, then two blanks and the excise tax's.
QString ConceptoImpuestos(const QString& codigoIva, const QString& codigoIeps);
