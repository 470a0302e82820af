#include "launcher/CvnInstanciaLanzador.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "core/util/CvnTiposPrograma.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"

namespace {

const QByteArray kMuestra = QByteArrayLiteral("MUESTRA\n");

} // namespace

TInstanciaLanzador::TInstanciaLanzador(QObject* parent)
    : QObject(parent), candado_(std::make_unique<sys::SingleInstance>(QStringLiteral("CORVANTA")))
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
