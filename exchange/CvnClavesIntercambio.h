#pragma once
// The password columns of the exchanged settings: never written into an
// exchange file and never taken from one. Each branch keeps its own.
#include <QLatin1String>
#include <QString>

namespace intercambio {

// Table and column in upper case.
inline bool EsColumnaClave(const QString& tabla, const QString& columna)
{
    if (tabla == QLatin1String("SUCURSALES"))
        return columna == QLatin1String("CLAVE") || columna == QLatin1String("CLAVE_CONEXION_VPN")
               || columna == QLatin1String("MONEDERO_PASSWORD") || columna == QLatin1String("CFD_PASSWORD_PAC")
               || columna == QLatin1String("CFD_PASSWORD_CER") || columna == QLatin1String("CFD_PASSWORD_CORREO");
    if (tabla == QLatin1String("GENERALES"))
        return columna == QLatin1String("CLAVE_CLIENTES");
    return false;
}

} // namespace intercambio
