// The barcode component: the encoding of each symbology against its case
// table and the published patterns (libzint's module strings), the module
// width on devices of two resolutions, the symbols a reader decodes, the
// "Error" bitmap and the report item that prints a field's barcode.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zint.h>

#include "core/printing/DBarQrp.h"
#include "core/printing/DBarcode.h"
#include "platform/data/DataSet.h"
#include "platform/report/Barcode.h"
#include "platform/report/Output.h"

namespace {

std::vector<int> Valores(const TCodificacionBarras& c)
{
    std::vector<int> v;
    for (const TBarcodeSymbol* s : c.simbolos)
        v.push_back(s->Value);
    return v;
}

QString Modulos(TBarcodeStyle estilo, const QString& texto, TBarcodeOptions opciones = {})
{
    return report::ModuleString(ElementosBarras(estilo, CodificaBarras(estilo, texto, {}, opciones).simbolos));
}

// libzint's first row as '1' and '0'
QString ModulosZint(int simbologia, const QString& texto)
{
    zint_symbol* s = ZBarcode_Create();
    s->symbology = simbologia;
    const QByteArray b = texto.toLatin1();
    const int r = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()));
    QString m;
    if (r < ZINT_ERROR)
        for (int x = 0; x < s->width; ++x)
            m += (s->encoded_data[0][x >> 3] >> (x & 7)) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    ZBarcode_Delete(s);
    return m;
}

// Runs of equal modules, wide ones (2) widened to 3 as this system draws them.
QString AnchoTres(const QString& m)
{
    QString r;
    for (int i = 0; i < m.size();) {
        int j = i;
        while (j < m.size() && m[j] == m[i])
            ++j;
        r += QString(j - i == 2 ? 3 : j - i, m[i]);
        i = j;
    }
    return r;
}

TEST(CodigoBarras, CasosDeCodificacion)
{
    const auto c128c = CodificaBarras(bsCode128C, "12345", {}, boCheckCRC);
    EXPECT_EQ(c128c.codigo, "123450");
    EXPECT_EQ(Valores(c128c), (std::vector<int>{105, 12, 34, 50, 26, 106}));

    for (TBarcodeStyle e : {bsCode128A, bsCode128B}) {
        const auto c = CodificaBarras(e, "ABC", {}, boCheckCRC);
        ASSERT_EQ(c.codigo.size(), 4) << e;
        EXPECT_TRUE(c.codigo.startsWith("ABC"));
        // start, four characters, the symbol's own check, stop
        EXPECT_EQ(c.simbolos.size(), 7u);
        const int inicio = e == bsCode128A ? 103 : 104;
        EXPECT_EQ(c.simbolos[4]->Value, (inicio + 33 * 1 + 34 * 2 + 35 * 3) % 103);
    }
    // set A names the function codes "`" to "f", set B the lower case
    EXPECT_EQ(CodificaBarras(bsCode128A, "`", {}, {}).simbolos[1]->Value, 96);
    EXPECT_EQ(CodificaBarras(bsCode128B, "`", {}, {}).simbolos[1]->Value, 64);

    // A=10 B=11 C=12: 33 is X
    EXPECT_EQ(CodificaBarras(bsCode39, "ABC", {}, boCheckCRC).codigo, "ABCX");
    EXPECT_EQ(CodificaBarras(bsCode39, "ABCX", {}, boCheckCRC).codigo, "ABCX");
    EXPECT_FALSE(CodificaBarras(bsCode39, "abc", {}, boCheckCRC).valido);

    EXPECT_EQ(CodificaBarras(bsCodabar, "", {}, {}).codigo, "AB");
    EXPECT_FALSE(CodificaBarras(bsCodabar, "", {}, boCheckCRC).valido);
    EXPECT_EQ(CodificaBarras(bsCodabar, "123", {}, {}).codigo, "A123B");

    EXPECT_EQ(CodificaBarras(bsEAN13, "750100000001", {}, boCheckCRC).codigo, "7501000000012");
    EXPECT_EQ(CodificaBarras(bsEAN13, "750100000001", {}, {}).codigo, "7501000000010");
    EXPECT_EQ(CodificaBarras(bsUPCA, "0360", {}, boCheckCRC).codigo, "036000000009");
    const auto sinBarras = CodificaBarras(bsEAN13, "X50100000001", {}, boCheckCRC);
    EXPECT_TRUE(sinBarras.simbolos.empty());
    EXPECT_EQ(CodificaBarras(bsEAN8, "12A4567", {}, {}).codigo, "12045670");

    // a supplement of 3 digits draws 2; EAN-8 takes none
    const auto a = CodificaBarras(bsEAN13, "750100000001", "123", boCheckCRC);
    EXPECT_EQ(a.textoAgregado, "12");
    EXPECT_EQ(report::ModuleString(ElementosBarras(bsUPCE, a.agregado)).size(), 20);
    EXPECT_TRUE(CodificaBarras(bsEAN8, "1234567", "123", boCheckCRC).agregado.empty());
    TDozaBarcode b;
    b.SetStyle(bsEAN13);
    b.SetText("750100000001");
    b.SetAddOn("123");
    ASSERT_FALSE(b.CreateBitmap().isNull());
    EXPECT_EQ(b.AddOn(), "12");
    b.SetStyle(bsEAN8);
    b.SetAddOn("123");
    b.CreateBitmap();
    EXPECT_EQ(b.AddOn(), "123");

    // an odd count of ITF digits gets a leading zero, shown too
    EXPECT_EQ(CodificaBarras(bsCode25Interleaved, "12345", {}, {}).codigo, "012345");
    EXPECT_EQ(CodificaBarras(bsCode25Interleaved, "1234", {}, boCheckCRC).codigo, "012342");
}

