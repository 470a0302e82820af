#pragma once
// Process-wide customer profile and feature switches (filled at start-up).
#include <QString>

extern QString gCodigoPerfilCliente;
extern bool gUsaAtributos;
extern bool gUsaSeries;
extern bool gUsaOrdenesServicio;
extern bool gEsFarmacia;
extern bool gHuellaHabilitada;
extern bool gUsaCuentasPorPagar;
extern bool gUsaMesaRegalos;
extern bool gUsaFacturaElectronica;
extern bool gUsaMonedero;
extern bool gUsaAutorizacionBancaria;
extern int gEnlaceConcentrador;         // head-office exchange on when above 0
extern bool gRegistraMovimientosConcentrador;
