/*
 * Backs up a database into a dated file, compressed when possible, and restores one from such a
 * file, for SQL Server and for MySQL/MariaDB. GeneraRespaldo and RecuperaRespaldo validate the
 * database name, choose the engine by d.tipo and turn the outcome into a message. SQL Server does
 * the work itself through a backup device and a list of instructions, while MySQL goes through the
 * external dump and client programs. The four engine functions share one convention: an empty
 * string is success, any other text is the error. A ZIP made here holds a single bare file name,
 * which is the form the restore accepts.
 */
#include "installer/CvnRespaldoInstalador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "core/backup/CvnRespalda.h"
#include "core/dialogs/CvnAvisoSinPausa.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "installer/CvnCreaBaseDatos.h"
#include "platform/data/Command.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Zip.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// A dump holds the whole database, so its file gives no access to group or others.
constexpr QFileDevice::Permissions kSoloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The notice window and the hourglass go away however the step ends.
class Aviso {
public:
    // Qt stacks override cursors, so each one set here needs exactly one restore. That is why the
    // destructor does it and copying is disabled: a copy would restore twice.
    explicit Aviso(const QString& texto)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        MuestraAvisoSinPausa(texto);
    }
    ~Aviso()
    {
        CierraAvisoSinPausa();
        QGuiApplication::restoreOverrideCursor();
    }
    Aviso(const Aviso&) = delete;
    Aviso& operator=(const Aviso&) = delete;
    // Replaces the notice by closing it and showing another; the cursor is left alone, as a second
    // override would need a second restore.
    void Texto(const QString& texto)
    {
        CierraAvisoSinPausa();
        MuestraAvisoSinPausa(texto);
    }
};

QString Version()
{
    return NumeroATextoSQL(gVersionPrograma);
}

// Looks for the dot in the file name only, so dots in folders do not count. For "/a.b/c.sql" the
// name "c.sql" has its dot at 1, and 10 - (5 - 1) = 6 characters remain: "/a.b/c". A name without
// a dot comes back unchanged.
QString SinExtension(const QString& ruta)
{
    const QFileInfo f(ruta);
    const QString nombre = f.fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? ruta : ruta.left(ruta.size() - (nombre.size() - punto));
}

QString Servidor(const TDatosRespaldo& d)
{
    return d.cadenaServidor + ParteUsuarioConexion(d.usuario) + ParteClaveConexion(d.clave);
}

// Opens the server without naming a database and runs the instructions in order, stopping at the
// first failure. The server writes the file, so the path in archivo has to be valid for it.
QString RespaldaSQLServer(const TDatosRespaldo& d, const QString& archivo)
{
    data::Connection conexion;
    conexion.SetName(QStringLiteral("ADOConnectionRespaldo"));
    if (!conexion.Open(data::Kind::SqlServer, Servidor(d)))
        return conexion.LastError();
    data::Command comando(&conexion);
    comando.SetCommandTimeout(1800);
    QString error;
    for (const QString& sql : InstruccionesRespaldoSQLServer(d.baseDatos, archivo)) {
        // The exception below matches the beginning of the instruction's text, so
        // InstruccionesRespaldoSQLServer must keep "sp_dropdevice" at the start of that entry.
        const bool ok = comando.Execute(sql);
        // the device may not exist yet
        if (!ok && !sql.startsWith(QLatin1String("sp_dropdevice"))) {
            error = comando.LastError();
            break;
        }
    }
    conexion.Close();
    return error;
}

