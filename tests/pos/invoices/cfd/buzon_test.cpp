/*
 * Checks the text file of an electronic invoice from a structure filled by hand, with no database.
 * Factura() supplies one fixed invoice; the first test compares its text with the golden file,
 * both straight from EscribeArchivoComprobantes and after GuardaArchivoFacturaElectronica has
 * saved it. The second alters the same invoice to cover credit notes, discounts, file names and
 * text cleaning. The golden file is shared with buzon_entrada_test.cpp, so a change to this data
 * has to be made there too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pos/invoices/CvnArchivoFacturaElectronica.h"
#include "support/CasosDorados.h"

namespace {

TArchivoFacturaElectronica Factura()
{
    TArchivoFacturaElectronica d;
    d.Numero = 1234;
    d.MonedaLetra = "PESOS";
    d.SufijoMoneda = "M.N.";
    d.Subtotal = 1234.5;
    d.Descuento = 0;
    d.Total = 1432.02;
    d.TotalIVA = 190.0;
    d.TotalIEPS = 7.52;
    d.Fecha = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    d.EmisorRfc = " AAA 010101 AAA ";
    d.EmisorNombre = "FARMACIAS DEL CENTRO SA DE CV";
    d.DireccionFiscal = "AV. JUAREZ 100";
    d.ColoniaFiscal = "CENTRO";
    d.DelegacionFiscal = "CUAUHTEMOC";
    d.CiudadFiscal = "CIUDAD DE MEXICO";
    d.CodPostalFiscal = "06000";
    d.ClienteRfc = "XAXX\"010101000";
    d.ClienteNombre = "PEÑA & HIJOS \"EL SOL\"";
    d.Direccion = "PRIVADA LOS CISNES 19";
    d.Colonia = "LA ASUNCION";
    d.Delegacion = "METEPEC";
    d.Ciudad = "ESTADO DE MEXICO";
    d.CodigoPostal = "52172";
    d.Lineas = {{"7501", 2, 116, 16, "PARACETAMOL 500 MG"}, {"7502", 1, 1048.5, 0, "ALCOHOL"}};
    return d;
}

TEST(ArchivoBuzon, IgualAlDoradoConOSinSeparadorEnLaCarpeta)
{
    const test::CasoDorado caso("pos/invoices/cfd", "buzon");
    EXPECT_TRUE(caso.Compara("Factura_electronica_1234.txt", EscribeArchivoComprobantes(Factura())));

    QTemporaryDir dir;
    // The second pass saves over the file of the first and must arrive at the same path, with a
    // single separator. That is why one file is expected after the loop.
    for (const QString& carpeta : {dir.path(), dir.path() + "/"}) {
        QString archivo, error;
        ASSERT_TRUE(GuardaArchivoFacturaElectronica(carpeta, Factura(), archivo, error)) << error.toStdString();
        EXPECT_EQ(archivo, dir.filePath("Factura_electronica_1234.txt"));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(caso.Compara("Factura_electronica_1234.txt", f.readAll()));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Factura_electronica_1234.txt"});

    QString archivo, error;
    EXPECT_FALSE(GuardaArchivoFacturaElectronica(dir.filePath("no/existe"), Factura(), archivo, error));
    EXPECT_EQ(error, "No se pudo crear archivo \r\n" + dir.filePath("no/existe/Factura_electronica_1234.txt"));
}

TEST(ArchivoBuzon, NotaDeCreditoYDescuento)
{
    TArchivoFacturaElectronica d = Factura();
    d.NotaCredito = true;
    d.Descuento = 10;
    const QString texto = QString::fromUtf8(EscribeArchivoComprobantes(d));
    EXPECT_TRUE(texto.contains("motivoDescuento=\"PROMOCION\""));
    EXPECT_TRUE(texto.contains("descuento=\"10.00\""));
    // The closing bracket in the expected text makes this the last attribute of its tag.
    EXPECT_TRUE(texto.contains("tipoDeComprobante=\"egreso\">"));
    EXPECT_TRUE(NombreArchivoFacturaElectronica("/srv/buzon", true, 7).endsWith("/srv/buzon/NotaCredito_electronica_7.txt"));
    // A quote turns into a blank and the ends are trimmed: the blank before B and its quote leave
    // two blanks in "A  B". With true the blanks inside go as well, giving "ABCD".
    EXPECT_EQ(LimpiaTextoArchivoCFD("  A \"B\"  ", false), "A  B");
    EXPECT_EQ(LimpiaTextoArchivoCFD(" AB C\"D ", true), "ABCD");
}

} // namespace
