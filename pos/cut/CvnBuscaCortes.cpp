#include "pos/cut/CvnBuscaCortes.h"

#include "core/util/CvnNoDisponible.h"
#include "pos/cut/CvnPideFechas.h"

TServiciosBuscaCortes ServiciosBuscaCortes;
[[maybe_unused]] const bool kServiciosBuscaCortes = RegistraServicios<ServiciosBuscaCortes>();

bool ObtieneCorte(bool pideAutorizacion, int funcion, int modo)
{
    if (ServiciosBuscaCortes.ObtieneCorte)
        return ServiciosBuscaCortes.ObtieneCorte(pideAutorizacion, funcion, modo);
    return NoDisponible("ObtieneCorte");
}

bool PideFechas(const QString& titulo, QDate& desde, QDate& hasta)
{
    if (ServiciosBuscaCortes.PideFechas)
        return ServiciosBuscaCortes.PideFechas(titulo, desde, hasta);
    return corte::PideFechasPropia(titulo, desde, hasta);
}

bool CorteFinDia(bool muestra, const QString& sucursalInicial, const QString& sucursalFinal,
                 const QDate& desde, const QDate& hasta)
{
    if (ServiciosBuscaCortes.CorteFinDia)
        return ServiciosBuscaCortes.CorteFinDia(muestra, sucursalInicial, sucursalFinal, desde,
                                                hasta);
    return NoDisponible("CorteFinDia");
}
