#include "pos/sale/CvnEditaComponentes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosEditaComponentes ServiciosEditaComponentes;
[[maybe_unused]] const bool kServiciosEditaComponentes =
    RegistraServicios<ServiciosEditaComponentes>();

void EditaComponentes()
{
    if (ServiciosEditaComponentes.EditaComponentes)
        return ServiciosEditaComponentes.EditaComponentes();
    NoDisponible("EditaComponentes");
}
