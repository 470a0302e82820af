#pragma once
// Process-wide current user and the audit text of the change in progress.
#include <QChar>
#include <QString>

extern QString gUsuario;
extern QString gNombreUsuario;
extern QString gGrupoUsuario;
extern QString gNivelUsuario;
extern QChar gFormaIdentificacion;      // '0' password, '1' user then print, '2' print
// The detail of the audit row of the rights check about to be asked: set
// right before TieneDerecho, PideAutorizacion, AsignaUsuarioActual or
// DerechoNivelPrecio, which empty it as they return. An audit row written
// without a rights check takes its detail as an argument of its own.
extern QString gDatosAuditoria;
