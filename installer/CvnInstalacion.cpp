/*
 * Runs an installation: reads or proposes the settings, checks the driver and server, creates the
 * database, writes the configuration and makes the shortcuts. LeeConfiguracion has to come first,
 * because it sets RutaConfiguracion and fills Parametros, which nearly everything else works from.
 * Ejecuta then drives the steps, and each database step builds its own TCreaBaseDatos and fills it
 * through PreparaMotor. Messages pass through Linea, which feeds both the panel and the log that
 * is written at the end. The supervisor's initial password is held in claveInicial_ from the
 * moment it is given until a configuration file exists to receive it.
 */
#include "installer/CvnInstalacion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include "core/security/CvnClaves.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/TPString.h"
#include "installer/CvnAccesoDirecto.h"
#include "installer/CvnConfiguracionInstalador.h"
#include "platform/files/IniFile.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

data::Kind Tipo()
{
    return TipoBase();
}

} // namespace

// The question and notice callbacks start out as dialogs, and PreparaMotor hands them on to the
// engine, so replacing them here changes both. The application object must already exist, since
// applicationDirPath depends on it.
TInstalacion::TInstalacion()
    : DirectorioProgramas(AgregaDiagonal(QCoreApplication::applicationDirPath())),
      Pregunta([](const QString& texto, ui::Answer porOmision) { return PreguntaSNInstalador(0, texto, porOmision); }),
      Aviso([](const QString& texto) { ui::Message(texto); })
{
}

// A blank path counts as valid, meaning the folder is not in use. mkdir makes one level only, so
// for "/a/b/c" the folder "/a/b" must already be there. A plain file with that name gives false.
bool TInstalacion::VerificaDirectorio(const QString& directorio)
{
    const QString d = directorio.trimmed();
    return d.isEmpty() || QFileInfo(d).isDir() || QDir().mkdir(d);
}

void TInstalacion::LeeConfiguracion()
{
    RutaConfiguracion = RutaConfiguracionInstalador();
    DirectorioInstalacion = DirectorioConfiguracionInstalador();
    // Initial values go in before the file is read; in the opposite order they could replace what
    // was read.
    FijaValoresInicialesInstalador(false);
    LeeConfiguracionInstalador(false);
    // An empty working folder after reading is what marks a missing configuration. The test uses
    // the global, because the copy in Parametros is given a proposed folder just below and would
    // no longer show it.
    SinConfiguracion = gDirectorioTrabajo.isEmpty();

    TParametrosInstalacion& p = Parametros;
    p.proveedor = gSQLProvider;
    p.servidor = gSQLServer;
    p.baseDatos = gSQLBaseDatos;
    p.usuario = gSQLUser;
    p.clave = gSQLPassword;
    // Keeps a configured value and otherwise proposes a folder under the installation one. The two
    // are simply joined, so DirectorioInstalacion has to end in a separator: "/srv/app/" gives
    // "/srv/app/Trabajo".
    const auto propuesto = [this](const QString& valor, const char* nombre) {
        return valor.isEmpty() ? DirectorioInstalacion + QLatin1String(nombre) : valor;
    };
    p.directorioTrabajo = propuesto(gDirectorioTrabajo, "Trabajo");
    p.directorioRespaldo = propuesto(gDirectorioRespaldo, "Respaldo");
    p.directorioImagenes = propuesto(gDirectorioImagenes, "Imagenes");
    p.directorioExporta = propuesto(gDirectorioExporta, "Exporta");
    p.directorioScripts = propuesto(gDirectorioScripts, "Scripts");
    p.logoEmpresa = propuesto(gLogoEmpresa, "Imagenes/LogoCorvanta.jpg");
    p.directorioMySQL = gDirectorioMySQL;
    // MySQL start-up requires the client tools' folder: where mariadb is
    // found (saving falls back to the system's programs folder).
    if (p.directorioMySQL.isEmpty() && Tipo() == data::Kind::MySql) {
        // The folder is kept, not the program: a tool found at "/usr/bin/mariadb" leaves
        // "/usr/bin/". When none is found the field stays empty until saving.
        const QString mariadb = LocalizaHerramienta(QString(), QStringLiteral("mariadb"));
        if (!mariadb.isEmpty())
            p.directorioMySQL = AgregaDiagonal(QFileInfo(mariadb).absolutePath());
    }
    // A folder that cannot be made is only announced, and its path stays in Parametros so that it
    // can be corrected. GuardaConfiguracion checks again and refuses to save.
    for (const QString& d : {p.directorioTrabajo, p.directorioRespaldo, p.directorioExporta})
        if (!VerificaDirectorio(d) && Aviso)
            Aviso(QStringLiteral("No se puede crear directorio") + kCRLF + d);
    // The database folder is always derived from the installation folder and not taken from the
    // configuration. It is left empty when it cannot be made.
    const QString datos = DirectorioInstalacion + QStringLiteral("Datos");
    p.directorioBaseDatos = VerificaDirectorio(datos) ? AgregaDiagonal(datos) : QString();
}

