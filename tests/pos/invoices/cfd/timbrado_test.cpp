// Stamping and cancellation against a fake provider on 127.0.0.1 (HTTPS).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PacPrueba.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Zip.h"
#include "pos/invoices/CvnTimbradoCFDI.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"
#include "support/LineasMemo.h"

namespace {

// 340 characters and "Rw==" make 344, the Base64 of 256 bytes: 85 groups of three and one byte
// more.
const QString kSello = QString(340, u'Q') + "Rw==";
const QString kUUID = "80824F3B-323E-407B-8F8E-40D83FE2E69F";
const QString kXML = "CFDI_20190415_130509.xml";
const QString kFirmado = "SIGN_CFDI_20190415_130509.xml";
const QByteArray kSellado = "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" sello=\"x\"/>\r\n";

// The document's own "sello" is fixed at kSello while the stamp's "selloCFD" can be changed, which
// lets a test build a stamp that belongs to some other document.
QByteArray XMLTimbrado(const QString& uuid = kUUID, const QString& selloCFD = kSello)
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
            "version=\"3.0\" noCertificado=\"30001000000300023708\" sello=\"" + kSello + "\"><cfdi:Complemento>"
            "<tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" version=\"1.0\" UUID=\""
            + uuid + "\" FechaTimbrado=\"2019-04-15T13:06:00\" selloCFD=\"" + selloCFD +
            "\" noCertificadoSAT=\"20001000000100005761\" selloSAT=\"U0FU\"/></cfdi:Complemento></cfdi:Comprobante>")
        .toUtf8();
}

class Timbrado : public ::testing::Test {
protected:
    // A ZIP of the given entries, in Base64.
    QByteArray Zip(const QList<QPair<QString, QByteArray>>& entradas)
    {
        // The sources are written under plain numbers and the entry's name travels separately, so
        // a name such as "../x.xml" can go into the ZIP without being used as a path on disk.
        QTemporaryDir d;
        QList<files::ZipSource> fuentes;
        int i = 0;
        for (const auto& e : entradas) {
            const QString ruta = d.filePath(QString::number(i++));
            // Declared inside the loop: it is closed, and its content flushed, at the end of each
            // turn, before CreateZip reads it.
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(e.second);
            fuentes.append({ruta, e.first});
        }
        QString error;
        EXPECT_TRUE(files::CreateZip(d.filePath("r.zip"), fuentes, error)) << error.toStdString();
        QFile z(d.filePath("r.zip"));
        EXPECT_TRUE(z.open(QIODevice::ReadOnly));
        return z.readAll().toBase64();
    }
    // A return element holding a ZIP of the given entries.
    QByteArray Respuesta(const QString& operacion, const QList<QPair<QString, QByteArray>>& entradas)
    {
        // The operation's name gives both the wrapper and the return element, so "getCfdi" answers
        // with getCfdiResponse and getCfdiReturn.
        return Sobre("<ns:" + operacion + "Response><" + operacion + "Return>" + Zip(entradas) + "</" +
                     operacion + "Return></ns:" + operacion + "Response>");
    }
    static QByteArray Sobre(const QString& cuerpo)
    {
        return ("<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "xmlns:ns=\"http://cfdi.service.ediwinws.edicom.com\"><soapenv:Body>" + cuerpo +
                "</soapenv:Body></soapenv:Envelope>")
            .toUtf8();
    }
    TConfiguracionPAC Pac(const test::PacPrueba& pac)
    {
        TConfiguracionPAC c;
        c.Url = pac.Url();
        // The user and password hold characters reserved in XML; the tests look for them escaped
        // in the request.
        c.Usuario = "usuario&1";
        c.Password = "clave<2>";
        c.ArchivoCA = ca;
        return c;
    }
    // The document, its two file names, the date and the seal are the same in every call, so a
    // difference in outcome comes from the configuration or from the provider's answer.
    bool Timbra(const TConfiguracionPAC& c, TTimbreCFDI& t, QString& error)
    {
        return TimbraCFDI(c, kSellado, dir.filePath(kXML), dir.filePath(kFirmado), "2019-04-15T13:05:09", kSello, t,
                          error);
    }

