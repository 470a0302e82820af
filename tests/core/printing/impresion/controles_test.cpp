// What a data text may not carry to a till printer: the C0 controls, DEL and
// the C1 block, dropped before the text becomes Windows-1252 (where U+0081,
// U+008D, U+008F, U+0090 and U+009D would turn into raw bytes).
#include <gtest/gtest.h>

#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnTiposImpresora.h"

namespace {

impresoras SoloLineas()
{
    impresoras imp;
    imp.nombre = "EPSON TICKET";
    imp.retorno_de_carro = "\r";
    imp.salto_linea = "\n";
    return imp;
}

QString Con(std::initializer_list<char16_t> codigos)
{
    QString t;
    for (const char16_t c : codigos)
        t += QChar(c);
    return t;
}

} // namespace

TEST(ControlesEnDatos, SeQuitanAntesDeCodificar)
{
    const struct Caso {
        const char* nombre;
        QString texto;
        QByteArray esperado;
    } casos[] = {
        {"DEL", "A" + Con({0x7F}) + "B", "AB\r\n"},
        {"C1 controls that Windows-1252 passes as bytes", "A" + Con({0x81, 0x8D, 0x8F, 0x90, 0x9D}) + "B",
         "AB\r\n"},
        {"rest of the C1 block", "A" + Con({0x80, 0x85, 0x9B, 0x9F}) + "B", "AB\r\n"},
        {"C0 as before", "A" + Con({0x1B, 'p', 0x00, 0x1D, 'V'}) + "B", "ApVB\r\n"},
        {"the characters around the block stay", Con({0x7E, 0xA0, 0xA1}) + "ñÑ€", "~\xa0\xa1\xf1\xd1\x80\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ArmaImpresionTexto(SoloLineas(), {c.texto}, "", 0, ""), c.esperado);
        // the barcode text is data too
        impresoras conCodigo = SoloLineas();
        conCodigo.codigo_barras = "<CB>";
        EXPECT_EQ(ArmaImpresionTexto(conCodigo, {}, c.texto, 0, ""),
                  "<CB>" + c.esperado.chopped(2) + QByteArray(1, '\0'));
    }
    // a template in a printer language of its own keeps every code
    EXPECT_EQ(ArmaImpresionTexto(SoloLineas(), {"A" + Con({0x7F}) + "B"}, "", 0, "", false), "A\x7f" "B\r\n");
}
