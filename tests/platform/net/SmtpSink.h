#pragma once
// A small SMTP server on 127.0.0.1 for the tests: it offers AUTH LOGIN, and
// STARTTLS when given an authority file to write its certificate to
// (ContextoTlsPrueba); it accepts every message and keeps what it was told,
// also a session that ended before its data. It runs on a thread of its
// own, since the client blocks while it sends.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include "support/ContextoTlsPrueba.h"

namespace test {

struct MensajeSmtp {
    QStringList comandos; // every command line, as received
    QString usuario, password, remitente;
    bool autenticadoCifrado = false; // AUTH came over TLS
    bool terminado = false;          // DATA was received
    QStringList destinatarios;
    QByteArray datos;
};

class SmtpSink {
public:
    // archivoCA not empty: STARTTLS is offered with a certificate for
    // 127.0.0.1 whose authority is written there.
    explicit SmtpSink(const QString& archivoCA = {})
    {
        if (!archivoCA.isEmpty())
            tls_ = std::make_unique<ContextoTlsPrueba>(archivoCA);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~SmtpSink()
    {
        fin_ = true;
        hilo_.join();
        ::close(fd_);
    }
    int Puerto() const { return port_; }
    // The messages received whole.
    QList<MensajeSmtp> Mensajes()
    {
        QList<MensajeSmtp> r;
        for (const MensajeSmtp& m : Sesiones())
            if (m.terminado)
                r << m;
        return r;
    }
    // The messages once at least n were received whole (at most two seconds).
    QList<MensajeSmtp> Mensajes(int n)
    {
        for (int i = 0; i < 200 && Mensajes().size() < n; ++i)
            ::usleep(10000);
        return Mensajes();
    }
    // Every session, also those that ended before their data.
    QList<MensajeSmtp> Sesiones()
    {
        QMutexLocker l(&mutex_);
        return mensajes_;
    }
    // The sessions once at least n were recorded: the client may hang up
    // before this side has written its session down (at most two seconds).
    QList<MensajeSmtp> Sesiones(int n)
    {
        for (int i = 0; i < 200 && Sesiones().size() < n; ++i)
            ::usleep(10000);
        return Sesiones();
    }

private:
    void Atiende()
    {
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) {
                Sesion(c);
                if (ssl_) {
                    SSL_free(ssl_);
                    ssl_ = nullptr;
                    ERR_clear_error();
                }
                ::close(c);
            }
        }
    }

    // One line without its CR LF; false when the peer went away.
    bool Linea(int c, QByteArray& linea)
    {
        linea.clear();
        char ch;
        while (true) {
            pollfd p{c, POLLIN, 0};
            if (!(ssl_ && SSL_pending(ssl_) > 0) && ::poll(&p, 1, 5000) <= 0)
                return false;
            if (ssl_ ? SSL_read(ssl_, &ch, 1) != 1 : ::recv(c, &ch, 1, 0) != 1)
                return false;
            if (ch == '\n') {
                if (linea.endsWith('\r'))
                    linea.chop(1);
                return true;
            }
            linea += ch;
        }
    }
    void Envia(int c, const QByteArray& texto)
    {
        if (ssl_)
            SSL_write(ssl_, texto.constData(), int(texto.size()));
        else
            ::send(c, texto.constData(), size_t(texto.size()), MSG_NOSIGNAL);
    }
    void Guarda(const MensajeSmtp& m)
    {
        QMutexLocker g(&mutex_);
        mensajes_ << m;
    }

    void Sesion(int c)
    {
        MensajeSmtp m;
        Envia(c, "220 sumidero ESMTP\r\n");
        QByteArray l;
        while (Linea(c, l)) {
            m.comandos << QString::fromUtf8(l);
            const QByteArray u = l.toUpper();
            if (u.startsWith("EHLO")) {
                Envia(c, QByteArray("250-sumidero\r\n") + (tls_ && !ssl_ ? "250-STARTTLS\r\n" : "") +
                             "250-AUTH LOGIN\r\n250 8BITMIME\r\n");
            } else if (u == "STARTTLS" && tls_ && !ssl_) {
                Envia(c, "220 2.0.0 Ready to start TLS\r\n");
                ssl_ = SSL_new(tls_->Contexto());
                SSL_set_fd(ssl_, c);
                if (SSL_accept(ssl_) != 1)
                    break;
            } else if (u.startsWith("AUTH LOGIN")) {
                m.autenticadoCifrado = ssl_ != nullptr;
                QByteArray usuario = l.mid(11).trimmed();
                if (usuario.isEmpty()) {
                    Envia(c, "334 VXNlcm5hbWU6\r\n");
                    if (!Linea(c, usuario))
                        break;
                }
                m.usuario = QString::fromUtf8(QByteArray::fromBase64(usuario));
                Envia(c, "334 UGFzc3dvcmQ6\r\n");
                QByteArray clave;
                if (!Linea(c, clave))
                    break;
                m.password = QString::fromUtf8(QByteArray::fromBase64(clave));
                Envia(c, "235 2.7.0 Authentication successful\r\n");
            } else if (u.startsWith("MAIL FROM:")) {
                m.remitente = QString::fromUtf8(l.mid(10));
                Envia(c, "250 OK\r\n");
            } else if (u.startsWith("RCPT TO:")) {
                m.destinatarios << QString::fromUtf8(l.mid(8));
                Envia(c, "250 OK\r\n");
            } else if (u == "DATA") {
                Envia(c, "354 End data with <CR><LF>.<CR><LF>\r\n");
                while (Linea(c, l) && l != ".")
                    m.datos += l + "\r\n";
                m.terminado = true;
                Guarda(m);
                Envia(c, "250 OK queued\r\n");
            } else if (u == "QUIT") {
                Envia(c, "221 Bye\r\n");
                break;
            } else {
                Envia(c, "250 OK\r\n");
            }
        }
        // what a session that ended early told the server
        if (!m.terminado)
            Guarda(m);
    }

    std::unique_ptr<ContextoTlsPrueba> tls_;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
    QMutex mutex_;
    QList<MensajeSmtp> mensajes_;
};

} // namespace test
