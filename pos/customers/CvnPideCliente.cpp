#include "pos/customers/CvnPideCliente.h"

#include "platform/ui/Dialogs.h"

TServiciosPideCliente ServiciosPideCliente;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideCliente(bool clienteRequerido, bool muestraCompras, bool permiteAlta)
{
    if (ServiciosPideCliente.PideCliente)
        return ServiciosPideCliente.PideCliente(clienteRequerido, muestraCompras, permiteAlta);
    ui::Message(NoDisponible("PideCliente"));
    return false;
}
