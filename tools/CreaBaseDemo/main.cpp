// Creates and seeds the demo's database on a MariaDB server with the
// installer's own creation code:
//   CreaBaseDemo <socket> <database> [script] [configuration file]
//   CreaBaseDemo --usuarios [configuration file]   (the demo's logins)
// The script defaults to installer/scripts/CorvantaMySQL.sql of the source
// tree; the configuration file gives the Supervisor's password setting.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "core/security/CvnUsuariosIniciales.h"
#include "installer/CvnCreaBaseDatos.h"
#include "installer/CvnEsquema.h"

namespace {

// The users a new database gets and their initial password, which the first
// sign-in of each asks to change.
void MuestraUsuarios(const QString& configuracion)
{
    QTextStream out(stdout);
    out << "Usuarios de la demostración (contraseña inicial "
        << TCreaBaseDatos::ClaveSupervisorConfigurada(configuracion)
        << "; al entrar por primera vez se pide cambiarla):" << Qt::endl;
    out << "  00 SUPERVISOR" << Qt::endl;
    for (const UsuarioInicial& u : kUsuariosIniciales)
        out << "  " << u.clave << " " << u.nombre << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() >= 2 && args.at(1) == QLatin1String("--usuarios")) {
        MuestraUsuarios(args.value(2));
        return 0;
    }
    if (args.size() < 3) {
        err << "uso: CreaBaseDemo <socket> <base de datos> [script] [archivo de configuración]" << Qt::endl;
        return 2;
    }
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Proveedor = QStringLiteral("MSDASQL.1");
    crea.Servidor = args.at(1);
    crea.BaseDatos = args.at(2);
    crea.Usuario = qEnvironmentVariable("CORVANTA_DEMO_USER", QStringLiteral("root"));
    crea.Clave = qEnvironmentVariable("CORVANTA_DEMO_PASSWORD");
    crea.ArchivoScriptMySQL = args.size() > 3 ? args.at(3)
                                              : QStringLiteral(CORVANTA_SOURCE_DIR "/installer/scripts/") +
                                                    QLatin1String(kScriptMySQL);
    if (args.size() > 4)
        crea.ClaveSupervisor = TCreaBaseDatos::ClaveSupervisorConfigurada(args.at(4));
    // an existing database is kept: the demo only creates a missing one
    crea.Pregunta = [](const QString&, ui::Answer) { return false; };
    // outside a run the unit's messages are message boxes: here, lines
    crea.Aviso = [](const QString& texto) { QTextStream(stdout) << texto << Qt::endl; };
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = crea.CreaBaseDatos();
    if (ok)
        QTextStream(stdout) << "(" << reloj.elapsed() << " ms)" << Qt::endl;
    else if (crea.TextoError().trimmed().isEmpty())
        err << "La base de datos " << crea.BaseDatos << " ya existe; no se modificó" << Qt::endl;
    return ok ? 0 : 1;
}
