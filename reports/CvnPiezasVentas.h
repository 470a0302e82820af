#pragma once
// Pieces that several sales reports put into their statements.
#include <QDateTime>
#include <QString>

#include "reports/CvnPiezasReporte.h"

namespace report {
class DataSource;
}

namespace reportes {

// A quantity as the reports print it (TDMComun::FormateaCantidad).
QString CantidadReporte(double valor);

// The article key of a row joined with its two attributes
// (TDMComun::UneLlaveArticulo), from the row's fields of those names.
QString LlaveArticuloFila(const report::DataSource& fila, const QString& codigo,
                          const QString& atributo1 = QStringLiteral("cod_atributo1"),
                          const QString& atributo2 = QStringLiteral("cod_atributo2"));

} // namespace reportes
