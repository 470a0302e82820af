#pragma once
// Recovery of past sales into the sale document, for a reprint, an invoice
// of past tickets or a return ("Búsqueda de Ventas").
// Until this unit is built the routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"), shown, with a
// false result. Its body can be put into the replaceable hook below (a test
// puts its double there).
#include <functional>

// Shows the recovery dialog for the current operation. True when it was
// closed with OK (and a return's wallet check passed) or a free return was
// chosen.
bool RecuperaVentas();

// Replaceable bodies; empty: not available yet. Reset with ServiciosPideVentasRecuperar = {}.
struct TServiciosPideVentasRecuperar {
    std::function<bool()> RecuperaVentas;
};
extern TServiciosPideVentasRecuperar ServiciosPideVentasRecuperar;
