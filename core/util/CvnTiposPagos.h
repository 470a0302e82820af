#pragma once
// Process-wide settings of the electronic wallet and the bank terminal.
#include <QString>

extern QString gUsuarioMonedero;
extern QString gClaveMonedero;
extern QString gURLMonedero;
extern QString gFormatoAutorizacionBancaria;
extern QString gProgramaAutorizacionBancaria;
extern QString gDirectorioAutorizacionBancaria;
extern QString gDiferirPagosBancarios;
extern QString gPagoRedimePuntos;
