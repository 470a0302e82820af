#pragma once
// Process-wide settings of the serial scanner.
#include <QString>

extern QString gPuertoScaner;
extern quint16 gBaudRatePuertoScaner;
extern quint16 gDataBitsPuertoScaner;
extern quint16 gStopBitsPuertoScaner;
extern QString gParidadPuertoScaner;
