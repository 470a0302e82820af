#pragma once
// What belongs to one operation of the till (a sale, a recovered quotation,
// a layaway ...) starts empty with each one: every unit that keeps such
// state registers the function that empties it, and a new operation runs
// them all.
#include "core/util/CvnTiposInicializa.h"

// Adds a unit's operation reset (once, when it is loaded); true, so that it
// can initialise a constant of the unit.
bool RegistraInicializaOperacion(InicializaGlobales inicializa);

// Runs every registered operation reset.
void InicializaEstadoOperacion();
