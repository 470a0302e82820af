#pragma once
// The customer prompt of the till ("Datos del Cliente").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// On OK the chosen customer goes into the sale header
// (DMVenta->AsignaClienteVenta) and, when asked and above 0, his recent
// purchases are shown; kinds 'A', 'B', 'F', 'O' and 'T' refuse customer 0 ("No
// se puede utilizar el cliente cero en esta operación"). DMComun->DataClientes
// stays open on the customer only on OK. True on OK.
bool PideCliente(bool clienteRequerido, bool muestraCompras, bool permiteAlta);

// Replaceable bodies; empty: not available yet. Reset with ServiciosPideCliente = {}.
struct TServiciosPideCliente {
    std::function<bool(bool, bool, bool)> PideCliente;
};
extern TServiciosPideCliente ServiciosPideCliente;
