#pragma once
// Reading the printed document's data: a column of a data module's current
// row, the movement type's settings, and amounts and quantities in the
// till's formats, trimmed.
#include <QString>

#include "platform/report/Report.h"

namespace data {
class DataSet;
}

namespace campos_documento {

// "" when the dataset is closed, empty or has no such column.
QString Txt(const data::DataSet* d, const char* campo);
// A column of the current movement type, trimmed.
QString TipoMov(const char* campo);
QString Importe(double valor);
QString Cantidad(double valor);
// The text of a report item by name; nothing when the item does not exist.
void Fija(report::Report& r, const char* nombre, const QString& texto);

} // namespace campos_documento
