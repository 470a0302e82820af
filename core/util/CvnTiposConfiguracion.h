#pragma once
// Process-wide settings of the configuration file that no other topic takes:
// the old system's code lengths, the VPN and the web-service test switch.
#include <QString>

extern quint8 gLongitudCodArticuloDOS;
extern quint8 gLongitudCodAtributo1DOS;
extern quint8 gLongitudCodAtributo2DOS;
extern QString gVersionCorvantaDOS;
extern bool gDesconectaVPNActiva;
extern QString gConexionVPNActiva;
extern bool gPruebaSinWebService;
// [Parametros] CorreoSinCifrar=SI: mail without credentials may go to a
// server that offers no TLS.
extern bool gCorreoSinCifrar;
extern QString gDireccionAvisoPrivacidad;
