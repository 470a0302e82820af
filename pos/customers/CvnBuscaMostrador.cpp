#include "pos/customers/CvnBuscaMostrador.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaMostrador ServiciosBuscaMostrador;
[[maybe_unused]] const bool kServiciosBuscaMostrador = RegistraServicios<ServiciosBuscaMostrador>();

bool BuscaVentaMostrador(int& numero)
{
    if (ServiciosBuscaMostrador.BuscaVentaMostrador)
        return ServiciosBuscaMostrador.BuscaVentaMostrador(numero);
    return NoDisponible("BuscaVentaMostrador");
}
