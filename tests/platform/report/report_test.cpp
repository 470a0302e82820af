// The banded engine on a memory set: groups two deep with sums, page
// breaks, handlers, and every output read from one rendered document.
#include "platform/data/DataSet.h"
#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"
#include "platform/data/Format.h"
#include "platform/report/Barcode.h"
#include "platform/report/Composite.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRawFont>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace report;

namespace {

struct Fila {
    const char* sucursal;
    const char* cajero;
    const char* nombre;
    int cantidad;
    double importe;
};

// Two branches, two cashiers in the first, one in the second.
const Fila kFilas[] = {
    {"001", "CAJ01", "Ana Pérez", 2, 150.50},
    {"001", "CAJ01", "Ana Pérez", 1, 1000.00},
    {"001", "CAJ02", "Luis Mora", 3, 20.25},
    {"002", "CAJ03", "Rosa Gil", 5, 1234567.80},
    {"002", "CAJ03", "Rosa Gil", -1, -34.30},
};

void Llena(data::DataSet& ds, int repeticiones = 1)
{
    ds.AddField("sucursal", data::FieldType::String, 3);
    ds.AddField("cajero", data::FieldType::String, 6);
    ds.AddField("nombre", data::FieldType::String, 40);
    ds.AddField("cantidad", data::FieldType::Integer);
    ds.AddField("importe", data::FieldType::Float);
    ASSERT_TRUE(ds.CreateDataSet());
    for (int r = 0; r < repeticiones; ++r)
        for (const Fila& f : kFilas) {
            ASSERT_TRUE(ds.Append());
            ds.FieldByName("sucursal").SetAsString(f.sucursal);
            ds.FieldByName("cajero").SetAsString(f.cajero);
            ds.FieldByName("nombre").SetAsString(QString::fromUtf8(f.nombre));
            ds.FieldByName("cantidad").SetAsInteger(f.cantidad);
            ds.FieldByName("importe").SetAsFloat(f.importe);
            ASSERT_TRUE(ds.Post());
        }
}

Item Etiqueta(const QString& texto, double left, double width, Align align = Align::Left, const QString& nombre = {})
{
    Item i;
    i.kind = ItemKind::Label;
    i.text = texto;
    i.left = left;
    i.width = width;
    i.align = align;
    i.name = nombre;
    return i;
}

Item Campo(ItemKind kind, const QString& campo, double left, double width, const QString& mascara = {},
           const QString& nombre = {})
{
    Item i;
    i.kind = kind;
    i.field = campo;
    i.left = left;
    i.width = width;
    i.mask = mascara;
    i.align = mascara.isEmpty() ? Align::Left : Align::Right;
    i.name = nombre;
    return i;
}

// Columns at 0, 96, 336 and 480 (1, 3.5 and 5 inches).
void Arma(Report& r)
{
    r.title = QStringLiteral("Reporte de prueba");
    r.SetClock([] { return QDateTime(QDate(2024, 3, 31), QTime(18, 5, 9)); });

    Band& titulo = r.AddBand(BandKind::Title, 40, QStringLiteral("titulo"));
    Item nombre = Etiqueta(QStringLiteral("Reporte de prueba"), 0, 720, Align::Center, QStringLiteral("lblNombre"));
    nombre.font.pointSize = 14;
    nombre.font.bold = true;
    titulo.Add(nombre);
    Item periodo = Etiqueta(QString(), 0, 400, Align::Left, QStringLiteral("lblPeriodo"));
    periodo.top = 22;
    titulo.Add(periodo);

    Band& columnas = r.AddBand(BandKind::ColumnHeader, 20, QStringLiteral("columnas"));
    columnas.Add(Etiqueta(QStringLiteral("Cajero"), 0, 90));
    columnas.Add(Etiqueta(QStringLiteral("Nombre"), 96, 200));
    columnas.Add(Etiqueta(QStringLiteral("Cantidad"), 336, 96, Align::Right));
    columnas.Add(Etiqueta(QStringLiteral("Importe"), 480, 144, Align::Right));
    Item raya;
    raya.kind = ItemKind::Line;
    raya.top = 18;
    raya.width = 720;
    raya.height = 0;
    columnas.Add(raya);

    r.SetGroup(0, QStringLiteral("sucursal"));
    r.SetGroup(1, QStringLiteral("cajero"));
    Band& gs = r.AddBand(BandKind::GroupHeader, 18, QStringLiteral("encSucursal"), 0);
    gs.Add(Etiqueta(QStringLiteral("Sucursal:"), 0, 90));
    gs.Add(Campo(ItemKind::Field, QStringLiteral("sucursal"), 96, 90, {}, QStringLiteral("txtSucursal")));
    Band& gc = r.AddBand(BandKind::GroupHeader, 18, QStringLiteral("encCajero"), 1);
    gc.Add(Campo(ItemKind::Field, QStringLiteral("cajero"), 0, 90));
    gc.Add(Campo(ItemKind::Field, QStringLiteral("nombre"), 96, 200));

    Band& det = r.AddBand(BandKind::Detail, 16, QStringLiteral("detalle"));
    det.Add(Campo(ItemKind::Field, QStringLiteral("cantidad"), 336, 96, QStringLiteral("#,##0")));
    det.Add(Campo(ItemKind::Field, QStringLiteral("importe"), 480, 144, QStringLiteral("#,##0.00")));

    Band& pc = r.AddBand(BandKind::GroupFooter, 18, QStringLiteral("pieCajero"), 1);
    pc.Add(Etiqueta(QStringLiteral("Total cajero"), 96, 200));
    pc.Add(Campo(ItemKind::Sum, QStringLiteral("cantidad"), 336, 96, QStringLiteral("#,##0"), QStringLiteral("sumCantCajero")));
    pc.Add(Campo(ItemKind::Sum, QStringLiteral("importe"), 480, 144, QStringLiteral("#,##0.00"), QStringLiteral("sumImpCajero")));
    Band& ps = r.AddBand(BandKind::GroupFooter, 18, QStringLiteral("pieSucursal"), 0);
    ps.Add(Etiqueta(QStringLiteral("Total sucursal"), 0, 200));
    ps.Add(Campo(ItemKind::Sum, QStringLiteral("cantidad"), 336, 96, QStringLiteral("#,##0"), QStringLiteral("sumCantSuc")));
    ps.Add(Campo(ItemKind::Sum, QStringLiteral("importe"), 480, 144, QStringLiteral("#,##0.00"), QStringLiteral("sumImpSuc")));

    Band& res = r.AddBand(BandKind::Summary, 40, QStringLiteral("resumen"));
    res.Add(Etiqueta(QStringLiteral("Total general"), 0, 200));
    res.Add(Campo(ItemKind::Sum, QStringLiteral("cantidad"), 336, 96, QStringLiteral("#,##0"), QStringLiteral("sumCant")));
    res.Add(Campo(ItemKind::Sum, QStringLiteral("importe"), 480, 144, QStringLiteral("#,##0.00"), QStringLiteral("sumImp")));
    Item lista;
    lista.kind = ItemKind::RichText;
    lista.name = QStringLiteral("rtFaltantes");
    lista.top = 20;
    lista.width = 700;
    lista.height = 16;
    lista.text = QStringLiteral("Sucursales y Fechas NO Consideradas en el reporte\nSucursal 002:   02Mar2024 al 03Mar2024");
    res.Add(lista);

    Band& pie = r.AddBand(BandKind::PageFooter, 20, QStringLiteral("piePagina"));
    Item fecha;
    fecha.kind = ItemKind::SystemData;
    fecha.system = SystemData::DateTime;
    fecha.text = QStringLiteral("Fecha emisión:  ");
    fecha.width = 300;
    fecha.top = 2;
    pie.Add(fecha);
    Item hoja;
    hoja.kind = ItemKind::SystemData;
    hoja.system = SystemData::PageNumber;
    hoja.text = QStringLiteral("Hoja:  ");
    hoja.left = 576;
    hoja.width = 144;
    hoja.top = 2;
    hoja.align = Align::Right;
    pie.Add(hoja);
}

// Values of the Sum items of the bands of that name, in print order.
std::vector<double> Sumas(const Document& d, const QString& banda)
{
    std::vector<double> out;
    for (const Page& p : d.pages)
        for (const PrintedBand& b : p.bands)
            if (b.name == banda)
                for (const Element& e : b.elements)
                    if (IsNumeric(e.value) && e.value.typeId() == QMetaType::Double) out.push_back(e.value.toDouble());
    return out;
}

QString PdfATexto(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HayPdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

class Reporte : public ::testing::Test {
protected:
    void SetUp() override
    {
        Llena(ds);
        Arma(r);
        r.FindItem(QStringLiteral("lblPeriodo"))->text = QStringLiteral("Del 01 Mar 2024 00:00 al 31 Mar 2024 23:59");
    }
    Document Corre()
    {
        DataSetSource fuente(ds);
        return r.Run(fuente);
    }
    data::DataSet ds;
    Report r;
    QTemporaryDir dir;
};

} // namespace

class ReporteDorado : public ::testing::TestWithParam<test::CasoDorado> {};

TEST_P(ReporteDorado, ElTextoExportadoEsElEsperado)
{
    data::DataSet ds;
    Llena(ds);
    Report r;
    Arma(r);
    const auto p = GetParam().Parametros();
    r.FindItem(QStringLiteral("lblPeriodo"))->text = p.value(QStringLiteral("periodo"));
    DataSetSource fuente(ds);
    const Document d = r.Run(fuente);
    QTemporaryDir dir;
    QString error;
    const QString ruta = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(ExportText(d, ruta, error)) << error.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(GetParam().Compara(QStringLiteral("reporte.txt"), f.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Casos, ReporteDorado, test::CasosDorados(QStringLiteral("platform/report")),
                         test::NombreCasoDorado);

TEST_F(Reporte, LasSumasReiniciamPorGrupoYElResumenCubreTodo)
{
    const Document d = Corre();
    ASSERT_EQ(d.PageCount(), 1);
    // cantidad and importe per footer
    EXPECT_EQ(Sumas(d, QStringLiteral("pieCajero")),
              (std::vector<double>{3, 1150.50, 3, 20.25, 4, 1234567.80 - 34.30}));
    EXPECT_EQ(Sumas(d, QStringLiteral("pieSucursal")), (std::vector<double>{6, 1170.75, 4, 1234533.50}));
    const auto total = Sumas(d, QStringLiteral("resumen"));
    ASSERT_EQ(total.size(), 2u);
    EXPECT_EQ(total[0], 10);
    EXPECT_NEAR(total[1], 1235704.25, 1e-6);
    // The group headers open once per key: two branches, three cashiers.
    int sucursales = 0, cajeros = 0;
    for (const PrintedBand& b : d.pages[0].bands) {
        sucursales += b.name == QLatin1String("encSucursal");
        cajeros += b.name == QLatin1String("encCajero");
    }
    EXPECT_EQ(sucursales, 2);
    EXPECT_EQ(cajeros, 3);
}

TEST_F(Reporte, UnGrupoApagadoNoImprimeNiReiniciaSusSumas)
{
    r.SetGroupEnabled(1, false);
    const Document d = Corre();
    EXPECT_TRUE(Sumas(d, QStringLiteral("pieCajero")).empty());
    EXPECT_EQ(Sumas(d, QStringLiteral("pieSucursal")), (std::vector<double>{6, 1170.75, 4, 1234533.50}));
}

TEST_F(Reporte, LosCambiosDelEncabezadoRepitenElEncabezadoAlternando)
{
    // Keys that come back (A B A) open the group again each time.
    data::DataSet alt;
    alt.AddField("cajero", data::FieldType::String, 6);
    ASSERT_TRUE(alt.CreateDataSet());
    for (const char* c : {"A", "B", "B", "A"}) {
        alt.Append();
        alt.FieldByName("cajero").SetAsString(c);
        alt.Post();
    }
    Report rep;
    rep.SetGroup(0, QStringLiteral("cajero"));
    rep.AddBand(BandKind::GroupHeader, 16, QStringLiteral("enc"), 0)
        .Add(Campo(ItemKind::Field, QStringLiteral("cajero"), 0, 90));
    rep.AddBand(BandKind::Detail, 16, QStringLiteral("det"));
    DataSetSource fuente(alt);
    const Document d = rep.Run(fuente);
    EXPECT_EQ(TextOf(d), QStringLiteral("A\nB\nA\n"));
}

TEST_F(Reporte, SaltoDePaginaRepiteLasColumnasYElPieVaEnCadaHoja)
{
    data::DataSet muchas;
    Llena(muchas, 30);   // 150 rows, several pages
    DataSetSource fuente(muchas);
    const Document d = r.Run(fuente);
    ASSERT_GT(d.PageCount(), 2);
    for (const Page& p : d.pages) {
        int columnas = 0, pies = 0, titulos = 0;
        double fondo = 0;
        for (const PrintedBand& b : p.bands) {
            columnas += b.kind == BandKind::ColumnHeader;
            pies += b.kind == BandKind::PageFooter;
            titulos += b.kind == BandKind::Title;
            if (b.kind != BandKind::PageFooter) fondo = std::max(fondo, b.rect.bottom());
            else EXPECT_DOUBLE_EQ(b.rect.bottom(), d.page.PageHeight() - d.page.bottomMargin);
        }
        EXPECT_EQ(columnas, 1) << "hoja " << p.number;
        EXPECT_EQ(pies, 1) << "hoja " << p.number;
        EXPECT_EQ(titulos, p.number == 1 ? 1 : 0);
        EXPECT_LE(fondo, d.page.PageHeight() - d.page.bottomMargin - 20) << "hoja " << p.number;
    }
    const QString texto = TextOf(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("Hoja:  %1\n").arg(d.PageCount())));
    EXPECT_EQ(texto.count(QStringLiteral("\f\n")), d.PageCount() - 1);
    EXPECT_EQ(texto.count(QStringLiteral("Cajero")), d.PageCount());
    // The summary comes last, before the last page's footer.
    EXPECT_GT(texto.lastIndexOf(QStringLiteral("Hoja:")), texto.lastIndexOf(QStringLiteral("Total general")));
    const auto total = Sumas(d, QStringLiteral("resumen"));
    ASSERT_EQ(total.size(), 2u);
    EXPECT_EQ(total[0], 300);
}

// A group header marked to start a page ends the page before it, but not
// the first one, which holds only the heading.
TEST_F(Reporte, UnaBandaConSaltoEmpiezaHojaNueva)
{
    data::DataSet alt;
    alt.AddField("cajero", data::FieldType::String, 6);
    ASSERT_TRUE(alt.CreateDataSet());
    for (const char* c : {"A", "A", "B"}) {
        alt.Append();
        alt.FieldByName("cajero").SetAsString(c);
        alt.Post();
    }
    Report rep;
    rep.SetGroup(0, QStringLiteral("cajero"));
    rep.AddBand(BandKind::PageHeader, 16, QStringLiteral("enc")).Add(Campo(ItemKind::Label, {}, 0, 90));
    rep.FindBand(QStringLiteral("enc"))->items[0].text = QStringLiteral("Encabezado");
    Band& grupo = rep.AddBand(BandKind::GroupHeader, 16, QStringLiteral("grupo"), 0);
    grupo.Add(Campo(ItemKind::Field, QStringLiteral("cajero"), 0, 90));
    grupo.newPageBefore = true;
    rep.AddBand(BandKind::Detail, 16, QStringLiteral("det")).Add(Campo(ItemKind::Label, {}, 0, 90));
    rep.FindBand(QStringLiteral("det"))->items[0].text = QStringLiteral("renglon");
    DataSetSource fuente(alt);
    const Document d = rep.Run(fuente);
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(TextOf(d), QStringLiteral("Encabezado\nA\nrenglon\nrenglon\n\f\nEncabezado\nB\nrenglon\n"));
}

// Each print from the preview can print a document made at that moment.
TEST_F(Reporte, CadaImpresionDesdeLaVistaPreviaPuedeHacerSuDocumento)
{
    if (!HayPdfToText()) GTEST_SKIP() << "sin pdftotext";
    const Document d = Corre();
    const QString uno = dir.filePath(QStringLiteral("uno.pdf"));
    int hechos = 0;
    ui::testing::Script script;
    script.Modal([](QDialog& vista) {
              QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
              QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnCerrar")), Qt::LeftButton);
              return ui::testing::DialogResult;
          })
        .Modal([&](QDialog& dlg) {
            auto& pd = static_cast<QPrintDialog&>(dlg);
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(uno);
            pd.done(QDialog::Accepted);
            return ui::testing::DialogResult;
        });
    Preview(d, QStringLiteral("impresora que no existe"), nullptr, [&] {
        ++hechos;
        Report otro;
        otro.AddBand(BandKind::Title, 16).Add(Campo(ItemKind::Label, {}, 0, 200)).text =
            QStringLiteral("Impresion %1").arg(hechos);
        return otro.Run();
    });
    EXPECT_EQ(hechos, 1);
    EXPECT_TRUE(PdfATexto(uno).contains(QStringLiteral("Impresion 1")));
}

// A source whose current row cannot be left (a change pending that its
// data set refuses to post) ends the rows there: the report printed that
// row page after page without end.
TEST_F(Reporte, UnRenglonQueNoSePuedeDejarTerminaLosRenglones)
{
    data::DataSet d;
    d.AddField("cajero", data::FieldType::String, 6);
    ASSERT_TRUE(d.CreateDataSet());
    for (const char* c : {"A", "B"}) {
        d.Append();
        d.FieldByName("cajero").SetAsString(c);
        d.Post();
    }
    d.First();
    d.Edit();
    d.FieldByName("cajero").SetAsString("X");
    d.BeforePost = [](data::DataSet& s) { s.Abort(QStringLiteral("rehusado")); };
    Report rep;
    rep.AddBand(BandKind::Detail, 16, QStringLiteral("det")).Add(Campo(ItemKind::Field, QStringLiteral("cajero"), 0, 90));
    DataSetSource fuente(d);
    const Document doc = rep.Run(fuente);
    ASSERT_EQ(doc.PageCount(), 1);
    int renglones = 0;
    for (const PrintedBand& b : doc.pages[0].bands)
        renglones += b.name == QLatin1String("det");
    EXPECT_EQ(renglones, 1);
}

TEST_F(Reporte, SinRenglonesNoHayHojasSalvoQueSePida)
{
    data::DataSet vacio;
    vacio.AddField("cajero", data::FieldType::String, 6);
    ASSERT_TRUE(vacio.CreateDataSet());
    DataSetSource fuente(vacio);
    EXPECT_TRUE(r.Run(fuente).IsEmpty());
    r.printIfEmpty = true;
    const Document d = r.Run(fuente);
    ASSERT_EQ(d.PageCount(), 1);
    EXPECT_TRUE(TextOf(d).contains(QStringLiteral("Total general")));
}

TEST_F(Reporte, AntesDeImprimirOcultaUnaBandaYCambiaUnTexto)
{
    int ocultos = 0;
    // Negative counts do not print, so they do not count either.
    r.FindBand(QStringLiteral("detalle"))->beforePrint = [&](PrintContext& c) {
        if (c.Value(QStringLiteral("cantidad")).toInt() < 0) {
            c.SetPrintBand(false);
            ++ocultos;
        }
    };
    r.FindBand(QStringLiteral("encSucursal"))->beforePrint = [](PrintContext& c) {
        c.Item(QStringLiteral("txtSucursal"))->text.clear();
        Item* campo = c.Item(QStringLiteral("txtSucursal"));
        campo->kind = ItemKind::Label;
        campo->text = QStringLiteral("Matriz ") + c.Value(QStringLiteral("sucursal")).toString();
        campo->font.bold = true;
    };
    bool vioElPie = false;
    r.FindBand(QStringLiteral("pieCajero"))->afterPrint = [&](PrintContext&, bool impreso) { vioElPie |= impreso; };
    const Document d = Corre();
    EXPECT_EQ(ocultos, 1);
    EXPECT_TRUE(vioElPie);
    EXPECT_EQ(Sumas(d, QStringLiteral("pieSucursal")), (std::vector<double>{6, 1170.75, 5, 1234567.80}));
    const QString texto = TextOf(d);
    EXPECT_TRUE(texto.contains(QStringLiteral("Sucursal: Matriz 001")));
    EXPECT_FALSE(texto.contains(QStringLiteral("-34.30")));
    // The change is for that printing only: the design is as it was.
    EXPECT_EQ(r.FindItem(QStringLiteral("txtSucursal"))->kind, ItemKind::Field);
}

TEST_F(Reporte, LaAlturaYLaPosicionSeCambianAlImprimir)
{
    r.FindBand(QStringLiteral("detalle"))->beforePrint = [](PrintContext& c) {
        c.SetHeight(40);
        c.Item(QStringLiteral(""))->left = 0;   // the first unnamed item: cantidad
    };
    const Document d = Corre();
    for (const PrintedBand& b : d.pages[0].bands)
        if (b.kind == BandKind::Detail) {
            EXPECT_DOUBLE_EQ(b.rect.height(), 40);
            EXPECT_DOUBLE_EQ(b.elements[0].rect.left(), d.page.leftMargin);
        }
}

TEST_F(Reporte, SinBandaDeDetalleLasSumasCuentanCadaRenglon)
{
    r.FindBand(QStringLiteral("detalle"))->enabled = false;
    const auto total = Sumas(Corre(), QStringLiteral("resumen"));
    ASSERT_EQ(total.size(), 2u);
    EXPECT_EQ(total[0], 10);
}

TEST_F(Reporte, UnMemoLargoSeParteEnLineasYEstiraLaBanda)
{
    Item memo = Campo(ItemKind::Memo, QStringLiteral("nombre"), 96, 40);
    r.FindBand(QStringLiteral("detalle"))->Add(memo);
    const Document d = Corre();
    const PrintedBand* primera = nullptr;
    for (const PrintedBand& b : d.pages[0].bands)
        if (b.kind == BandKind::Detail) {
            primera = &b;
            break;
        }
    ASSERT_NE(primera, nullptr);
    EXPECT_GT(primera->rect.height(), 16);   // "Ana Pérez" takes two lines at 40/96 inch
    EXPECT_TRUE(TextOf(d).contains(QStringLiteral("\n          Pérez\n")));
}

// A closing band kept with the last row: where it does not fit under the
// rows, the last row goes with it to the next page (its group header too),
// so no page holds the band alone under the headings; without the mark
// it moves alone. Every row prints once, in order.
TEST(Paginas, UnaBandaFinalSeLlevaLaUltimaFila)
{
    data::DataSet ds;
    Llena(ds, 2);   // ten rows
    for (const bool junto : {false, true}) {
        SCOPED_TRACE(junto);
        Report r;
        r.page.paperHeight = 48 + 20 + 10 * 16 + 8 + 20 + 48;   // room for the rows and 8 more
        r.AddBand(BandKind::ColumnHeader, 20, QStringLiteral("columnas")).Add(Etiqueta(QStringLiteral("Nombre"), 0, 96));
        r.AddBand(BandKind::Detail, 16, QStringLiteral("detalle")).Add(Campo(ItemKind::Field, QStringLiteral("nombre"), 0, 200));
        Band& resumen = r.AddBand(BandKind::Summary, 40, QStringLiteral("resumen"));
        resumen.Add(Etiqueta(QStringLiteral("Estatus"), 0, 96));
        resumen.keepWithLastRow = junto;
        r.AddBand(BandKind::PageFooter, 20, QStringLiteral("pie")).Add(Etiqueta(QStringLiteral("pie"), 0, 96));
        DataSetSource fuente(ds);
        const Document d = r.Run(fuente);
        ASSERT_EQ(d.PageCount(), 2);
        std::vector<int> filas;
        for (const Page& p : d.pages)
            filas.push_back(int(std::count_if(p.bands.begin(), p.bands.end(),
                                              [](const PrintedBand& b) { return b.kind == BandKind::Detail; })));
        EXPECT_EQ(filas, junto ? (std::vector<int>{9, 1}) : (std::vector<int>{10, 0}));
        // the second page: headings, the row moved, the band under it, the footer at the bottom
        const Page& ultima = d.pages[1];
        double y = 48;
        for (const PrintedBand& b : ultima.bands) {
            if (b.kind == BandKind::PageFooter)
                continue;
            EXPECT_DOUBLE_EQ(b.rect.top(), y) << b.name.toStdString();
            for (const Element& e : b.elements)
                EXPECT_GE(e.rect.top(), b.rect.top()) << e.text.toStdString();
            y += b.rect.height();
        }
        if (junto) {
            EXPECT_EQ(ultima.bands[1].elements[0].text, QStringLiteral("Rosa Gil"));
            EXPECT_EQ(ultima.bands[2].name, QStringLiteral("resumen"));
        }
    }
}

// A symbol wider than its item (a long Code 39 on a label) is drawn with
// narrower modules, its last bar inside the item; one that fits keeps them.
TEST(CodigoDeBarras, UnSimboloMasAnchoQueSuSitioSeAngostaHastaCaber)
{
    BarcodeSymbol s;
    for (int i = 0; i < 150; ++i)
        s.runs.push_back({1, i % 2 == 0});
    s.showText = false;
    s.barWidthMM = 0.2;
    s.density = 1;
    const auto ultimaBarra = [&s](double ancho) {
        QImage imagen(400, 60, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        {
            QPainter p(&imagen);
            PaintBarcodeElement(p, QRectF(0, 0, ancho, 60), s);
        }
        int ultima = -1;
        for (int x = 0; x < imagen.width(); ++x)
            if (qGray(imagen.pixel(x, 30)) < 128)
                ultima = x;
        return ultima;
    };
    // two pixels a module at 96 dpi: 300 of bars after the quiet zone
    EXPECT_GT(ultimaBarra(390), 300);
    const int angosta = ultimaBarra(200);
    EXPECT_GT(angosta, 150);
    EXPECT_LT(angosta, 200);
}

// Whether a symbol fits its item is decided at the narrowest module a
// scanner reads, its ten-pixel quiet zones included, along the bars' run:
// one pixel where a pixel is 0.15 mm or more, else the fewest pixels that
// make 0.15 mm (2 at 192 and 300 dpi, 4 at 600), never one dot of a fine
// printer; a symbol drawn narrower than that by its own setting keeps it.
TEST(CodigoDeBarras, CabeSiCabeAlModuloLegibleMasAngosto)
{
    BarcodeSymbol s;
    for (int i = 0; i < 150; ++i)
        s.runs.push_back({1, i % 2 == 0});
    s.showText = false;
    EXPECT_EQ(ReadableModulePixels(96), 1);
    EXPECT_EQ(ReadableModulePixels(203), 2);
    EXPECT_EQ(ReadableModulePixels(300), 2);
    EXPECT_EQ(ReadableModulePixels(600), 4);
    const struct {
        double ancho, alto, dpi;
        int vueltas;
        bool cabe;
    } casos[] = {{170, 40, 96, 0, true},     {169.5, 40, 96, 0, false}, {160, 40, 192, 0, true},
                 {159, 40, 192, 0, false},   {400, 40, 96, 1, false},   {40, 170, 96, 1, true},
                 // 320 pixels at 300 dpi (170 at one dot would have "fit" 54.4)
                 {102.4, 40, 300, 0, true},  {102, 40, 300, 0, false},  {60, 40, 300, 0, false},
                 {99.2, 40, 600, 0, true},   {99, 40, 600, 0, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << " x " << c.alto << " a " << c.dpi);
        s.quarterTurns = c.vueltas;
        EXPECT_EQ(BarcodeFits(s, QSizeF(c.ancho, c.alto), c.dpi), c.cabe);
    }
    // a symbol set at one dot a module at 300 dpi is drawn (and fits) at it
    s.quarterTurns = 0;
    s.barWidthMM = 0.05;
    s.density = 0;
    EXPECT_TRUE(BarcodeFits(s, QSizeF(54.4, 40), 300));
}

// Narrowed to fit, a symbol at 300 dpi stops at two pixels a module (the
// readable 0.15 mm), however narrow its room.
TEST(CodigoDeBarras, AngostadoNoBajaDelModuloLegible)
{
    BarcodeSymbol s;
    for (int i = 0; i < 150; ++i)
        s.runs.push_back({1, i % 2 == 0});
    s.showText = false;
    QImage imagen(2000, 100, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter p(&imagen);
        p.scale(300.0 / 96, 300.0 / 96);
        PaintBarcodeElement(p, QRectF(0, 0, 60, 30), s);
    }
    // the first bar after the ten-pixel quiet zone
    int x = 0;
    while (x < imagen.width() && qGray(imagen.pixel(x, 50)) >= 128)
        ++x;
    int ancho = 0;
    while (x + ancho < imagen.width() && qGray(imagen.pixel(x + ancho, 50)) < 128)
        ++ancho;
    EXPECT_EQ(x, 10);
    EXPECT_EQ(ancho, 2);
}

// A text marked to stop never reaches the next item of its line: it prints
// smaller, and is cut when it does not fit even so (a long name), a blank
// before it; the line's last stops at the page's edge; a number, a date and a text of no letters (a date or an
// amount already written) keep every digit.
TEST_F(Reporte, UnTextoRecortadoNoEntraEnLaColumnaSiguiente)
{
    const QString largo = QStringLiteral("ARTICULO DE NOMBRE MUY LARGO QUE NO CABE");
    Band* detalle = r.FindBand(QStringLiteral("detalle"));
    const auto valor = [&](double left, QVariant v, const QString& mascara = {}) {
        Item i = Campo(ItemKind::Field, {}, left, 5, mascara);
        i.expression = [v](const DataSource&) { return v; };
        i.clip = true;
        return i;
    };
    detalle->Add(valor(300, largo));                       // up to the quantity at 336
    detalle->Add(valor(400, QStringLiteral("Ana Pérez")));  // up to 440
    detalle->Add(valor(440, 1234567.8, QStringLiteral("#,##0.00")));
    detalle->Add(valor(450, QStringLiteral("15/01/2026 10:20")));
    detalle->Add(valor(460, QDate(2026, 1, 15)));
    detalle->Add(valor(700, largo));                       // the line's last
    const Document d = Corre();
    std::map<int, QStringList> textos;
    for (const PrintedBand& b : d.pages[0].bands)
        for (const Element& e : b.elements) {
            const int left = int(e.rect.left() - d.page.leftMargin);
            if (b.kind != BandKind::Detail || left < 300)
                continue;
            textos[left] << e.text;
            const double ancho = QFontMetricsF(MakeFont(e.font), LayoutDevice()).horizontalAdvance(e.text);
            if (left == 300 || left == 400) {
                EXPECT_LE(ancho, left == 300 ? 36 : 40) << e.text.toStdString();
            }
            if (left == 700) {
                EXPECT_LE(left + ancho, d.page.ContentWidth()) << e.text.toStdString();
            }
            if (left == 300) {
                EXPECT_EQ(e.font.pointSize, 6);
            }
            if (left == 440) {
                EXPECT_EQ(e.font.pointSize, Font().pointSize);
            }
        }
    ASSERT_EQ(textos[300].size(), 5);
    EXPECT_GT(textos[300][0].size(), 3);
    // the page marks the cut, so that what is left never reads as a whole
    // value; the text export and the workbook hold the whole one
    const QString cortado = textos[300][0];
    EXPECT_TRUE(cortado.endsWith(QChar(0x2026)) && largo.startsWith(cortado.chopped(1)) &&
                !cortado.chopped(1).endsWith(' '))
        << cortado.toStdString();
    EXPECT_EQ(textos[400][0], QStringLiteral("Ana Pérez"));
    EXPECT_EQ(textos[440][0], "1,234,567.80");
    EXPECT_EQ(textos[450][0], "15/01/2026 10:20");
    EXPECT_EQ(textos[460][0], "15/01/2026");
    EXPECT_TRUE(textos[700][0].endsWith(QChar(0x2026))) << textos[700][0].toStdString();
    const QString texto = TextOf(d);
    EXPECT_EQ(texto.count(largo), 10) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QChar(0x2026)));
    QString error;
    const QString xlsx = dir.filePath(QStringLiteral("cortado.xlsx"));
    ASSERT_TRUE(ExportXlsx(d, xlsx, error)) << error.toStdString();
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(xlsx, libro, error)) << error.toStdString();
    int enteros = 0;
    for (const auto& fila : libro.sheets.at(0).rows)
        for (const files::Cell& c : fila) {
            EXPECT_FALSE(c.text.contains(QChar(0x2026))) << c.text.toStdString();
            enteros += c.text == largo;
        }
    EXPECT_EQ(enteros, 10);
}

