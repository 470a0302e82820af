#pragma once
// The counter-sale search ("Búsqueda de Ventas de Mostrador").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// True when OK was pressed on a valid number.
bool BuscaVentaMostrador(int& numero);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaMostrador = {}.
struct TServiciosBuscaMostrador {
    std::function<bool(int&)> BuscaVentaMostrador;
};
extern TServiciosBuscaMostrador ServiciosBuscaMostrador;
