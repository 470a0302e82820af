#pragma once
// Payments of a customer on his open charges.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// Loads the tenders, shows "Abonos del Cliente" modally for the customer
// already in the sale header (it fills and reads DMVenta->DataGridAbonos), then
// resets the tenders. True on OK.
bool PideAbonosCliente();

// Replaceable bodies; empty: not available yet. Reset with ServiciosAbonosClientes = {}.
struct TServiciosAbonosClientes {
    std::function<bool()> PideAbonosCliente;
};
extern TServiciosAbonosClientes ServiciosAbonosClientes;