// A label keeps to the page, and when marked to stop to its column, as a
// field does: a heading filled with long names is cut at the printable
// edge, a handler's text before the next item of its line; the text export
// keeps them whole.
TEST_F(Reporte, UnaEtiquetaLargaNoPasaDelBordeNiDeSuColumna)
{
    const QString largo = QStringLiteral("Sucursal : 001 ") + QString(120, QLatin1Char('X'));
    Item encabezado = Etiqueta(largo, 0, 720);
    encabezado.top = 40;
    r.FindBand(QStringLiteral("titulo"))->Add(encabezado);
    Item nombre = Etiqueta(largo, 0, 300);
    nombre.clip = true;
    r.FindBand(QStringLiteral("detalle"))->Add(nombre);
    const Document d = Corre();
    int vistas = 0;
    for (const PrintedBand& b : d.pages[0].bands)
        for (const Element& e : b.elements) {
            if (!e.whole.startsWith(QStringLiteral("Sucursal :")))
                continue;
            ++vistas;
            const double fin = e.rect.left() +
                               QFontMetricsF(MakeFont(e.font), LayoutDevice()).horizontalAdvance(e.text);
            EXPECT_EQ(e.whole, largo);
            EXPECT_TRUE(e.text.endsWith(QChar(0x2026))) << e.text.toStdString();
            EXPECT_EQ(e.font.pointSize, 6);
            EXPECT_LE(fin, d.page.leftMargin + (b.kind == BandKind::Detail ? 336 : d.page.ContentWidth()))
                << e.text.toStdString();
        }
    EXPECT_GT(vistas, 1);
    EXPECT_TRUE(TextOf(d).contains(largo));
}

