#include "pos/payments/CvnPideDatosMonederoElectronico.h"

#include "core/startup/CvnTipos.h"
#include "platform/ui/Dialogs.h"

TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideDatosMonederoElectronico(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                                  double& importe, double& cargaInicial, bool& lecturaBanda)
{
    if (!gUsaMonedero)
        return true;
    if (ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico)
        return ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico(
            operacion, tarjeta, idCliente, precio, importe, cargaInicial, lecturaBanda);
    ui::Message(NoDisponible("PideDatosMonederoElectronico"));
    return false;
}
