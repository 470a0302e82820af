/*
 * Writes a backup of the current database to gDirectorioRespaldo, compresses it and tells the user
 * how it went. RespaldaBaseDatos chooses the route by TipoBase: SQL Server is asked to write the
 * backup itself, while MySQL is dumped by an external program. Both routes return an error text,
 * empty on success, and that text alone decides the result. External programs run through Ejecuta,
 * and TArchivoOpcionesMySQL holds the login in a file that lives as long as the object, so the
 * object must outlast the program that reads it.
 */
#include "core/backup/CvnRespalda.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryFile>
#include <memory>
#include <sys/stat.h>

#include "core/dialogs/CvnAvisoSinPausa.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsConexion.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"
#include "platform/files/Zip.h"

namespace {

// Runs the program and waits; with archivosPrivados every file it creates
// is readable by this user alone (its creation mask leaves out group and
// others), so a dump of user hashes and branch secrets never exists with
// wider permissions.
int Ejecuta(const QString& programa, const QStringList& argumentos, QString* errores,
            bool archivosPrivados, const QString& entrada = QString())
{
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    // With no input file the program reads from the null device, so one that asks for something
    // gets end of file instead of waiting forever.
    proceso.setStandardInputFile(entrada.isEmpty() ? QProcess::nullDevice() : entrada);
    // The modifier runs in the child before the program is loaded, so the mask of this process
    // does not change. A file requested with mode 0666 comes out as 0600.
    if (archivosPrivados)
        proceso.setChildProcessModifier([] { ::umask(S_IRWXG | S_IRWXO); });
    proceso.start();
    if (!proceso.waitForStarted(-1)) {
        if (errores)
            *errores = proceso.errorString();
        // A program that could not be started gives 127, with the reason from QProcess, since
        // there is no error output to read.
        return 127;
    }
    // The limit of -1 waits as long as the program takes, so the caller is blocked until it ends.
    proceso.waitForFinished(-1);
    if (errores)
        *errores = QString::fromLocal8Bit(proceso.readAllStandardError());
    // After a crash the exit code means nothing, so 255 stands in for it and the caller still sees
    // a failure.
    if (proceso.exitStatus() == QProcess::CrashExit)
        return 255;
    return proceso.exitCode();
}

// The notice window and the hourglass go away however the backup ends.
class AvisoRespaldo {
public:
    explicit AvisoRespaldo(const QString& texto)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        MuestraAvisoSinPausa(texto);
    }
    ~AvisoRespaldo()
    {
        CierraAvisoSinPausa();
        QGuiApplication::restoreOverrideCursor();
    }
    // Override cursors are stacked and each one set needs one restore. A copy would restore the
    // cursor and close the notice a second time.
    AvisoRespaldo(const AvisoRespaldo&) = delete;
    AvisoRespaldo& operator=(const AvisoRespaldo&) = delete;

    // The backup blocks the event loop, so the label is repainted at once; otherwise the new text
    // would not appear until the work was over.
    void Texto(const QString& texto)
    {
        if (FrmAvisoSinPausa) {
            FrmAvisoSinPausa->lblMensaje->setText(texto);
            FrmAvisoSinPausa->repaint();
        }
    }
};

QString VersionTexto()
{
    QString version;
    TextoVersion(version);
    return version;
}

