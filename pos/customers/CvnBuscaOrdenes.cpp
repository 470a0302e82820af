#include "pos/customers/CvnBuscaOrdenes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaOrdenes ServiciosBuscaOrdenes;
[[maybe_unused]] const bool kServiciosBuscaOrdenes = RegistraServicios<ServiciosBuscaOrdenes>();

bool BuscaOrdenServicio(int& numero)
{
    if (ServiciosBuscaOrdenes.BuscaOrdenServicio)
        return ServiciosBuscaOrdenes.BuscaOrdenServicio(numero);
    return NoDisponible("BuscaOrdenServicio");
}