// The dump goes straight into its file, reserved beforehand (owner only)
// so that no other backup takes the name.
QString RespaldaMySQL(const TDatosRespaldo& d, const QString& archivo)
{
    QFile reserva(archivo);
    // NewOnly makes the open fail when the file exists, so the check and the creation are one
    // step.
    if (!reserva.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("No se pudo crear ") + archivo + QStringLiteral(": ") + reserva.errorString();
    // Permissions are narrowed while the file is still empty, before any data reaches it.
    reserva.setPermissions(kSoloDueno);
    reserva.close();
    // The user and password are handed over through this object and do not appear as arguments of
    // their own. It stays in scope until the process has ended.
    const TArchivoOpcionesMySQL opciones(d.usuario, d.clave, d.servidor);
    if (!opciones.Valido())
        return opciones.Error();
    // --single-transaction reads transactional tables from one consistent snapshot without locking
    // them; --routines adds stored procedures and functions, which the dump program otherwise
    // leaves out.
    const QStringList argumentos = {
        opciones.Argumento(),
        QStringLiteral("--single-transaction"),
        QStringLiteral("--routines"),
        QStringLiteral("--result-file=") + archivo,
        QuitaEspaciosInstalador(d.baseDatos),
    };
    QString errores;
    const int codigo = EjecutaProcesoEspera(ProgramaRespaldoMySQL(), argumentos, &errores, QString(), true);
    if (codigo == 0)
        return {};
    // When the program fails without writing anything, its exit code becomes the text, such as
    // "Error 2". An empty string here would be taken for success.
    const QString detalle = errores.trimmed();
    return detalle.isEmpty() ? QStringLiteral("Error ") + QString::number(codigo) : detalle;
}

// Restores over an existing database: it connects to that database first to learn where its
// physical files are, then has the backup's files moved to those same paths. The logical names
// also come from there, so the backup must carry the same ones.
QString RecuperaSQLServer(const TDatosRespaldo& d, const QString& archivo)
{
    data::Connection conexion;
    conexion.SetName(QStringLiteral("ADOConnectionRespaldo"));
    const QString base = QuitaEspaciosInstalador(d.baseDatos);
    if (!conexion.Open(data::Kind::SqlServer, Servidor(d), base))
        return conexion.LastError();
    data::Query consulta(&conexion);
    consulta.SetCommandTimeout(60);
    QString nombreDatos, rutaDatos, nombreLog, rutaLog;
    consulta.SetSQL(QStringLiteral("Use ") + data::dialect::QuoteName(data::Kind::SqlServer, base));
    if (!consulta.ExecSQL())
        return consulta.LastError();
    consulta.SetSQL(QStringLiteral("sp_helpfile"));
    if (!consulta.Open())
        return consulta.LastError();
    // The first row is taken as the data file and the second as the log; further rows are not
    // read.
    if (!consulta.Eof()) {
        rutaDatos = consulta.FieldByName(QStringLiteral("Filename")).AsString().trimmed();
        nombreDatos = consulta.FieldByName(QStringLiteral("Name")).AsString().trimmed();
        consulta.Next();
        if (!consulta.Eof()) {
            rutaLog = consulta.FieldByName(QStringLiteral("Filename")).AsString().trimmed();
            nombreLog = consulta.FieldByName(QStringLiteral("Name")).AsString().trimmed();
        }
    }
    // The result set is closed before the restore instructions use the same connection.
    consulta.Close();
    // Without the data file's name and path the MOVE clause cannot be built, so it stops before
    // touching the database.
    if (rutaDatos.isEmpty() || nombreDatos.isEmpty())
        return QStringLiteral("No se pudieron leer los archivos físicos");
    data::Command comando(&conexion);
    comando.SetCommandTimeout(1200);
    QString error;
    // The list begins by switching to Master, because SQL Server cannot restore a database that
    // this connection is still using. As in the backup, only a failed sp_dropdevice is tolerated.
    for (const QString& sql :
         InstruccionesRecuperaSQLServer(base, archivo, nombreDatos, rutaDatos, nombreLog, rutaLog)) {
        if (!comando.Execute(sql) && !sql.startsWith(QLatin1String("sp_dropdevice"))) {
            error = comando.LastError();
            break;
        }
    }
    conexion.Close();
    return error;
}

// Checks the client and the heading of the dump before anything changes on the server, then
// creates the database if needed and runs the dump through the client.
QString RecuperaMySQL(const TDatosRespaldo& d, const QString& dump)
{
    const QString base = QuitaEspaciosInstalador(d.baseDatos);
    // a dump is data: the client must refuse its shell and file commands
    const QString cliente = ProgramaClienteMySQL();
    if (!ClienteAdmiteSandbox(cliente))
        return QStringLiteral("El programa ") + cliente +
               QStringLiteral(" no admite la opción --sandbox; actualice el cliente de MySQL para recuperar "
                              "respaldos");
    if (!EmpiezaComoRespaldoMySQL(dump))
        return QStringLiteral("El archivo ") + QFileInfo(dump).fileName() +
               QStringLiteral(" no es un respaldo de base de datos");
    {
        // The connection names no database because it may not exist yet. It has to be created
        // here: RespaldaMySQL dumps a single database without --databases, so the dump carries no
        // CREATE DATABASE, and the client would fail on an unknown name.
        data::Connection conexion;
        conexion.SetName(QStringLiteral("ADOConnectionRespaldo"));
        const QString texto = data::BuildAdoText({{QStringLiteral("Provider"), QStringLiteral("MSDASQL.1")},
                                                  {QStringLiteral("Data Source"), d.servidor}}) +
                              ParteUsuarioConexion(d.usuario) + ParteClaveConexion(d.clave);
        if (!conexion.Open(data::Kind::MySql, texto))
            return conexion.LastError();
        data::Command comando(&conexion);
        if (!comando.Execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") +
                             data::dialect::QuoteName(data::Kind::MySql, base)))
            return comando.LastError();
        conexion.Close();
    }
    const TArchivoOpcionesMySQL opciones(d.usuario, d.clave, d.servidor);
    if (!opciones.Valido())
        return opciones.Error();
    QString errores;
    // The base argument decides where the tables go, so a dump can be restored under a name other
    // than the one it was taken from.
    const int codigo = EjecutaProcesoEspera(cliente, {opciones.Argumento(), QStringLiteral("--sandbox"), base},
                                            &errores, dump, false);
    if (codigo == 0)
        return {};
    const QString detalle = errores.trimmed();
    return detalle.isEmpty() ? QStringLiteral("Error ") + QString::number(codigo) : detalle;
}

} // namespace