// Makes the folders, then the logo, then writes the file, and stops at the first failure with the
// reason in error. Paths are tidied directly in Parametros, so those already handled stay changed
// even when a later step fails.
bool TInstalacion::GuardaConfiguracion(QString& error)
{
    TParametrosInstalacion& p = Parametros;
    // Every folder the programs check exists and is written with its
    // separator, so that the file starts every program as written.
    for (QString* d : {&p.directorioTrabajo, &p.directorioRespaldo, &p.directorioImagenes, &p.directorioExporta,
                       &p.directorioScripts}) {
        *d = d->trimmed();
        if (!VerificaDirectorio(*d)) {
            error = QStringLiteral("No se puede crear directorio") + kCRLF + *d;
            return false;
        }
        // An empty path must stay empty; with a separator added it would point at a real folder.
        if (!d->isEmpty())
            *d = AgregaDiagonal(*d);
    }
    if (!InstalaLogo(error))
        return false;
    if (p.directorioMySQL.trimmed().isEmpty() && Tipo() == data::Kind::MySql)
        p.directorioMySQL = QStringLiteral("/usr/bin/");
    // The leading :: selects the free function; without it the name would resolve to this member.
    if (!::GuardaConfiguracion(p.directorioTrabajo, p.directorioRespaldo, p.directorioImagenes,
                               p.directorioExporta, p.directorioScripts, p.directorioMySQL, p.logoEmpresa,
                               p.servidor, p.proveedor, p.baseDatos, p.usuario, p.clave, RutaConfiguracion,
                               &error))
        return false;
    gSQLProvider = p.proveedor;
    gSQLBaseDatos = p.baseDatos;
    gSQLPassword = p.clave;
    // The file is written by now, so this is cleared even if storing the password fails next. In
    // that case the caller gets false although the rest of the configuration was saved.
    SinConfiguracion = false;
    if (!GuardaClaveInicial()) {
        error = QStringLiteral("No se pudo guardar la contraseña inicial en ") + RutaConfiguracion;
        return false;
    }
    return true;
}

