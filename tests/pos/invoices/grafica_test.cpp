// The graphic invoice: its PDF's name and folder, what the page shows, the
// page count of every footer and the failures the caller gets.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "platform/files/Encoding.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/invoices/CvnImprimeFacturaGrafica.h"
#include "pos/invoices/CvnLineasFactura.h"

class FacturaGrafica : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        cfd = trabajo.path() + "/cfd/";
        QDir().mkpath(cfd);
        Ejecuta("update sucursales set cfd_directorio_archivos='" + cfd + "'");
        Ejecuta("update movimientos_tipos set tipo_movim='S', tipo_de_operacion='V', descripcion='FACTURA', "
                "numero_copias_a_imprimir=1 where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        QString aviso;
        if (gSucursal.isEmpty())
            gSucursal = test::Valor("select min(id_sucursal) from sucursales").toString();
        ASSERT_TRUE(DMComun->ValidaSucursal(gSucursal, aviso)) << aviso.toStdString();   // the folder is read from it
        ASSERT_EQ(DMComun->QrySucursales->FieldByName("cfd_directorio_archivos").AsString(), cfd);
        Ejecuta("delete from clientes where numero_cliente=820");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 820},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "JUAN PEREZ"},
                                                 {"rfc", "PEPJ800101AAA"}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(820, gSucursalClientes));
        gCfdSerie = "B";
        gCfdFolio = "15";
        gFolioFacturaRecuperada = 0;
        gGenerandoNotaCreditoGlobal = false;
    }

    void TearDown() override
    {
        gCfdSerie.clear();
        gCfdFolio.clear();
        DocumentoVenta::TearDown();
    }

    // Print lines and the tax breakdown of the sale, as the print entry leaves them.
    TImpresionFactura Prepara()
    {
        TImpresionFactura imp;
        imp.soloPrepara = true;
        QString mensaje;
        EXPECT_TRUE(ArmaLineasImpresion(*venta, imp, mensaje));
        ReiniciaHojaFactura(*venta, imp);
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next())
            EXPECT_TRUE(SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje));
        return imp;
    }

    bool Imprime(const TImpresionFactura& imp, QString& mensaje, bool vistaPrevia = true)
    {
        TDatosDocumentoGrafico d;
        d.titulo = "FACTURA ";
        d.leyendaPago = "PAGO EN UNA SOLA EXHIBICION";
        d.importeLetra = "(CIEN PESOS 00/100 M.N.)";
        d.idsRecuperados = "555";
        d.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
        d.bruto = imp.hoja.bruto;
        d.descuento1 = imp.hoja.descuento1;
        d.descuento2 = imp.hoja.descuento2;
        d.bonificacion = imp.hoja.bonificacion;
        d.iva = imp.hoja.iva;
        d.ieps = imp.hoja.ieps;
        d.total = imp.hoja.total;
        ui::testing::Script script;
        if (vistaPrevia)
            script.Modal(0);   // the preview, closed
        const bool ok = ImprimeFacturaGrafica(d, mensaje);
        avisos = script.Texts();
        return ok;
    }

    static QString Ejecuta(const QString& programa, const QStringList& argumentos)
    {
        QProcess p;
        p.start(programa, argumentos);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString Pdf(const QString& nombre) const { return cfd + "2024/03/" + nombre; }

    using DocumentoVenta::Ejecuta;
    QString cfd;
    QStringList avisos;
};

TEST_F(FacturaGrafica, ThePdfOfTheMonthShowsTheDocument)
{
    AgregaRenglon("1001", 2, 50, "A");
    AgregaRenglon("1002", 1, 10, "E");
    TImpresionFactura imp = Prepara();
    // an exempt VAT row is not listed
    data::DataSet& tax = *venta->DataTaxFactura;
    ASSERT_TRUE(tax.Append());
    tax.FieldByName("TipoImpuesto").SetAsString("I");
    tax.FieldByName("CodImpuesto").SetAsString("X");
    tax.FieldByName("Descripcion").SetAsString("Iva exento");
    tax.FieldByName("ImporteImpuesto").SetAsFloat(0);
    ASSERT_TRUE(tax.Post());
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    const QString pdf = Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_EQ(gCfdArchivoPDF, pdf);
    const QString texto = Ejecuta("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(texto.contains("SUBTOTAL")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Hoja 1 de 1"));
    EXPECT_TRUE(texto.contains("PEPJ800101AAA"));
    EXPECT_TRUE(texto.contains("B 15"));
    EXPECT_FALSE(texto.contains("DESCUENTO"));
    EXPECT_FALSE(texto.contains("exento", Qt::CaseInsensitive));
    EXPECT_TRUE(texto.contains("1001"));
}