TEST_F(Reporte, ElPdfMuestraLasLineas)
{
    if (!HayPdfToText()) GTEST_SKIP() << "sin pdftotext";
    const Document d = Corre();
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(d, pdf, error)) << error.toStdString();
    // pdftotext places words by position: runs of blanks come out as one.
    const QString texto = PdfATexto(pdf).simplified();
    for (const char* linea : {"Reporte de prueba", "Del 01 Mar 2024 00:00 al 31 Mar 2024 23:59", "Total general",
                              "1,235,704.25", "Sucursales y Fechas NO Consideradas en el reporte",
                              "Fecha emisión:  31/03/2024 18:05:09", "Hoja:  1", "Ana Pérez"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linea).simplified())) << linea << "\n" << texto.toStdString();
}

// Two reports as one job: the second's pages follow the first's, numbered on,
// and every output reads them in that order.
TEST_F(Reporte, UnCompuestoAgregaLasHojasDelSegundoReporte)
{
    data::DataSet muchas;
    Llena(muchas, 30);
    DataSetSource fuente(muchas);
    Document primero = r.Run(fuente);
    const int hojasPrimero = primero.PageCount();
    ASSERT_GT(hojasPrimero, 1);
    Report otro;
    otro.title = QStringLiteral("Otro");
    otro.page.orientation = Orientation::Landscape;
    otro.AddBand(BandKind::Detail, 16).Add(Campo(ItemKind::Field, QStringLiteral("nombre"), 0, 200));
    otro.AddBand(BandKind::Summary, 16).Add(Etiqueta(QStringLiteral("Fin del segundo"), 0, 200));
    DataSetSource pocas(ds);
    const Document segundo = otro.Run(pocas);
    ASSERT_EQ(segundo.PageCount(), 1);

    AppendPages(primero, segundo);
    ASSERT_EQ(primero.PageCount(), hojasPrimero + 1);
    for (int i = 0; i < primero.PageCount(); ++i)
        EXPECT_EQ(primero.pages[i].number, i + 1);
    EXPECT_EQ(primero.title, QStringLiteral("Reporte de prueba"));
    EXPECT_EQ(primero.page.orientation, Orientation::Portrait);
    const QString texto = TextOf(primero);
    EXPECT_GT(texto.indexOf(QStringLiteral("Fin del segundo")), texto.lastIndexOf(QStringLiteral("Total general")));
    EXPECT_EQ(texto.count(QStringLiteral("\f\n")), hojasPrimero);

    // an empty first part takes the second whole; an empty second adds nothing
    Document vacio;
    AppendPages(vacio, segundo);
    EXPECT_EQ(vacio.PageCount(), 1);
    EXPECT_EQ(vacio.title, QStringLiteral("Otro"));
    EXPECT_EQ(vacio.page.orientation, Orientation::Landscape);
    AppendPages(vacio, Document{});
    EXPECT_EQ(vacio.PageCount(), 1);
}

