#pragma once
// What every program entry does before its own objects: the module name,
// the application object and the process-wide start values.
#include <QString>

class QApplication;

// Before the QApplication: Qt takes the system's locale (the dates of the
// file dialogs) from the environment when the application object is made;
// this makes it Spanish (Mexico) whatever the environment says. It also
// names the local zone once (sys::NombraZonaLocal).
void PreparaIdiomaSistema();

// Sets gModulo first, then the program folder and the application names,
// Spanish (Mexico) for every widget and Qt's own texts, and the keys of the
// fields (platform/ui/FieldKeys.h). The environment PreparaIdiomaSistema
// changed is given back for the programs this one starts.
void IniciaModulo(const QString& modulo, QApplication& app);

// One running copy per user of the point of sale and the installer: false
// (after the message) when another copy holds the module's name.
bool VerificaInstanciaUnica();

// Creates the common data module and runs its start. False when the
// program must stop (the failing step showed its own message).
bool CreaDMComun();

// Exit code of a start that could not go on.
inline constexpr int kCodigoInicioFallido = 1;
