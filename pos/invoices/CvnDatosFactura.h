#pragma once
// The invoice data dialog ("Datos de la Factura").
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// Stores concept, remarks, DesglosarIEPS and ConcentrarFactura into the sale
// header; for an operation of kind 'F' that is not a reprint it posts with
// RegistraOperacion (header's cashier, operation's code) and answers true only
// when posted; for other kinds true after storing the data.
bool PideDatosFactura(bool escPermitido);

// Replaceable bodies; empty: not available yet. Reset with ServiciosDatosFactura = {}.
struct TServiciosDatosFactura {
    std::function<bool(bool)> PideDatosFactura;
};
extern TServiciosDatosFactura ServiciosDatosFactura;