// --no-defaults has to come first, and keeps the user's option files from influencing the answer.
// With --version the client exits without connecting to a server.
bool ClienteAdmiteSandbox(const QString& cliente)
{
    // an unknown option makes the client stop with an error before --version
    return EjecutaProcesoEspera(cliente, {QStringLiteral("--no-defaults"), QStringLiteral("--sandbox"),
                                          QStringLiteral("--version")}) == 0;
}

// Tells a dump by its heading, reading at most 4096 bytes. A UTF-8 byte order mark and the sandbox
// line are skipped if present: the sandbox line followed by "-- MariaDB dump 10" leaves the
// heading at the start and gives true. A file that cannot be opened, or a sandbox line with no
// line end in that block, gives false.
bool EmpiezaComoRespaldoMySQL(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray inicio = f.read(4096);
    if (inicio.startsWith("\xEF\xBB\xBF"))
        inicio.remove(0, 3);
    // the dump program's own first line, which switches the client to its
    // sandbox, may come before the heading
    const QByteArray marca = "/*M!999999\\- enable the sandbox mode */";
    if (inicio.startsWith(marca)) {
        const qsizetype fin = inicio.indexOf('\n');
        inicio = fin < 0 ? QByteArray() : inicio.mid(fin + 1);
    }
    return inicio.startsWith("-- MariaDB dump") || inicio.startsWith("-- MySQL dump");
}

// The order matters: a device left by an earlier run is dropped before the name is registered
// again with the new path, since sp_addumpdevice refuses a name in use. Nothing drops it at the
// end, so it stays registered until the next run.
QStringList InstruccionesRespaldoSQLServer(const QString& baseDatos, const QString& archivo)
{
    return {
        QStringLiteral("Use Master"),
        QStringLiteral("sp_dropdevice ") + data::Quote(QStringLiteral("BackupCorvanta")),
        QStringLiteral("sp_addumpdevice ") + data::Quote(QStringLiteral("disk")) + QStringLiteral(", ") +
            data::Quote(QStringLiteral("BackupCorvanta")) + QStringLiteral(", ") + data::Quote(archivo),
        QStringLiteral("BACKUP DATABASE ") +
            data::dialect::QuoteName(data::Kind::SqlServer, Mayusculas(QuitaEspaciosInstalador(baseDatos))) +
            QStringLiteral(" TO BackupCorvanta"),
    };
}