TEST(CodigoBarras, PatronesPublicados)
{
    EXPECT_EQ(Modulos(bsEAN8, "1234567", boCheckCRC), ModulosZint(BARCODE_EANX, "1234567"));
    EXPECT_EQ(Modulos(bsEAN13, "750100000001", boCheckCRC), ModulosZint(BARCODE_EANX, "750100000001"));
    EXPECT_EQ(Modulos(bsEAN13, "400638133393", boCheckCRC), ModulosZint(BARCODE_EANX, "400638133393"));
    EXPECT_EQ(Modulos(bsUPCA, "03600029145", boCheckCRC), ModulosZint(BARCODE_UPCA, "03600029145"));
    // UPC-E parity from the expanded code's check digit: every last digit
    for (const char* t : {"123450", "123451", "123452", "123453", "123454", "654321", "042100", "100002"})
        EXPECT_EQ(Modulos(bsUPCE, t), ModulosZint(BARCODE_UPCE, t)) << t;
    EXPECT_EQ(Modulos(bsCode25Interleaved, "12345678"), ModulosZint(BARCODE_C25INTER, "12345678"));
    EXPECT_EQ(Modulos(bsCode25Interleaved, "1234567"), ModulosZint(BARCODE_C25INTER, "01234567"));
    EXPECT_EQ(Modulos(bsCode128C, "123450"), ModulosZint(BARCODE_CODE128, "123450"));
    EXPECT_EQ(Modulos(bsCode128B, "Hola mundo"), ModulosZint(BARCODE_CODE128B, "Hola mundo"));
    // wide elements: three modules here, two in libzint
    const QString c39 = Modulos(bsCode39, "CODE-39 $/+%");
    EXPECT_EQ(c39.left(c39.size() - 1), AnchoTres(ModulosZint(BARCODE_CODE39, "CODE-39 $/+%")));
}

// Bars and spaces along the middle row, from the first bar to the last.
std::vector<int> Corridas(const QImage& img, int fila)
{
    std::vector<int> r;
    int x = 0;
    while (x < img.width() && qGray(img.pixel(x, fila)) > 128)
        ++x;
    int fin = img.width() - 1;
    while (fin > x && qGray(img.pixel(fin, fila)) > 128)
        --fin;
    while (x <= fin) {
        const bool barra = qGray(img.pixel(x, fila)) <= 128;
        int n = 0;
        while (x <= fin && (qGray(img.pixel(x, fila)) <= 128) == barra)
            ++n, ++x;
        r.push_back(n);
    }
    return r;
}

