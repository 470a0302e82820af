#pragma once
// The service-order search ("Búsqueda de Ordenes de Servicio").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// Orders neither cancelled nor delivered. True when OK was pressed on a
// valid number.
bool BuscaOrdenServicio(int& numero);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaOrdenes = {}.
struct TServiciosBuscaOrdenes {
    std::function<bool(int&)> BuscaOrdenServicio;
};
extern TServiciosBuscaOrdenes ServiciosBuscaOrdenes;
