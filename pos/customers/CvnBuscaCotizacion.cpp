#include "pos/customers/CvnBuscaCotizacion.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaCotizacion ServiciosBuscaCotizacion;
[[maybe_unused]] const bool kServiciosBuscaCotizacion =
    RegistraServicios<ServiciosBuscaCotizacion>();

bool BuscaCotizacion(int& numero)
{
    if (ServiciosBuscaCotizacion.BuscaCotizacion)
        return ServiciosBuscaCotizacion.BuscaCotizacion(numero);
    return NoDisponible("BuscaCotizacion");
}
