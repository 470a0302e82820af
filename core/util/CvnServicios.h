#pragma once
// What the services share: a built window called with no database open says
// so in one text, and the units that talk to a peer (printer, bank terminal,
// card service, certification provider, mail) keep a table of replaceable
// bodies (a test puts its double there) that goes back to empty when the
// globals are put back to their start values (InicializaVariablesGlobales).
// It lives in the core so that the core's and the exchange's services answer
// in the same words.
#include <QString>

#include "core/util/CvnTiposInicializa.h"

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
