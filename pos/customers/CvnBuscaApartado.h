#pragma once
// The layaway search.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// True on OK with a valid layaway number in numero.
bool BuscaApartado(int& numero);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaApartado = {}.
struct TServiciosBuscaApartado {
    std::function<bool(int&)> BuscaApartado;
};
extern TServiciosBuscaApartado ServiciosBuscaApartado;