    QTemporaryDir dir;
    // Must stay declared after dir, because members are initialised in that order and this path is
    // built from it. The fake provider and the client's configuration both receive it.
    QString ca = dir.filePath("ca.pem");
};

TEST_F(Timbrado, GetCfdiConUsuarioYSoloElXMLTomaSoloLaEntradaEsperada)
{
    // The answer carries a first entry whose name climbs out of the folder and a second with the
    // expected name. The stamp has to come from the second, and the first must leave no file
    // behind.
    test::PacPrueba pac(ca, [&](const QByteArray&) {
        return Respuesta("getCfdi", {{"../x.xml", "<malo/>"}, {kFirmado, XMLTimbrado()}});
    });
    TTimbreCFDI t;
    QString error;
    ASSERT_TRUE(Timbra(Pac(pac), t, error)) << error.toStdString();
    EXPECT_EQ(t.Version, "1.0");
    EXPECT_EQ(t.UUID, kUUID);
    EXPECT_EQ(t.FechaTimbrado, "2019-04-15T13:06:00");
    EXPECT_EQ(t.NoCertificadoSAT, "20001000000100005761");
    EXPECT_EQ(t.SelloCFD, kSello);
    EXPECT_EQ(t.SelloSAT, "U0FU");
    EXPECT_EQ(t.XMLTimbrado, XMLTimbrado());

    const QList<QByteArray> pedidos = pac.Pedidos();
    // One stamping is one request; the rest of the test takes that request apart.
    ASSERT_EQ(pedidos.size(), 1);
    const QByteArray& p = pedidos.first();
    EXPECT_TRUE(p.contains("<ns:getCfdi><ns:user>usuario&amp;1</ns:user><ns:password>clave&lt;2&gt;</ns:password><ns:file>"));
    // 9 is the length of "<ns:file>". What follows, up to the closing tag, is the Base64 ZIP,
    // which must hold the sealed document as its single entry, unchanged.
    const qsizetype i = p.indexOf("<ns:file>") + 9;
    QByteArray zip;
    ASSERT_TRUE(crypto::DecodeBase64(QString::fromLatin1(p.mid(i, p.indexOf("</ns:file>") - i)), zip));
    QFile z(dir.filePath("enviado.zip"));
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(zip);
    z.close();
    QStringList nombres;
    QString e;
    ASSERT_TRUE(files::ZipEntryNames(z.fileName(), nombres, e));
    EXPECT_EQ(nombres, QStringList{kXML});
    QByteArray xml;
    ASSERT_TRUE(files::ReadZipEntry(z.fileName(), kXML, xml, e));
    EXPECT_EQ(xml, kSellado);
    // Nothing of the answer landed beside the test's files.
    EXPECT_FALSE(QFile::exists(dir.filePath("../x.xml")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("x.xml")));
}

