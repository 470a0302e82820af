#include "pos/customers/CvnBuscaCotizacion.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaCotizacion ServiciosBuscaCotizacion;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool BuscaCotizacion(int& numero)
{
    if (ServiciosBuscaCotizacion.BuscaCotizacion)
        return ServiciosBuscaCotizacion.BuscaCotizacion(numero);
    ui::Message(NoDisponible("BuscaCotizacion"));
    return false;
}
