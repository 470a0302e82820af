#include "pos/payments/CvnAbonosClientes.h"

#include "platform/ui/Dialogs.h"

TServiciosAbonosClientes ServiciosAbonosClientes;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideAbonosCliente()
{
    if (ServiciosAbonosClientes.PideAbonosCliente)
        return ServiciosAbonosClientes.PideAbonosCliente();
    ui::Message(NoDisponible("PideAbonosCliente"));
    return false;
}
