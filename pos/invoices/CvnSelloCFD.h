#pragma once
// Certificate, private key and seal of an electronic document, all in
// memory: the key file is decrypted with the branch's password inside the
// process and is never written anywhere in clear; the password's bytes are
// wiped after use. A seal is verified with the certificate before it is
// handed out.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/crypto/Certificate.h"

struct TCertificadoCFD {
    QString NoCertificado; // digits taken from the serial
    QString Certificado;   // Base64 of the DER, one line
    crypto::Certificate Certificado509;
    crypto::PrivateKey Llave;
};

// Reads the certificate and key files, checks that they belong together and
// that the certificate is valid at the document date. On failure `error`
// holds the message for the user and `datos` is empty.
bool LeeCertificadoCFD(const QString& archivoCer, const QString& archivoKey, const QString& password,
                       const QDateTime& fechaDocumento, TCertificadoCFD& datos, QString& error);

// The seal of an original string (its UTF-8 bytes): Base64 of the SHA-1
// RSA signature, verified with the certificate.
bool SellaCadenaCFD(const TCertificadoCFD& datos, const QByteArray& cadena, QString& sello,
                    QString& error);