TEST_F(Timbrado, ModosFallasYRespuestasInvalidas)
{
    // The provider's handler holds this by reference, so each case sets its answer before making
    // the call.
    QByteArray siguiente;
    test::PacPrueba pac(ca, [&](const QByteArray&) { return siguiente; });
    TConfiguracionPAC c = Pac(pac);
    TTimbreCFDI t;
    QString error;

    // FormatoCFD chooses the operation: with this value the request goes to getCfdiTest instead of
    // getCfdi.
    c.FormatoCFD = "EDICOM_TEST";
    siguiente = Respuesta("getCfdiTest", {{kFirmado, XMLTimbrado()}});
    ASSERT_TRUE(Timbra(c, t, error)) << error.toStdString();
    EXPECT_TRUE(pac.Pedidos().last().contains("<ns:getCfdiTest>"));

    // In this mode the stamp is made up locally and the count of requests must not move. The date
    // is the one passed to the call, the UUID and SAT seal just have the right lengths, and the
    // "stamped" XML is the sealed document as it was sent.
    c.FormatoCFD = "EDICOM_SIN_CONEXION";
    const qsizetype antes = pac.Pedidos().size();
    ASSERT_TRUE(Timbra(c, t, error));
    EXPECT_EQ(pac.Pedidos().size(), antes);
    EXPECT_EQ(t.Version, "1.0");
    EXPECT_EQ(t.FechaTimbrado, "2019-04-15T13:05:09");
    EXPECT_EQ(t.SelloCFD, kSello);
    EXPECT_EQ(t.UUID.size(), 36);
    EXPECT_EQ(t.SelloSAT.size(), 172);
    EXPECT_EQ(t.XMLTimbrado, kSellado);

    c.FormatoCFD = "";
    const QString invalida = "Respuesta del PAC inválida";
    const QString sinRespuesta = "No se obtuvo respuesta de EDICOM\r\nVerifique conexión Internet";
    // In order: a fault's own text is passed on; an empty return counts as no answer; then come
    // broken Base64, a stamp whose selloCFD is not the seal that was sent, and a UUID of 23
    // characters instead of 36. The last ZIP is sound but lacks the expected entry.
    const struct { QByteArray respuesta; QString error; } casos[] = {
        {Sobre("<soapenv:Fault><faultcode>x</faultcode><faultstring>Usuario no valido</faultstring></soapenv:Fault>"),
         "Usuario no valido"},
        {Sobre("<ns:getCfdiResponse><getCfdiReturn></getCfdiReturn></ns:getCfdiResponse>"), sinRespuesta},
        {Sobre("<ns:getCfdiResponse><getCfdiReturn>UEsDB$%</getCfdiReturn></ns:getCfdiResponse>"), invalida},
        {Respuesta("getCfdi", {{kFirmado, XMLTimbrado(kUUID, QString(344, u'B'))}}), invalida},
        {Respuesta("getCfdi", {{kFirmado, XMLTimbrado("80824F3B-323E-407B-8F8E", kSello)}}), invalida},
        {Respuesta("getCfdi", {{"otro.xml", XMLTimbrado()}}),
         "No se pudo descomprimir archivo \r\n" + dir.filePath(kFirmado) + ".ZIP"},
    };
    for (const auto& caso : casos) {
        siguiente = caso.respuesta;
        EXPECT_FALSE(Timbra(c, t, error));
        EXPECT_EQ(error, caso.error);
        // t is shared by all the cases and still holds the offline stamp when the loop starts, so
        // this also shows that a failed call empties it.
        EXPECT_TRUE(t.UUID.isEmpty());
    }

    // Certificates are checked: without the test authority nothing is trusted.
    TConfiguracionPAC sinCA = c;
    sinCA.ArchivoCA.clear();
    // The answer is a valid one, so the missing authority is the sole reason for the failure. It
    // is reported in the same words as a provider that does not answer.
    siguiente = Respuesta("getCfdi", {{kFirmado, XMLTimbrado()}});
    EXPECT_FALSE(Timbra(sinCA, t, error));
    EXPECT_EQ(error, sinRespuesta);
}

TEST_F(Timbrado, SinServidor)
{
    TConfiguracionPAC c;
    // Nothing is expected to listen on port 1, so the connection itself fails, without waiting for
    // an answer.
    c.Url = "https://127.0.0.1:1/EDIWINWS/CFDi";
    TTimbreCFDI t;
    QString error;
    EXPECT_FALSE(Timbra(c, t, error));
    EXPECT_EQ(error, "No se obtuvo respuesta de EDICOM\r\nVerifique conexión Internet");
}

