#include "pos/customers/CvnBuscaOrdenes.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaOrdenes ServiciosBuscaOrdenes;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool BuscaOrdenServicio(int& numero)
{
    if (ServiciosBuscaOrdenes.BuscaOrdenServicio)
        return ServiciosBuscaOrdenes.BuscaOrdenServicio(numero);
    ui::Message(NoDisponible("BuscaOrdenServicio"));
    return false;
}
