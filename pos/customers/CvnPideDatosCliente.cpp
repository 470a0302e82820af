#include "pos/customers/CvnPideDatosCliente.h"

#include "core/util/CvnNoDisponible.h"

TServiciosPideDatosCliente ServiciosPideDatosCliente;
[[maybe_unused]] const bool kServiciosPideDatosCliente =
    RegistraServicios<ServiciosPideDatosCliente>();

bool PideDatosCliente(bool llavesEditables, bool datosEditables, bool permiteBuscar, int modo,
                      const QString& numeroCliente, int modo2)
{
    if (ServiciosPideDatosCliente.PideDatosCliente)
        return ServiciosPideDatosCliente.PideDatosCliente(
            llavesEditables, datosEditables, permiteBuscar, modo, numeroCliente, modo2);
    return NoDisponible("PideDatosCliente");
}
