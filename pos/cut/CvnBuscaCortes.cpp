#include "pos/cut/CvnBuscaCortes.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaCortes ServiciosBuscaCortes;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool ObtieneCorte(bool pideAutorizacion, int funcion, int modo)
{
    if (ServiciosBuscaCortes.ObtieneCorte)
        return ServiciosBuscaCortes.ObtieneCorte(pideAutorizacion, funcion, modo);
    ui::Message(NoDisponible("ObtieneCorte"));
    return false;
}

bool PideFechas(const QString& titulo, QDate& desde, QDate& hasta)
{
    if (ServiciosBuscaCortes.PideFechas)
        return ServiciosBuscaCortes.PideFechas(titulo, desde, hasta);
    ui::Message(NoDisponible("PideFechas"));
    return false;
}

bool CorteFinDia(bool muestra, const QString& sucursalInicial, const QString& sucursalFinal,
                 const QDate& desde, const QDate& hasta)
{
    if (ServiciosBuscaCortes.CorteFinDia)
        return ServiciosBuscaCortes.CorteFinDia(muestra, sucursalInicial, sucursalFinal, desde,
                                                hasta);
    ui::Message(NoDisponible("CorteFinDia"));
    return false;
}