// SQL Server: a dump device on the backup file, then BACKUP DATABASE.
QString RespaldaSQLServer(const QString& archivo)
{
    // A connection of its own, so that changing to Master does not move the program's other
    // connections to another database.
    data::Connection conexion;
    conexion.SetName(QStringLiteral("ADOConnectionRespaldo"));
    if (!conexion.Open(data::Kind::SqlServer,
                       gCadenaConexion + ParteUsuarioConexion(gSQLUser) + ParteClaveConexion(gSQLPassword)))
        return conexion.LastError();
    data::Command comando(&conexion);
    comando.SetCommandTimeout(1800);
    // Holds the first failure. Later steps run only while it is empty, and the connection is
    // closed in either case.
    QString error;
    if (!comando.Execute(QStringLiteral("Use Master")))
        error = comando.LastError();
    // The result is ignored on purpose, but the step is needed: sp_addumpdevice refuses a logical
    // name that is already registered.
    if (error.isEmpty())
        comando.Execute(QStringLiteral("sp_dropdevice BackupCorvanta"));   // may not exist yet
    // This only registers the name for the path; the file is written by BACKUP DATABASE. The
    // server opens the path, so it must be valid on the server's machine.
    if (error.isEmpty() &&
        !comando.Execute("sp_addumpdevice " + data::Quote("disk") + ", " + data::Quote("BackupCorvanta") +
                         ", " + data::Quote(archivo)))
        error = comando.LastError();
    if (error.isEmpty() &&
        !comando.Execute("BACKUP DATABASE " + data::dialect::QuoteName(data::Kind::SqlServer, gSQLBaseDatos) +
                         " TO BackupCorvanta"))
        error = comando.LastError();
    conexion.Close();
    return error;
}

// A value of an option file, in double quotes with its escapes.
QString ValorOpcion(const QString& valor)
{
    // For example, the text a"b\c comes out as "a\"b\\c". Line breaks are written as escapes
    // because an option must stay on one line.
    QString v;
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case '\\': v += QLatin1String("\\\\"); break;
        case '"': v += QLatin1String("\\\""); break;
        case '\n': v += QLatin1String("\\n"); break;
        case '\r': v += QLatin1String("\\r"); break;
        case '\t': v += QLatin1String("\\t"); break;
        default: v += c; break;
        }
    }
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// MySQL: the dump program with an argument list; the user, password and
// server go in a private option file, removed as soon as the program ends;
// the dump is written straight to its file.
QString RespaldaMySQL(const QString& archivo)
{
    const data::AdoText ado = data::ParseAdoText(gCadenaConexion);
    // The option file exists while this object does. It stays in scope until the dump has ended
    // and goes away on any return.
    const TArchivoOpcionesMySQL credenciales(gSQLUser, gSQLPassword, ado.DataSource());
    if (!credenciales.Valido())
        return credenciales.Error();

    // The option file argument must stay first: the MySQL and MariaDB programs accept it only
    // ahead of the other options. The list goes to the program without a shell, so blanks in the
    // path or name need no quoting.
    const QStringList argumentos = {
        credenciales.Argumento(),
        QStringLiteral("--opt"),
        QStringLiteral("--extended-insert"),
        QStringLiteral("--result-file=") + archivo,
        gSQLBaseDatos,
    };
    QString errores;
    // A file left from an earlier run would keep its own permissions.
    QFile::remove(archivo);
    const int codigo = Ejecuta(ProgramaRespaldoMySQL(), argumentos, &errores, true);
    if (codigo == 0)
        return {};
    // The program's own text goes to the log, while the caller gets only the code, such as "Error
    // 127" when the program could not be started.
    if (!errores.trimmed().isEmpty())
        EscribeBitacora(errores.trimmed());
    return QStringLiteral("Error ") + QString::number(codigo);
}

} // namespace

int EjecutaProcesoEspera(const QString& programa, const QStringList& argumentos, QString* errores)
{
    // This form gives the program no input and leaves its creation mask unchanged; the longer one
    // below lets the caller choose both.
    return Ejecuta(programa, argumentos, errores, false);
}

