// The QR code of a stamped CFDI, drawn in memory and read back by a scanner.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>

#include "pos/invoices/CvnCodigoQRCFD.h"

namespace {

const QString kUUID = "80824F3B-323E-407B-8F8E-40D83FE2E69F";

QString Lee(const QImage& imagen, const QString& archivo)
{
    if (!imagen.save(archivo, "PNG"))
        return "(no se guardó)";
    QProcess p;
    p.start("zbarimg", {"--raw", "-q", archivo});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(CodigoQRCFD, ContenidoConDiezEnterosYSeisDecimalesConPunto)
{
    const char* anterior = std::setlocale(LC_NUMERIC, nullptr);
    const std::string guardado = anterior ? anterior : "C";
    std::setlocale(LC_NUMERIC, "es_MX.UTF-8");   // a comma-decimal locale, when installed
    const struct { double total; const char* tt; } casos[] = {
        {1234.5, "0000001234.500000"}, {0, "0000000000.000000"}, {1234567.25, "0001234567.250000"}};
    for (const auto& c : casos)
        EXPECT_EQ(ContenidoQRCFDI("AAA010101AAA", "XAXX010101000", c.total, kUUID),
                  "?re=AAA010101AAA&rr=XAXX010101000&tt=" + QString(c.tt) + "&id=" + kUUID);
    std::setlocale(LC_NUMERIC, guardado.c_str());
}

TEST(CodigoQRCFD, LaImagenSeLeeYCreceCuandoElContenidoNoCabe)
{
    if (QStandardPaths::findExecutable("zbarimg").isEmpty())
        GTEST_SKIP() << "zbarimg no instalado";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString contenido = ContenidoQRCFDI("AAA010101AAA", "XAXX010101000", 1234.5, kUUID);
    QImage imagen;
    QString error;
    ASSERT_TRUE(GeneraCodigoQR(contenido, 4, imagen, error)) << error.toStdString();
    // 95 characters at level H do not fit version 4 (33 modules): a larger version is used
    EXPECT_GT(imagen.width(), 33 * 4);
    EXPECT_EQ(imagen.width(), imagen.height());
    EXPECT_EQ(Lee(imagen, dir.filePath("cfdi.png")), contenido);

    // a short content keeps version 4 as its minimum and reads back too
    ASSERT_TRUE(GeneraCodigoQR("?id=1", 4, imagen, error)) << error.toStdString();
    EXPECT_GE(imagen.width(), 33 * 4);
    EXPECT_EQ(Lee(imagen, dir.filePath("corto.png")), "?id=1");
    // nothing but the test's own images was written
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    EXPECT_FALSE(GeneraCodigoQR(QString(8000, u'x'), 4, imagen, error));
    EXPECT_TRUE(error.startsWith("No se pudo generar el código QR: ")) << error.toStdString();
    EXPECT_TRUE(imagen.isNull());
}
