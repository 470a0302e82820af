#include "core/util/CvnUtilsProcesos.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include "core/util/CvnTiposConfiguracion.h"

// ---------------------------------------------------------------------------
// Outside programs

bool EjecutaProceso(const QString& lineaComando, bool espera, QString& error)
{
    QStringList partes = QProcess::splitCommand(lineaComando);
    if (partes.isEmpty()) {
        error = QStringLiteral("No se indicó el programa a ejecutar");
        return false;
    }
    const QString programa = partes.takeFirst();
    if (!espera) {
        if (!QProcess::startDetached(programa, partes)) {
            error = QStringLiteral("No se pudo ejecutar ") + lineaComando;
            return false;
        }
        return true;
    }
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start(programa, partes);
    if (!proceso.waitForStarted(-1)) {
        error = QStringLiteral("No se pudo ejecutar ") + lineaComando + QStringLiteral(": ")
                + proceso.errorString();
        return false;
    }
    proceso.waitForFinished(-1);
    return true;
}

bool EjecutaYEspera(const QString& programa, const QString& parametros)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start(programa, QProcess::splitCommand(parametros));
    if (!proceso.waitForStarted(-1))
        return false;
    // keep the windows alive while the program runs
    while (proceso.state() != QProcess::NotRunning && !QCoreApplication::closingDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        proceso.waitForFinished(50);
    }
    return true;
}

bool ConectaRAS(const QString& entrada, const QString& /*usuario*/, const QString& /*clave*/,
                QString* error)
{
    if (entrada.isEmpty())
        return true;
    if (!gConexionVPNActiva.isEmpty() && gConexionVPNActiva != entrada)
        DesconectaRAS(gConexionVPNActiva);
    // No dial-up tool on this system; the password never goes on a command line.
    if (error)
        *error = QStringLiteral("La conexión VPN ") + entrada
                 + QStringLiteral(" no está disponible en este sistema: "
                                  "conecte la VPN por fuera del programa");
    return false;
}

void DesconectaRAS(const QString& entrada)
{
    if (entrada.isEmpty())
        return;
    gConexionVPNActiva.clear();
}

QString RutaTecladoTouchIt()
{
    return QStringLiteral("./");
}

void MuestraTecladoTouchIt()
{
    // the on-screen keyboard has no counterpart here
}

void RegistraComponenteHuella()
{
    // no fingerprint component to register: gLectorHuellaDisponible stays false
}

void RegistraComponenteCorreo()
{
    // mail goes through the system's own client: nothing to register, and
    // gCorreoDisponible stays as it is
}
