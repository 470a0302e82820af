/*
 * Checks the subject and body of the mail that delivers a fiscal document to the customer. Datos()
 * fills the fields, and the single test builds the texts twice from the same structure: first as a
 * CFDI invoice, then switched to a CFD credit note. The body is split at CR LF and compared by
 * line position, so adding or removing a line shifts the later indexes.
 */
#include <gtest/gtest.h>

#include "pos/invoices/CvnCorreoComprobante.h"

namespace {

// CFDI and SiglaRfc are not set here; the first half of the test relies on their defaults, which
// give a CFDI and the label "RFC".
TCorreoComprobante Datos()
{
    TCorreoComprobante c;
    c.UUID = "80824F3B-323E-407B-8F8E-40D83FE2E69F";
    c.Serie = "A";
    c.Folio = "123";
    c.EmisorRfc = "AAA010101AAA";
    c.EmisorNombre = "FARMACIAS DEL CENTRO SA DE CV";
    c.ClienteNombre = "PEÑA & HIJOS";
    c.ClienteRfc = "XAXX010101000";
    c.Remitente = "tienda@ejemplo.mx";
    c.CiudadSucursal = "TOLUCA";
    c.Hoy = QDate(2019, 4, 15);
    return c;
}

TEST(CorreoComprobante, AsuntoYLineasDelCuerpo)
{
    TCorreoComprobante c = Datos();
    EXPECT_EQ(AsuntoCorreoComprobante(c), "CFDI para PEÑA & HIJOS XAXX010101000 (A123)");
    QStringList l = CuerpoCorreoComprobante(c).split("\r\n");
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l[0], "Estimado Cliente:");
    EXPECT_EQ(l[2], "Le estamos enviando este CFDI por la compra que realizó recientemente con nosotros.");
    // Labels are padded so that the values start after 26 characters, also with the longer
    // "R.F.C." further down.
    EXPECT_EQ(l[4], "Folio Fiscal (UUID) No.:  80824F3B-323E-407B-8F8E-40D83FE2E69F");
    EXPECT_EQ(l[5], "RFC Emisor:               AAA010101AAA");
    EXPECT_EQ(l[6], "RFC Receptor:             XAXX010101000");
    EXPECT_EQ(l[7], "No. Control Interno:      A123");
    EXPECT_TRUE(l[9].startsWith("Se anexan los archivos PDF y XML. Este ultimo se puede validar en la pagina,  https://"));
    EXPECT_EQ(l[15], "FARMACIAS DEL CENTRO SA DE CV");
    EXPECT_EQ(l[16], "tienda@ejemplo.mx");
    // Only the city and the day are compared; the rest of the date is left open.
    EXPECT_TRUE(l[17].startsWith("TOLUCA 15 ")) << l[17].toStdString();
    EXPECT_EQ(l[19], "CFDI generado con CORVANTA a través de un PACFD.");

    // The UUID is still filled in, but a CFD shows its folio in that place and has no control
    // number line.
    c.CFDI = false;
    c.NotaCredito = true;
    c.SiglaRfc = "R.F.C.";
    EXPECT_EQ(AsuntoCorreoComprobante(c), "CFD para PEÑA & HIJOS XAXX010101000 (A123)");
    l = CuerpoCorreoComprobante(c).split("\r\n");
    ASSERT_EQ(l.size(), 18);
    EXPECT_EQ(l[2], "Le estamos enviando este CFD correspondiente a la Nota de Credito generada.");
    EXPECT_EQ(l[4], "Folio CFD:                A123");
    EXPECT_EQ(l[5], "R.F.C. Emisor:            AAA010101AAA");
    EXPECT_EQ(l[7], "");
    EXPECT_EQ(l[10], "Por favor responda este correo como acuse de recibo.");
    EXPECT_EQ(l[17], "CFD generado con CORVANTA.");
}

} // namespace