TEST_F(Reporte, LaHojaHorizontalEsCartaAcostada)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "sin pdfinfo";
    for (const auto& [orientacion, medida] : {std::pair{Orientation::Portrait, "612 x 792 pts"},
                                              std::pair{Orientation::Landscape, "792 x 612 pts"}}) {
        r.page.orientation = orientacion;
        const Document d = Corre();
        const QString pdf = dir.filePath(QStringLiteral("h.pdf"));
        QString error;
        ASSERT_TRUE(ExportPdf(d, pdf, error)) << error.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(info.contains(QLatin1String(medida))) << info.toStdString();
        // The page footer sits at the bottom of the oriented page.
        EXPECT_DOUBLE_EQ(d.pages[0].bands.back().rect.bottom(), d.page.PageHeight() - d.page.bottomMargin);
    }
}

TEST_F(Reporte, ElLibroDeExcelTieneCeldasNumericas)
{
    const Document d = Corre();
    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    QString error;
    ASSERT_TRUE(ExportXlsx(d, xlsx, error)) << error.toStdString();
    QByteArray hoja;
    ASSERT_TRUE(files::ReadZipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"), hoja, error))
        << error.toStdString();
    const QString xml = QString::fromUtf8(hoja);
    // A numeric cell has no type attribute and holds the number itself.
    static const QRegularExpression numero(QStringLiteral("<c r=\"[A-Z]+\\d+\"( s=\"\\d+\")?><v>([^<]+)</v></c>"));
    QStringList valores;
    for (auto m = numero.globalMatch(xml); m.hasNext();) valores << m.next().captured(2);
    EXPECT_TRUE(valores.contains(QStringLiteral("1235704.25"))) << xml.toStdString();
    EXPECT_TRUE(valores.contains(QStringLiteral("1150.5"))) << xml.toStdString();
    // Texts are shared strings.
    QByteArray cadenas;
    ASSERT_TRUE(files::ReadZipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml"), cadenas, error));
    EXPECT_TRUE(QString::fromUtf8(cadenas).contains(QStringLiteral("Total general")));
    EXPECT_TRUE(QString::fromUtf8(cadenas).contains(QStringLiteral("Ana Pérez")));
}

// A figure goes to the workbook as a number with the decimals the report
// printed: a float value keeps no noise past them, and a figure a hook or a
// text column printed as text, right-aligned under its column, is a number
// too. Codes, left-aligned texts and what is no figure stay text.
TEST(LibroDeReporte, LasCifrasSonNumerosConLosDecimalesImpresos)
{
    const struct {
        const char* caso;
        QVariant valor;
        const char* mascara;
        Align alinea;
        const char* texto;
        double numero;   // NaN: text
    } casos[] = {
        {"float con máscara", double(15.8f), "#,##0.00", Align::Right, "15.80", 15.8},
        {"float con máscara del sistema", double(72.51f), "[importe]", Align::Right, "72.51", 72.51},
        {"entero con máscara", 101, "#,##0", Align::Right, "101", 101},
        {"cifra impresa como texto", QStringLiteral("224.00"), "", Align::Right, "224.00", 224},
        {"cifra con miles", QStringLiteral("1,112.00"), "", Align::Right, "1,112.00", 1112},
        {"negativa entre paréntesis", QStringLiteral("(12.50)"), "", Align::Right, "(12.50)", -12.5},
        {"negativa", QStringLiteral("-3"), "", Align::Right, "-3", -3},
        {"porcentaje de una máscara", 27.692307692307693, "0.00%", Align::Right, "27.69%", 27.69},
        {"porcentaje impreso como texto", QStringLiteral("40.00%"), "", Align::Right, "40.00%", 40},
        {"cero", QStringLiteral("0.00"), "", Align::Right, "0.00", 0},
        {"código con cero al frente", QStringLiteral("007"), "", Align::Right, "007", qQNaN()},
        {"cifra alineada a la izquierda", QStringLiteral("224.00"), "", Align::Left, "224.00", qQNaN()},
        {"fecha", QStringLiteral("05/03/2024"), "", Align::Right, "05/03/2024", qQNaN()},
        {"miles mal agrupados", QStringLiteral("1,12.00"), "", Align::Right, "1,12.00", qQNaN()},
        {"paréntesis sin cerrar", QStringLiteral("(12.50"), "", Align::Right, "(12.50", qQNaN()},
    };
    Document d;
    d.pages.emplace_back();
    PrintedBand banda;
    double top = 0;
    for (const auto& k : casos) {
        Element e;
        e.rect = QRectF(d.page.leftMargin, top, 80, 16);
        e.text = QString::fromUtf8(k.texto);
        e.value = k.valor;
        e.mask = QString::fromUtf8(k.mascara);
        e.align = k.alinea;
        banda.elements.push_back(e);
        top += 20;
    }
    d.pages[0].bands.push_back(banda);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("cifras.xlsx"));
    QString error;
    ASSERT_TRUE(ExportXlsx(d, xlsx, error)) << error.toStdString();
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(xlsx, libro, error)) << error.toStdString();
    const auto& filas = libro.sheets.at(0).rows;
    ASSERT_EQ(filas.size(), qsizetype(std::size(casos)));
    for (qsizetype i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(casos[i].caso);
        ASSERT_EQ(filas[i].size(), 1);
        const files::Cell& c = filas[i][0];
        if (qIsNaN(casos[i].numero)) {
            EXPECT_EQ(c.kind, files::CellKind::Text);
            EXPECT_EQ(c.text, QString::fromUtf8(casos[i].texto));
        } else {
            EXPECT_EQ(c.kind, files::CellKind::Number);
            EXPECT_EQ(c.number, casos[i].numero);   // exactly: no noise
        }
    }
}