QString ArchivoRespaldoLibre(const QString& archivo)
{
    const QFileInfo info(archivo);
    const QString nombre = info.fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // The dot is searched in the file name only, so one in a directory is not mistaken for the
    // extension. /r/db_1.2.sql splits into /r/db_1.2 and .sql.
    const QString raiz = punto < 0 ? archivo : archivo.left(archivo.size() - (nombre.size() - punto));
    const QString extension = punto < 0 ? QString() : nombre.mid(punto);
    QString candidato = raiz;
    // The ZIP name is tested too, because a compressed backup leaves only that file behind. If
    // /r/db.ZIP exists, /r/db.sql is refused and /r/db_2.sql is tried next, then _3 and so on.
    for (int n = 2; QFileInfo::exists(candidato + extension) || QFileInfo::exists(candidato + QStringLiteral(".ZIP"));
         ++n)
        candidato = raiz + QLatin1Char('_') + QString::number(n);
    return candidato + extension;
}

int EjecutaProcesoEspera(const QString& programa, const QStringList& argumentos, QString* errores,
                         const QString& archivoEntrada, bool archivosPrivados)
{
    return Ejecuta(programa, argumentos, errores, archivosPrivados, archivoEntrada);
}

TArchivoOpcionesMySQL::TArchivoOpcionesMySQL(const QString& usuario, const QString& clave,
                                             const QString& origen)
{
    // The source is wrapped as a Data Source and parsed again to split it into socket, host and
    // port.
    const data::AdoText servidor =
        data::ParseAdoText(QStringLiteral("Data Source=") + data::AdoValue(ServidorDeOrigenODBC(origen)));
    QString opciones = QStringLiteral("[client]\n");
    if (!usuario.isEmpty())
        opciones += QStringLiteral("user=") + ValorOpcion(usuario) + QLatin1Char('\n');
    if (!clave.isEmpty())
        opciones += QStringLiteral("password=") + ValorOpcion(clave) + QLatin1Char('\n');
    // A socket takes precedence, and then host and port are not written. A port is written only
    // with a host and when above 0; whatever is left out falls to the client's defaults.
    if (!servidor.Socket().isEmpty()) {
        opciones += QStringLiteral("socket=") + ValorOpcion(servidor.Socket()) + QLatin1Char('\n');
    } else if (!servidor.Host().isEmpty()) {
        opciones += QStringLiteral("host=") + ValorOpcion(servidor.Host()) + QLatin1Char('\n');
        if (servidor.Port() > 0)
            opciones += QStringLiteral("port=") + QString::number(servidor.Port()) + QLatin1Char('\n');
    }

    QTemporaryFile archivo(QDir::tempPath() + QStringLiteral("/cvn_respaldo_XXXXXX.cnf"));
    // The QTemporaryFile ends with this constructor, but the file must remain for the program to
    // read; the destructor deletes it instead.
    archivo.setAutoRemove(false);
    if (!archivo.open()) {
        error_ = QStringLiteral("No se pudo crear el archivo de opciones del cliente: ") + archivo.errorString();
        return;
    }
    // The path is kept only once the file exists, so after a failed opening the destructor has
    // nothing to delete.
    ruta_ = archivo.fileName();
    // owner only, before the password is written
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray contenido = opciones.toUtf8();
    // The flush brings a write failure, such as a full disk, to light here rather than on closing.
    // The path is already stored, so a partial file is still removed by the destructor.
    const bool escrito = archivo.write(contenido) == contenido.size() && archivo.flush();
    archivo.close();
    if (!escrito)
        error_ = QStringLiteral("No se pudo escribir el archivo de opciones del cliente");
}

TArchivoOpcionesMySQL::~TArchivoOpcionesMySQL()
{
    if (!ruta_.isEmpty())
        QFile::remove(ruta_);
}

QString TArchivoOpcionesMySQL::Argumento() const
{
    return QStringLiteral("--defaults-extra-file=") + ruta_;
}

QString ServidorDeOrigenODBC(const QString& origen)
{
    return origen;
}

// The directory is joined to the name as it is, so it must end in a separator. The MariaDB name is
// tried before the MySQL one; if neither is an executable file, the bare name is returned and the
// system's search path decides.
QString ProgramaRespaldoMySQL()
{
    if (!gDirectorioMySQL.isEmpty()) {
        for (const char* nombre : {"mariadb-dump", "mysqldump"}) {
            const QFileInfo programa(gDirectorioMySQL + QLatin1String(nombre));
            if (programa.isFile() && programa.isExecutable())
                return programa.filePath();
        }
    }
    return QStringLiteral("mariadb-dump");
}