// Same device steps as the backup, here pointing at the file to read. Replace lets the restore
// overwrite the existing database, and each MOVE pairs a logical name in the backup with the
// physical path it is written to.
QStringList InstruccionesRecuperaSQLServer(const QString& baseDatos, const QString& archivo,
                                           const QString& nombreDatos, const QString& rutaDatos,
                                           const QString& nombreLog, const QString& rutaLog)
{
    return {
        QStringLiteral("Use Master"),
        QStringLiteral("sp_dropdevice ") + data::Quote(QStringLiteral("BackupCorvanta")),
        QStringLiteral("sp_addumpdevice ") + data::Quote(QStringLiteral("disk")) + QStringLiteral(", ") +
            data::Quote(QStringLiteral("BackupCorvanta")) + QStringLiteral(", ") + data::Quote(archivo),
        QStringLiteral("RESTORE DATABASE ") +
            data::dialect::QuoteName(data::Kind::SqlServer, QuitaEspaciosInstalador(baseDatos)) +
            QStringLiteral(" FROM BackupCorvanta WITH Replace,  MOVE ") + data::Quote(nombreDatos) +
            QStringLiteral(" TO  ") + data::Quote(rutaDatos) + QStringLiteral(", MOVE ") + data::Quote(nombreLog) +
            QStringLiteral(" TO  ") + data::Quote(rutaLog),
    };
}

// For folder "/resp", database "ventas" and ".sql" at 14:07:09 the name is "/resp/VENTAS_", the
// version, "__", the day, "_140709.sql". The result passes through ArchivoRespaldoLibre, so
// callers must use the returned path and not rebuild it.
QString NombreArchivoRespaldo(const QString& directorio, const QString& baseDatos,
                              const QString& extension, const QDateTime& ahora)
{
    const QString raiz = AgregaDiagonal(directorio) + Mayusculas(QuitaEspaciosInstalador(baseDatos)) +
                         QLatin1Char('_') + Version() + QStringLiteral("__") +
                         ahora.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return ArchivoRespaldoLibre(raiz + extension);
}

// Returns true once the backup itself is done, even if compressing it fails. sinSalto keeps the
// message on one line by leaving out the line break before the name or path. salida may be null,
// and is written only on success.
bool GeneraRespaldo(const TDatosRespaldo& d, bool sinSalto, QString& mensaje, QString* salida)
{
    const QString NAME = Mayusculas(QuitaEspaciosInstalador(d.baseDatos));
    const QString separador = sinSalto ? QString() : kCRLF;
    QString motivo;
    // Validated before anything else, since the name becomes part of a file name, of SQL text and
    // of a program's arguments.
    if (!TCreaBaseDatos::ValidaNombreBaseDatos(d.baseDatos, motivo)) {
        mensaje = motivo;
        return false;
    }
    Aviso aviso(QStringLiteral("Respaldando Base de Datos: ") + NAME);
    const bool sqlServer = d.tipo == data::Kind::SqlServer;
    const QString archivo = NombreArchivoRespaldo(d.directorioRespaldo, d.baseDatos,
                                                  sqlServer ? QStringLiteral(".bck") : QStringLiteral(".sql"),
                                                  AhoraReloj());
    const QString error = sqlServer ? RespaldaSQLServer(d, archivo) : RespaldaMySQL(d, archivo);
    if (!error.isEmpty()) {
        // a dump cut short is no backup
        if (!sqlServer)
            QFile::remove(archivo);
        mensaje = error + QStringLiteral(" al Respaldar la base de datos") + separador + NAME;
        return false;
    }
    aviso.Texto(QStringLiteral("Comprimiendo Base de Datos: ") + NAME);
    // The message for the uncompressed file is set beforehand and stands unless the ZIP succeeds.
    mensaje = QStringLiteral("Respaldo exitoso sin comprimir en ") + separador + archivo;
    QString final = archivo;
    const QString zip = SinExtension(archivo) + QStringLiteral(".ZIP");
    QString errorZip;
    // The original is deleted only once the ZIP is complete; otherwise the partial ZIP goes and
    // the original remains the result. The entry is stored under its bare file name because
    // MiembroRespaldo refuses any path.
    if (files::CreateZip(zip, {{archivo, QFileInfo(archivo).fileName()}}, errorZip, true)) {
        QFile::remove(archivo);
        final = zip;
        mensaje = QStringLiteral("Respaldo exitoso comprimido en ") + separador + zip;
    } else {
        QFile::remove(zip);
    }
    if (salida)
        *salida = final;
    return true;
}

