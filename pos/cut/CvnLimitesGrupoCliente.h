#pragma once
// Monthly purchase limits of customer groups.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// Checks the monthly purchase limits of the sale customer's group against
// this month's purchases plus the sale and shows the limits exceeded. True when
// none is exceeded.
bool ValidaLimitesGrupoCliente();

// Replaceable bodies; empty: not available yet. Reset with ServiciosLimitesGrupoCliente = {}.
struct TServiciosLimitesGrupoCliente {
    std::function<bool()> ValidaLimitesGrupoCliente;
};
extern TServiciosLimitesGrupoCliente ServiciosLimitesGrupoCliente;
