#pragma once
// Outside programs and the components this system does not have.
#include <QString>

// Dial-up: no dialler on this system. ConectaRAS gives false and the reason.
bool ConectaRAS(const QString& entrada, const QString& usuario, const QString& clave,
                QString* error = nullptr);
void DesconectaRAS(const QString& entrada);
// On-screen keyboard and fingerprint components: not available here.
void MuestraTecladoTouchIt();
void RegistraComponenteHuella();