bool EsArchivoRespaldoComprimido(const QString& archivo)
{
    return QFileInfo(archivo).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

// Accepts an archive only if it has exactly one entry with a plain name of the expected extension,
// so a SQL Server backup is refused in a MySQL restore and the reverse. miembro is set only on
// success.
bool MiembroRespaldo(const QString& archivo, const QString& extension, QString& miembro, QString& error)
{
    QStringList nombres;
    if (!files::ZipEntryNames(archivo, nombres, error))
        return false;
    const QString prefijo = QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es un respaldo: ");
    if (nombres.size() != 1) {
        error = prefijo + QStringLiteral("debe contener un solo archivo ") + extension;
        return false;
    }
    const QString nombre = nombres.first();
    // Separators, colons and dot names are refused so that the entry cannot lead outside the
    // folder it is unpacked into. The length test refuses a bare extension: ".sql" has 4
    // characters, not more than 4, while "A.SQL" has 5 and passes.
    if (nombre.isEmpty() || nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
        nombre == QLatin1String("..") || nombre == QLatin1String(".") || nombre.contains(QLatin1Char(':')) ||
        // mayúsculas: extensión de archivo
        !nombre.endsWith(extension, Qt::CaseInsensitive) || nombre.size() <= extension.size()) {
        error = prefijo + QStringLiteral("nombre no válido ") + nombre;
        return false;
    }
    miembro = nombre;
    return true;
}

// Restores from a plain file as it is, or from a ZIP by way of a temporary folder. Whichever way
// it ends, mensaje holds the text to show.
bool RecuperaRespaldo(const TDatosRespaldo& d, const QString& archivo, QString& mensaje)
{
    const QString NAME = Mayusculas(QuitaEspaciosInstalador(d.baseDatos));
    QString motivo;
    if (!TCreaBaseDatos::ValidaNombreBaseDatos(d.baseDatos, motivo)) {
        mensaje = motivo;
        return false;
    }
    const bool sqlServer = d.tipo == data::Kind::SqlServer;
    const QString extension = sqlServer ? QStringLiteral(".bck") : QStringLiteral(".sql");
    QString restaura = archivo;
    // unpacked into a folder of this user alone, removed afterwards
    QTemporaryDir temporal(QDir::tempPath() + QStringLiteral("/cvn_restaura_XXXXXX"));
    if (EsArchivoRespaldoComprimido(archivo)) {
        Aviso aviso(QStringLiteral("DesComprimiendo ") + QFileInfo(archivo).fileName());
        QString miembro, error;
        if (!temporal.isValid()) {
            mensaje = QStringLiteral("No se pudo crear la carpeta temporal: ") + temporal.errorString();
            return false;
        }
        QStringList extraidos;
        // The entry is checked before it is extracted, and exactly one file must come out. If that
        // count is wrong while error is empty, the general message is used instead.
        if (!MiembroRespaldo(archivo, extension, miembro, error) ||
            !files::ExtractZip(archivo, temporal.path(), miembro, error, &extraidos) ||
            extraidos.size() != 1) {
            mensaje = error.isEmpty() ? QStringLiteral("No se pudo descomprimir ") + archivo : error;
            return false;
        }
        restaura = QDir(temporal.path()).filePath(miembro);
    }
    // Covers both routes: a plain file that does not exist and an unpacked one that is not where
    // it is expected.
    if (!QFileInfo(restaura).isFile()) {
        mensaje = QStringLiteral("No se pudo leer el archivo ") + restaura;
        return false;
    }
    // The notice of the unpacking step has already gone with its own cursor, so the wait cursor is
    // set again. The engine functions report failure by returning text, so the restore below is
    // reached on their errors too.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = sqlServer ? RecuperaSQLServer(d, restaura) : RecuperaMySQL(d, restaura);
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        mensaje = error;
        return false;
    }
    mensaje = QStringLiteral("Base de Datos ") + NAME + QStringLiteral(" restaurada Correctamente");
    return true;
}
