#pragma once
// The customer record dialog.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QString>
#include <functional>

// On OK DMComun->DataClientes holds the customer (numero_cliente, sucursal,
// nombre, rfc, descuento, bonificacion, grupo_pertenece). True on OK.
bool PideDatosCliente(bool llavesEditables, bool datosEditables, bool permiteBuscar, int modo,
                      const QString& numeroCliente, int modo2);

// Replaceable bodies; empty: not available yet. Reset with ServiciosPideDatosCliente = {}.
struct TServiciosPideDatosCliente {
    std::function<bool(bool, bool, bool, int, const QString&, int)> PideDatosCliente;
};
extern TServiciosPideDatosCliente ServiciosPideDatosCliente;
