#pragma once
// The past-sale search ("Consulta de Movimientos") of this branch's sale
// movements over a date range.
// Until this unit is built the routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"), shown, with a
// false result. Its body can be put into the replaceable hook below (a test
// puts its double there).
#include <QString>
#include <functional>

// True when a movement was chosen: its id, customer number and customer
// branch come back.
bool BuscaVentas(int& idMovimiento, int& numeroCliente, QString& sucursalCliente);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaVentas = {}.
struct TServiciosBuscaVentas {
    std::function<bool(int&, int&, QString&)> BuscaVentas;
};
extern TServiciosBuscaVentas ServiciosBuscaVentas;
