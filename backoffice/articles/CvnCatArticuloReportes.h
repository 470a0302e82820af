#pragma once
// Pieces the article catalogue's general report and its listings share.
#include <QString>

#include "core/printing/CvnPiezasListado.h"
#include "platform/report/Report.h"

namespace data {
class Query;
}

// After the catalogue header: the additional-filter line names the master
// and the stock-detail filters; with only a detail filter the header grows
// to take the line under its `lineasEncabezado` lines.
void LineaFiltroArticulos(report::Report& r, int lineasEncabezado, bool filtroMaestro,
                          const QString& filtroAdicional, const QString& filtroDetalle);


// A listing's statement the server refused: its message shown, and written
// with the statement to the daily log.
void MuestraErrorListado(const data::Query& q);
