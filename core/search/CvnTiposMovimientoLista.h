#pragma once
// The movement-type list that report filters and the purchase suggestion
// offer in a multi-select grid: the statement by kind key, its opening, the
// codes marked in the grid and the text of "every type".
#include <QString>

class QTableView;

namespace data {
class DataSet;
class Query;
} // namespace data

// Opens consulta on the movement types of the kind key ("VAT", "VATB",
// "VATO", "VM", "NoM", "MOV"; any other or empty: every type), ordered by
// code (errors shown and logged). A query without a connection gets the
// published one.
void CargaTiposMovimiento(data::Query& consulta, const QString& codigo);
// The statement CargaTiposMovimiento opens (profile 002 adds kind 'J').
QString SentenciaTiposMovimiento(const QString& codigo, bool perfil002);
// The codigo_movimiento of every row the grid marks selected, each followed
// by a comma (quoted when comillas); the set is left on the first selected
// row, or on its first row when none is selected.
void CodigosSeleccionados(bool comillas, data::DataSet& datos, QString& lista, QTableView& grid);
// "Todos menos Canjes de Ventas" under profile 002, else "Todos".
void TextoTodosMovimientos(QString& texto);
