#pragma once
// Outside programs and the components this system does not have.
#include <QString>

bool EjecutaProceso(const QString& lineaComando, bool espera, QString& error);
bool EjecutaYEspera(const QString& programa, const QString& parametros);
// Dial-up: no dialler on this system. ConectaRAS gives false and the reason.
bool ConectaRAS(const QString& entrada, const QString& usuario, const QString& clave,
                QString* error = nullptr);
void DesconectaRAS(const QString& entrada);
// On-screen keyboard, fingerprint and mail components: not available here.
QString RutaTecladoTouchIt();
void MuestraTecladoTouchIt();
void RegistraComponenteHuella();
void RegistraComponenteCorreo();
