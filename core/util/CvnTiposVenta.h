#pragma once
// Process-wide settings of the till (configuration file).
#include <QString>

extern QString gOrdenCamposBuscaClientes;
extern quint8 gIndiceBusquedaInicialClientes;
extern bool gGeneraBitacoraTiempos;
extern bool gCargaTecladoTouchIt;
extern QString gSonidoRegistroVenta;
extern bool gCajeroDebeAutorizarSacarSuCorte;
extern bool gIniciaVentasAgrupandoArticulos;
extern int gMiliSegundosEfectoVisualAgrupaArticulos;
extern int gCopiasReciboVentaPendiente;
extern quint8 gCopiasNotasEntrega;
extern bool gRespaldoEnCorteFinDia;
extern QString gTicketPrefijoCodigoBarras;
extern QString gTicketSecuenciaCodigoBarras;   // characters with codes 0-255
extern QString gTicketOperacionesCodigoBarras;
extern QString gFiltroBuscaArticulos;
