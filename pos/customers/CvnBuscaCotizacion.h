#pragma once
// The quotation search.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// True on OK with a valid quotation number in numero.
bool BuscaCotizacion(int& numero);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaCotizacion = {}.
struct TServiciosBuscaCotizacion {
    std::function<bool(int&)> BuscaCotizacion;
};
extern TServiciosBuscaCotizacion ServiciosBuscaCotizacion;
