/*
 * Finds the installer's configuration file, proposes connection values and lays over them what the
 * file holds. The results live in shared globals, so the order counts: proposals first, keys
 * after, since an absent key leaves its global alone. The path is worked out on each call from the
 * current folder, so a change of folder between calls can change which file is meant.
 */
#include "installer/CvnConfiguracionInstalador.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

#include "core/dialogs/CvnPreguntaSN.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/TPString.h"
#include "platform/files/IniFile.h"
#include "platform/ui/Dialogs.h"

QString RutaConfiguracionInstalador()
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(NombreArchivoConfiguracion()));
}

QString DirectorioConfiguracionInstalador()
{
    return AgregaDiagonal(QFileInfo(RutaConfiguracionInstalador()).absolutePath());
}

QString NombreEquipoInstalador()
{
    // Remote desktop sessions set CLIENTNAME to the machine the user sits at. At the machine
    // itself it can read CONSOLE, which names no computer, so the next source is tried.
    QString nombre = qEnvironmentVariable("CLIENTNAME");
    if (nombre.isEmpty() || Mayusculas(nombre) == QLatin1String("CONSOLE"))
        nombre = qEnvironmentVariable("COMPUTERNAME");
    if (nombre.isEmpty())
        nombre = QHostInfo::localHostName();
    return nombre;
}

void FijaValoresInicialesInstalador(bool sqlServer)
{
    gTipoBaseDatos = sqlServer ? 0 : 1;
    gSQLBaseDatos = QStringLiteral("corvanta");
    // No built-in password: the installation's own is typed by the user.
    gSQLPassword.clear();
    if (sqlServer) {
        gSQLProvider = QStringLiteral("SQLOLEDB.1");
        gSQLUser = QStringLiteral("sa");
        // On a machine called CAJA1 the proposal is CAJA1\SQLEXPRESS, a named instance on that
        // machine.
        gSQLServer = NombreEquipoInstalador() + QStringLiteral("\\SQLEXPRESS");
    } else {
        gSQLProvider = QStringLiteral("MSDASQL.1");
        gSQLUser.clear();
        gSQLServer = QStringLiteral("localhost");
    }
    LimpiaDirectoriosConfigurados();
}

bool LeeConfiguracionInstalador(bool mensajes)
{
    const QString ruta = RutaConfiguracionInstalador();
    // Set before the file is looked for, so the path is known even when the file does not exist.
    gArchivoConfiguracion = ruta;
    if (!QFileInfo(ruta).isFile()) {
        if (mensajes)
            ui::Message(QStringLiteral("Archivo ") + ruta + QStringLiteral("  NO existente o sin datos."));
        return false;
    }
    const files::IniFile ini(ruta);
    const QString B = QStringLiteral("BaseDatos");
    const QString D = QStringLiteral("Directorios");
    // The kind is settled before the keys are read: these calls overwrite every connection global,
    // and made later they would erase what came from the file. Any other SQLTipo leaves the
    // globals as they were.
    const QString tipo = Mayusculas(ini.ReadString(B, QStringLiteral("SQLTipo")).trimmed());
    if (tipo == QLatin1String("SQLSERVER"))
        FijaValoresInicialesInstalador(true);
    else if (tipo == QLatin1String("MYSQL"))
        FijaValoresInicialesInstalador(false);

    const auto lee = [&](const QString& seccion, const char* clave, QString& valor) {
        if (ini.ValueExists(seccion, QLatin1String(clave)))
            valor = ini.ReadString(seccion, QLatin1String(clave));
    };
    lee(B, "SQLServer", gSQLServer);
    lee(B, "SQLProvider", gSQLProvider);
    lee(B, "SQLBaseDatos", gSQLBaseDatos);
    lee(B, "SQLUser", gSQLUser);
    if (ini.ValueExists(B, QStringLiteral("SQLPassword"))) {
        const QString clave = ini.ReadString(B, QStringLiteral("SQLPassword"));
        // The file holds the password encoded; an empty entry means no password and is not
        // decoded.
        gSQLPassword = clave.isEmpty() ? QString() : DecodificaClaveIni(clave);
    }
    lee(D, "DirectorioTrabajo", gDirectorioTrabajo);
    lee(D, "DirectorioRespaldo", gDirectorioRespaldo);
    lee(D, "DirectorioImagenes", gDirectorioImagenes);
    lee(D, "DirectorioExporta", gDirectorioExporta);
    lee(D, "DirectorioScripts", gDirectorioScripts);
    lee(D, "DirectorioMySQL", gDirectorioMySQL);
    lee(D, "LogoEmpresa", gLogoEmpresa);
    return true;
}

bool PreguntaSNInstalador(quint16 timeout, const QString& pregunta, ui::Answer porOmision)
{
    return PreguntaSN(timeout, pregunta, porOmision);
}
