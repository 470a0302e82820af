#pragma once
// The layout of a report table apart from its window: the column titles,
// the groups, the rows, the group footers and the summary, built from the
// table's columns. The window adds its heading, the missing-days list and
// the table's own hook; a report of another area that prints the same way
// builds its layout from a table here.
#include <QString>
#include <functional>

#include "core/reporting/CvnTablaReporte.h"

namespace reportes {

// Text with {fields}, each replaced by its value.
QString Rellena(const QString& plantilla, const std::function<QString(const QString&)>& valor);
// "Total {nombre}" on the current row. {campo:FMT} goes through the
// report's masks; a day sent as "dd/mm/yyyy" text prints as a date.
QString TextoDeFila(const QString& plantilla, const report::DataSource& fila);

// What a column shows instead of its field: its code, its formula, its
// article key, its pieces or its text; empty for a plain field.
report::Expression ValorColumna(const TColumna& c);

// The bands of the table's columns, groups and summary on reporte: textos
// resolves a column title's {fields}, bandera a column's `visibleSi`. The
// summary band comes back; faltantes gets where a missing-days list goes.
// The column titles, the groups, the rows and the group footers alone (a
// list without summary); the titles' band comes back.
report::Band& DisenaTitulosYFilas(report::Report& reporte, const TTablaReporte& t,
                                  const std::function<QString(const QString&)>& textos,
                                  const std::function<bool(const QString&)>& bandera);

report::Band& DisenaColumnas(report::Report& reporte, const TTablaReporte& t,
                             const std::function<QString(const QString&)>& textos,
                             const std::function<bool(const QString&)>& bandera, double& faltantes);

} // namespace reportes