QImage Dibuja(TDozaBarcode& b, int dpi, QSize tam)
{
    QImage img(tam, QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    b.PaintTo(p, img.rect());
    return img;
}

TEST(CodigoBarras, ModuloSegunResolucion)
{
    for (const auto& [dpi, modulo] : {std::pair{600, 6}, {203, 3}}) {
        TDozaBarcode b;
        b.SetStyle(bsEAN13);
        b.SetText("750100000001");
        const QImage img = Dibuja(b, dpi, {1200, 400});
        const std::vector<int> c = Corridas(img, 60);
        ASSERT_FALSE(c.empty()) << dpi;
        int total = 0;
        for (int n : c) {
            EXPECT_EQ(n % modulo, 0) << dpi;
            total += n;
        }
        EXPECT_EQ(*std::min_element(c.begin(), c.end()), modulo) << dpi;
        EXPECT_EQ(total, 95 * modulo) << dpi;
    }
}

TEST(CodigoBarras, LectorLosDecodifica)
{
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg";
    QTemporaryDir dir;
    const struct {
        TBarcodeStyle estilo;
        const char* texto;
        const char* leido;
    } casos[] = {
        {bsCode39, "CORVANTA-39", "CORVANTA-39"},
        {bsCode128B, "Etiqueta 128", "Etiqueta 128"},
        {bsCode128C, "75010203", "75010203"},
        {bsEAN13, "750100000001", "7501000000012"},
        {bsUPCA, "03600029145", "036000291452"},
        // read back as the expanded UPC-A code and its check digit
        {bsUPCE, "123450", "012000003455"},
        {bsCode25Interleaved, "12345678", "12345678"},
    };
    for (const auto& c : casos) {
        TDozaBarcode b;
        b.SetStyle(c.estilo);
        b.SetText(c.texto);
        // the readers check the symbol's own check digits; no text check here
        b.SetOptions(c.estilo >= bsEAN8 ? TBarcodeOptions(boShowText) | boCheckCRC : TBarcodeOptions(boShowText));
        const QString archivo = dir.filePath(QString::number(c.estilo) + ".png");
        ASSERT_TRUE(Dibuja(b, 300, {1400, 300}).save(archivo));
        QProcess p;
        p.start(zbar, {"--raw", "-q", archivo});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString leido = QString::fromLatin1(p.readAllStandardOutput());
        EXPECT_TRUE(leido.contains(c.leido)) << c.estilo << " " << c.texto << " " << leido.toStdString();
    }
}

TEST(CodigoBarras, MapaDeBitsYError)
{
    TDozaBarcode b;
    b.SetStyle(bsCodabar);
    const QImage error = b.CreateBitmap();   // "AB" fails the check step
    ASSERT_FALSE(error.isNull());
    EXPECT_LT(error.width(), 100);
    b.SetOptions(boShowText);
    const QImage ok = b.CreateBitmap();
    EXPECT_GT(ok.width(), 20);
    // rotated: the height holds the bars
    b.SetRotation(br90);
    const QImage r = b.CreateBitmap();
    EXPECT_EQ(r.height(), ok.width());
    EXPECT_EQ(r.width(), ok.height());

    // a Density of 0 is kept until a bitmap puts 1 back
    b.SetDensity(0);
    b.SetDensity(4);
    EXPECT_EQ(b.Density(), 0);
    b.CreateBitmap();
    EXPECT_EQ(b.Density(), 1);
    int cambios = 0;
    b.OnChange = [&](QObject*) { ++cambios; };
    b.SetDensity(2);
    b.SetDensity(2);
    EXPECT_EQ(cambios, 1);
}

TEST(CodigoBarras, ElementoDeReporte)
{
    data::DataSet d;
    d.AddField("CodBarras", data::FieldType::String, 20);
    d.CreateDataSet();
    for (const char* t : {"A1001", "a1002"}) {
        d.Append();
        d.FieldByName("CodBarras").SetAsString(t);
        d.Post();
    }
    TQRDozaBarcode q;
    q.SetStyle(bsCode39);
    q.DataField = "CodBarras";
    report::Report r;
    r.page.paperWidth = report::Millimetres(110);
    r.page.paperHeight = report::Millimetres(230);
    report::Band& banda = r.AddBand(report::BandKind::Detail, report::Millimetres(30));
    banda.Add(q.Elemento(42.3, 11.9, 57.2, 17.7));
    report::DataSetSource fuente(d);
    const report::Document doc = r.Run(fuente);
    ASSERT_EQ(doc.PageCount(), 1);
    int barras = 0;
    for (const auto& b : doc.pages[0].bands)
        for (const auto& e : b.elements)
            if (e.kind == report::ElementKind::Barcode)
                ++barras;
    // the lower-case text fails the check step: nothing in its place
    EXPECT_EQ(barras, 1);
    // without a field the sample text
    q.DataField.clear();
    EXPECT_EQ(q.Texto(), "0123456789012");
}

} // namespace
