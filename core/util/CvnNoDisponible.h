#pragma once
// The services that are not built yet all answer through here, in the same
// words: "Función no disponible todavía: <routine>", and false (a window
// says it in itself and closes as cancelled: CvnVentanaNoDisponible.h); the
// built windows called with no database open say so in one text too. The
// units that talk to a peer (printer, bank terminal, card service,
// certification provider, mail) keep a table of replaceable bodies (a test
// puts its double there); the table goes back to empty when the globals are
// put back to their start values (InicializaVariablesGlobales). It lives in
// the core so that the core's and the exchange's services answer in the same
// words.
#include <QString>

#include "core/util/CvnTiposInicializa.h"

// "Función no disponible todavía: <rutina>".
QString TextoNoDisponible(const char* rutina);

// Shows the text; false.
bool NoDisponible(const char* rutina);

// For a service that reports through its caller: the text goes into
// `mensaje`, nothing is shown; false.
bool NoDisponible(const char* rutina, QString& mensaje);

// A built window called with no data module loaded: "No hay una base de
// datos abierta."
QString TextoSinBaseDatos();

// Shows that text; false.
bool SinBaseDatos();

// Registers the reset of a unit's table of bodies:
//   TServiciosComprobanteFiscal ServiciosComprobanteFiscal;
//   [[maybe_unused]] const bool kServiciosComprobanteFiscal =
//       RegistraServicios<ServiciosComprobanteFiscal>();
template <auto& Servicios>
bool RegistraServicios()
{
    return RegistraInicializaGlobales([] { Servicios = {}; });
}
