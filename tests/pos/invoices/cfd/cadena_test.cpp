/*
 * Checks the original string of a fiscal document, the text that gets sealed, and the seal made
 * over it. CamposDeLaMuestra reads a sample XML into an ordered field list using kOrden32,
 * CadenaOriginalUtf8 joins the list, and the result must equal the stored string byte for byte.
 * The seal and certificate inside the sample then have to verify over that string, and a test
 * certificate seals it again. A table covers the joining rules on small inputs, followed by the
 * XML escaping.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Certificate.h"
#include "pos/invoices/CvnCadenaOriginal.h"
#include "pos/invoices/CvnSelloCFD.h"

namespace {

// A file that cannot be opened marks the test as failed but does not stop it; the caller then gets
// empty bytes.
QByteArray Vector(const QString& nombre)
{
    QFile f(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/" + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

// The published 3.2 field order of each element ("?" = optional). The
// totals of Impuestos follow its Traslados, so they are read at its end.
const QHash<QString, QStringList> kOrden32 = {
    {"Comprobante", {"version", "fecha", "tipoDeComprobante", "formaDePago", "?condicionesDePago", "subTotal",
                     "?descuento", "?TipoCambio", "?Moneda", "total", "metodoDePago", "LugarExpedicion",
                     "?NumCtaPago", "?FolioFiscalOrig", "?SerieFolioFiscalOrig", "?FechaFolioFiscalOrig",
                     "?MontoFolioFiscalOrig"}},
    {"Emisor", {"rfc", "?nombre"}},
    {"DomicilioFiscal", {"calle", "?noExterior", "?noInterior", "?colonia", "?localidad", "?referencia",
                         "municipio", "estado", "pais", "codigoPostal"}},
    {"ExpedidoEn", {"?calle", "?noExterior", "?noInterior", "?colonia", "?localidad", "?referencia",
                    "?municipio", "?estado", "pais", "?codigoPostal"}},
    {"RegimenFiscal", {"Regimen"}},
    {"Receptor", {"rfc", "?nombre"}},
    {"Domicilio", {"?calle", "?noExterior", "?noInterior", "?colonia", "?localidad", "?referencia",
                   "?municipio", "?estado", "pais", "?codigoPostal"}},
    {"Concepto", {"cantidad", "unidad", "?noIdentificacion", "descripcion", "valorUnitario", "importe"}},
    {"Traslado", {"impuesto", "tasa", "importe"}},
    {"/Impuestos", {"?totalImpuestosTrasladados"}},
};

// Appends fields in document order of the elements and in table order within each one. The order
// of the attributes in the XML therefore has no effect.
QList<TCampoCFD> CamposDeLaMuestra(const QByteArray& xml)
{
    QList<TCampoCFD> campos;
    QXmlStreamReader r(xml);
    QXmlStreamAttributes impuestos;
    auto agrega = [&](const QString& regla, const QXmlStreamAttributes& atributos) {
        // An element that is not in the table yields an empty list and adds nothing. The name is
        // taken by copy because the "?" is cut off before the lookup.
        for (QString nombre : kOrden32.value(regla)) {
            const bool opcional = nombre.startsWith('?');
            if (opcional)
                nombre.remove(0, 1);
            // A missing attribute is still added, as an empty text. Whether it later leaves an
            // empty field or disappears depends on the required flag.
            campos.append({atributos.value(nombre).toString(), !opcional});
        }
    };
    // Stays true once Complemento has been opened, so neither its children nor later elements add
    // fields through the start branch.
    bool enComplemento = false;
    while (!r.atEnd()) {
        r.readNext();
        const QString nombre = r.name().toString();
        if (r.isStartElement()) {
            enComplemento = enComplemento || nombre == "Complemento";
            if (nombre == "Impuestos")
                impuestos = r.attributes();
            else if (!enComplemento)
                agrega(nombre, r.attributes());
        } else if (r.isEndElement() && nombre == "Impuestos") {
            // The attributes kept at the opening tag are added only now, after the Traslado
            // fields, which puts the total behind the taxes it sums.
            agrega("/Impuestos", impuestos);
        }
    }
    // The loop also ends on malformed XML, so only this check tells a broken sample from a
    // complete one.
    EXPECT_FALSE(r.hasError());
    return campos;
}

QString AtributoRaiz(const QByteArray& xml, const QString& nombre)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    return r.attributes().value(nombre).toString();
}

TEST(CadenaOriginal, LaMuestraByteAByteYSuSelloVerifica)
{
    const QByteArray xml = Vector("cfdi32-real.xml");
    QByteArray esperada = Vector("cfdi32-real-cadenaorigen.txt");
    // The stored text has one final byte that is not part of the string; left in, it would break
    // both the comparison and the size of 860.
    esperada.chop(1);
    const QByteArray cadena = CadenaOriginalUtf8(CamposDeLaMuestra(xml));
    EXPECT_EQ(cadena.size(), 860);
    EXPECT_EQ(cadena, esperada);

    QByteArray der, sello;
    ASSERT_TRUE(crypto::DecodeBase64(AtributoRaiz(xml, "certificado"), der));
    ASSERT_TRUE(crypto::DecodeBase64(AtributoRaiz(xml, "sello"), sello));
    crypto::Certificate suyo;
    QString error;
    ASSERT_TRUE(crypto::Certificate::FromDer(der, suyo, error));
    EXPECT_TRUE(suyo.VerifySha1(cadena, sello));
    // Flips one bit in the first, a middle and the last byte (859 of 860). The sample's seal must
    // fail for each.
    for (const int i : {0, 400, 859}) {
        QByteArray cambiada = cadena;
        cambiada[i] = char(cambiada[i] ^ 0x01);
        EXPECT_FALSE(suyo.VerifySha1(cambiada, sello)) << i;
    }

    // Our own seal of the same string with the test CSD.
    TCertificadoCFD csd;
    const QString ruta = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
    ASSERT_TRUE(LeeCertificadoCFD(ruta + "CSD01_AAA010101AAA.cer", ruta + "CSD01_AAA010101AAA.key", "12345678a",
                                  QDateTime(QDate(2019, 3, 1), QTime(12, 0)), csd, error));
    QString nuestro, otraVez;
    ASSERT_TRUE(SellaCadenaCFD(csd, cadena, nuestro, error));
    ASSERT_TRUE(SellaCadenaCFD(csd, cadena, otraVez, error));
    // A signature of 256 bytes takes 86 Base64 groups of four characters, 344 in all. Sealing
    // twice must give the same text, since nothing random enters this kind of signature.
    EXPECT_EQ(nuestro.size(), 344);
    EXPECT_EQ(nuestro, otraVez);
    QByteArray firma;
    ASSERT_TRUE(crypto::DecodeBase64(nuestro, firma));
    EXPECT_TRUE(csd.Certificado509.VerifySha1(cadena, firma));
}

TEST(CadenaOriginal, CamposRequeridosOpcionalesYNormalizados)
{
    // The expected texts fit one opening bar, a bar before each field and two closing bars: one
    // field x gives "||x||" and no fields give "|||".
    const struct {
        QList<TCampoCFD> campos;
        QString cadena;
    } casos[] = {
        {{{"2.0"}, {"", true}, {"15"}}, "||2.0||15||"},                 // an empty required field stays
        {{{"2.0"}, {"", false}, {"15"}}, "||2.0|15||"},                 // an empty optional one goes
        {{{"  ", false}, {"\t\r\n", false}, {"x"}}, "||x||"},          // blank is empty
        {{{"  PEÑA   &\tHIJOS  "}}, "||PEÑA & HIJOS||"},              // the real text, collapsed
        {{{"a|b"}, {"\"<x>'"}}, "||a b|\"<x>'||"},                     // only "|" and controls blanked
        {{}, "|||"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArmaCadenaOriginal(c.campos), c.cadena);
    // The string is sealed as UTF-8 bytes, where Ñ takes two: C3 91.
    EXPECT_EQ(CadenaOriginalUtf8({{"Ñ"}}), QByteArray("||\xc3\x91||"));

    EXPECT_EQ(EscapaXMLCFD("  PEÑA &  HIJOS "), "PEÑA &amp; HIJOS");
    // The bar and the control character both become blanks; the latter is at the end, so trimming
    // removes it.
    EXPECT_EQ(EscapaXMLCFD("a<b>\"c\"'d'|e\x01"), "a&lt;b&gt;&quot;c&quot;&apos;d&apos; e");
}

} // namespace
