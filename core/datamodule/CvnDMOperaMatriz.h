#pragma once
// The head office's database on the common module's other-branch
// connection, for the windows that read it (stock in other branches, the
// wallet operations report). The program's own connection text
// gCadenaConexion and command time-out are not touched; the head office's
// password never leaves this call.
#include <QString>

class TDMComun;

struct TConexionMatriz {
    QString matriz;          // generales.sucursal_matriz
    QString servidor, baseDatos;
    bool sinParametros = false;   // failed before any connection was tried
    QString avisoVPN;        // why its VPN was not dialled ("" when none is set)
    QString mensaje;         // why the connection is not open ("" when open)
};

// Finds the head office, checks its server, database and provider, tries
// its VPN when this is not the head office (entry + this till's number when
// anexar_caja_a_nombre_vpn is 'S') and opens dm.ADOConectOtraSucursal with
// that time-out. dm.DataSucursales is back on this branch afterwards.
TConexionMatriz AbreBaseMatriz(TDMComun& dm, int tiempoEspera);