TEST_F(FacturaGrafica, AConceptPrintsOneLineAndTheDiscountShows)
{
    AgregaRenglon("1001", 1, 100, "A", 10);
    AgregaRenglon("1002", 1, 50, "A");
    FijaEncabezado("ConceptoFactura", "SERVICIOS DE MARZO");
    TImpresionFactura imp = Prepara();
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    const QString texto = Ejecuta("pdftotext", {"-layout", Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf"), "-"});
    EXPECT_EQ(texto.count("SERVICIOS DE MARZO"), 1) << texto.toStdString();
    EXPECT_FALSE(texto.contains("1002"));
    EXPECT_TRUE(texto.contains("DESCUENTO"));
}

TEST_F(FacturaGrafica, EveryFooterCountsThePagesOfThePdf)
{
    for (int i = 0; i < 40; ++i)
        AgregaRenglon(QString("A%1").arg(i), 1, 1 + i, "A");
    TImpresionFactura imp = Prepara();
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    const QString pdf = Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf");
    const QString info = Ejecuta("pdfinfo", {pdf});
    const QRegularExpression paginas("Pages:\\s+(\\d+)");
    const int n = paginas.match(info).captured(1).toInt();
    ASSERT_GT(n, 1) << info.toStdString();
    const QString texto = Ejecuta("pdftotext", {"-layout", pdf, "-"});
    for (int p = 1; p <= n; ++p)
        EXPECT_TRUE(texto.contains(QString("Hoja %1 de %2").arg(p).arg(n))) << p;
    EXPECT_FALSE(texto.contains(QString("de %1").arg(n + 1)));
}

TEST_F(FacturaGrafica, AReturnNamesTheInvoiceItCredits)
{
    Ejecuta("update movimientos_tipos set tipo_movim='E' where codigo_movimiento='010'");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    gFolioFacturaRecuperada = 12;
    gSerieFacturaRecuperada = "B";
    gFechaHoraFacturaRecuperada = QDateTime(QDate(2024, 2, 20), QTime(9, 0));
    AgregaRenglon("1001", 1, 10, "A");
    TImpresionFactura imp = Prepara();
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(QFile::exists(Pdf("CFDB_B12_20240220_PEPJ800101AAA_Cancelada_B15_20240305.pdf")))
        << gCfdArchivoPDF.toStdString();
    gFolioFacturaRecuperada = 0;
}

TEST_F(FacturaGrafica, ACustomerNameWithSlashesStaysInTheFolder)
{
    Ejecuta("update clientes set rfc='AB/../C' where numero_cliente=820");
    ASSERT_TRUE(DMComun->LocalizaCliente(820, gSucursalClientes));
    AgregaRenglon("1001", 1, 10, "A");
    TImpresionFactura imp = Prepara();
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(gCfdArchivoPDF.startsWith(cfd + "2024/03/CFDB_B15_20240305_"));
    EXPECT_FALSE(gCfdArchivoPDF.mid(cfd.size() + 8).contains('/'));
    EXPECT_TRUE(QFile::exists(gCfdArchivoPDF));
}

TEST_F(FacturaGrafica, WithoutANumberNothingIsWrittenAndAFailedExportIsShownOnce)
{
    AgregaRenglon("1001", 1, 10, "A");
    TImpresionFactura imp = Prepara();
    gCfdFolio.clear();
    QString mensaje;
    ui::testing::Script script;
    script.Modal(1);
    TDatosDocumentoGrafico d;
    d.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    ImprimeFacturaGrafica(d, mensaje);
    EXPECT_EQ(script.Texts().value(0), "No se genera documento porque no hubo folio asignado");
    EXPECT_FALSE(QDir(cfd).exists() && !QDir(cfd + "2024/03").entryList(QDir::Files).isEmpty());

    // a folder that cannot take the file: shown and logged once, here; the
    // caller goes on with what follows the document
    gCfdFolio = "15";
    const QString pdf = Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf");
    QDir().mkpath(pdf);   // a folder in the file's place
    QFile::remove(ArchivoBitacora(AhoraReloj()));
    mensaje.clear();
    {
        ui::testing::Script falla;
        falla.Modal(1);
        EXPECT_TRUE(ImprimeFacturaGrafica(d, mensaje));
        EXPECT_TRUE(falla.Done()) << falla.Report().toStdString();
        ASSERT_EQ(falla.Texts().size(), 1);
        EXPECT_TRUE(falla.Texts()[0].contains("Al crear " + pdf)) << falla.Texts()[0].toStdString();
    }
    EXPECT_TRUE(mensaje.isEmpty()) << mensaje.toStdString();
    QFile bitacora(ArchivoBitacora(AhoraReloj()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly));
    EXPECT_EQ(files::FromWindows1252(bitacora.readAll()).count("Al crear " + pdf), 1);
}

// The type's number of copies is what the preview prints: two copies, two
// of every page.
TEST_F(FacturaGrafica, TheTypesCopiesArePrinted)
{
    Ejecuta("update movimientos_tipos set numero_copias_a_imprimir=2 where codigo_movimiento='010'");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    AgregaRenglon("1001", 1, 10, "A");
    TImpresionFactura imp = Prepara();
    const QString impreso = trabajo.path() + "/impreso.pdf";
    int copias = 0;
    ui::testing::Script script;
    script.Modal([](QDialog& vista) {
              QTest::mouseClick(vista.findChild<QPushButton*>("btnImprimir"), Qt::LeftButton);
              QTest::mouseClick(vista.findChild<QPushButton*>("btnCerrar"), Qt::LeftButton);
              return ui::testing::DialogResult;
          })
        .Modal([&](QDialog& dlg) {
            auto& pd = static_cast<QPrintDialog&>(dlg);
            copias = pd.printer()->copyCount();
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(impreso);
            pd.done(QDialog::Accepted);   // keeps the printer as set here
            return ui::testing::DialogResult;
        });
    TDatosDocumentoGrafico d;
    d.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    d.bruto = d.total = 10;
    QString mensaje;
    ASSERT_TRUE(ImprimeFacturaGrafica(d, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(copias, 2);
    const QString archivo = Ejecuta("pdftotext", {"-layout", Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf"), "-"});
    const QString texto = Ejecuta("pdftotext", {"-layout", impreso, "-"});
    EXPECT_EQ(archivo.count("Hoja 1 de 1"), 1) << "the file is the document once";
    EXPECT_EQ(texto.count("Hoja 1 de 1"), 2) << texto.toStdString();
    EXPECT_EQ(texto.count("B 15"), 2);
}

TEST_F(FacturaGrafica, SerialNumbersAndCustomsLinesOfALine)
{
    data::DataSet& s = *DMComun->DataGridSeriesAsignadas;
    if (!s.Active()) {
        ASSERT_TRUE(s.CreateDataSet());
    }
    s.EmptyDataSet();
    const struct {
        int renglon;
        const char* serie;
        const char* pedimento;
    } series[] = {{7, "A1", ""}, {7, "PEDI77", "3456"}, {7, "B2", "3456"}, {7, "C3", "3456"}, {8, "Z9", ""}};
    for (const auto& c : series) {
        ASSERT_TRUE(s.Append());
        s.FieldByName("IdSerie").SetAsInteger(c.renglon);
        s.FieldByName("NumeroSerie").SetAsString(c.serie);
        s.FieldByName("NumPedimento").SetAsString(c.pedimento);
        s.FieldByName("Aduana").SetAsString("VERACRUZ ");
        s.FieldByName("FechaEntrada").SetAsVariant(QDate(2024, 1, 9));
        ASSERT_TRUE(s.Post());
    }
    EXPECT_EQ(DetalleSeriesPedimentos(7),
              QStringList({"Serie(s): A1 B2 C3 ", "Pedimento 3456 Fecha 09/01/2024 Aduana VERACRUZ "}));
    EXPECT_EQ(DetalleSeriesPedimentos(8), QStringList({"Serie(s): Z9 "}));
    s.EmptyDataSet();
}

TEST_F(FacturaGrafica, TheIssuerTheCustomerAndTheSellerShowTheirFields)
{
    Ejecuta("update generales set nombre_empresa='FARMACIAS DEL NORTE', direccion_fiscal='AV JUAREZ 10', "
            "ciudad_fiscal='MONTERREY', rfc='FNO900101XYZ'");
    ASSERT_TRUE(dm->CargaGenerales());
    Ejecuta("update clientes set direccion='CALLE UNO 5', colonia='CENTRO', ciudad='SALTILLO', "
            "telefono='5551234' where numero_cliente=820");
    ASSERT_TRUE(DMComun->LocalizaCliente(820, gSucursalClientes));
    FijaEncabezado("CodigoVendedor", "7");
    FijaEncabezado("NombreVendedor", "ANA LOPEZ");
    AgregaRenglon("1001", 1, 10, "A");
    TImpresionFactura imp = Prepara();
    QString mensaje;
    ASSERT_TRUE(Imprime(imp, mensaje)) << mensaje.toStdString();
    const QString texto = Ejecuta("pdftotext", {"-layout", Pdf("CFDB_B15_20240305_PEPJ800101AAA.pdf"), "-"});
    for (const char* campo : {"FARMACIAS DEL NORTE", "AV JUAREZ 10", "MONTERREY", "FNO900101XYZ", "JUAN PEREZ",
                              "CALLE UNO 5", "CENTRO", "SALTILLO", "Tel. 5551234", "Vendedor ANA LOPEZ"})
        EXPECT_TRUE(texto.contains(campo)) << campo << "\n" << texto.toStdString();
}
