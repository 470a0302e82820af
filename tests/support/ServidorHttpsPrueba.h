#pragma once
// A fake HTTPS service on 127.0.0.1 with a certificate made for the test
// (its own authority, written to a PEM file the client is told to trust).
// Each request gets the answer the test's function gives (kCorta: the
// connection is closed without an answer); every request body and its head
// are kept.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace test {

inline const QByteArray kCorta = "<<corta>>";

class ServidorHttpsPrueba {
public:
    using Responde = std::function<QByteArray(const QByteArray& cuerpo)>;

    ServidorHttpsPrueba(const QString& archivoCA, Responde responde, QString ruta = {})
        : responde_(std::move(responde)), ruta_(std::move(ruta))
    {
        key_ = EVP_RSA_gen(2048);
        cert_ = X509_new();
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* n = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert_, n);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        for (const auto& [nid, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                        std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
            X509_add_ext(cert_, e, -1);
            X509_EXTENSION_free(e);
        }
        X509_sign(cert_, key_, EVP_sha256());
        BIO* b = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(b, cert_);
        char* datos = nullptr;
        const long largo = BIO_get_mem_data(b, &datos);
        QFile f(archivoCA);
        if (f.open(QIODevice::WriteOnly))
            f.write(datos, largo);
        BIO_free(b);

        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_);
        SSL_CTX_use_PrivateKey(ctx_, key_);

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
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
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
            SSL* ssl = SSL_new(ctx_);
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

    Responde responde_;
    QString ruta_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
    QMutex mutex_;
    QList<QByteArray> pedidos_, cabezas_;
};

} // namespace test
