#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"

namespace {

QByteArray Datos(const QString& nombre)
{
    QFile f(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/" + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

// The attribute of the sample's root element.
QString AtributoMuestra(const QString& nombre)
{
    const QString xml = QString::fromUtf8(Datos("cfdi32-real.xml"));
    const QRegularExpression re(" " + nombre + "=\"([^\"]*)\"");
    return re.match(xml).captured(1);
}

crypto::Certificate Csd01()
{
    crypto::Certificate c;
    QString error;
    EXPECT_TRUE(crypto::Certificate::FromDer(Datos("CSD01_AAA010101AAA.cer"), c, error));
    return c;
}

TEST(Base64, CodificaYDecodificaEstricto)
{
    const struct { QByteArray bytes; QString texto; } casos[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"\xff\xfe", "//4="}};
    for (const auto& c : casos) {
        EXPECT_EQ(crypto::EncodeBase64(c.bytes), c.texto);
        QByteArray back;
        EXPECT_TRUE(crypto::DecodeBase64(c.texto, back)) << c.texto.toStdString();
        EXPECT_EQ(back, c.bytes);
    }
    // Not whole groups, foreign characters, line breaks, padding inside,
    // stray bits after the padding.
    for (const QString bad : {"YWJ", "YW=j", "YWJj\n", "YQ==YWJj", "YW J", "YR==", "YWJ-", "Y===", "="}) {
        QByteArray out = "x";
        EXPECT_FALSE(crypto::DecodeBase64(bad, out)) << bad.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(Certificado, NumeroTextoYVigencia)
{
    const crypto::Certificate c = Csd01();
    EXPECT_EQ(c.Number(), "30001000000300023708");
    const QString texto = c.Base64();
    EXPECT_FALSE(texto.contains('\n'));
    QByteArray der;
    ASSERT_TRUE(crypto::DecodeBase64(texto, der));
    EXPECT_EQ(der, c.Der());
    EXPECT_TRUE(c.ValidAt(QDateTime(QDate(2019, 6, 1), QTime(12, 0), Qt::UTC)));
    EXPECT_FALSE(c.ValidAt(QDateTime(QDate(2017, 5, 1), QTime(12, 0), Qt::UTC)));
    EXPECT_FALSE(c.ValidAt(QDateTime(QDate(2021, 6, 1), QTime(12, 0), Qt::UTC)));

    // The serial's bytes as hexadecimal pairs of a text of digits.
    EXPECT_EQ(crypto::NumberFromSerial(QByteArray::fromHex("3230303031303030303030323030303030323334")),
              "20001000000200000234");

    // The sample's embedded certificate carries its own number.
    QByteArray muestra;
    ASSERT_TRUE(crypto::DecodeBase64(AtributoMuestra("certificado"), muestra));
    crypto::Certificate m;
    QString error;
    ASSERT_TRUE(crypto::Certificate::FromDer(muestra, m, error));
    EXPECT_EQ(m.Number(), AtributoMuestra("noCertificado"));
    EXPECT_EQ(m.Number(), "00001000000403543235");

    for (const QByteArray& bad : {QByteArray(), QByteArray("no es un certificado")}) {
        crypto::Certificate x;
        EXPECT_FALSE(crypto::Certificate::FromDer(bad, x, error));
        EXPECT_TRUE(x.IsNull());
    }
}

TEST(Llave, AbreConSuClaveCorrespondeYSella)
{
    const QByteArray der = Datos("CSD01_AAA010101AAA.key");
    crypto::PrivateKey llave;
    QString error;
    QByteArray mala = "12345678b";
    EXPECT_FALSE(crypto::PrivateKey::FromEncryptedPkcs8(der, mala, llave, error));
    EXPECT_TRUE(mala.isEmpty());
    EXPECT_TRUE(llave.IsNull());
    QByteArray vacia;
    EXPECT_FALSE(crypto::PrivateKey::FromEncryptedPkcs8(QByteArray(), vacia, llave, error));

    QByteArray clave = "12345678a";
    ASSERT_TRUE(crypto::PrivateKey::FromEncryptedPkcs8(der, clave, llave, error)) << error.toStdString();
    EXPECT_TRUE(clave.isEmpty());
    const crypto::Certificate c = Csd01();
    EXPECT_TRUE(llave.Matches(c));

    // Another certificate does not fit this key.
    QByteArray muestra;
    crypto::Certificate otro;
    ASSERT_TRUE(crypto::DecodeBase64(AtributoMuestra("certificado"), muestra));
    ASSERT_TRUE(crypto::Certificate::FromDer(muestra, otro, error));
    EXPECT_FALSE(llave.Matches(otro));

    QByteArray cadena = Datos("cfdi32-real-cadenaorigen.txt");
    cadena.chop(1);
    QByteArray sello, otraVez;
    ASSERT_TRUE(llave.SignSha1(cadena, sello, error));
    ASSERT_TRUE(llave.SignSha1(cadena, otraVez, error));
    EXPECT_EQ(sello, otraVez); // PKCS#1 v1.5 repeats
    EXPECT_EQ(crypto::EncodeBase64(sello).size(), 344);
    EXPECT_TRUE(c.VerifySha1(cadena, sello));
    EXPECT_FALSE(otro.VerifySha1(cadena, sello));
    QByteArray cambiada = cadena;
    cambiada[10] = cambiada[10] ^ 1;
    EXPECT_FALSE(c.VerifySha1(cambiada, sello));
}

TEST(Sello, ElDeLaMuestraVerificaSobreSuCadena)
{
    QByteArray cadena = Datos("cfdi32-real-cadenaorigen.txt");
    ASSERT_TRUE(cadena.endsWith('\n'));
    cadena.chop(1);
    EXPECT_EQ(cadena.size(), 860);
    QByteArray der, sello;
    ASSERT_TRUE(crypto::DecodeBase64(AtributoMuestra("certificado"), der));
    ASSERT_TRUE(crypto::DecodeBase64(AtributoMuestra("sello"), sello));
    crypto::Certificate m;
    QString error;
    ASSERT_TRUE(crypto::Certificate::FromDer(der, m, error));
    EXPECT_TRUE(m.VerifySha1(cadena, sello));
    cadena[100] = cadena[100] + 1;
    EXPECT_FALSE(m.VerifySha1(cadena, sello));
}

} // namespace