// The cancellation's answer brings the cancelling document stamped, either
// as the return's own text or in the acknowledgement of the provider's
// structure; its stamp is what the credit note keeps.
TEST_F(Timbrado, CancelacionDevuelveElTimbreDelDocumentoQueCancela)
{
    // Different from kUUID, the document being cancelled, so the checks can tell which of the two
    // the result carries.
    const QString uuidNota = "1B2C3D4E-5F60-4A1B-8C2D-3E4F5A6B7C8D";
    QByteArray siguiente;
    test::PacPrueba pac(ca, [&](const QByteArray&) { return siguiente; });
    const TConfiguracionPAC c = Pac(pac);
    const auto cancela = [&](TTimbreCFDI& t, QString& error) {
        return CancelaCFDI(c, "AAA010101AAA", kUUID, "MIIF+TCC", "12345678a", dir.filePath(kXML),
                           dir.filePath(kFirmado), t, error);
    };
    // This selloCFD differs from the document's own seal. Stamping rejects such a mismatch; the
    // cancellation is expected to accept it and return the value as it came.
    const QByteArray nota = XMLTimbrado(uuidNota, "U0VMTE8=");
    // An acknowledgement counts when its "uuids" names the cancelled document; with another UUID
    // the same ZIP is refused. When the expected entry is missing, the message names the unsigned
    // file, kXML, where stamping names kFirmado.
    const struct {
        const char* caso;
        QByteArray respuesta;
        QString error;
    } casos[] = {
        {"texto del retorno", Respuesta("cancelaCFDi", {{"otra.xml", "<malo/>"}, {kFirmado, nota}}), ""},
        {"acuse con su UUID",
         Sobre("<ns:cancelaCFDiResponse><cancelaCFDiReturn><ack>" + Zip({{kFirmado, nota}}) +
               "</ack><text>ok</text><uuids>" + kUUID.toUtf8() + "</uuids></cancelaCFDiReturn></ns:cancelaCFDiResponse>"),
         ""},
        {"acuse de otro documento",
         Sobre("<ns:cancelaCFDiResponse><cancelaCFDiReturn><ack>" + Zip({{kFirmado, nota}}) +
               "</ack><uuids>00000000-0000-0000-0000-000000000000</uuids></cancelaCFDiReturn>"
               "</ns:cancelaCFDiResponse>"),
         "Respuesta del PAC inválida"},
        {"sin el documento esperado", Respuesta("cancelaCFDi", {{"otra.xml", nota}}),
         "No se pudo descomprimir archivo \r\n" + dir.filePath(kXML) + ".ZIP"},
        {"acuse vacío", Sobre("<ns:cancelaCFDiResponse><cancelaCFDiReturn/></ns:cancelaCFDiResponse>"),
         "No se obtuvo respuesta de EDICOM\r\nVerifique conexión Internet"},
        {"falla", Sobre("<soapenv:Fault><faultstring>UUID no encontrado</faultstring></soapenv:Fault>"),
         "UUID no encontrado"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        siguiente = k.respuesta;
        TTimbreCFDI t;
        QString error;
        // An empty error in the table marks a case that must succeed, and it decides the return
        // value, the message and the UUID expected here.
        EXPECT_EQ(cancela(t, error), k.error.isEmpty());
        EXPECT_EQ(error, k.error);
        EXPECT_EQ(t.UUID, k.error.isEmpty() ? uuidNota : QString());
        if (k.error.isEmpty()) {
            EXPECT_EQ(t.Version, "1.0");
            EXPECT_EQ(t.FechaTimbrado, "2019-04-15T13:06:00");
            EXPECT_EQ(t.NoCertificadoSAT, "20001000000100005761");
            EXPECT_EQ(t.SelloCFD, "U0VMTE8=");
            EXPECT_EQ(t.SelloSAT, "U0FU");
            EXPECT_EQ(t.XMLTimbrado, nota);
        }
    }
    // the request, and the status window: waiting, then processing the answer, in navy
    siguiente = casos[0].respuesta;
    {
        // The window is not passed to the call, yet the progress lines end up in it, so it has to
        // exist before cancela runs.
        TfrmImprimeFacturaElectronica ventana;
        TTimbreCFDI t;
        QString error;
        EXPECT_TRUE(cancela(t, error)) << error.toStdString();
        EXPECT_EQ(test::LineasMemo(&ventana), (QStringList{"Esperando respuesta de EDICOM|#000080",
                                                           "Procesando respuesta de EDICOM|#000080"}));
    }
    // The last request is the one made with the window open. The pfx text is encoded in Base64
    // once more on its way into the request, although it already looks encoded.
    const QByteArray p = pac.Pedidos().last();
    EXPECT_TRUE(p.contains("<ns:cancelaCFDi><ns:user>usuario&amp;1</ns:user><ns:password>clave&lt;2&gt;</ns:password>"
                           "<ns:rfc>AAA010101AAA</ns:rfc><ns:uuid>" + kUUID.toUtf8() + "</ns:uuid><ns:pfx>" +
                           QByteArray("MIIF+TCC").toBase64() + "</ns:pfx><ns:pfxPassword>12345678a</ns:pfxPassword>"));
}

} // namespace
