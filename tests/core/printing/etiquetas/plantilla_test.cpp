// The label template engine: every field of a format line with a row's
// values, the description pieces and their odd spellings, one replacement
// per field and line, and the bytes of the print file.
#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/printing/CvnGeneraEtiquetas.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/files/Encoding.h"

namespace {

TValoresEtiqueta Renglon()
{
    TValoresEtiqueta v;
    v.copias = 3;
    v.llave = " 1001/CH ";
    v.precio = 1234.5;
    v.precioNeto = 1049.33;
    v.descuento1 = 15;
    v.descuento2 = 12.5;
    v.codigoBarras = " 7501000000012 ";
    v.codigoAlterno = "ALT1";
    v.descripcionCorta = "CAMISA";
    v.descripcionLarga = "  CAMISA DE ALGODON MANGA LARGA AZUL  ";
    v.atributo1 = "CHICA ";
    v.atributo2 = "";
    v.movimiento = "1";
    v.provedor = "P1";
    return v;
}

TEST(PlantillaEtiquetas, Campos)
{
    const struct {
        const char* formato;
        const char* esperado;
    } casos[] = {
        {"^FD@.COPIAS^FS", "^FD3^FS"},
        {"A50,@.DLARGA,1,20;B10", "A50,CAMISA DE ALGODON MAB10"},
        // without the closing ";" the name only, the numbers stay
        {"T @.DLARGA,1,20 X", "T CAMISA DE ALGODON MANGA LARGA AZUL,1,20 X"},
        // a later ";" of a printer command is taken as the piece's end
        {"T @.DCORTA X;Y", "T CAMISAY"},
        {"T @.DCORTA, 2 ,3;", "T AMI"},
        {"T @.DLARGA,5;", "T CAMISA DE ALGODON MANGA LARGA AZUL"},
        {"@.PRECIO @.PRECIO", "$ 1,234.50 @.PRECIO"},
        {"@.PRENETO", "$ 1,049.33"},
        {"@.PDESC1 @.PDESC2", "-15% -12.50%"},
        {"[@.CBARRAS][@.CALTERNO][@.CCORVANTA]", "[7501000000012][ALT1][1001/CH]"},
        {"a@.CHECAMOSTRAb", "ab"},
        {"[@.ATRIBUTO1][@.ATRIBUTO2][@.MOVIMIENTO][@.PROVEDOR]", "[CHICA ][][1][P1]"},
        // a key with "/" would name another folder: no picture, as at the till
        {"[@.IMAGENJPEG][@.IMAGENJPG][@.IMAGENBMP]", "[][][]"},
        {"^XA sin campos ^XZ", "^XA sin campos ^XZ"},
        {"@.OTRO", "@.OTRO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LineasEtiqueta({QString::fromUtf8(c.formato)}, Renglon(), "$ #,##0.00", "/img/").join("|"),
                  QString::fromUtf8(c.esperado))
            << c.formato;

    // the picture of a plain code; none for a code that leads out of the folder
    TValoresEtiqueta imagen = Renglon();
    for (const auto& [llave, esperado] : {std::pair{" 1001 ", "/img/1001.jpeg /img/1001.jpg /img/1001.bmp"},
                                          std::pair{"../../x1", "  "}, std::pair{"..\\x1", "  "}}) {
        imagen.llave = QString::fromUtf8(llave);
        EXPECT_EQ(LineasEtiqueta({"@.IMAGENJPEG @.IMAGENJPG @.IMAGENBMP"}, imagen, "$ #,##0.00", "/img/").join("|"),
                  QString::fromUtf8(esperado))
            << llave;
    }

    TValoresEtiqueta sin = Renglon();
    sin.descuento1 = 0;
    sin.descuento2 = 10;
    EXPECT_EQ(LineasEtiqueta({"[@.PDESC1][@.PDESC2]"}, sin, "$ #,##0.00", "").join(""), "[][-10%]");
}

TEST(PlantillaEtiquetas, ArchivoEnWindows1252)
{
    QTemporaryDir dir;
    const QString formato = dir.filePath("ETIQUETA.CFG");
    ASSERT_TRUE(files::WriteText(formato, QString::fromUtf8("N\r\nA10,\"@.DLARGA,1,6;\"\r\nP@.COPIAS\r\n")));
    gFormatoMoneda = "$ #,##0.00";
    TValoresEtiqueta v = Renglon();
    v.descripcionLarga = QString::fromUtf8("AÑEJO 500");
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    QString error;
    QStringList lineas;
    ASSERT_TRUE(LeeFormatoEtiqueta(formato, lineas, error)) << error.toStdString();
    GeneraEtiqueta(v, lineas, salida);
    EXPECT_EQ(salida.data(), QByteArray("N\r\nA10,\"A\xD1" "EJO\"\r\nP3\r\n"));
    EXPECT_FALSE(LeeFormatoEtiqueta(dir.filePath("NO.CFG"), lineas, error));
}

} // namespace
