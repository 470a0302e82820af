#include "pos/cut/CvnLimitesGrupoCliente.h"

#include "platform/ui/Dialogs.h"

TServiciosLimitesGrupoCliente ServiciosLimitesGrupoCliente;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool ValidaLimitesGrupoCliente()
{
    if (ServiciosLimitesGrupoCliente.ValidaLimitesGrupoCliente)
        return ServiciosLimitesGrupoCliente.ValidaLimitesGrupoCliente();
    ui::Message(NoDisponible("ValidaLimitesGrupoCliente"));
    return false;
}
