#include "pos/payments/CvnBuscaPromocionesPagos.h"

#include "platform/ui/Dialogs.h"

TServiciosBuscaPromocionesPagos ServiciosBuscaPromocionesPagos;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool AplicaPromocionesPago(QString& mensaje)
{
    if (ServiciosBuscaPromocionesPagos.AplicaPromocionesPago)
        return ServiciosBuscaPromocionesPagos.AplicaPromocionesPago(mensaje);
    mensaje = NoDisponible("AplicaPromocionesPago");
    return false;
}
