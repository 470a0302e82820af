// The printout of an electronic document: letter and ticket layouts, the
// stamp texts, the QR code read back from the PDF and the promissory note.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/ui/DialogScript.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnImprimeComprobanteFiscal.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/LineasMemo.h"

namespace {

// Output is read back as UTF-8, so accented words of the printout can be compared with the
// literals in the tests. The exit code is not looked at: a program that does not start, or that
// finds nothing, gives an empty string, and the expectation on the text is what fails. The wait is
// limited to 60 seconds.
QString Corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test starts from a complete, stamped 3.0 invoice, spread over the gCfd* globals, the detail
// dataset and datos, and then changes the one thing it is about. What a test changes stays in
// force for its later prints, so the blocks inside a test depend on their order.
class ImpresionCFD : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        // A fatal failure or a skip inside the base SetUp() returns from that function alone, so
        // it has to be asked for here before dm and venta are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The checks read the finished PDF through outside programs: its text with pdftotext and
        // the QR code with zbarimg. Without them every comparison would be against an empty
        // string, so the test is skipped rather than failed.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("zbarimg").isEmpty())
            GTEST_SKIP() << "pdftotext o zbarimg no instalados";
        // Written before CargaGenerales() reloads the company's data. The tax id comes back later
        // as "re=" in the QR code and in the file name of the reprint.
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                                "direccion_fiscal='AV. JUAREZ 100'");
        ASSERT_TRUE(dm->CargaGenerales());
        Version("3.0");
        // Customer 903 is deleted first so that a row left by an earlier run does not make the
        // insert fail; InsertaFila gives an empty text on success. The name holds an accented
        // letter and an ampersand, which the promissory note must show unchanged, and the 30
        // credit days give its due date.
        Ejecuta("delete from clientes where numero_cliente=903");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 903},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "PEÑA & HIJOS"},
                                                 {"rfc", "XAXX010101000"},
                                                 {"direccion", "PRIVADA LOS CISNES 19"},
                                                 {"dias_credito", 30}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(903, gSucursalClientes));
        data::DataSet& l = *venta->DataImpresionFacturas;
        // Emptied so that the row appended below is the one detail line to print.
        if (l.Active())
            l.EmptyDataSet();
        ASSERT_TRUE(l.Append());
        l.FieldByName("Codigo").SetAsString("7501");
        l.FieldByName("Cantidad").SetAsFloat(2);
        l.FieldByName("DescripcionLarga").SetAsString("PARACETAMOL 500 MG");
        l.FieldByName("PrecioBruto").SetAsFloat(100);
        l.FieldByName("TotBruto").SetAsFloat(200);
        ASSERT_TRUE(l.Post());
        gCfdSerie = "B";
        gCfdFolio = "00000125";
        gCfdVersion = "1.0";
        gCfdUUID = "6F1A2B3C-4D5E-4F60-8A1B-2C3D4E5F6A7B";
        gCfdFecha = "2019-04-15T13:06:00";
        gCfdNoCertificado = "30001000000300023708";
        // 171 letters and one "=" make 172 characters, the Base64 length of a 128-byte signature
        // (43 groups of 4). Each seal repeats its own letter, so one printed in the place of
        // another would not match.
        gCfdSelloCadena = QString(171, u'A') + "=";
        gCfdSelloSAT = QString(171, u'S') + "=";
        gFormatoImpresion = "CFDI_CARTA.FDI";
        // With the preview on, the print opens a modal dialog, so each successful print needs an
        // answer queued in a Script beforehand.
        datos.vistaPrevia = true;
        datos.archivoPDF = trabajo.filePath("factura.pdf");
        datos.titulo = "FACTURA";
        datos.leyendaPago = "PAGO EN UNA SOLA EXHIBICION";
        datos.importeLetra = "(MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N.)";
        // The three amounts agree with each other: 1064.22 + 170.28 = 1234.50, the figure also
        // spelled out in importeLetra and expected in the QR code. They are independent of the
        // detail line, whose gross is 2 x 100 = 200.
        datos.subtotal = 1064.22;
        datos.iva = 170.28;
        datos.total = 1234.5;
        // The due date is counted from this day: 15 April plus the customer's 30 days is 15 May
        // 2019.
        datos.fechaFactura = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    }
    // These globals outlive the fixture, so they are emptied for whichever test runs next. The
    // base TearDown() goes last, after this class has undone its own part.
    void TearDown() override
    {
        gFormatoImpresion.clear();
        gCfdUUID.clear();
        gCfdFolio.clear();
        gDirectorioScripts.clear();
        DocumentoVenta::TearDown();
    }
    // Changes the version in the branch's row, which decides between the CFDI printout (3.0) and
    // the older one (2.0). The tests call it between two prints with no reload in between.
    void Version(const QString& v)
    {
        Ejecuta("update sucursales set cfd_version=" + data::Quote(v) +
                                " where id_sucursal=" + data::Quote(gSucursal));
    }
    // Prints to the PDF (the preview is answered); its text.
    QString Imprime()
    {
        // Without this, a print that writes nothing would leave the previous PDF in place and its
        // text would be taken for the new one.
        QFile::remove(datos.archivoPDF);
        ui::testing::Script script;
        // The answer is queued before the call because ImprimeComprobante does not return until
        // its preview is closed.
        script.Modal(0);
        QString mensaje, aviso;
        EXPECT_TRUE(ImprimeComprobante(datos, mensaje, aviso)) << mensaje.toStdString();
        EXPECT_EQ(aviso, "");
        // "-raw" keeps the text in the order it was drawn instead of rebuilding columns, and "-"
        // sends it to standard output, where Corre picks it up.
        return Corre("pdftotext", {"-raw", datos.archivoPDF, "-"});
    }
    QString LeeQR()
    {
        // Page 1 is turned into an image at 150 dpi and handed to the scanner. "-singlefile"
        // leaves the page number out of the image's name, so the file is exactly "pagina.png";
        // "--raw" leaves out the symbol type before the content. A page with no code gives an
        // empty string, which the 2.0 case relies on.
        const QString png = trabajo.filePath("pagina");
        Corre("pdftoppm", {"-r", "150", "-png", "-f", "1", "-l", "1", "-singlefile", datos.archivoPDF, png});
        return Corre("zbarimg", {"--raw", "-q", png + ".png"}).trimmed();
    }
    // Takes the number between the label and the end of its line: i + 6 skips the six characters
    // of "Pages:", and the same 6 is taken off the length. For "Pages:   2" that leaves "   2",
    // trimmed to 2. Without the label, as when there is no PDF, the count is 0.
    int Paginas()
    {
        const QString info = Corre("pdfinfo", {datos.archivoPDF});
        const qsizetype i = info.indexOf("Pages:");
        return i < 0 ? 0 : info.mid(i + 6, info.indexOf('\n', i) - i - 6).trimmed().toInt();
    }
    TDatosImpresionCFD datos;
};

