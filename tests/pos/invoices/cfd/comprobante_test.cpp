/*
 * Generates sealed fiscal documents in versions 2.0 and 3.0 and checks their XML, original string
 * and seal. Each test starts from Factura(), sealed with the certificate from Csd01(), and
 * GeneraComprobanteCFD returns the XML, string and seal together. CadenaOriginalDeXMLCFD then
 * rebuilds the string from the XML alone, which must match the one that was sealed. The remaining
 * tests fix the blanks of each line and the inputs that have to be refused.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <clocale>

#include "support/CasosDorados.h"
#include "platform/crypto/Base64.h"
#include "pos/invoices/CvnXMLComprobante.h"

namespace {

// The certificate is read as of the date and time of the test invoice, not the current clock. A
// failed read is reported here, but the structure is returned anyway.
TCertificadoCFD Csd01()
{
    const QString ruta = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
    TCertificadoCFD csd;
    QString error;
    EXPECT_TRUE(LeeCertificadoCFD(ruta + "CSD01_AAA010101AAA.cer", ruta + "CSD01_AAA010101AAA.key", "12345678a",
                                  QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9)), csd, error))
        << error.toStdString();
    return csd;
}

// Builds the common invoice for the requested version, without series, folio, approval or exchange
// rate; tests that need those set them afterwards. The amounts agree: 300 + 934.5 = 1234.5, 16
// percent of it is 197.52, and together they make 1432.02.
TComprobanteCFD Factura(const QString& version)
{
    TComprobanteCFD c;
    c.Version = version;
    c.Fecha = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    c.TipoDeComprobante = "ingreso";
    c.FormaDePago = "PAGO EN UNA SOLA EXHIBICION";
    c.SubTotal = 1234.5;
    c.Descuento = 0;
    c.Total = 1432.02;
    c.EmisorRfc = "AAA010101AAA";
    c.EmisorNombre = "FARMACIAS DEL CENTRO SA DE CV";
    c.DomicilioFiscal = {"AV. JUAREZ 100", "CENTRO", "CUAUHTEMOC", "CIUDAD DE MEXICO", "06000"};
    c.ConExpedidoEn = true;
    // The colonia is left empty on purpose, so that an optional address field without a value is
    // covered.
    c.ExpedidoEn = {"CALLE 5 DE MAYO 12", "", "TOLUCA", "ESTADO DE MEXICO", "50000"};
    c.ReceptorRfc = "XAXX010101000";
    c.ReceptorNombre = "PEÑA & HIJOS";
    // The double blank and the angle brackets must be collapsed and escaped in the XML, but only
    // collapsed in the string.
    c.DomicilioReceptor = {"PRIVADA  LOS CISNES <2>", "LA ASUNCION", "METEPEC", "ESTADO DE MEXICO", "52172"};
    // One concept has no customs data and the other has one entry, because they are written
    // differently: the first closes itself, the second wraps a child element. The quantities also
    // show both number forms, "3" and "2.500".
    c.Conceptos = {{3, "PARACETAMOL 500 MG \"CAJA\"", 100, 300, {}},
                   {2.5, "ALCOHOL  ETILICO", 373.8, 934.5, {{"10 47 3807 0001234", QDate(2019, 1, 20), "VERACRUZ"}}}};
    c.Traslados = {{"IVA", 16, 197.52}};
    return c;
}

// Returns an attribute of the root element and, when a pointer is given, the root's namespace. A
// document without a root element yields an empty text.
QString RaizAtributo(const QByteArray& xml, const QString& nombre, QString* ns = nullptr)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    if (ns)
        *ns = r.namespaceUri().toString();
    return r.attributes().value(nombre).toString();
}

TEST(ComprobanteCFD, Factura30SelladaIgualAlDorado)
{
    const TCertificadoCFD csd = Csd01();
    TResultadoCFD r;
    QString error;
    ASSERT_TRUE(GeneraComprobanteCFD(Factura("3.0"), csd, r, error)) << error.toStdString();
    EXPECT_TRUE(test::CasoDorado("pos/invoices/cfd", "factura30").Compara("comprobante.xml", r.XML));
    EXPECT_TRUE(test::CasoDorado("pos/invoices/cfd", "factura30").Compara("cadena.txt", r.Cadena));

    // The document is well formed XML in the CFDI 3 namespace, carries the
    // seal, which verifies over the string rebuilt from the document itself.
    QString ns;
    EXPECT_EQ(RaizAtributo(r.XML, "sello", &ns), r.Sello);
    EXPECT_EQ(ns, "http://www.sat.gob.mx/cfd/3");
    // The certificate number comes from the certificate that seals, as the invoice data does not
    // carry one.
    EXPECT_EQ(RaizAtributo(r.XML, "noCertificado"), "30001000000300023708");
    EXPECT_FALSE(r.XML.contains("serie=") || r.XML.contains("noAprobacion"));
    QByteArray reconstruida, firma;
    // Works from the XML alone, so an attribute written differently from its field in the sealed
    // string would show up here.
    ASSERT_TRUE(CadenaOriginalDeXMLCFD(r.XML, reconstruida, error));
    EXPECT_EQ(reconstruida, r.Cadena);
    ASSERT_TRUE(crypto::DecodeBase64(r.Sello, firma));
    EXPECT_TRUE(csd.Certificado509.VerifySha1(reconstruida, firma));

    // The same document again: the same bytes.
    TResultadoCFD otra;
    // Nothing in the output may depend on the clock or on chance; the golden comparison above
    // relies on it.
    ASSERT_TRUE(GeneraComprobanteCFD(Factura("3.0"), csd, otra, error));
    EXPECT_EQ(otra.XML, r.XML);
}

TEST(ComprobanteCFD, Version20SerieAprobacionTextoYMoneda)
{
    const TCertificadoCFD csd = Csd01();
    TComprobanteCFD c = Factura("2.0");
    c.Serie = "A";
    c.Folio = "123";
    c.NoAprobacion = "12345";
    c.AnoAprobacion = "2009";
    TResultadoCFD r;
    QString error;
    ASSERT_TRUE(GeneraComprobanteCFD(c, csd, r, error)) << error.toStdString();
    const QString cadena = QString::fromUtf8(r.Cadena);
    // In 2.0 the approval number and year come after the date, and series and folio before it.
    EXPECT_TRUE(cadena.startsWith("||2.0|A|123|2019-04-15T13:05:09|12345|2009|ingreso|")) << cadena.toStdString();
    QString ns;
    EXPECT_EQ(RaizAtributo(r.XML, "noAprobacion", &ns), "12345");
    EXPECT_EQ(ns, "http://www.sat.gob.mx/cfd/2");
    EXPECT_TRUE(r.XML.contains(" xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/2 "
                               "http://www.sat.gob.mx/sitio_internet/cfd/2/cfdv2.xsd\""));
    // Version 2.0 uses a default namespace, so no element may carry the prefix that 3.0 has.
    EXPECT_FALSE(r.XML.contains("cfdi:"));
    // The real name, escaped in the XML and as written in the string.
    EXPECT_TRUE(r.XML.contains("nombre=\"PEÑA &amp; HIJOS\""));
    EXPECT_TRUE(cadena.contains("|PEÑA & HIJOS|"));
    EXPECT_TRUE(r.XML.contains("calle=\"PRIVADA LOS CISNES &lt;2&gt;\""));
    EXPECT_TRUE(cadena.contains("|PRIVADA LOS CISNES <2>|"));
    EXPECT_TRUE(r.XML.contains("descripcion=\"PARACETAMOL 500 MG &quot;CAJA&quot;\""));
    EXPECT_TRUE(cadena.contains("|3|PARACETAMOL 500 MG \"CAJA\"|100.000|300.00|2.500|ALCOHOL ETILICO|373.800|934.50|"
                                "10 47 3807 0001234|2019-01-20|VERACRUZ|IVA|16.00|197.52||"));
    // The place of issue without colonia: no attribute, no empty field.
    EXPECT_TRUE(cadena.contains("|CALLE 5 DE MAYO 12|TOLUCA|ESTADO DE MEXICO|MEXICO|50000|"));
    EXPECT_FALSE(r.XML.contains("TipoCambio") || r.XML.contains("Moneda"));
    QByteArray reprint;
    ASSERT_TRUE(CadenaOriginalDeXMLCFD(r.XML, reprint, error));
    EXPECT_EQ(reprint, r.Cadena);

    // An empty series: neither an attribute nor a field.
    c.Serie = "";
    // Setting only the rate is enough to bring in the currency: 13.5 is written as "13.500" and
    // USD goes with it. In the string both stand between the discount, present even as 0.00, and
    // the total.
    c.TipoCambio = 13.5;
    ASSERT_TRUE(GeneraComprobanteCFD(c, csd, r, error));
    EXPECT_TRUE(r.Cadena.startsWith("||2.0|123|2019-04-15T13:05:09|"));
    EXPECT_FALSE(r.XML.contains("serie="));
    EXPECT_EQ(RaizAtributo(r.XML, "TipoCambio"), "13.500");
    EXPECT_EQ(RaizAtributo(r.XML, "Moneda"), "USD");
    EXPECT_TRUE(r.Cadena.contains("|1234.50|0.00|13.500|USD|1432.02|"));
    ASSERT_TRUE(CadenaOriginalDeXMLCFD(r.XML, reprint, error));
    EXPECT_EQ(reprint, r.Cadena);

    // Regional settings with a decimal comma change nothing.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Copied into a string because the pointer from setlocale may no longer be valid after the
    // next call.
    const std::string numerico = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TResultadoCFD coma;
    // The result is kept and asserted only after both settings are restored; a failed ASSERT
    // returns at once and would leave the decimal comma to later tests.
    const bool ok = GeneraComprobanteCFD(c, csd, coma, error);
    std::setlocale(LC_NUMERIC, numerico.c_str());
    QLocale::setDefault(antes);
    ASSERT_TRUE(ok);
    EXPECT_EQ(coma.XML, r.XML);
}

// Blanks of each line as the authority's line table gives them, in both
// versions: indentation, and how empty and opening elements end.
TEST(ComprobanteCFD, BlancosDeCadaLineaSegunLaTabla)
{
    const TCertificadoCFD csd = Csd01();
    for (const QString version : {"2.0", "3.0"}) {
        SCOPED_TRACE(version.toStdString());
        // Takes the place of %1 in the table below, so one table serves both versions.
        const QString p = version == "3.0" ? "cfdi:" : "";
        TResultadoCFD r;
        QString error;
        ASSERT_TRUE(GeneraComprobanteCFD(Factura(version), csd, r, error)) << error.toStdString();
        const QStringList lineas = QString::fromUtf8(r.XML).split("\r\n");
        ASSERT_EQ(lineas.last(), "") << "the last line ends with CR LF too";
        // Start and end of a line. The blanks before "/>" and ">" count: Emisor ends in a quote
        // and a bracket, Receptor has a blank between them.
        struct Caso {
            const char* inicio;
            const char* fin;
        } casos[] = {
            {" <%1Emisor ", "\">"},
            {"    <%1DomicilioFiscal ", "\"/>"},
            {"    <%1ExpedidoEn ", "\"/>"},
            {" <%1Receptor ", "\" >"},
            {"    <%1Domicilio ", "\"/>"},
            {"   <%1Concepto cantidad=\"3\"", "\" />"},
            {"   <%1Concepto cantidad=\"2.500\"", "\" >"},
            {"    <%1InformacionAduanera ", "\" />"},
            {"   </%1Concepto>", ">"},
            {"    <%1Traslados>", ">"},
            {"      <%1Traslado ", "\" />"},
            {" </%1Traslados>", ">"},
            {" </%1Impuestos>", ">"},
            {" </%1Comprobante>", ">"},
        };
        for (const Caso& c : casos) {
            const QString inicio = QString::fromUtf8(c.inicio).arg(p);
            // The anchor makes the indentation exact, and escaping keeps characters of the text
            // from acting as a pattern. Where a name is followed by a blank, Domicilio cannot
            // match DomicilioFiscal.
            const QStringList halladas = lineas.filter(QRegularExpression("^" + QRegularExpression::escape(inicio)));
            ASSERT_EQ(halladas.size(), 1) << inicio.toStdString();
            EXPECT_TRUE(halladas.first().endsWith(QString::fromUtf8(c.fin))) << halladas.first().toStdString();
        }
        // The text ends in CR LF, so the last piece of the split is empty and the closing tag is
        // the one before it.
        EXPECT_EQ(lineas[lineas.size() - 2], " </" + p + "Comprobante>");
    }
}

TEST(ComprobanteCFD, RechazaLoQueNoEsUnComprobante)
{
    QByteArray cadena;
    QString error;
    // Three ways to be refused: another root element, the right name in a foreign namespace, and a
    // root that is never closed. The output string must be empty each time.
    for (const QByteArray& xml : {QByteArray("<a/>"), QByteArray("<cfdi:Comprobante xmlns:cfdi=\"x\" version=\"3.0\"/>"),
                                 QByteArray("<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/2\" version=\"2.0\">")}) {
        EXPECT_FALSE(CadenaOriginalDeXMLCFD(xml, cadena, error)) << xml.constData();
        EXPECT_TRUE(cadena.isEmpty());
    }
    TResultadoCFD r;
    // Without a loaded certificate there is no seal, so generation fails and hands back no XML.
    EXPECT_FALSE(GeneraComprobanteCFD(Factura("3.0"), TCertificadoCFD(), r, error));
    EXPECT_TRUE(r.XML.isEmpty());
}

} // namespace
