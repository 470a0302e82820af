#pragma once
// The workstation as a till: its name, its printer, and the limits of the
// till row (the registration itself is TDMComun::RegistraCaja).
#include <QString>
#include <functional>

// Width of cajas.nombre: a longer workstation name is cut to it once, and
// that cut name is the till's name for the insert and every look-up.
inline constexpr int kLongitudNombreCaja = 20;
// Width of the till's printer names (cajas.impresora_*): a longer name, a
// deep capture folder above all, would be cut into another one, so it is
// refused rather than stored.
inline constexpr int kLongitudImpresoraCaja = 50;
// gCaja is a byte: till numbers go up to 255.
inline constexpr int kCajaMaxima = 255;

// NODO; else CLIENTNAME unless it is "CONSOLE" (any case); else COMPUTERNAME;
// else the host name. Upper case, not cut.
QString NombreEstacionTrabajo();

// Name of the printer the system would print to by default; empty when there
// is none or it cannot be read.
void ImpresoraActual(QString& nombre);

// Runs between reading the next till number and inserting the new till's
// row. Empty in the programs; tests put another registration here to stand
// for a second workstation taking the same moment.
extern std::function<void(int numero)> gAntesDeInsertarCaja;
// Empty again (InicializaVariablesGlobales calls it).
void InicializaGlobalesCaja();
