#include "installer/CvnInstalacion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/security/CvnClaves.h"
#include "core/startup/CvnConfiguracion.h"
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

TInstalacion::TInstalacion()
    : DirectorioProgramas(AgregaDiagonal(QCoreApplication::applicationDirPath())),
      Pregunta([](const QString& texto) { return PreguntaSNInstalador(0, texto); }),
      Aviso([](const QString& texto) { ui::Message(texto); })
{
}

bool TInstalacion::VerificaDirectorio(const QString& directorio)
{
    const QString d = directorio.trimmed();
    return d.isEmpty() || QFileInfo(d).isDir() || QDir().mkdir(d);
}

void TInstalacion::LeeConfiguracion()
{
    RutaConfiguracion = RutaConfiguracionInstalador();
    DirectorioInstalacion = DirectorioConfiguracionInstalador();
    FijaValoresInicialesInstalador(false);
    LeeConfiguracionInstalador(false);
    SinConfiguracion = gDirectorioTrabajo.isEmpty();

    TParametrosInstalacion& p = Parametros;
    p.proveedor = gSQLProvider;
    p.servidor = gSQLServer;
    p.baseDatos = gSQLBaseDatos;
    p.usuario = gSQLUser;
    p.clave = gSQLPassword;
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
    for (const QString& d : {p.directorioTrabajo, p.directorioRespaldo, p.directorioExporta})
        if (!VerificaDirectorio(d) && Aviso)
            Aviso(QStringLiteral("No se puede crear directorio") + kCRLF + d);
    const QString datos = DirectorioInstalacion + QStringLiteral("Datos");
    p.directorioBaseDatos = VerificaDirectorio(datos) ? AgregaDiagonal(datos) : QString();
}

bool TInstalacion::GuardaConfiguracion(QString& error)
{
    const TParametrosInstalacion& p = Parametros;
    if (!VerificaDirectorio(p.directorioTrabajo)) {
        error = QStringLiteral("No se puede crear directorio") + kCRLF + p.directorioTrabajo;
        return false;
    }
    if (!::GuardaConfiguracion(p.directorioTrabajo, p.directorioRespaldo, p.directorioImagenes,
                               p.directorioExporta, p.directorioScripts, p.directorioMySQL, p.logoEmpresa,
                               p.servidor, p.proveedor, p.baseDatos, p.usuario, p.clave, RutaConfiguracion,
                               &error))
        return false;
    gSQLProvider = p.proveedor;
    gSQLBaseDatos = p.baseDatos;
    gSQLPassword = p.clave;
    SinConfiguracion = false;
    if (!GuardaClaveInicial()) {
        error = QStringLiteral("No se pudo guardar la contraseña inicial en ") + RutaConfiguracion;
        return false;
    }
    return true;
}

QString TInstalacion::ClaveUsuarios() const
{
    return TCreaBaseDatos::ClaveSupervisorConfigurada(RutaConfiguracion);
}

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
    if (clave.isEmpty()) {
        clave = GeneraClaveInicial();
        ui::Message(QStringLiteral("La contraseña inicial del usuario SUPERVISOR (00) es:  ") + clave + kCRLF +
                    QStringLiteral("Anótela: no se volverá a mostrar. Al entrar por primera vez se pide "
                                   "cambiarla."));
    }
    claveInicial_ = clave;
    return true;
}

bool TInstalacion::GuardaClaveInicial() const
{
    if (claveInicial_.isEmpty() || !QFileInfo(RutaConfiguracion).isFile())
        return true;
    files::IniFile ini(RutaConfiguracion);
    ini.WriteString(QStringLiteral("Parametros"), QStringLiteral("ClaveInicialUsuarios"),
                    CodificaClaveIni(claveInicial_));
    if (!ini.Save())
        return false;
    claveInicial_.clear();
    return true;
}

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
    crea.PideClaveSupervisor = [this](QString& clave) { return PideClaveInicial(clave); };
    crea.EnInstalacion = EnInstalacion;
    crea.Pregunta = Pregunta;
    crea.Aviso = Aviso;
}

bool TInstalacion::ExisteBaseDatos() const
{
    TCreaBaseDatos crea;
    PreparaMotor(crea);
    return crea.ExisteBaseDatos();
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
    return VerificaClienteServidor(Tipo(), Parametros.directorioMySQL,
                                   [this](QString& error) { return PruebaServidor(error); });
}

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

void TInstalacion::Ejecuta(bool& creaBase, bool& accesoDirecto)
{
    bitacora_.clear();
    archivoBitacora_.clear();
    if (!creaBase && !accesoDirecto) {
        Linea(QStringLiteral("Seleccione alguna opción a instalar."), TColorMensaje::Rojo);
        return;
    }
    EnInstalacion = true;
    CancelaInstalacion = false;

    // What the programs need is checked, never installed.
    const TRequisito controlador = RequisitoControlador();
    Linea(controlador.Texto(), controlador.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
    Linea(QString());
    const TRequisito servidor = RequisitoClienteServidor();
    Linea(servidor.Texto(), servidor.cumplido ? TColorMensaje::Azul : TColorMensaje::Rojo);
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
            if (crea.CreaBaseDatos() && !GuardaClaveInicial())
                Linea(QStringLiteral("No se pudo guardar la contraseña inicial en ") + RutaConfiguracion,
                      TColorMensaje::Rojo);
            if (crea.ExisteBaseDatos())
                creaBase = false;
        }
    }

    if (SinConfiguracion && ExisteBaseDatos()) {
        QString error;
        if (GuardaConfiguracion(error))
            MuestraUsuariosClaves();
        else
            Linea(error, TColorMensaje::Rojo);
    }

    if (accesoDirecto && !CancelaInstalacion && QFileInfo(ProgramaLanzador()).isFile() &&
        QFileInfo(RutaConfiguracion).isFile()) {
        if (CreaAccesoDirecto(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)) &&
            QFileInfo(RutaConfiguracion).isFile()) {
            Linea(QStringLiteral("Acceso directo de Corvanta creado en el escritorio."), TColorMensaje::Azul);
            Linea(QString());
            accesoDirecto = false;
        }
    }

    Linea(QStringLiteral("Proceso de Instalación Terminado."));
    GuardaBitacora();
    EnInstalacion = false;
    CancelaInstalacion = false;
}

void TInstalacion::GuardaBitacora()
{
    const QString ruta = AgregaDiagonal(Parametros.directorioTrabajo) + QStringLiteral("InstalaCorvanta_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmm")) +
                         QStringLiteral(".log");
    QFile archivo(ruta);
    // owner only from the start; any failure is left alone, as the log is
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    archivo.write(bitacora_.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    archivo.close();
    archivoBitacora_ = ruta;
}
