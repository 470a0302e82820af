#pragma once
// Process-wide identity of the branch, the till and the company.
#include <QString>

class QImage;

extern QString gSucursal;
extern QString gSucursalClientes;
extern QString gNombreSucursal;
extern quint8 gCaja;
extern QString gNombreCaja;
extern QString gSucursalDestino;

extern QString gNombreComercial;
extern QString gNombreEmpresa;
extern bool gClientesCentralizados;
extern QImage gImagenLogo;
