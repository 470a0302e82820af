#pragma once
// Monthly purchase limits of customer groups.
// A test of another unit may put a double of the routine into the hook below.
#include <functional>

// Checks the monthly purchase limits of the sale customer's group against
// this month's purchases plus the sale and shows the limits exceeded. True when
// none is exceeded.
bool ValidaLimitesGrupoCliente();

// Replaceable bodies; empty: the unit's own. Reset with ServiciosLimitesGrupoCliente = {}.
struct TServiciosLimitesGrupoCliente {
    std::function<bool()> ValidaLimitesGrupoCliente;
};
extern TServiciosLimitesGrupoCliente ServiciosLimitesGrupoCliente;
