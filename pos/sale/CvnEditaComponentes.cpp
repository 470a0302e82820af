#include "pos/sale/CvnEditaComponentes.h"

#include "pos/CvnNoDisponible.h"

TServiciosEditaComponentes ServiciosEditaComponentes;
[[maybe_unused]] const bool kServiciosEditaComponentes =
    RegistraServicios<ServiciosEditaComponentes>();

void EditaComponentes()
{
    if (ServiciosEditaComponentes.EditaComponentes)
        return ServiciosEditaComponentes.EditaComponentes();
    NoDisponible("EditaComponentes");
}
