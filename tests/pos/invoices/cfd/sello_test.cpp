/*
 * Checks how a seal certificate and its private key are loaded and used to sign an original
 * string. The first test follows the good path: the pair is read with its password and a date, the
 * data obtained is compared with the certificate file, and the same data then signs. The second
 * runs a table of bad inputs through the same reading call and expects, for each, its own message
 * and an untouched result. The date is a parameter, so the sample certificate can be tested inside
 * its validity period whatever today is.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/crypto/Base64.h"
#include "pos/invoices/CvnSelloCFD.h"

namespace {

// The sample files are found through an environment variable, which must point at the root of the
// source tree.
QString Vector(const QString& nombre)
{
    return qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/" + nombre;
}

const QDateTime kFecha2019(QDate(2019, 6, 1), QTime(10, 30));

TEST(SelloCFD, LeeElCertificadoYLaLlaveDelCSD)
{
    TCertificadoCFD datos;
    QString error;
    ASSERT_TRUE(LeeCertificadoCFD(Vector("CSD01_AAA010101AAA.cer"), Vector("CSD01_AAA010101AAA.key"),
                                  "12345678a", kFecha2019, datos, error))
        << error.toStdString();
    EXPECT_EQ(datos.NoCertificado, "30001000000300023708");
    QByteArray der;
    ASSERT_TRUE(crypto::DecodeBase64(datos.Certificado, der));
    QFile cer(Vector("CSD01_AAA010101AAA.cer"));
    ASSERT_TRUE(cer.open(QIODevice::ReadOnly));
    // Decoding gives back the file byte for byte, so Certificado is the plain Base64 of the
    // certificate.
    EXPECT_EQ(der, cer.readAll());

    QString sello, otra;
    ASSERT_TRUE(SellaCadenaCFD(datos, "||3.0|2019-06-01T10:30:00|ingreso||", sello, error));
    ASSERT_TRUE(SellaCadenaCFD(datos, "||3.0|2019-06-01T10:30:00|ingreso||", otra, error));
    // 344 Base64 characters are 256 bytes, the signature of a 2048-bit RSA key. Signing the same
    // string twice must give the same seal.
    EXPECT_EQ(sello.size(), 344);
    EXPECT_EQ(sello, otra);
    EXPECT_FALSE(SellaCadenaCFD(datos, QByteArray(), sello, error));
    EXPECT_EQ(error, "Sello de cadena original inválido");
}

TEST(SelloCFD, CadaFallaConSuMensaje)
{
    QTemporaryDir dir;
    const QString vacio = dir.filePath("vacio.cer");
    // Opening for writing creates the file, and the temporary object closes it at once, leaving it
    // with zero bytes.
    QFile(vacio).open(QIODevice::WriteOnly);
    // A key that opens but belongs to another certificate: the CSD01 key
    // against the sample's certificate.
    QFile xml(Vector("cfdi32-real.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(xml.readAll());
    // 14 is the length of the searched text, from its leading space to the opening quote, so i
    // lands on the first character of the value.
    const qsizetype i = texto.indexOf(" certificado=\"") + 14;
    QByteArray otroDer;
    ASSERT_TRUE(crypto::DecodeBase64(texto.mid(i, texto.indexOf('"', i) - i), otroDer));
    const QString otro = dir.filePath("otro.cer");
    QFile f(otro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(otroDer);
    f.close();

    const QString cer = Vector("CSD01_AAA010101AAA.cer"), key = Vector("CSD01_AAA010101AAA.key");
    // Besides unreadable files, the rows cover a password one letter short, a certificate passed
    // as the key, a pair that does not match, and two dates outside the validity period.
    const struct {
        QString cer, key, clave;
        QDateTime fecha;
        QString mensaje;
    } casos[] = {
        {vacio, key, "12345678a", kFecha2019, "No se pudo leer el certificado \r\n" + vacio},
        {dir.filePath("falta.cer"), key, "12345678a", kFecha2019,
         "No se pudo leer el certificado \r\n" + dir.filePath("falta.cer")},
        {cer, key, "12345678", kFecha2019, "No se pudo leer la llave privada \r\n" + key},
        {cer, cer, "12345678a", kFecha2019, "No se pudo leer la llave privada \r\n" + cer},
        {otro, key, "12345678a", kFecha2019, "La llave privada no corresponde al certificado"},
        {cer, key, "12345678a", QDateTime(QDate(2021, 6, 1), QTime(9, 0)), "El certificado no está vigente"},
        {cer, key, "12345678a", QDateTime::currentDateTime(), "El certificado no está vigente"},
    };
    for (const auto& c : casos) {
        // Fresh for each row, so the empty checks below speak of that call alone.
        TCertificadoCFD datos;
        QString error;
        EXPECT_FALSE(LeeCertificadoCFD(c.cer, c.key, c.clave, c.fecha, datos, error));
        EXPECT_EQ(error, c.mensaje);
        EXPECT_TRUE(datos.NoCertificado.isEmpty());
        EXPECT_TRUE(datos.Llave.IsNull());
    }
    // Nothing was written beside the test's own files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
