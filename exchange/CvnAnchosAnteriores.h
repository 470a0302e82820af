#pragma once
// Columns a version widened, with the width every earlier version still
// holds. A file that carries a longer value starts with a line per such
// column: an earlier reader takes it for a table name and refuses the file
// naming the version it needs ("Tabla \"REQUIERE VERSION 2.68\" no
// permitida ..."), before any row is written and before the row that would
// not fit; a reader of this version checks its own column and reads on.
// Nothing is cut: a branch that holds the value gets it whole.
#include <QString>
#include <QStringView>

namespace intercambio {

struct TAnchoAnterior {
    const char* tabla;     // in capitals
    const char* columna;   // in capitals
    int ancho;             // what every earlier version holds
    const char* version;   // the first version that holds more
};

inline constexpr TAnchoAnterior kAnchosAnteriores[] = {
    // a wallet card's owner keeps the customer's e-mail as the customer holds it
    {"CLIENTES_MONEDERO", "EMAIL", 40, "2.68"},
    // a cut's cashier label: the user's name (60) + " (" + key (6) + ")"
    {"CORTES_RESUMEN", "NOMBRE_CAJERO", 40, "2.68"},
};

// The widening of the column (both in capitals); null when none.
inline const TAnchoAnterior* AnchoAnterior(QStringView tabla, QStringView columna)
{
    for (const TAnchoAnterior& a : kAnchosAnteriores)
        if (tabla == QLatin1String(a.tabla) && columna == QLatin1String(a.columna))
            return &a;
    return nullptr;
}

// The start of the line; after it the version, then the separator, the
// column as TABLA.COLUMNA, the separator and the longest value's width.
// Kept short: an earlier reader refuses a table line of more than 72
// characters without naming it.
inline constexpr char kRequiereVersion[] = "REQUIERE VERSION ";

} // namespace intercambio