TEST_F(Reporte, ImprimirDespuesDeLaVistaPreviaNoDuplicaTotales)
{
    if (!HayPdfToText()) GTEST_SKIP() << "sin pdftotext";
    const Document d = Corre();
    const QString uno = dir.filePath(QStringLiteral("uno.pdf"));
    const QString dos = dir.filePath(QStringLiteral("dos.pdf"));
    // From the preview: print, then print again, then close.
    auto imprimeA = [](const QString& ruta) {
        return [ruta](QDialog& dlg) {
            auto& pd = static_cast<QPrintDialog&>(dlg);
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(ruta);
            // done() keeps the printer as set here (accept() would take the
            // dialog's own choice back into it).
            pd.done(QDialog::Accepted);
            return ui::testing::DialogResult;
        };
    };
    ui::testing::Script script;
    script.Modal([](QDialog& vista) {
              QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
              QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
              QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnCerrar")), Qt::LeftButton);
              return ui::testing::DialogResult;
          })
        .Modal(imprimeA(uno))
        .Modal(imprimeA(dos));
    Preview(d, QStringLiteral("impresora que no existe"));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_GE(script.Records().size(), 3);
    EXPECT_EQ(script.Records()[0].objectName, QStringLiteral("dlgVistaPrevia"));
    EXPECT_EQ(script.Records()[1].objectName, QStringLiteral("dlgImprimir"));
    const QString a = PdfATexto(uno);
    const QString b = PdfATexto(dos);
    EXPECT_TRUE(a.contains(QStringLiteral("1,235,704.25"))) << a.toStdString();
    EXPECT_EQ(a, b);
}

