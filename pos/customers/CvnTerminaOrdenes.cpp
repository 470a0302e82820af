#include "pos/customers/CvnTerminaOrdenes.h"

#include "platform/ui/Dialogs.h"

TServiciosTerminaOrdenes ServiciosTerminaOrdenes;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideTerminaOrdenes(bool ordenElegida)
{
    if (ServiciosTerminaOrdenes.PideTerminaOrdenes)
        return ServiciosTerminaOrdenes.PideTerminaOrdenes(ordenElegida);
    ui::Message(NoDisponible("PideTerminaOrdenes"));
    return false;
}
