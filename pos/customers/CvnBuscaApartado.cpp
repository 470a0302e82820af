#include "pos/customers/CvnBuscaApartado.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaApartado ServiciosBuscaApartado;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool BuscaApartado(int& numero)
{
    if (ServiciosBuscaApartado.BuscaApartado)
        return ServiciosBuscaApartado.BuscaApartado(numero);
    ui::Message(NoDisponible("BuscaApartado"));
    return false;
}