TEST_F(Reporte, LaVistaPreviaGuardaTextoExcelYPdf)
{
    const Document d = Corre();
    QStringList rutas = {dir.filePath(QStringLiteral("g.txt")), dir.filePath(QStringLiteral("g.xlsx")),
                         dir.filePath(QStringLiteral("g.pdf"))};
    ui::testing::Script script;
    script.Modal([](QDialog& vista) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(vista.findChild<QPushButton*>(QStringLiteral("btnGuardar")), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    for (const QString& ruta : rutas)
        script.Modal([ruta](QDialog& dlg) {
            // The shown dialog has the focus on its name box: type into it.
            dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(ruta);
            dlg.done(QDialog::Accepted);
            return ui::testing::DialogResult;
        });
    Preview(d);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    for (const QString& ruta : rutas) EXPECT_TRUE(QFile::exists(ruta)) << ruta.toStdString();
    QFile t(rutas[0]);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(t.readAll()), TextOf(d));
}

TEST(ReporteImpresora, UnaImpresoraQueNoExisteDaLaPredeterminada)
{
    EXPECT_EQ(ResolvePrinter(QStringLiteral("  no instalada  ")), QPrinterInfo::defaultPrinterName());
}

TEST(ReporteFuentes, ArialSeDibujaConLiberationSans)
{
    ASSERT_TRUE(LoadFonts());
    EXPECT_EQ(DrawingFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(DrawingFamily(QStringLiteral("Courier New")), QStringLiteral("Courier New"));
}

// A text seen again keeps its glyphs: every drawing of it must land where
// the first one did, whatever its alignment.
TEST(ReportePintura, UnTextoRepetidoSeDibujaIgualQueLaPrimeraVez)
{
    ASSERT_TRUE(LoadFonts());
    Document d;
    d.pages.emplace_back();
    PrintedBand banda;
    const Align alineaciones[] = {Align::Left, Align::Right, Align::Center};
    for (int a = 0; a < 3; ++a)
        for (int vez = 0; vez < 3; ++vez) {
            Element e;
            e.text = QStringLiteral("Ana Pérez 1,234.5") + QString::number(a);
            e.align = alineaciones[a];
            e.font.bold = a == 2;
            e.rect = QRectF(20 + a * 300, 10 + vez * 40, 250, 20);
            banda.elements.push_back(e);
        }
    d.pages.back().bands.push_back(banda);
    QImage hoja(1000, 140, QImage::Format_RGB32);
    hoja.fill(Qt::white);
    {
        QPainter p(&hoja);
        PaintPage(d, 0, p);
    }
    for (int a = 0; a < 3; ++a) {
        const QImage primera = hoja.copy(15 + a * 300, 5, 260, 30);
        EXPECT_NE(primera.pixelColor(0, 0), QColor(Qt::black));
        bool entinta = false;
        for (int y = 0; y < primera.height() && !entinta; ++y)
            for (int x = 0; x < primera.width() && !entinta; ++x) entinta = primera.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_TRUE(entinta) << a;
        for (int vez = 1; vez < 3; ++vez)
            EXPECT_EQ(hoja.copy(15 + a * 300, 5 + vez * 40, 260, 30), primera) << "alineación " << a << ", vez " << vez;
    }
}

// The PDF is drawn in the layout's own units: a picture keeps every pixel
// it has, however small the box it is drawn in.
TEST(ReportePdf, UnaImagenConservaSusPixeles)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) GTEST_SKIP() << "sin pdfimages";
    QTemporaryDir dir;
    Document d;
    d.pages.emplace_back();
    PrintedBand banda;
    Element e;
    e.kind = ElementKind::Image;
    e.image = QImage(300, 300, QImage::Format_RGB32);
    e.image.fill(Qt::darkGreen);
    e.rect = QRectF(50, 50, 96, 96);
    banda.elements.push_back(e);
    d.pages.back().bands.push_back(banda);
    const QString pdf = dir.filePath(QStringLiteral("i.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(d, pdf, error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString lista = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression medida(QStringLiteral("image\\s+300\\s+300\\s"));
    EXPECT_TRUE(medida.match(lista).hasMatch()) << lista.toStdString();
}

namespace {

Element Texto(const QString& texto, QRectF caja, Align alineacion, Font fuente = {}, QColor color = Qt::black)
{
    Element e;
    e.kind = ElementKind::Text;
    e.text = texto;
    e.rect = caja;
    e.align = alineacion;
    e.font = fuente;
    e.color = color;
    return e;
}

// A long document's every way of drawing a text: the same texts on every
// page (kept from their second drawing, also where they start a fraction
// of a point elsewhere), texts drawn once (dates, details) put together
// from pieces, texts with marks or of other scripts shaped whole, line
// breaks, every alignment, sizes, weights, slants and underlines, colours,
// lines and frames.
Document DocumentoDeTodosLosTextos()
{
    Document d;
    d.title = QStringLiteral("Auditoría de movimientos");
    Font titulo;
    titulo.bold = true;
    titulo.pointSize = 12;
    Font chica;
    chica.pointSize = 8;
    Font cursiva;
    cursiva.italic = true;
    Font subrayada;
    subrayada.underline = true;
    Font romana;
    romana.family = QStringLiteral("Times New Roman");
    romana.pointSize = 9;
    const QStringList usuarios = {QStringLiteral("ANA MARÍA"), QStringLiteral("BETO"), QStringLiteral("Wendy Tavárez"),
                                  QStringLiteral("AVATAR Y FÍA"), QStringLiteral("Ñandú €uro")};
    for (int hoja = 0; hoja < 4; ++hoja) {
        d.pages.emplace_back();
        d.pages.back().number = hoja + 1;
        PrintedBand encabezado;
        encabezado.elements.push_back(Texto(QStringLiteral("Reporte Auditoría de movimientos"), QRectF(48, 40, 900, 20),
                                            Align::Center, titulo));
        encabezado.elements.push_back(Texto(QStringLiteral("Periodo      : Del 01 Mar 2024 al 10 Mar 2024"),
                                            QRectF(48, 62, 900, 17), Align::Left));
        d.pages.back().bands.push_back(encabezado);
        for (int fila = 0; fila < 40; ++fila) {
            const int n = hoja * 40 + fila;
            const double y = 90 + fila * 18;
            PrintedBand banda;
            auto& e = banda.elements;
            e.push_back(Texto(usuarios[n % 5], QRectF(48 + (n % 7) * 0.173, y, 60, 16), Align::Left,
                              n % 3 ? Font{} : chica));
            e.push_back(Texto(QStringLiteral("%1/03/2024 %2:%3:%4")
                                  .arg(1 + n % 10, 2, 10, QLatin1Char('0'))
                                  .arg(n % 24, 2, 10, QLatin1Char('0'))
                                  .arg(n * 7 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(n * 13 % 60, 2, 10, QLatin1Char('0')),
                              QRectF(118, y, 130, 16), Align::Left));
            e.push_back(Texto(QString::number(1001 + n % 40), QRectF(258, y, 40, 16), Align::Right));
            e.push_back(Texto(QStringLiteral("FUNCION DE PRUEBA %1").arg(n % 40), QRectF(308, y, 230, 16),
                              Align::Left, n % 4 ? Font{} : cursiva));
            e.push_back(Texto(QString::number(1 + n % 3), QRectF(548, y, 40, 16), Align::Center));
            e.push_back(Texto(QStringLiteral("Cambio de datos del registro %1 con un texto de detalle de longitud media")
                                  .arg(n * 7919),
                              QRectF(658 + (n % 3) * 0.37, y, 350, 16), Align::Left, n % 5 ? Font{} : chica,
                              n % 6 ? QColor(Qt::black) : QColor(Qt::darkRed)));
            {
                // letters in every pair: the adjustments of many pairs
                static const QString letras = QStringLiteral(
                    "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz 0123456789.,;:-/()ÁÉÍÓÚáéíóúÑñÜü");
                quint32 semilla = quint32(n) * 2654435761u + 12345u;
                QString texto;
                const int largo = 20 + int(semilla % 50);
                for (int k = 0; k < largo; ++k) {
                    semilla = semilla * 1664525u + 1013904223u;
                    texto += letras[int((semilla >> 8) % quint32(letras.size()))];
                }
                e.push_back(Texto(texto, QRectF(308 + (n % 5) * 0.21, y + 4, 700, 12), Align::Left,
                                  n % 2 ? Font{} : chica));
            }
            if (n % 9 == 0)
                e.push_back(Texto(QStringLiteral("Línea uno\nlínea dos\r\nY la tercera, más larga que ocho"),
                                  QRectF(308, y + 8, 300, 16), Align::Left, subrayada));
            if (n % 11 == 0)
                e.push_back(Texto(QStringLiteral("ÁÉÍÓÚ ñ — “comillas” ½ € ∑"), QRectF(658, y + 8, 300, 16), Align::Right,
                                  romana, Qt::blue));
            if (n % 13 == 0) {
                Element linea;
                linea.kind = ElementKind::Line;
                linea.line = QLineF(48, y + 17, 1008, y + 17);
                linea.penWidth = n % 2 ? 1 : 0.5;
                e.push_back(linea);
                Element marco;
                marco.kind = ElementKind::Frame;
                marco.rect = QRectF(46, y - 1, 964, 18);
                marco.color = Qt::gray;
                e.push_back(marco);
            }
            d.pages.back().bands.push_back(banda);
        }
        PrintedBand pie;
        pie.elements.push_back(Texto(QStringLiteral("Hoja:  %1").arg(hoja + 1), QRectF(908, 800, 100, 16), Align::Right,
                                     chica));
        d.pages.back().bands.push_back(pie);
    }
    d.page.orientation = Orientation::Landscape;
    return d;
}

// The pages of a PDF as gray images, as a viewer shows them at 96 dpi.
std::vector<QImage> Hojas(const QString& pdf, const QString& nombre)
{
    QProcess p;
    const QString base = QFileInfo(pdf).dir().filePath(nombre);
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"), pdf, base});
    if (!p.waitForFinished(30000)) return {};
    std::vector<QImage> hojas;
    for (int i = 1;; ++i) {
        QImage hoja(base + QStringLiteral("-%1.pgm").arg(i));
        if (hoja.isNull()) break;
        hojas.push_back(hoja.convertToFormat(QImage::Format_Grayscale8));
    }
    return hojas;
}

} // namespace

// Texts, lines and frames go to the PDF through our own writer: a viewer
// shows its pages as it shows Qt's, and their text reads the same.
TEST(ReportePdf, ElPdfPropioSeVeComoElDeQt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() || !HayPdfToText())
        GTEST_SKIP() << "sin poppler-utils";
    LoadFonts();
    Document d;
    d.title = QStringLiteral("Auditoría de Ñandú");
    Font negrita;
    negrita.bold = true;
    negrita.pointSize = 14;
    Font cursiva;
    cursiva.italic = true;
    Font subrayada;
    subrayada.underline = true;
    Font romana;
    romana.family = QStringLiteral("Times New Roman");
    romana.pointSize = 8;
    for (int hoja = 0; hoja < 2; ++hoja) {
        d.pages.emplace_back();
        PrintedBand banda;
        auto& e = banda.elements;
        e.push_back(Texto(QStringLiteral("Reporte de auditoría ÁÉÍÓÚ ñ €"), QRectF(48, 40, 700, 30), Align::Left, negrita));
        for (int fila = 0; fila < 3; ++fila) {
            const double y = 100 + fila * 20;
            e.push_back(Texto(QStringLiteral("AVATAR To Wa fi %1").arg(hoja), QRectF(48, y, 250, 18), Align::Left));
            e.push_back(Texto(QStringLiteral("1,234,567.80"), QRectF(300, y, 150, 18), Align::Right));
            e.push_back(Texto(QStringLiteral("Centrado"), QRectF(460, y, 150, 18), Align::Center, cursiva));
            e.push_back(Texto(QStringLiteral("Rojo"), QRectF(620, y, 100, 18), Align::Left, romana, Qt::red));
        }
        e.push_back(Texto(QStringLiteral("Subrayado y\nen dos"), QRectF(48, 180, 300, 18), Align::Left, subrayada));
        Element linea;
        linea.kind = ElementKind::Line;
        linea.line = QLineF(48, 200, 760, 200);
        linea.penWidth = 2;
        linea.color = Qt::blue;
        e.push_back(linea);
        Element marco;
        marco.kind = ElementKind::Frame;
        marco.rect = QRectF(40, 90, 720, 70);
        e.push_back(marco);
        d.pages.back().bands.push_back(banda);
    }
    QTemporaryDir dir;
    const QString propio = dir.filePath(QStringLiteral("propio.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(d, propio, error)) << error.toStdString();
    const QString deQt = dir.filePath(QStringLiteral("qt.pdf"));
    {
        QPdfWriter writer(deQt);
        writer.setResolution(96);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(8.5, 11), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        for (int i = 0; i < d.PageCount(); ++i) {
            if (i > 0) writer.newPage();
            PaintPage(d, i, painter);
        }
    }
    EXPECT_EQ(PdfATexto(propio), PdfATexto(deQt));
    const std::vector<QImage> nuestras = Hojas(propio, QStringLiteral("propio"));
    const std::vector<QImage> suyas = Hojas(deQt, QStringLiteral("qt"));
    ASSERT_EQ(nuestras.size(), 2u);
    ASSERT_EQ(suyas.size(), 2u);
    for (size_t h = 0; h < nuestras.size(); ++h) {
        ASSERT_EQ(nuestras[h].size(), suyas[h].size());
        // anti-aliasing may round an edge apart; a glyph or a line out of place does not
        int entintados = 0, distintos = 0;
        for (int y = 0; y < nuestras[h].height(); ++y) {
            const uchar* a = nuestras[h].constScanLine(y);
            const uchar* b = suyas[h].constScanLine(y);
            for (int x = 0; x < nuestras[h].width(); ++x) {
                if (a[x] < 200 || b[x] < 200) ++entintados;
                if (std::abs(int(a[x]) - int(b[x])) > 96) ++distintos;
            }
        }
        EXPECT_GT(entintados, 2000) << "hoja " << h;
        EXPECT_LT(distintos, entintados / 200) << "hoja " << h << ": " << distintos << " de " << entintados;
    }
}

// A long document's pages are packed by batches while the next ones are
// drawn: each page still holds its own texts in its place, over several
// batches, both the texts every page repeats and those seen once.
TEST(ReportePdf, CadaHojaDeUnDocumentoLargoLlevaSusTextos)
{
    if (!HayPdfToText()) GTEST_SKIP() << "sin pdftotext";
    LoadFonts();
    Document d;
    constexpr int kHojas = 40;
    for (int hoja = 1; hoja <= kHojas; ++hoja) {
        d.pages.emplace_back();
        d.pages.back().number = hoja;
        PrintedBand banda;
        banda.elements.push_back(Texto(QStringLiteral("Encabezado de cada hoja"), QRectF(48, 40, 400, 18), Align::Left));
        banda.elements.push_back(
            Texto(QStringLiteral("Renglón único %1 de la hoja").arg(hoja * 7919), QRectF(48, 70, 400, 18), Align::Left));
        d.pages.back().bands.push_back(banda);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(d, pdf, error)) << error.toStdString();
    const QStringList hojas = PdfATexto(pdf).split(QLatin1Char('\f'));
    ASSERT_GE(hojas.size(), kHojas);
    for (int hoja = 1; hoja <= kHojas; ++hoja) {
        const QString texto = hojas[hoja - 1].simplified();
        EXPECT_EQ(texto, QStringLiteral("Encabezado de cada hoja Renglón único %1 de la hoja").arg(hoja * 7919))
            << "hoja " << hoja;
    }
}

// The PDF of a long document of every kind of text is, byte for byte, the
// file its glyph strings have always given, apart from the day it was made
// and its ID: a text drawn once or again, wherever it starts, keeps its
// glyphs, their adjustments and the fonts' subsets.
TEST(ReportePdf, CadaTextoDaLosMismosBytes)
{
    LoadFonts();
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("textos.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(DocumentoDeTodosLosTextos(), ruta, error)) << error.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray pdf = f.readAll();
    // the day and the ID to zeros, their length kept
    for (const char* patron : {R"(/CreationDate \(D:(\d+)Z\))", R"(/ID \[<([0-9a-f]+)> <([0-9a-f]+)>\])"}) {
        const QRegularExpressionMatch m = QRegularExpression(QLatin1String(patron)).match(QLatin1String(pdf));
        ASSERT_TRUE(m.hasMatch()) << patron;
        for (int k = 1; k <= m.lastCapturedIndex(); ++k)
            pdf.replace(m.capturedStart(k), m.capturedLength(k), QByteArray(m.capturedLength(k), '0'));
    }
    EXPECT_TRUE(test::CasoDorado(QStringLiteral("platform/report/pdf"), QStringLiteral("textos"))
                    .Compara(QStringLiteral("textos.pdf"), pdf));
}

// A font without TrueType outlines is Qt's writer's to embed: the file is
// still written whole, with its text.
TEST(ReportePdf, UnaFuenteSinContornosTrueTypeLaEscribeQt)
{
    if (!HayPdfToText()) GTEST_SKIP() << "sin pdftotext";
    Font otra;
    otra.family = QStringLiteral("P052");
    if (QRawFont::fromFont(MakeFont(otra)).fontTable("CFF ").isEmpty()) GTEST_SKIP() << "sin una fuente CFF";
    Document d;
    d.pages.emplace_back();
    PrintedBand banda;
    banda.elements.push_back(Texto(QStringLiteral("Texto normal"), QRectF(48, 40, 300, 20), Align::Left));
    banda.elements.push_back(Texto(QStringLiteral("Fuente CFF"), QRectF(48, 80, 300, 20), Align::Left, otra));
    d.pages.back().bands.push_back(banda);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cff.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(d, pdf, error)) << error.toStdString();
    const QString texto = PdfATexto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Texto normal"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Fuente CFF"))) << texto.toStdString();
}

// A band whose texts share their baseline: a field or a wrapped text
// printed smaller than its row (by its own size, or brought down to fit)
// stands on the row's line; without it the smaller text hangs from the top
// of its box, raised. The text export reads the row as before.
TEST(ReporteLinea, LosTextosMasChicosDeUnRenglonComparteSuLinea)
{
    data::DataSet ds;
    ds.AddField(QStringLiteral("clave"), data::FieldType::String, 20);
    ds.AddField(QStringLiteral("cantidad"), data::FieldType::Float);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("clave")).SetAsString(QStringLiteral("ARTICULO CON NOMBRE LARGO QUE NO CABE"));
    ds.FieldByName(QStringLiteral("cantidad")).SetAsFloat(-25);
    ds.Post();
    for (const bool compartida : {false, true}) {
        SCOPED_TRACE(compartida);
        Report r;
        Band& b = r.AddBand(BandKind::Detail, 16, QStringLiteral("detalle"));
        b.sharedBaseline = compartida;
        Item inicial = Etiqueta(QStringLiteral("0"), 0, 40, Align::Right, QStringLiteral("inicial"));
        b.Add(inicial);
        Item tipo = Campo(ItemKind::Field, QStringLiteral("cantidad"), 50, 40, QStringLiteral("#,##0"));
        tipo.font.pointSize = 7;
        b.Add(tipo);
        Item clave = Campo(ItemKind::Field, QStringLiteral("clave"), 100, 60);
        clave.clip = true;   // brought down to fit its column
        b.Add(clave);
        Item memo;
        memo.kind = ItemKind::Memo;
        memo.text = QStringLiteral("uno\ndos");
        memo.left = 200;
        memo.width = 100;
        memo.font.pointSize = 7;
        b.Add(memo);
        DataSetSource fuente(ds);
        const Document d = r.Run(fuente);
        const PrintedBand& impresa = d.pages.at(0).bands.at(0);
        std::map<QString, const Element*> por;
        for (const Element& e : impresa.elements) por[e.text] = &e;
        ASSERT_TRUE(por.count("0") && por.count("-25") && por.count("uno") && por.count("dos"));
        const Element* larga = nullptr;
        for (const Element& e : impresa.elements)
            if (e.text.startsWith("ARTICULO")) larga = &e;
        ASSERT_TRUE(larga);
        ASSERT_LT(larga->font.pointSize, 10);
        const auto linea = [](const Element& e) { return e.rect.top() + Ascent(e.font); };
        const double renglon = linea(*por["0"]);
        if (compartida) {
            EXPECT_NEAR(linea(*por["-25"]), renglon, 0.01);
            EXPECT_NEAR(linea(*larga), renglon, 0.01);
        } else {
            EXPECT_LT(linea(*por["-25"]), renglon - 1);
        }
        // a wrapped text smaller than its row (a column title shrunk to fit)
        // starts on the row's line too, else hangs from its top; its lines
        // stay under one another, inside the band
        if (compartida)
            EXPECT_NEAR(linea(*por["uno"]), renglon, 0.01);
        else
            EXPECT_DOUBLE_EQ(por["uno"]->rect.top(), impresa.rect.top());
        EXPECT_DOUBLE_EQ(por["dos"]->rect.top() - por["uno"]->rect.top(), LineHeight(memo.font));
        EXPECT_LE(por["dos"]->rect.bottom(), impresa.rect.bottom() + 0.01);
    }
}

