#include "pos/payments/CvnAbonosClientes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosAbonosClientes ServiciosAbonosClientes;
[[maybe_unused]] const bool kServiciosAbonosClientes = RegistraServicios<ServiciosAbonosClientes>();

bool PideAbonosCliente()
{
    if (ServiciosAbonosClientes.PideAbonosCliente)
        return ServiciosAbonosClientes.PideAbonosCliente();
    return NoDisponible("PideAbonosCliente");
}
