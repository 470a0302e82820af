#pragma once
// The installer's side of the configuration file: where it lives (one path,
// read and written there), the values proposed before it is read, and its
// reader, which replaces a proposal only with a key the file holds.
#include <QString>

#include "platform/ui/Dialogs.h"

// Argument 1 of the program (else "CORVANTASQL.INI") resolved against the
// current folder; an absolute name stays where it points.
QString RutaConfiguracionInstalador();
// The folder of that file, with a trailing separator: the installer's
// folders (Trabajo, Respaldo, Imagenes, ...) go under it.
QString DirectorioConfiguracionInstalador();

// Sets the connection values proposed when the file gives none: the MySQL
// kind on "localhost" ("MSDASQL.1", database "corvanta", no user and no
// password); with sqlServer, "sa" on <host>\SQLEXPRESS through
// "SQLOLEDB.1", still without a password. Directories are emptied.
void FijaValoresInicialesInstalador(bool sqlServer);

// Reads RutaConfiguracionInstalador(): every key the file holds replaces
// its value (an empty key included); SQLTipo "SQLSERVER"/"MYSQL" (any case)
// sets gTipoBaseDatos, and with "SQLSERVER" the SQL Server proposals stand
// for the keys the file lacks. False (and, with mensajes, a message) when
// the file does not exist; the proposals then stay.
bool LeeConfiguracionInstalador(bool mensajes);

// The installer's Yes/No question: true only for "Si". timeout in ms, 0 for
// none; `porOmision` the button Enter presses.
bool PreguntaSNInstalador(quint16 timeout, const QString& pregunta, ui::Answer porOmision);

// Machine name as the server proposal: CLIENTNAME unless empty or
// "CONSOLE", else COMPUTERNAME, else the host name.
QString NombreEquipoInstalador();
