#pragma once
// A fake HTTPS service on 127.0.0.1 with a certificate made for the test
// (ContextoTlsPrueba).
// Each request gets the answer the test's function gives (kCorta: the
// connection is closed without an answer); every request body and its head
// are kept.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "support/ContextoTlsPrueba.h"

namespace test {

inline const QByteArray kCorta = "<<corta>>";

class ServidorHttpsPrueba {
public:
    using Responde = std::function<QByteArray(const QByteArray& cuerpo)>;

    ServidorHttpsPrueba(const QString& archivoCA, Responde responde, QString ruta = {})
        : tls_(archivoCA), responde_(std::move(responde)), ruta_(std::move(ruta))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t l = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~ServidorHttpsPrueba()
    {
        fin_ = true;
        hilo_.join();
        ::close(fd_);
    }
    QString Url() const { return "https://127.0.0.1:" + QString::number(port_) + ruta_; }
    QList<QByteArray> Pedidos()
    {
        QMutexLocker g(&mutex_);
        return pedidos_;
    }
    QList<QByteArray> Cabezas()
    {
        QMutexLocker g(&mutex_);
        return cabezas_;
    }

private:
    void Atiende()
    {
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            timeval t{5, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
            SSL* ssl = SSL_new(tls_.Contexto());
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1)
                Sesion(ssl);
            SSL_free(ssl);
            ::close(c);
            ERR_clear_error();
        }
    }
    void Sesion(SSL* ssl)
    {
        QByteArray entrada;
        char buf[4096];
        qsizetype fin = -1, largo = 0;
        while (true) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                return;
            entrada.append(buf, n);
            if (fin < 0 && (fin = entrada.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray cabeza = entrada.left(fin).toLower();
                const qsizetype i = cabeza.indexOf("content-length:");
                largo = i < 0 ? 0 : cabeza.mid(i + 15, cabeza.indexOf("\r\n", i) - i - 15).trimmed().toLongLong();
            }
            if (fin >= 0 && entrada.size() >= fin + 4 + largo)
                break;
        }
        const QByteArray cuerpo = entrada.mid(fin + 4, largo);
        {
            QMutexLocker g(&mutex_);
            pedidos_ << cuerpo;
            cabezas_ << entrada.left(fin);
        }
        const QByteArray respuesta = responde_(cuerpo);
        if (respuesta == kCorta)
            return;
        const QByteArray http = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " +
                                QByteArray::number(respuesta.size()) + "\r\nConnection: close\r\n\r\n" + respuesta;
        SSL_write(ssl, http.constData(), int(http.size()));
        SSL_shutdown(ssl);
    }

    ContextoTlsPrueba tls_;
    Responde responde_;
    QString ruta_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
    QMutex mutex_;
    QList<QByteArray> pedidos_, cabezas_;
};

} // namespace test
