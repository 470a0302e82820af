#pragma once
// The prescription prompt of a sale line ("Control de Recetas").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// For the current line of DMVenta->DataGridVenta. True at once when the line
// needs no prescription: pharmacy feature off, a customer profile other than
// 027, a line without code, CodCate4 other than "AC", or a reprint. Otherwise
// true when the cashier confirmed the prescription (writing the line's
// CedulaDoctorReceta, FechaReceta, Cantidad, CantidadTomarReceta,
// CantidadFrecuenciaReceta and CantidadDuracionReceta), false when cancelled:
// the line validation then deletes the line.
bool PideDatosReceta(bool editable);

// Replaceable bodies; empty: not available yet. Reset with ServiciosPideDatosReceta = {}.
struct TServiciosPideDatosReceta {
    std::function<bool(bool)> PideDatosReceta;
};
extern TServiciosPideDatosReceta ServiciosPideDatosReceta;
