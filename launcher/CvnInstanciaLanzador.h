#pragma once
// One launcher per user and configuration file: the first one listens on a
// local socket beside its lock in the user's runtime folder; a second start
// with the same file finds the lock taken, asks the first one to come back
// on screen through the socket and ends. A start with another file is a
// launcher of its own, on its own database.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace sys {
class SingleInstance;
}

class TInstanciaLanzador : public QObject {
    Q_OBJECT
public:
    // Keyed by the configuration file named when it is made (argument 1,
    // else "CORVANTASQL.INI", resolved from the current folder).
    TInstanciaLanzador(QObject* parent = nullptr);
    ~TInstanciaLanzador() override;

    // True for the first launcher, which then listens for the later ones.
    // False for a later one once it has called the first (or, when the
    // first does not answer, after saying that it runs).
    bool Primera();
    // The socket's full path.
    QString Ruta() const;

signals:
    // A later start asked for the window.
    void Llamada();

private:
    std::unique_ptr<sys::SingleInstance> candado_;
    QLocalServer* servidor_ = nullptr;
};
