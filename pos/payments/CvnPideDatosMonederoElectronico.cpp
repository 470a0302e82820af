#include "pos/payments/CvnPideDatosMonederoElectronico.h"

#include "core/startup/CvnTipos.h"
#include "core/util/CvnNoDisponible.h"

TServiciosPideDatosMonederoElectronico ServiciosPideDatosMonederoElectronico;
[[maybe_unused]] const bool kServiciosPideDatosMonederoElectronico =
    RegistraServicios<ServiciosPideDatosMonederoElectronico>();

bool PideDatosMonederoElectronico(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                                  double& importe, double& cargaInicial, bool& lecturaBanda)
{
    if (!gUsaMonedero)
        return true;
    if (ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico)
        return ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico(
            operacion, tarjeta, idCliente, precio, importe, cargaInicial, lecturaBanda);
    return NoDisponible("PideDatosMonederoElectronico");
}
