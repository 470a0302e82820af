#pragma once
// The audit trail (table auditoria).
#include <QString>

// One auditoria row when the function is audited (fun_funciones.
// registra_auditoria 'S'); datos is emptied once the row is written.
// Uses in the same second by the same user get distinct times, never a lost
// row; a row that cannot be written is logged with its reason.
void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos);
