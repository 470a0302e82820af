#pragma once
// Process-wide display masks, month names and the numeric tolerance.
#include <QString>

extern QString gFormatoImporte;
extern QString gFormatoMoneda;
extern QString gFormatoEntero;
extern QString gFormatoCantidad;
extern QString gFormatoPorcentaje;
// Date and time masks of the whole program (the start-up sets them).
extern QString gFormatoFechaCorta;      // "dd mmm yyyy" after start-up
extern QString gFormatoHoraCorta;       // "HH:mm"
extern QString gFormatoHoraLarga;       // "HH:mm:ss"

// Month names of the program's own date texts
extern const char* const gAbreviaturasMes[12];   // "Ene" ... "Dic"
extern const char* const gNombresMes[12];        // "Enero" ... "Diciembre"

extern double gTolerancia;
