#pragma once
// Process-wide current user and the audit text of the change in progress.
#include <QChar>
#include <QString>

extern QString gUsuario;
extern QString gNombreUsuario;
extern QString gGrupoUsuario;
extern QString gNivelUsuario;
extern QChar gFormaIdentificacion;      // '0' password, '1' user then print, '2' print
extern QString gDatosAuditoria;
