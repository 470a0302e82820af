#include "pos/customers/CvnTerminaOrdenes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosTerminaOrdenes ServiciosTerminaOrdenes;
[[maybe_unused]] const bool kServiciosTerminaOrdenes = RegistraServicios<ServiciosTerminaOrdenes>();

bool PideTerminaOrdenes(bool ordenElegida)
{
    if (ServiciosTerminaOrdenes.PideTerminaOrdenes)
        return ServiciosTerminaOrdenes.PideTerminaOrdenes(ordenElegida);
    return NoDisponible("PideTerminaOrdenes");
}
