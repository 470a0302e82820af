/*
 * Hands the recovery of past sales to a replaceable body when one is set, and otherwise reports
 * the routine as unavailable.
 */
#include "pos/sale/CvnPideVentasRecuperar.h"

#include "core/util/CvnNoDisponible.h"

TServiciosPideVentasRecuperar ServiciosPideVentasRecuperar;
[[maybe_unused]] const bool kServiciosPideVentasRecuperar =
    RegistraServicios<ServiciosPideVentasRecuperar>();

bool RecuperaVentas()
{
    if (ServiciosPideVentasRecuperar.RecuperaVentas)
        return ServiciosPideVentasRecuperar.RecuperaVentas();
    return NoDisponible("RecuperaVentas");
}
