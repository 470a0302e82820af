#pragma once
// What the movement writer takes of this program's settings.
#include "core/movements/CvnMovimientos.h"

// The switches of the installation for the movement writer: attributes,
// the head-office change log (movements and articles), the command time-out,
// generales.decimales for averages, and the log of a change-log row that
// could not be written.
movimientos::TOpcionesMovimiento OpcionesMovimiento();
