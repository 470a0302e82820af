#include "pos/cut/CvnLimitesGrupoCliente.h"

#include "core/util/CvnNoDisponible.h"

TServiciosLimitesGrupoCliente ServiciosLimitesGrupoCliente;
[[maybe_unused]] const bool kServiciosLimitesGrupoCliente =
    RegistraServicios<ServiciosLimitesGrupoCliente>();

bool ValidaLimitesGrupoCliente()
{
    if (ServiciosLimitesGrupoCliente.ValidaLimitesGrupoCliente)
        return ServiciosLimitesGrupoCliente.ValidaLimitesGrupoCliente();
    return NoDisponible("ValidaLimitesGrupoCliente");
}
