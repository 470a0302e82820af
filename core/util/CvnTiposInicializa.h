#pragma once
// Putting the process-wide settings back to their start values.

#include "platform/sys/ParaPruebas.h"

// Sets every variable back to its start value (the program folder stays),
// those of the other units too: each unit that keeps process-wide state
// registers the function that puts it back (once, when it is loaded, so a
// unit of another area needs no link from here).
CVN_PARA_PRUEBAS void InicializaVariablesGlobales();

using InicializaGlobales = void (*)();
// Adds a unit's reset to those InicializaVariablesGlobales calls; true, so
// that it can initialise a constant of the unit.
bool RegistraInicializaGlobales(InicializaGlobales inicializa);
