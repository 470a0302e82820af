#include "launcher/CvnInstanciaLanzador.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"

namespace {

const QByteArray kMuestra = QByteArrayLiteral("MUESTRA\n");

// The launcher's name for its lock and socket: one per configuration file,
// however its name was written (relative, through a link, with "..").
QString NombreInstancia()
{
    const QFileInfo archivo(QDir::current().filePath(NombreArchivoConfiguracion()));
    QString ruta = archivo.canonicalFilePath();
    if (ruta.isEmpty()) {
        // a file not made yet: its folder resolved, so that it names the
        // same launcher once it exists
        const QString carpeta = QFileInfo(archivo.absolutePath()).canonicalFilePath();
        ruta = carpeta.isEmpty() ? QDir::cleanPath(archivo.absoluteFilePath())
                                 : carpeta + QLatin1Char('/') + archivo.fileName();
    }
    // a digest keeps the socket's path within the system's limit
    const QByteArray resumen = QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("CORVANTA_") + QString::fromLatin1(resumen.left(16));
}

} // namespace

TInstanciaLanzador::TInstanciaLanzador(QObject* parent)
    : QObject(parent), candado_(std::make_unique<sys::SingleInstance>(NombreInstancia()))
{
}

TInstanciaLanzador::~TInstanciaLanzador() = default;

QString TInstanciaLanzador::Ruta() const
{
    // beside the lock: the user's own folder, the user's id in the name
    QString ruta = candado_->LockPath();
    ruta.chop(int(qstrlen(".lock")));
    return ruta + QStringLiteral(".sock");
}

bool TInstanciaLanzador::Primera()
{
    if (candado_->Acquire()) {
        // a socket left by a launcher that died is the lock holder's now
        QLocalServer::removeServer(Ruta());
        servidor_ = new QLocalServer(this);
        servidor_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(servidor_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = servidor_->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().contains(kMuestra.trimmed()))
                        emit Llamada();
                    s->disconnectFromServer();
                });
            }
        });
        servidor_->listen(Ruta());
        return true;
    }
    // the first one may still be starting: a few tries within two seconds
    const QDeadlineTimer limite(2000);
    do {
        QLocalSocket socket;
        socket.connectToServer(Ruta());
        if (socket.waitForConnected(200)) {
            socket.write(kMuestra);
            if (socket.waitForBytesWritten(1000)) {
                socket.waitForDisconnected(1000);
                return false;
            }
        }
        QThread::msleep(100);
    } while (!limite.hasExpired());
    ui::Message(gModulo + QStringLiteral(" ya esta en ejecución"));
    return false;
}
