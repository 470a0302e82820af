#pragma once
// The columns that never travel in an exchange file: the export writes them
// empty under their own names (the file keeps the table's columns in
// order, so that any reader still finds its header) and the import never
// writes them, whatever the file brings.
#include <QLatin1String>
#include <QString>

namespace intercambio {

namespace detalle {

struct TColumnaLocal {
    const char* tabla;
    const char* columna;
};

// Table and column in upper case.
inline constexpr TColumnaLocal kColumnasLocales[] = {
    // passwords: each branch keeps its own
    {"SUCURSALES", "CLAVE"},
    {"SUCURSALES", "CLAVE_CONEXION_VPN"},
    {"SUCURSALES", "MONEDERO_PASSWORD"},
    {"SUCURSALES", "CFD_PASSWORD_PAC"},
    {"SUCURSALES", "CFD_PASSWORD_CER"},
    {"SUCURSALES", "CFD_PASSWORD_CORREO"},
    {"GENERALES", "CLAVE_CLIENTES"},
    // what one database says of itself: the version its schema and data
    // were brought to (the data upgrades' mark is a table of its own, never
    // exchanged). Taken from another database it would rerun the one-time
    // upgrade steps, or lock a program out of its own database.
    {"GENERALES", "VERSION_CORVANTA"},
};

} // namespace detalle

// Table and column in upper case.
inline bool NoViaja(const QString& tabla, const QString& columna)
{
    for (const detalle::TColumnaLocal& c : detalle::kColumnasLocales)
        if (tabla == QLatin1String(c.tabla) && columna == QLatin1String(c.columna))
            return true;
    return false;
}

// Columns an import never writes though the file still carries them, so
// that a reader a version older, which would store an empty text, keeps
// reading the file as before: this database's own branch number (renumbering
// a branch is its settings form's work, with every row that names it).
inline bool NoSeEscribe(const QString& tabla, const QString& columna)
{
    return NoViaja(tabla, columna) ||
           (tabla == QLatin1String("GENERALES") && columna == QLatin1String("NUMERO_SUCURSAL"));
}

} // namespace intercambio
