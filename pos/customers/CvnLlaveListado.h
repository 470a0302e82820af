#pragma once
// The article key in the till's listings of documents and gifts.
#include <QVariant>

namespace report {
class DataSource;
}

// A row's cod_articulo with its cod_atributo1 and cod_atributo2, trimmed and
// joined as the article's key is shown; an item's expression.
QVariant LlaveArticuloListado(const report::DataSource& s);
