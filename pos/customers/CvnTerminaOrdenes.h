#pragma once
// The finishing of service orders ("Terminación de Orden de Servicio").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// For the order held in DMVenta->DataOrdenes: fills DataTerminaOrden with
// the order's rows (IdOrden, CodArticulo, CodAtributo1, CodAtributo2,
// Descripcion, Cantidad, Precio, PrecioPrevio, NumeroOrden, CobroMinimo,
// SumaATotal); rows with IdOrden above 1 become the kit components of the sale
// line. ordenElegida: the order was picked in the search dialog. True when
// confirmed.
bool PideTerminaOrdenes(bool ordenElegida);

// Replaceable bodies; empty: not available yet. Reset with ServiciosTerminaOrdenes = {}.
struct TServiciosTerminaOrdenes {
    std::function<bool(bool)> PideTerminaOrdenes;
};
extern TServiciosTerminaOrdenes ServiciosTerminaOrdenes;
