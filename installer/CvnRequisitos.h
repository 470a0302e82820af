#pragma once
// What the installation needs on this machine, checked, never installed:
// the Qt SQL driver of the database kind and the database client tools with
// a reachable server. A missing piece names the Debian package that brings
// it; the installer runs no package manager.
#include <QString>
#include <functional>

#include "platform/data/Connection.h"

struct TRequisito {
    bool cumplido = false;
    QString descripcion;   // what is checked, for the option's caption
    QString faltante;      // when not met: what is missing and its package
    QString motivo;        // the server's own reason when it does not answer
    // The caption: the description, and what is missing when not met.
    QString Texto() const;
};

// The Qt SQL driver of the kind: QMARIADB/QMYSQL (libqt6sql6-mysql); for
// SQL Server QODBC (libqt6sql6-odbc) and the FreeTDS ODBC driver
// registered in odbcinst.ini (tdsodbc).
TRequisito VerificaControlador(data::Kind tipo);

// mariadb and mariadb-dump in directorioMySQL or the PATH (mariadb-client),
// then pruebaServidor (the server test of the window) for the server; for
// SQL Server only the server.
TRequisito VerificaClienteServidor(data::Kind tipo, const QString& directorioMySQL,
                                   const std::function<bool(QString&)>& pruebaServidor);

// A client tool in the folder (with a trailing separator) or the PATH;
// empty when not found.
QString LocalizaHerramienta(const QString& directorio, const QString& nombre);
