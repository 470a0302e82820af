#include "pos/customers/CvnBuscaApartado.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaApartado ServiciosBuscaApartado;
[[maybe_unused]] const bool kServiciosBuscaApartado = RegistraServicios<ServiciosBuscaApartado>();

bool BuscaApartado(int& numero)
{
    if (ServiciosBuscaApartado.BuscaApartado)
        return ServiciosBuscaApartado.BuscaApartado(numero);
    return NoDisponible("BuscaApartado");
}