// A preview at a screen's coarse grain shows a barcode as its printer lays
// it out, brought down to the screen: laid out in whole screen pixels its
// modules were wider than on paper and a symbol that fits its box on paper
// ran out of it (on a label, past the page's edge). The printer's own
// drawing stays as it was.
TEST(ReporteCodigoBarras, LaVistaPreviaLoMuestraComoLoImprimeLaImpresora)
{
    auto simbolo = std::make_shared<BarcodeSymbol>();
    for (int i = 0; i < 160; ++i)   // 240 modules
        simbolo->runs.push_back({.modules = i % 4 == 0 ? 3 : 1, .bar = i % 2 == 0});
    simbolo->showText = false;
    const QRectF caja(10, 10, 160, 60);
    Document d;
    d.page.paperWidth = 400;
    d.pages.emplace_back();
    PrintedBand banda;
    Element e;
    e.kind = ElementKind::Barcode;
    e.rect = caja;
    e.barcode = simbolo;
    banda.elements.push_back(e);
    d.pages.back().bands.push_back(banda);
    // the rightmost inked column of the page drawn at `escala` pixels per 1/96 inch
    const auto borde = [&](double escala, double dpiImpresora) {
        QImage hoja(int(400 * escala), int(100 * escala), QImage::Format_RGB32);
        hoja.fill(Qt::white);
        {
            QPainter p(&hoja);
            p.scale(escala, escala);
            PaintPage(d, 0, p, dpiImpresora);
        }
        int derecha = -1;
        for (int y = 0; y < hoja.height(); ++y)
            for (int x = 0; x < hoja.width(); ++x)
                if (qGray(hoja.pixel(x, y)) < 160) derecha = std::max(derecha, x);
        return (derecha + 1) / escala;
    };
    ASSERT_TRUE(BarcodeFits(*simbolo, caja.size(), 600));
    // on paper it fits its box
    EXPECT_LE(borde(600 / 96.0, 600), caja.right() + 0.5);
    EXPECT_EQ(borde(600 / 96.0, 600), borde(600 / 96.0, 0));
    for (const double escala : {1.0, 1.5, 2.2}) {
        SCOPED_TRACE(escala);
        const double previa = borde(escala, 600);
        EXPECT_LE(previa, caja.right() + 1) << "la tinta llega a " << previa;
        EXPECT_NEAR(previa, borde(600 / 96.0, 600), 2);
    }
    // laid out at the screen's own grain it ran out of its box
    EXPECT_GT(borde(1.5, 0), caja.right() + 5);
}
