/*
 * Forwards each cut and counter-sale call to the function set in the shared ServiciosReportes
 * table, and ends in NoDisponibleReportes when that slot is empty, so callers need not test the
 * table themselves.
 */
#include "reports/CvnServiciosReportes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosReportes ServiciosReportes;
[[maybe_unused]] const bool kServiciosReportes = RegistraServicios<ServiciosReportes>();

bool NoDisponibleReportes(const QString& rutina)
{
    return NoDisponible(rutina.toUtf8().constData());
}

bool ObtieneCorteReportes(bool pideAutorizacion, int funcion, int modo)
{
    if (ServiciosReportes.ObtieneCorte)
        return ServiciosReportes.ObtieneCorte(pideAutorizacion, funcion, modo);
    return NoDisponibleReportes("ObtieneCorte");
}

// Without a function in the table numero keeps the value the caller gave it.
bool BuscaVentaMostradorReportes(int& numero)
{
    if (ServiciosReportes.BuscaVentaMostrador)
        return ServiciosReportes.BuscaVentaMostrador(numero);
    return NoDisponibleReportes("BuscaVentaMostrador");
}

bool CorteFinDiaReportes(bool muestra, const QString& sucursalInicial,
                         const QString& sucursalFinal, const QDate& desde, const QDate& hasta)
{
    if (ServiciosReportes.CorteFinDia)
        return ServiciosReportes.CorteFinDia(muestra, sucursalInicial, sucursalFinal, desde, hasta);
    return NoDisponibleReportes("CorteFinDia");
}
