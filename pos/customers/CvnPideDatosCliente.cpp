#include "pos/customers/CvnPideDatosCliente.h"

#include "platform/ui/Dialogs.h"

TServiciosPideDatosCliente ServiciosPideDatosCliente;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideDatosCliente(bool llavesEditables, bool datosEditables, bool permiteBuscar, int modo,
                      const QString& numeroCliente, int modo2)
{
    if (ServiciosPideDatosCliente.PideDatosCliente)
        return ServiciosPideDatosCliente.PideDatosCliente(
            llavesEditables, datosEditables, permiteBuscar, modo, numeroCliente, modo2);
    ui::Message(NoDisponible("PideDatosCliente"));
    return false;
}
