#pragma once
// A server's TLS side for the tests: a key and a self-signed certificate for
// 127.0.0.1 made on the spot, the certificate written as the PEM authority
// file the client is told to trust.
#include <QFile>
#include <QString>
#include <csignal>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <utility>

namespace test {

class ContextoTlsPrueba {
public:
    explicit ContextoTlsPrueba(const QString& archivoCA)
    {
        // a client that hangs up mid-answer must not end the test process
        ::signal(SIGPIPE, SIG_IGN);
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
    }
    ~ContextoTlsPrueba()
    {
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    ContextoTlsPrueba(const ContextoTlsPrueba&) = delete;
    ContextoTlsPrueba& operator=(const ContextoTlsPrueba&) = delete;
    SSL_CTX* Contexto() const { return ctx_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
};

} // namespace test
