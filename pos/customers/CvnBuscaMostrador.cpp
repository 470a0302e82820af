#include "pos/customers/CvnBuscaMostrador.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaMostrador ServiciosBuscaMostrador;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool BuscaVentaMostrador(int& numero)
{
    if (ServiciosBuscaMostrador.BuscaVentaMostrador)
        return ServiciosBuscaMostrador.BuscaVentaMostrador(numero);
    ui::Message(NoDisponible("BuscaVentaMostrador"));
    return false;
}
