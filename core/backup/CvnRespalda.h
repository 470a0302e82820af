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

// archivo when neither it nor the same name with ".ZIP" exists; else the
// first free name with "_2", "_3"... before the extension, so a backup never
// replaces an earlier one.
QString ArchivoRespaldoLibre(const QString& archivo);

// Runs programa with its arguments (no shell), waits without limit and
// returns its exit code: 127 when it cannot be started, 255 when it crashed.
// errores, when given, receives what it wrote to its error output.
int EjecutaProcesoEspera(const QString& programa, const QStringList& argumentos,
                         QString* errores = nullptr);

// Like EjecutaProcesoEspera; its standard input comes from archivoEntrada
// (nothing when empty), and with archivosPrivados every file it creates is
// readable by this user alone.
int EjecutaProcesoEspera(const QString& programa, const QStringList& argumentos, QString* errores,
                         const QString& archivoEntrada, bool archivosPrivados);

// The client options of the MySQL tools (user, password and server) in an
// option file that only this user can read, for --defaults-extra-file: the
// password never travels on a command line. Removed with the object.
class TArchivoOpcionesMySQL {
public:
    // servidor: host, host:port or socket path (a configured Data Source).
    TArchivoOpcionesMySQL(const QString& usuario, const QString& clave, const QString& servidor);
    ~TArchivoOpcionesMySQL();
    TArchivoOpcionesMySQL(const TArchivoOpcionesMySQL&) = delete;
    TArchivoOpcionesMySQL& operator=(const TArchivoOpcionesMySQL&) = delete;

    bool Valido() const { return error_.isEmpty(); }
    QString Error() const { return error_; }   // why it could not be written
    QString Ruta() const { return ruta_; }
    // "--defaults-extra-file=" + the file: the tool's first argument.
    QString Argumento() const;

private:
    QString ruta_;
    QString error_;
};

// The server behind a data source. There is no ODBC registry here: the
// configured data source of the MySQL kind is already the server (host,
// host:port or socket path), so it comes back as given.
QString ServidorDeOrigenODBC(const QString& origen);

// The dump program of the MySQL kind: mariadb-dump (or mysqldump) in
// gDirectorioMySQL when it is there, else mariadb-dump from the PATH.
QString ProgramaRespaldoMySQL();
// The command-line client of the MySQL kind: mariadb (or mysql) in
// gDirectorioMySQL when it is there, else mariadb from the PATH.
QString ProgramaClienteMySQL();
