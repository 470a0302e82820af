#include "pos/customers/CvnEditaListaRegalos.h"

#include "core/startup/CvnTipos.h"
#include "core/util/CvnNoDisponible.h"

TServiciosEditaListaRegalos ServiciosEditaListaRegalos;
[[maybe_unused]] const bool kServiciosEditaListaRegalos =
    RegistraServicios<ServiciosEditaListaRegalos>();

void EditaListaRegalos(bool modo)
{
    if (!gUsaMesaRegalos)
        return;
    if (ServiciosEditaListaRegalos.EditaListaRegalos) {
        ServiciosEditaListaRegalos.EditaListaRegalos(modo);
        return;
    }
    NoDisponible("EditaListaRegalos");
}
