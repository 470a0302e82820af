#include "pos/invoices/CvnSelloCFD.h"

#include <QFile>

#include "platform/crypto/Base64.h"

namespace {
QByteArray LeeArchivo(const QString& archivo)
{
    QFile f(archivo);
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
} // namespace

bool LeeCertificadoCFD(const QString& archivoCer, const QString& archivoKey, const QString& password,
                       const QDateTime& fechaDocumento, TCertificadoCFD& datos, QString& error)
{
    datos = TCertificadoCFD();
    error.clear();
    QString detalle;
    TCertificadoCFD leidos;
    if (!crypto::Certificate::FromDer(LeeArchivo(archivoCer), leidos.Certificado509, detalle)) {
        error = "No se pudo leer el certificado \r\n" + archivoCer;
        return false;
    }
    leidos.NoCertificado = leidos.Certificado509.Number();
    leidos.Certificado = leidos.Certificado509.Base64();
    if (leidos.NoCertificado.isEmpty() || leidos.Certificado.isEmpty()) {
        error = "No se pudo leer el certificado \r\n" + archivoCer;
        return false;
    }
    QByteArray clave = password.toUtf8();
    QByteArray llave = LeeArchivo(archivoKey);
    const bool abierta = crypto::PrivateKey::FromEncryptedPkcs8(llave, clave, leidos.Llave, detalle);
    llave.fill('\0');
    if (!abierta) {
        error = "No se pudo leer la llave privada \r\n" + archivoKey;
        return false;
    }
    if (!leidos.Llave.Matches(leidos.Certificado509)) {
        error = "La llave privada no corresponde al certificado";
        return false;
    }
    if (!leidos.Certificado509.ValidAt(fechaDocumento)) {
        error = "El certificado no está vigente";
        return false;
    }
    datos = leidos;
    return true;
}

bool SellaCadenaCFD(const TCertificadoCFD& datos, const QByteArray& cadena, QString& sello,
                    QString& error)
{
    sello.clear();
    QByteArray firma;
    QString detalle;
    if (cadena.isEmpty() || !datos.Llave.SignSha1(cadena, firma, detalle)
        || !datos.Certificado509.VerifySha1(cadena, firma)) {
        error = "Sello de cadena original inválido";
        return false;
    }
    sello = crypto::EncodeBase64(firma);
    return true;
}
