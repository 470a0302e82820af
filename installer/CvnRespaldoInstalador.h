#pragma once
// Backup and restore of the installation's database from the installer.
// SQL Server goes through the dump device BackupCorvanta; MySQL through the
// client tools (mariadb-dump, mariadb), their credentials in a private
// option file. A backup never replaces an earlier one, and a restore reads
// exactly the one backup member of an archive, unpacked into a private
// temporary folder.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/data/Connection.h"

struct TDatosRespaldo {
    data::Kind tipo = data::Kind::MySql;
    QString cadenaServidor;      // SQL Server: the server's connection text, no credentials
    QString servidor;            // MySQL: host, host:port or socket path
    QString usuario;
    QString clave;
    QString baseDatos;
    QString directorioRespaldo;
};

// directorio + BASE + "_2.68__" + yyyymmdd_hhmmss + extension; when that
// name or its ".ZIP" exists, "_2", "_3"... before the extension.
QString NombreArchivoRespaldo(const QString& directorio, const QString& baseDatos,
                              const QString& extension, const QDateTime& ahora);

// Backs up the database; mensaje gets the text to show ("Respaldo exitoso
// comprimido en ..." or the failure + " al Respaldar la base de datos").
// sinSalto leaves out the line break before the path. The dump and the
// archive are readable by their owner alone; a failed dump leaves no file.
bool GeneraRespaldo(const TDatosRespaldo& datos, bool sinSalto, QString& mensaje,
                    QString* archivo = nullptr);

// An archive is known by its own extension (".zip" in any case).
bool EsArchivoRespaldoComprimido(const QString& archivo);

// The one member of a backup archive: a single entry, a plain file name
// (no folder, no "..", not absolute) ending in extension. False and the
// reason in error otherwise.
bool MiembroRespaldo(const QString& archivo, const QString& extension, QString& miembro,
                     QString& error);

// Restores archivo (a dump, or an archive holding one) over the database;
// mensaje gets "Base de Datos BASE restaurada Correctamente" or the failure.
// MySQL: the client is checked for --sandbox and the file for a dump's
// heading; then the database is made when missing and the dump goes to the
// sandboxed client on its standard input.
bool RecuperaRespaldo(const TDatosRespaldo& datos, const QString& archivo, QString& mensaje);

// The MySQL client runs with --sandbox (no shell or file commands from the
// dump); a client that does not know the option restores nothing.
bool ClienteAdmiteSandbox(const QString& cliente);
// The file begins as the dump program writes one ("-- MariaDB dump" or
// "-- MySQL dump", after its sandbox line when there is one).
bool EmpiezaComoRespaldoMySQL(const QString& archivo);

// The SQL Server statements, as sent.
QStringList InstruccionesRespaldoSQLServer(const QString& baseDatos, const QString& archivo);
QStringList InstruccionesRecuperaSQLServer(const QString& baseDatos, const QString& archivo,
                                           const QString& nombreDatos, const QString& rutaDatos,
                                           const QString& nombreLog, const QString& rutaLog);
