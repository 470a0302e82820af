#pragma once
// X.509 certificates and encrypted PKCS#8 private keys on libcrypto, held in
// memory only: a key is decrypted from its file's bytes and never written
// anywhere. Seals are RSA PKCS#1 v1.5 signatures with SHA-1. Failures come
// back as false and a text; nothing throws.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

struct x509_st;
struct evp_pkey_st;

namespace crypto {

// The number of a certificate whose serial is the hexadecimal form of a text
// of digits: the low hexadecimal digit of each serial byte, in order.
QString NumberFromSerial(const QByteArray& serial);

class Certificate {
public:
    // Reads a DER certificate; false for an empty or damaged one.
    static bool FromDer(const QByteArray& der, Certificate& out, QString& error);

    bool IsNull() const { return !x509_; }
    QByteArray Der() const { return der_; }
    QString Base64() const;      // the DER in Base64 on one line
    QByteArray Serial() const;   // big-endian bytes of the serial number
    QString Number() const { return NumberFromSerial(Serial()); }
    QDateTime NotBefore() const; // UTC
    QDateTime NotAfter() const;  // UTC
    bool ValidAt(const QDateTime& moment) const;

    // True when `signature` is this certificate's key's SHA-1 signature of `data`.
    bool VerifySha1(const QByteArray& data, const QByteArray& signature) const;

private:
    friend class PrivateKey;
    std::shared_ptr<x509_st> x509_;
    QByteArray der_;
};

class PrivateKey {
public:
    // Decrypts a DER PKCS#8 encrypted key with `password`, which is wiped
    // (overwritten and emptied) whatever the outcome.
    static bool FromEncryptedPkcs8(const QByteArray& der, QByteArray& password, PrivateKey& out,
                                   QString& error);

    bool IsNull() const { return !key_; }
    bool Matches(const Certificate& certificate) const;
    bool SignSha1(const QByteArray& data, QByteArray& signature, QString& error) const;

private:
    std::shared_ptr<evp_pkey_st> key_;
};

} // namespace crypto
