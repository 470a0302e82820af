#pragma once
// Full backup of the system's database into the backup folder, packed into a
// zip archive: SQL Server through a dump device, MySQL through the server's
// dump program (mariadb-dump), whose credentials travel in a private option
// file, never on its command line nor in a script.
#include <QString>
#include <QStringList>

// Backs up gSQLBaseDatos; mensaje gets the outcome, which is always logged
// and shown unless silencioso. True when the backup itself reported no
// error (compression and the invoice archive do not change the result).
bool RespaldaBaseDatos(bool silencioso, QString& mensaje);

// Runs programa with its arguments (no shell), waits without limit and
// returns its exit code: 127 when it cannot be started, 255 when it crashed.
// errores, when given, receives what it wrote to its error output.
int EjecutaProcesoEspera(const QString& programa, const QStringList& argumentos,
                         QString* errores = nullptr);

// The server behind a data source. There is no ODBC registry here: the
// configured data source of the MySQL kind is already the server (host,
// host:port or socket path), so it comes back as given.
QString ServidorDeOrigenODBC(const QString& origen);

// The dump program of the MySQL kind: mariadb-dump (or mysqldump) in
// gDirectorioMySQL when it is there, else mariadb-dump from the PATH.
QString ProgramaRespaldoMySQL();
