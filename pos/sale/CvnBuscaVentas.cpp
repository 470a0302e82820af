#include "pos/sale/CvnBuscaVentas.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaVentas ServiciosBuscaVentas;
[[maybe_unused]] const bool kServiciosBuscaVentas = RegistraServicios<ServiciosBuscaVentas>();

bool BuscaVentas(int& idMovimiento, int& numeroCliente, QString& sucursalCliente)
{
    if (ServiciosBuscaVentas.BuscaVentas)
        return ServiciosBuscaVentas.BuscaVentas(idMovimiento, numeroCliente, sucursalCliente);
    return NoDisponible("BuscaVentas");
}
