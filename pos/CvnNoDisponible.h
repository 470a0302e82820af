#pragma once
// The till's services that are not built yet all answer through here, in
// the same words: "Función no disponible todavía: <routine>", and false.
// Each such unit keeps a table of replaceable bodies (a test puts its
// double there); the table goes back to empty when the globals are put
// back to their start values (InicializaVariablesGlobales).
#include <QString>

#include "core/startup/CvnTipos.h"

// "Función no disponible todavía: <rutina>".
QString TextoNoDisponible(const char* rutina);

// Shows the text; false.
bool NoDisponible(const char* rutina);

// For a service that reports through its caller: the text goes into
// `mensaje`, nothing is shown; false.
bool NoDisponible(const char* rutina, QString& mensaje);

// Registers the reset of a unit's table of bodies:
//   TServiciosCorte ServiciosCorte;
//   [[maybe_unused]] const bool kServiciosCorte = RegistraServicios<ServiciosCorte>();
template <auto& Servicios>
bool RegistraServicios()
{
    return RegistraInicializaGlobales([] { Servicios = {}; });
}
