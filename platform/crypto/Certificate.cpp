/*
 * Reads certificates and encrypted private keys through OpenSSL, and signs and verifies with them.
 * Certificate::FromDer and PrivateKey::FromEncryptedPkcs8 fill an object that starts out null; the
 * other methods test for that null state and fail quietly. Copies of an object share one OpenSSL
 * handle, freed with the last of them. OpenSSL keeps its errors in a queue per thread, so the
 * methods here empty it after a failure, lest a later one report an old error.
 */
#include "platform/crypto/Certificate.h"

#include "platform/crypto/Base64.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace crypto {

namespace {

// Takes the oldest queued error, usually the nearest to the cause, and drops the rest. The text is
// empty when nothing was queued.
QString OpenSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code)
        return QString();
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

// tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A missing or
// unreadable time gives an invalid QDateTime, which ValidAt refuses.
QDateTime FromAsn1(const ASN1_TIME* t)
{
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return QDateTime();
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

} // namespace

// The digits '0' to '9' are the bytes 0x30 to 0x39, so the low half of each byte is the digit
// itself: 0x33 0x30 0x31 gives "301".
QString NumberFromSerial(const QByteArray& serial)
{
    static const char digits[] = "0123456789ABCDEF";
    QString number;
    for (const char b : serial)
        number += QLatin1Char(digits[quint8(b) & 0x0F]);
    return number;
}

bool Certificate::FromDer(const QByteArray& der, Certificate& out, QString& error)
{
    out = Certificate();
    // d2i_X509 moves the pointer it is given, so it gets this copy.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x = der.isEmpty() ? nullptr : d2i_X509(nullptr, &p, long(der.size()));
    if (!x) {
        error = der.isEmpty() ? QStringLiteral("empty certificate") : OpenSslError();
        return false;
    }
    out.x509_.reset(x, X509_free);
    out.der_ = der;
    return true;
}

QString Certificate::Base64() const
{
    return EncodeBase64(der_);
}

QByteArray Certificate::Serial() const
{
    if (!x509_)
        return {};
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(x509_.get()), nullptr);
    if (!bn)
        return {};
    // BN_num_bytes counts no leading zero bytes, and a serial of zero gives an empty array.
    QByteArray bytes(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return bytes;
}

QDateTime Certificate::NotBefore() const
{
    return x509_ ? FromAsn1(X509_get0_notBefore(x509_.get())) : QDateTime();
}

QDateTime Certificate::NotAfter() const
{
    return x509_ ? FromAsn1(X509_get0_notAfter(x509_.get())) : QDateTime();
}

// Both ends of the period count as valid. An invalid moment or an unreadable date makes the answer
// false.
bool Certificate::ValidAt(const QDateTime& moment) const
{
    const QDateTime from = NotBefore(), to = NotAfter();
    if (!moment.isValid() || !from.isValid() || !to.isValid())
        return false;
    const QDateTime m = moment.toUTC();
    return m >= from && m <= to;
}

bool Certificate::VerifySha1(const QByteArray& data, const QByteArray& signature) const
{
    if (!x509_ || signature.isEmpty())
        return false;
    // A get0 call lends the key, which still belongs to the certificate and must not be freed
    // here.
    EVP_PKEY* key = X509_get0_pubkey(x509_.get());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = key && ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1
              && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                                  size_t(signature.size()),
                                  reinterpret_cast<const unsigned char*>(data.constData()),
                                  size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    // A signature that does not match may leave errors in the queue; here that is an ordinary
    // answer, not a failure to report.
    ERR_clear_error();
    return ok;
}

bool PrivateKey::FromEncryptedPkcs8(const QByteArray& der, QByteArray& password, PrivateKey& out,
                                    QString& error)
{
    out = PrivateKey();
    EVP_PKEY* key = nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    // The key is opened in three steps: parse the encrypted envelope, decrypt it with the
    // password, and turn the result into an EVP_PKEY. Each intermediate structure is freed as soon
    // as the next step is done.
    X509_SIG* sig = der.isEmpty() ? nullptr : d2i_X509_SIG(nullptr, &p, long(der.size()));
    if (sig) {
        PKCS8_PRIV_KEY_INFO* info = PKCS8_decrypt(sig, password.constData(), int(password.size()));
        if (info) {
            key = EVP_PKCS82PKEY(info);
            PKCS8_PRIV_KEY_INFO_free(info);
        }
        X509_SIG_free(sig);
    }
    // This stands before the test of key so that success and failure both pass through it. The
    // overwriting must precede clear(), which lets the buffer go without erasing it.
    OPENSSL_cleanse(password.data(), size_t(password.size()));
    password.clear();
    if (!key) {
        error = OpenSslError();
        // With an empty der no parsing is tried and the queue may hold nothing, so a fixed text
        // stands in.
        if (error.isEmpty())
            error = QStringLiteral("the key cannot be read");
        return false;
    }
    out.key_.reset(key, EVP_PKEY_free);
    return true;
}

// Compares the certificate's public key with the public part of this key; a null object on either
// side matches nothing.
bool PrivateKey::Matches(const Certificate& certificate) const
{
    if (!key_ || !certificate.x509_)
        return false;
    const bool ok = X509_check_private_key(certificate.x509_.get(), key_.get()) == 1;
    ERR_clear_error();
    return ok;
}

bool PrivateKey::SignSha1(const QByteArray& data, QByteArray& signature, QString& error) const
{
    signature.clear();
    if (!key_) {
        error = QStringLiteral("no key");
        return false;
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // The call with a null buffer only asks for the largest signature size, 256 bytes for a
    // 2048-bit RSA key. The second call signs.
    bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key_.get()) == 1
              && EVP_DigestSign(ctx, nullptr, &length, in, size_t(data.size())) == 1;
    if (ok) {
        signature.resize(qsizetype(length));
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length, in,
                            size_t(data.size())) == 1;
        // The second call sets length to the bytes really written, so the array is cut to that, or
        // emptied on failure.
        signature.resize(ok ? qsizetype(length) : 0);
    }
    EVP_MD_CTX_free(ctx);
    if (!ok)
        error = OpenSslError();
    return ok;
}

} // namespace crypto