TEST(EspaciaTextoCFD, PiezasDeDiecinueveCaracteres)
{
    // No space is left at the end when the text is exactly 19 characters long; the twentieth
    // character is what opens a second piece, even if it stands alone.
    const struct { QString texto, esperado; } casos[] = {
        {"", ""},
        {QString(19, u'a'), QString(19, u'a')},
        {QString(20, u'a'), QString(19, u'a') + " a"},
        {QString(40, u'a'), QString(19, u'a') + " " + QString(19, u'a') + " aa"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EspaciaTexto(c.texto), c.esperado) << c.texto.size();
    // a seal of 172 characters: eight pieces of 19 and a last one of 20
    const QStringList piezas = EspaciaTexto(QString(172, u'x')).split(' ');
    // An ASSERT because the indexes below reach 8. Cutting blindly at every 19 would give ten
    // pieces (9 x 19 = 171, plus one character); the expected result is nine, with the odd
    // character kept in the last: 8 x 19 + 20 = 172.
    ASSERT_EQ(piezas.size(), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(piezas[i].size(), 19);
    EXPECT_EQ(piezas[8].size(), 20);
}

TEST_F(ImpresionCFD, CartaDeUnCFDIConSuTimbreYSuQR)
{
    // One print with the data exactly as SetUp() left it serves all the checks of this test.
    const QString texto = Imprime();
    EXPECT_TRUE(texto.contains("Folio Fiscal: " )) << texto.toStdString();
    EXPECT_TRUE(texto.contains(gCfdUUID));
    // The gap between label and value may come out of the PDF as one space or three, so both are
    // accepted.
    EXPECT_TRUE(texto.contains("Referencia: B 00000125") || texto.contains("Referencia:   B 00000125"));
    EXPECT_TRUE(texto.contains("Este documento es una representación impresa de un CFDI"));
    EXPECT_TRUE(texto.contains("Sello Digital del CFDI"));
    EXPECT_TRUE(texto.contains("Cadena original del complemento de certificación digital del SAT"));
    EXPECT_TRUE(texto.contains("No. Certificado: 30001000000300023708"));
    EXPECT_TRUE(texto.contains("PARACETAMOL 500 MG"));
    EXPECT_TRUE(texto.contains("Hoja 1 de 1"));
    // the stamp's string in pieces of 19 characters
    const QString cadena = CadenaTimbreCFDI();
    // The string is compared whole here, field by field between bars, so the loop below has just
    // the printing left to prove. Each piece is sought by itself, which holds wherever the layout
    // breaks the line between pieces.
    EXPECT_EQ(cadena, "||1.0|" + gCfdUUID + "|2019-04-15T13:06:00|" + gCfdSelloCadena + "|30001000000300023708||");
    for (const QString& pieza : EspaciaTexto(cadena).split(' '))
        EXPECT_TRUE(texto.contains(pieza)) << pieza.toStdString();
    // The customer has 30 credit days, yet no due date appears: credit is signalled by
    // datos.leyendaCredito, which is empty here.
    EXPECT_FALSE(texto.contains("Vencimiento"));
    EXPECT_EQ(Paginas(), 1);
    // The total is written with ten integer digits, a point and six decimals, so 1234.5 becomes
    // 0000001234.500000. "re" is the issuer and "rr" the receiver.
    EXPECT_EQ(LeeQR(), "?re=AAA010101AAA&rr=XAXX010101000&tt=0000001234.500000&id=" + gCfdUUID);
}

TEST_F(ImpresionCFD, TicketPagareYVersion20)
{
    // the ticket layout: a page 80.4 mm wide
    gFormatoImpresion = "CFDI_TICKET.FDI";
    QString texto = Imprime();
    EXPECT_TRUE(texto.contains(gCfdUUID));
    const QString info = Corre("pdfinfo", {datos.archivoPDF});
    // 80.4 mm / 25.4 x 72 is about 227.9 points, hence a width starting with 227 or 228.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +22[78](\\.\\d+)? x 850(\\.\\d+)? pts"))) << info.toStdString();

    // a sale on credit adds the promissory note after the letter
    gFormatoImpresion = "CFDI_CARTA.FDI";
    // Ends in a slash because the template's name is appended to it directly.
    gDirectorioScripts = trabajo.path() + "/";
    QFile plantilla(gDirectorioScripts + "LeyendaCondicionesCredito.txt");
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    // The series and number markers touch, so the note shows "B00000125" with no space, unlike the
    // "B 00000125" of the letter. The last line carries the same marker twice to show that the
    // second one stays as it is.
    plantilla.write("PAGARE @.SERIEDOCUMENTO@.NUMERODOCUMENTO\nDEBO Y PAGARE @.TOTALFACTURA el @.FECHAVENCIMIENTO\n"
                    "DEUDOR: @.DEUDOR / @.DEUDOR\n");
    // Closed before printing so that the buffered text is on disk when the template is read.
    plantilla.close();
    // This text being non-empty is what makes the sale a credit one: it brings the due date onto
    // the letter and the note as a second sheet.
    datos.leyendaCredito = "CREDITO A 30 DIAS";
    texto = Imprime();
    EXPECT_EQ(Paginas(), 2);
    // The month's abbreviation may be capitalised or not, depending on the locale data, so either
    // form passes.
    EXPECT_TRUE(texto.contains("Vencimiento 15 may 2019") || texto.contains("Vencimiento 15 May 2019"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("PAGARE B00000125"));
    EXPECT_TRUE(texto.contains("DEUDOR: PEÑA & HIJOS / @.DEUDOR")) << "each marker once per line";
    EXPECT_TRUE(texto.contains("Hoja 2 de 2"));
    // not on credit: no promissory note, whatever the template holds
    datos.leyendaCredito.clear();
    Imprime();
    EXPECT_EQ(Paginas(), 1);

    // a 2.0 document: "Sello Digital", its own legend, no QR; without its
    // signed file the sheet and the cashier are told why the original
    // string is missing
    Version("2.0");
    // A 2.0 document has no UUID and is sealed through gCfdSello. The empty gCfdArchivoFirmado
    // stands for the signed XML that cannot be found.
    gCfdUUID.clear();
    gCfdArchivoFirmado.clear();
    gCfdSello = QString(171, u'B') + "=";
    {
        // The steps of Imprime() are repeated here because that helper expects an empty aviso. In
        // this case the print succeeds, returns true and still brings a warning.
        QFile::remove(datos.archivoPDF);
        ui::testing::Script script;
        script.Modal(0);
        QString mensaje, aviso;
        EXPECT_TRUE(ImprimeComprobante(datos, mensaje, aviso)) << mensaje.toStdString();
        EXPECT_EQ(aviso, "La cadena original no se imprimió: no se encontró el archivo XML firmado del "
                         "documento B 00000125.");
        texto = Corre("pdftotext", {"-raw", datos.archivoPDF, "-"});
    }
    EXPECT_TRUE(texto.contains("No se imprime: no se encontró el archivo XML firmado del documento B")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Folio: B 00000125") || texto.contains("Folio:  B 00000125")) << texto.toStdString();
    // The line break after the label tells the short form from "Sello Digital del CFDI", which
    // would also contain it.
    EXPECT_TRUE(texto.contains("Sello Digital\n"));
    EXPECT_FALSE(texto.contains("Sello Digital del CFDI"));
    EXPECT_TRUE(texto.contains("Este documento es una impresión de un comprobante fiscal digital"));
    EXPECT_EQ(LeeQR(), "");

    // without a folio, or a CFDI without UUID, nothing is printed
    Version("3.0");
    // The UUID is still empty from the 2.0 case while the folio is still set, so under 3.0 it is
    // the missing UUID that stops the print, with the same message as a missing folio. No Script
    // is needed, since the refusal comes before any preview.
    QString mensaje, aviso;
    QFile::remove(datos.archivoPDF);
    EXPECT_FALSE(ImprimeComprobante(datos, mensaje, aviso));
    EXPECT_EQ(mensaje, "No se genera documento porque no hubo folio asignado");
    EXPECT_FALSE(QFile::exists(datos.archivoPDF));
}

// A reprint reads the stored stamp, prints it under the reprint's name and
// generates nothing.
TEST_F(ImpresionCFD, ReimpresionDelDocumentoGuardado)
{
    ASSERT_TRUE(QDir().mkpath(trabajo.path() + "/cfd"));
    // The reprint's PDF goes under this folder, in subfolders for year and month.
    Ejecuta("update sucursales set cfd_directorio_archivos=" + data::Quote(trabajo.path() + "/cfd") +
            " where id_sucursal=" + data::Quote(gSucursal));
    Ejecuta("delete from movimientos_facturas where id_movimiento in (9201, 9202)");
    Ejecuta("delete from movimientos_maestro where id_movimiento in (9201, 9202)");
    // Both movements get their master row, but just 9201 gets an invoice row now. 9202 stays
    // incomplete until the retry at the end of the test supplies it.
    for (int id : {9201, 9202})
        ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", id},
                                                            {"sucursal", gSucursal},
                                                            {"fecha_hora_factura", QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9))}}),
                  "");
    // The seal repeats "C" where SetUp() used "A", and the UUID differs too, so the values found
    // in the globals afterwards can come from nowhere but this row. The number 125 is expected
    // back as the eight-digit folio "00000125".
    ASSERT_EQ(test::InsertaFila("movimientos_facturas", {{"id_movimiento", 9201},
                                                         {"sucursal", gSucursal},
                                                         {"tipo_movimiento", "F"},
                                                         {"serie_documento", "B"},
                                                         {"num_documento", 125},
                                                         {"estatus", "N"},
                                                         {"cfd_version", "1.0"},
                                                         {"cfd_UUID", "0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"},
                                                         {"cfd_fecha", "2019-04-15T13:06:00"},
                                                         {"cfd_certificado", "30001000000300023708"},
                                                         {"cfd_sello_cadena", QString(171, u'C') + "="},
                                                         {"cfd_sello_sat", "U0FU"}}),
              "");
    // Emptied so that the checks after the call see what the reprint loaded, not what SetUp()
    // left.
    gCfdUUID.clear();
    gCfdFolio.clear();
    gOperacionReimpresion = true;
    TDatosComprobanteFiscal d;
    d.idMovimiento = 9201;
    d.titulo = "FACTURA";
    d.total = 1234.5;
    // The date of the reprint picks the folder 2024/03 and the 20240305 in the file name, while
    // the printed "Fecha:" must be the stored 15 April 2019.
    d.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    QString mensaje;
    gImpresora.vista_previa = true;
    // while the preview is up the status window shows the run's steps
    QStringList lineas;
    {
        ui::testing::Script script;
        // This runs while the preview is open, the moment at which the status window can be read.
        // The lines are copied out and compared after the call; returning 0 answers the preview.
        script.Modal([&](QDialog&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmImprimeFacturaElectronica" && w->isVisible())
                    lineas = test::LineasMemo(w);
            return 0;
        });
        EXPECT_TRUE(GeneraComprobanteFiscal(d, mensaje)) << mensaje.toStdString();
    }
    // Each entry is the line's text and its colour, joined by a bar. The PDF's name is taken from
    // the global because the run itself sets it.
    EXPECT_EQ(lineas, (QStringList{"Obteniendo informacion del documento a imprimir|#000000",
                                   "Generando Documento " + gCfdArchivoPDF + "|#000080"}));
    EXPECT_EQ(gCfdFolio, "00000125");
    EXPECT_EQ(gCfdUUID, "0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D");
    EXPECT_EQ(gCfdSello, QString(171, u'C') + "=");
    const QString pdf = trabajo.path() + "/cfd/2024/03/CFDI_de_AAA010101AAA_20240305_B00000125_ing_a_XAXX010101000.pdf";
    EXPECT_EQ(gCfdArchivoPDF, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = Corre("pdftotext", {"-raw", pdf, "-"});
    EXPECT_TRUE(texto.contains("0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"));
    EXPECT_TRUE(texto.contains("Fecha: 15 Abr 2019") || texto.contains("Fecha: 15 abr 2019")) << "the stored date";
    // nothing was generated: no XML in the month folder
    EXPECT_TRUE(QDir(trabajo.path() + "/cfd/2024/03").entryList({"*.xml"}, QDir::Files).isEmpty());

    // A print that fails stays in the window with "Reintentar" and "Salir"
    // ("Venta Pendiente" never: the operation is posted), answered by keys:
    // Salir has the focus, Shift+Tab reaches Reintentar.
    const auto reintenta = [](QDialog& v, bool& pendiente) {
        // Accumulated with "or" over all the windows, so a single attempt with the button enabled
        // is enough to fail the check at the end of the test.
        pendiente = pendiente || v.findChild<QPushButton*>("btnVtaPendiente")->isEnabled();
        EXPECT_EQ(QApplication::focusWidget(), v.findChild<QPushButton*>("btnSalir"));
        // The focused widget is asked for again before the second key: after Shift+Tab it is the
        // other button, and the space bar must press that one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        return ui::testing::DialogResult;
    };
    bool pendiente = false;
    // No row was inserted for 9203, so the search for the movement itself fails. With 9202 the
    // movement exists and its invoice is what is missing, hence the different message there.
    d.idMovimiento = 9203;
    {
        ui::testing::Script script;
        // Two answers for two failures: the first window is told to retry, the retry fails as
        // well, and Escape leaves the second. That is why two records are expected.
        script.Modal([&](QDialog& v) { return reintenta(v, pendiente); });
        script.Modal([](QDialog&) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            return ui::testing::DialogResult;
        });
        EXPECT_FALSE(GeneraComprobanteFiscal(d, mensaje));
        // the failure was seen in the window: nothing more to say
        EXPECT_EQ(mensaje, "");
        ASSERT_EQ(script.Records().size(), 2) << script.Report().toStdString();
        for (const auto& r : script.Records()) {
            EXPECT_EQ(r.objectName, "frmImprimeFacturaElectronica");
            EXPECT_TRUE(r.text.contains("No hubo datos para recuperar el movimiento 9203")) << r.text.toStdString();
        }
    }
    // the document found before the retry is printed by it
    d.idMovimiento = 9202;
    {
        ui::testing::Script script;
        // The handler checks the red line of the failed first attempt and inserts the missing
        // invoice while the window is still open, so the retry it then presses finds the document.
        script.Modal([&](QDialog& v) {
            EXPECT_TRUE(test::LineasMemo(&v).contains("No hubo datos para recuperar el documento 9202|#ff0000"));
            EXPECT_EQ(test::InsertaFila("movimientos_facturas", {{"id_movimiento", 9202},
                                                                 {"sucursal", gSucursal},
                                                                 {"tipo_movimiento", "F"},
                                                                 {"serie_documento", "B"},
                                                                 {"num_documento", 126},
                                                                 {"estatus", "N"},
                                                                 {"cfd_version", "1.0"},
                                                                 {"cfd_UUID", "1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"},
                                                                 {"cfd_fecha", "2019-04-15T13:06:00"},
                                                                 {"cfd_certificado", "30001000000300023708"},
                                                                 {"cfd_sello_cadena", QString(171, u'D') + "="},
                                                                 {"cfd_sello_sat", "U0FU"}}),
                      "");
            return reintenta(v, pendiente);
        });
        script.Modal(0);   // the preview
        EXPECT_TRUE(GeneraComprobanteFiscal(d, mensaje)) << mensaje.toStdString();
        // Done() confirms that both queued answers were used, the retry and the preview; a run
        // that had succeeded at once would leave one over.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(gCfdUUID, "1A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D");
    EXPECT_FALSE(pendiente);
    // The TearDown() of this class does not touch these two globals, so the test puts them back
    // itself.
    gOperacionReimpresion = false;
    gImpresora.vista_previa = false;
}
