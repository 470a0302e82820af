#include "core/util/CvnUtilsProcesos.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include "core/util/CvnTiposConfiguracion.h"

// ---------------------------------------------------------------------------
// Outside programs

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

void MuestraTecladoTouchIt()
{
    // the on-screen keyboard has no counterpart here
}

void RegistraComponenteHuella()
{
    // no fingerprint component to register: gLectorHuellaDisponible stays false
}
