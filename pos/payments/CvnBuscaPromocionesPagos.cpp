#include "pos/payments/CvnBuscaPromocionesPagos.h"

#include "pos/CvnNoDisponible.h"

TServiciosBuscaPromocionesPagos ServiciosBuscaPromocionesPagos;
[[maybe_unused]] const bool kServiciosBuscaPromocionesPagos =
    RegistraServicios<ServiciosBuscaPromocionesPagos>();

bool AplicaPromocionesPago(QString& mensaje)
{
    if (ServiciosBuscaPromocionesPagos.AplicaPromocionesPago)
        return ServiciosBuscaPromocionesPagos.AplicaPromocionesPago(mensaje);
    return NoDisponible("AplicaPromocionesPago", mensaje);
}
