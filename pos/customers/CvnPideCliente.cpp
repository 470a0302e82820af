#include "pos/customers/CvnPideCliente.h"

#include "core/util/CvnNoDisponible.h"

TServiciosPideCliente ServiciosPideCliente;
[[maybe_unused]] const bool kServiciosPideCliente = RegistraServicios<ServiciosPideCliente>();

bool PideCliente(bool clienteRequerido, bool muestraCompras, bool permiteAlta)
{
    if (ServiciosPideCliente.PideCliente)
        return ServiciosPideCliente.PideCliente(clienteRequerido, muestraCompras, permiteAlta);
    return NoDisponible("PideCliente");
}