// Makes sure the configured logo is there without ever touching an existing one. A blank path is
// accepted and installs nothing.
bool TInstalacion::InstalaLogo(QString& error) const
{
    const QString& logo = Parametros.logoEmpresa;
    if (logo.trimmed().isEmpty() || QFileInfo::exists(logo))
        return true;
    // the one beside the programs, else a plain one the store replaces
    // with its own
    const QString incluido = DirectorioProgramas + QStringLiteral("IMAGENES/LogoCorvanta.jpg");
    // mkpath also makes missing parent folders, which the copy and the save below would not do.
    QDir().mkpath(QFileInfo(logo).absolutePath());
    bool ok = QFileInfo(incluido).isFile() && QFile::copy(incluido, logo);
    if (!ok) {
        QImage imagen(360, 120, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter pintor(&imagen);
        pintor.setPen(QPen(QColor(0x1f, 0x3b, 0x5a), 4));
        // The 4 pixel stroke is centred on the rectangle's edge, so the edge is moved inwards.
        // Starting at 2 the stroke covers 0 to 4; starting at 0 half of it would fall outside the
        // image.
        pintor.drawRect(imagen.rect().adjusted(2, 2, -3, -3));
        QFont letra = pintor.font();
        letra.setPixelSize(48);
        letra.setBold(true);
        pintor.setFont(letra);
        pintor.drawText(imagen.rect(), Qt::AlignCenter, QStringLiteral("Corvanta"));
        // Painting is ended before the image is saved, so that the drawing is complete.
        pintor.end();
        // The format is given explicitly, so the content is JPEG whatever extension the configured
        // path has.
        ok = imagen.save(logo, "JPG");
    }
    if (!ok)
        error = QStringLiteral("No se pudo instalar el logo de la empresa en ") + logo;
    return ok;
}

QString TInstalacion::ClaveUsuarios() const
{
    return TCreaBaseDatos::ClaveSupervisorConfigurada(RutaConfiguracion);
}

// Called back by the engine when it needs a password for the supervisor. Cancelling returns false
// and leaves both clave and claveInicial_ as they were.
bool TInstalacion::PideClaveInicial(QString& clave) const
{
    QString escrita;
    if (!ui::Input(QStringLiteral("Contraseña del Supervisor"),
                   QStringLiteral("Contraseña inicial del usuario SUPERVISOR (00).") + kCRLF +
                       QStringLiteral("Déjela vacía para que el instalador genere una."),
                   escrita, true))
        return false;
    // the password boxes of the programs type upper case
    clave = Mayusculas(escrita.trimmed());
    // Blanks alone were trimmed away, so they also lead to a generated password. This message is
    // the one place where it is shown.
    if (clave.isEmpty()) {
        clave = GeneraClaveInicial();
        ui::Message(QStringLiteral("La contraseña inicial del usuario SUPERVISOR (00) es:  ") + clave + kCRLF +
                    QStringLiteral("Anótela: no se volverá a mostrar. Al entrar por primera vez se pide "
                                   "cambiarla."));
    }
    // Kept because the configuration file may not exist yet; GuardaClaveInicial stores it later.
    claveInicial_ = clave;
    return true;
}

// Having nothing to store, or no file to store it in, counts as success. In the second case the
// password stays in memory, and the call from GuardaConfiguracion writes it once the file exists.
bool TInstalacion::GuardaClaveInicial() const
{
    if (claveInicial_.isEmpty() || !QFileInfo(RutaConfiguracion).isFile())
        return true;
    files::IniFile ini(RutaConfiguracion);
    ini.WriteString(QStringLiteral("Parametros"), QStringLiteral("ClaveInicialUsuarios"),
                    CodificaClaveIni(claveInicial_));
    if (!ini.Save())
        return false;
    // Forgotten only after a successful save, so that a failed one can be tried again.
    claveInicial_.clear();
    return true;
}

// Gives an engine the current parameters and callbacks. Changes made to Parametros afterwards need
// a new engine, which is why each operation builds its own.
void TInstalacion::PreparaMotor(TCreaBaseDatos& crea) const
{
    const TParametrosInstalacion& p = Parametros;
    crea.TipoBaseDatos = gTipoBaseDatos;
    crea.Proveedor = p.proveedor;
    crea.Servidor = p.servidor;
    crea.BaseDatos = p.baseDatos;
    crea.Usuario = p.usuario;
    crea.Clave = p.clave;
    crea.DirectorioBaseDatos = p.directorioBaseDatos;
    crea.DirectorioScripts = p.directorioScripts;
    crea.ClaveSupervisor = ClaveUsuarios();
    // The callback holds this object's address, so the engine must not outlive it.
    crea.PideClaveSupervisor = [this](QString& clave) { return PideClaveInicial(clave); };
    crea.EnInstalacion = EnInstalacion;
    crea.Pregunta = Pregunta;
    crea.Aviso = Aviso;
    crea.Avance = Avance;
}

// Tries the server first and the database second, so motivo tells an unreachable server from a
// missing database. motivo may be null when the reason is not wanted.
bool TInstalacion::ExisteBaseDatos(QString* motivo) const
{
    TCreaBaseDatos crea;
    PreparaMotor(crea);
    QString error;
    if (!crea.PruebaConexionServidor(error)) {
        if (motivo)
            *motivo = error;
        return false;
    }
    const bool ok = crea.PruebaConexionBaseDatos();
    if (motivo)
        *motivo = crea.ErrorConexionBaseDatos();
    return ok;
}

// Gives the number of steps for a progress display. A script of 40 instructions gives 41, or 42
// when a database already exists and must be dropped. A script that cannot be opened gives 0.
int TInstalacion::PasosCreacion() const
{
    TCreaBaseDatos crea;
    PreparaMotor(crea);
    QFile archivo(crea.ArchivoScript());
    if (!archivo.open(QIODevice::ReadOnly))
        return 0;
    int instrucciones = 0;
    // The callback only counts; nothing is executed here.
    LeeInstruccionesScript(QString::fromUtf8(archivo.readAll()), crea.TipoBaseDatos, [&](const QString&) {
        ++instrucciones;
        return true;
    });
    // the creation, and the drop of a database that exists
    return instrucciones + 1 + (crea.ExisteBaseDatos() ? 1 : 0);
}

// A blank reason adds no second line. For "ventas" and "sin permiso" the result is the message
// ending in VENTAS, then the reason on its own line.
QString TInstalacion::TextoSinBaseDatos(const QString& motivo) const
{
    QString texto = QStringLiteral("No se pudo conectar a la base de datos ") + Mayusculas(Parametros.baseDatos);
    if (!motivo.trimmed().isEmpty())
        texto += kCRLF + motivo.trimmed();
    return texto;
}

bool TInstalacion::PruebaServidor(QString& error) const
{
    TCreaBaseDatos crea;
    PreparaMotor(crea);
    return crea.PruebaConexionServidor(error);
}

TRequisito TInstalacion::RequisitoControlador() const
{
    return VerificaControlador(Tipo());
}

TRequisito TInstalacion::RequisitoClienteServidor() const
{
    // The checker receives the connection test as a callback, so it tries the server with the
    // parameters as they stand now.
    return VerificaClienteServidor(Tipo(), Parametros.directorioMySQL,
                                   [this](QString& error) { return PruebaServidor(error); });
}

// Panel and log can be given different texts. The log line is kept even when no panel is attached.
void TInstalacion::Linea(const QString& texto, TColorMensaje color, const QString& enBitacora)
{
    bitacora_ << enBitacora;
    if (Panel)
        Panel(texto, color);
}

void TInstalacion::Linea(const QString& texto, TColorMensaje color)
{
    Linea(texto, color, texto);
}

void TInstalacion::MuestraUsuariosClaves()
{
    Linea(QStringLiteral("Usuarios y claves de acceso:"), TColorMensaje::Rojo);
    Linea(QStringLiteral("La instalación inicial crea un usuario \"Supervisor\" (00) para Corvanta."));
    // the password itself was shown once when it was given
    Linea(QStringLiteral("Su contraseña inicial es la que se dio al crear la base de datos; al entrar por "
                         "primera vez se pide cambiarla."),
          TColorMensaje::Rojo);
    Linea(QString());
}

QString TInstalacion::ProgramaLanzador() const
{
    return DirectorioProgramas + QStringLiteral("Corvanta");
}

// Every false return has already put its reason in the panel, so callers need not add one.
bool TInstalacion::CreaAccesoDirecto(const QString& carpeta)
{
    const QFileInfo programa(ProgramaLanzador());
    if (!programa.isFile()) {
        Linea(QStringLiteral("No se pudo crear acceso directo de ") + programa.fileName() + kCRLF +
                  QStringLiteral(" No existe en ") + programa.absolutePath(),
              TColorMensaje::Rojo);
        return false;
    }
    QString error;
    if (!EscribeAccesoDirecto(carpeta, programa.absoluteFilePath(), RutaConfiguracion,
                              QStringLiteral("Corvanta"), error)) {
        Linea(error, TColorMensaje::Rojo);
        return false;
    }
    return true;
}

// Both arguments are requests on entry and pending work on return: each is set to false once its
// part is done and stays true if it failed or was skipped. With neither requested it says so and
// returns without writing a log.
void TInstalacion::Ejecuta(bool& creaBase, bool& accesoDirecto)
{
    bitacora_.clear();
    archivoBitacora_.clear();
    if (!creaBase && !accesoDirecto) {
        Linea(QStringLiteral("Seleccione alguna opción a instalar."), TColorMensaje::Rojo);
        return;
    }
    // Set before any engine is prepared, since PreparaMotor passes it on.
    EnInstalacion = true;
    CancelaInstalacion = false;

    // What the programs need is checked, never installed.
    const TRequisito controlador = RequisitoControlador();
    Linea(controlador.Texto(), controlador.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
    Linea(QString());
    const TRequisito servidor = RequisitoClienteServidor();
    Linea(servidor.Texto(), servidor.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
    if (!servidor.motivo.isEmpty())
        Linea(servidor.motivo, TColorMensaje::Rojo);
    Linea(QString());

    if (creaBase && !CancelaInstalacion) {
        if (!controlador.cumplido) {
            Linea(QStringLiteral("No se detectó el controlador de base de datos para crear la base de datos"),
                  TColorMensaje::Rojo);
        } else if (!servidor.cumplido) {
            Linea(QStringLiteral("No se detectó el servidor de base de datos para crear la base de datos"),
                  TColorMensaje::Rojo);
        } else {
            TCreaBaseDatos crea;
            PreparaMotor(crea);
            crea.Panel = [this](const QString& t, TColorMensaje c) { Linea(t, c); };
            // On a first installation there is no file yet, so this succeeds without writing and
            // the password waits for the configuration saved further down.
            if (crea.CreaBaseDatos() && !GuardaClaveInicial())
                Linea(QStringLiteral("No se pudo guardar la contraseña inicial en ") + RutaConfiguracion,
                      TColorMensaje::Rojo);
            // The database itself is asked, not the result of the creation, so one that was
            // already there also settles the request.
            if (crea.ExisteBaseDatos())
                creaBase = false;
        }
    }

    // A first configuration is written only once its database answers. This comes before the
    // shortcut, which needs the file.
    if (SinConfiguracion && ExisteBaseDatos()) {
        QString error;
        if (GuardaConfiguracion(error))
            MuestraUsuariosClaves();
        else
            Linea(error, TColorMensaje::Rojo);
    }

    // A shortcut asked for is made or the reason is said.
    if (accesoDirecto && !CancelaInstalacion) {
        const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString aplicaciones = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        if (!QFileInfo(RutaConfiguracion).isFile()) {
            Linea(QStringLiteral("No se creó el acceso directo: no existe el archivo de configuración ") +
                      RutaConfiguracion + QStringLiteral("; guárdelo en la pestaña Base de Datos (Alt+G)."),
                  TColorMensaje::Rojo);
            Linea(QString());
        } else if (CreaAccesoDirecto(escritorio)) {
            // also in the desktop's menu of applications, where there is one
            const bool enMenu = !aplicaciones.isEmpty() && CreaAccesoDirecto(aplicaciones);
            // The desktop shortcut alone fulfils the request; the menu entry is an extra, and its
            // failure only leaves its path out of the next line.
            Linea(QStringLiteral("Acceso directo de Corvanta creado en el escritorio."), TColorMensaje::Azul);
            Linea(QDir(escritorio).filePath(QStringLiteral("Corvanta.desktop")) +
                  (enMenu ? QStringLiteral(" y ") + QDir(aplicaciones).filePath(QStringLiteral("Corvanta.desktop"))
                          : QString()));
            Linea(QString());
            accesoDirecto = false;
        } else {
            Linea(QString());
        }
    }

    Linea(QStringLiteral("Proceso de Instalación Terminado."));
    // Saved after the closing line so that the log includes it.
    GuardaBitacora();
    EnInstalacion = false;
    CancelaInstalacion = false;
}

// The name goes down to the minute, so a second run within the same minute replaces the first
// one's log.
void TInstalacion::GuardaBitacora()
{
    const QString ruta = AgregaDiagonal(Parametros.directorioTrabajo) + QStringLiteral("InstalaCorvanta_") +
                         AhoraReloj().toString(QStringLiteral("yyMMddHHmm")) +
                         QStringLiteral(".log");
    QFile archivo(ruta);
    // owner only from the start; any failure is left alone, as the log is
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    archivo.write(bitacora_.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    archivo.close();
    // Set only when the log could be opened; otherwise it stays empty, as Ejecuta left it at the
    // start.
    archivoBitacora_ = ruta;
}
