#include "pos/customers/CvnBuscaMostrador.h"

#include "pos/CvnNoDisponible.h"

TServiciosBuscaMostrador ServiciosBuscaMostrador;
[[maybe_unused]] const bool kServiciosBuscaMostrador = RegistraServicios<ServiciosBuscaMostrador>();

bool BuscaVentaMostrador(int& numero)
{
    if (ServiciosBuscaMostrador.BuscaVentaMostrador)
        return ServiciosBuscaMostrador.BuscaVentaMostrador(numero);
    return NoDisponible("BuscaVentaMostrador");
}
