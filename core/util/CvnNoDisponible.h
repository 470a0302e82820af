#pragma once
// Left only for the order window's last three commands; it goes when they
// are wired to their windows.
#include "core/util/CvnServicios.h"

// Shows "Función no disponible todavía: <rutina>"; false.
bool NoDisponible(const char* rutina);