// Same search as for the dump program, applied to the command-line client.
QString ProgramaClienteMySQL()
{
    if (!gDirectorioMySQL.isEmpty()) {
        for (const char* nombre : {"mariadb", "mysql"}) {
            const QFileInfo programa(gDirectorioMySQL + QLatin1String(nombre));
            if (programa.isFile() && programa.isExecutable())
                return programa.filePath();
        }
    }
    return QStringLiteral("mariadb");
}

bool RespaldaBaseDatos(bool silencioso, QString& mensaje)
{
    // Held by pointer so the notice can be closed before the final message; on an early exit by
    // exception it is closed as well.
    auto aviso = std::make_unique<AvisoRespaldo>(QStringLiteral("Respaldando Base de Datos: ") +
                                                 gSQLBaseDatos);
    QDateTime ahora;
    // The name is stamped with the server's time, so the clock of this machine does not affect it.
    DMComun->FechaHoraServidor(ahora);

    QString archivo, error;
    if (TipoBase() == data::Kind::SqlServer) {
        archivo = gDirectorioRespaldo + gSQLBaseDatos + QLatin1Char('_') + VersionTexto() +
                  QLatin1Char('_') + gSucursal + QLatin1Char('_') +
                  ahora.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".bck");
        archivo = ArchivoRespaldoLibre(archivo);
        error = RespaldaSQLServer(archivo);
    } else {
        // a second backup in the same minute keeps the first one
        archivo = ArchivoRespaldoLibre(gDirectorioRespaldo + gSQLBaseDatos + VersionTexto() +
                                       ahora.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".sql"));
        error = RespaldaMySQL(archivo);
    }

    // A silent run gets the result and the path on one line; otherwise they are split in two.
    const QString separador = silencioso ? QString() : QStringLiteral("\r\n");
    if (!error.isEmpty()) {
        // a dump cut short is no backup: nothing of it stays behind
        QFile::remove(archivo);
        mensaje = error + QStringLiteral(" al Respaldar la base de datos") + separador + gSQLBaseDatos;
    } else {
        aviso->Texto(QStringLiteral("Comprimiendo Base de Datos: ") + gSQLBaseDatos);
        // This message stands if the compression fails: the plain dump is then kept and the backup
        // still counts as done.
        mensaje = QStringLiteral("Respaldo exitoso sin comprimir en ") + separador + archivo;
        // Both routes give the name an extension, so a dot is found. The resulting ZIP name was
        // already checked as free by ArchivoRespaldoLibre.
        const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
        const QString zip = archivo.left(punto) + QStringLiteral(".ZIP");
        QString errorZip;
        // owner only, like the dump it holds
        if (files::CreateZip(zip, {{archivo, QFileInfo(archivo).fileName()}}, errorZip, true)) {
            // The dump is deleted only after the ZIP has been created, so one of the two remains
            // at any point.
            QFile::remove(archivo);
            mensaje = QStringLiteral("Respaldo exitoso comprimido en ") + separador + zip;
        } else {
            EscribeBitacora(errorZip);
        }
    }

    // Runs even when the database backup failed; its text is added to the message but does not
    // change the returned value.
    if (gUsaFacturaElectronica) {
        aviso->Texto(QStringLiteral("Respaldando CFDs"));
        QString cfds;
        DMComun->RespaldaCFDsMes(cfds, ahora.date());
        if (!cfds.isEmpty())
            mensaje += QStringLiteral("\r\n") + cfds;
    }
    // The notice and the hourglass must go before the message, which would otherwise appear with
    // both still showing.
    aviso.reset();
    MuestraAviso(silencioso, true, mensaje);
    return error.isEmpty();
}
