// Text documents laid out by a print format: sheets, fields, observation
// limits, the adjust option and the invoice row of every sheet.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDir>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Encoding.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "support/Carpetas.h"
#include "support/CasosDorados.h"

// Lays out a point-of-sale document from a print format, a text file of cell lines, and checks the
// sheets that come out and the invoice rows written for them. A test enters sale lines, builds a
// job from them, has the sheets counted and then prints, in that order. Printed jobs land as files
// in a capture folder, which the tests list or compare. The format path, the printer settings and
// the electronic-format flags are globals shared with the code under test, so the fixture puts
// them in a known state. A derived fixture adds serial numbers and a fixed range of document
// numbers.
class FormatoFactura : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        // A fatal assertion in the base setup only returns from that function, so without this
        // check the statements below would run on a half-built fixture.
        if (HasFatalFailure() || IsSkipped())
            return;
        Ejecuta("update movimientos_tipos set imp_obsequios_factura='N', imprime_ticket_depto='A', "
                "tipo_de_operacion='F', tipo_movim='S', numero_copias_a_imprimir=1, "
                "imprime_logo_empresa='N', desglosar_departamentos_ffd='S' "
                "where codigo_movimiento='010'");
        // Looks the movement type up again after the update, so that the changed columns are the
        // ones the tests work with.
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        DMComun->DataClientes->Close();
        // With the electronic flags off, the observation limits come from the format's O cells;
        // with gEsFormatoCFDI on they would be 255 whatever the format says.
        gEsFormatoCFDI = gEsFormatoCFD = gEsFormatoCFCBB = false;
        gTipoCambio = 1;
        gMonedaFactura.clear();
        gFormatoMoneda = "$#,##0.00";
        captura = trabajo.path() + "/captura/";
        QDir().mkpath(captura);
        gImpresora = impresoras();
        gImpresora.nombre = "TEXTO";
        gImpresora.retorno_de_carro = "\r";
        gImpresora.salto_linea = "\n";
    }

    // The printer and the format path are globals that outlive the fixture, so they are emptied
    // here to keep one test's format from reaching the next.
    void TearDown() override
    {
        gImpresora = impresoras();
        gFormatoImpresion.clear();
        DocumentoVenta::TearDown();
    }

    // Writes the cell lines with CRLF endings, the last one included, and returns the full path,
    // which also appears in the error message for a sheet that is too long.
    QString Formato(const QString& nombre, const QStringList& lineas)
    {
        const QString ruta = trabajo.path() + "/" + nombre;
        files::WriteText(ruta, lineas.join("\r\n") + "\r\n");
        return ruta;
    }

    // Deletes customer 700 before inserting it, so a row left from an earlier run cannot block the
    // insert. InsertaFila returns the error text, empty on success. The assertions end only this
    // helper: the calling test goes on after a failure.
    void Cliente(const QString& rfc)
    {
        Ejecuta("delete from clientes where numero_cliente=700");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 700},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "JUAN PEREZ"},
                                                 {"nombre_comercial", "ABARROTES PEREZ"},
                                                 {"rfc", rfc}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(700, gSucursalClientes));
    }

    // The print lines of the sale and a job on the given format.
    TTrabajoTexto Trabajo(const QString& formato)
    {
        // Call this after the sale lines are entered, because the print lines are taken from the
        // sale as it stands now. The check is EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        TTrabajoTexto t;
        t.formato = formato;
        t.archivoSalida = trabajo.path() + "/Factura_Caja3.txt";
        t.serie = "A";
        t.numero = 100;
        t.idMovimiento = 555;
        t.fechaHora = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        t.modoImpresora = "A";
        t.impresora = captura;
        t.titulo = "Factura_Caja3";
        t.impresion.soloPrepara = true;
        QString mensaje;
        EXPECT_TRUE(ArmaLineasImpresion(*venta, t.impresion, mensaje)) << mensaje.toStdString();
        return t;
    }

    // Line i costs 10 * i, so each line has its own amount and the subtotal is easy to work out: 3
    // lines give 60, 25 lines give 3250. Codes are padded to two digits, ART01 to ART25, so none
    // is the beginning of another.
    void Lineas(int cuantas)
    {
        data::DataSet& g = *venta->DataGridVenta;
        for (int i = 1; i <= cuantas; ++i) {
            AgregaRenglon(QString("ART%1").arg(i, 2, 10, QChar('0')), 1, 10 * i, "A");
            ASSERT_TRUE(g.Edit());
            g.FieldByName("Descripcion").SetAsString(QString("ARTICULO NUMERO %1").arg(i));
            ASSERT_TRUE(g.Post());
        }
        // totalled as the till leaves a sale: the document prints its figures
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }

    // Runs one format line through the parser and the field replacement alone, so a cell can be
    // checked without laying out a sheet.
    QString Celda(TTrabajoTexto& t, const QString& linea)
    {
        return ReemplazaCampoFactura(*venta, t, LeeLineaFormato(linea));
    }

    // File names in the capture folder, sorted; an empty list means nothing was sent to the
    // printer.
    QStringList Trabajos() const { return QDir(captura).entryList(QDir::Files, QDir::Name); }

    QString captura;
};

TEST_F(FormatoFactura, ThreeSheetsOfTwentyFiveLinesEachWithItsNumberAndInvoiceRow)
{
    const test::CasoDorado caso("pos/invoices", "factura_tres_hojas");
    const QString formato = caso.RutaEntrada("formato.fdi");
    gFormatoImpresion = formato;
    // Reads the format named in gFormatoImpresion, so the global has to be set first.
    CalculaLongitudObservaciones();
    Cliente("PEPJ800101AAA");
    FijaEncabezado("ObservacionesFactura", "PAGO EN UNA SOLA EXHIBICION SEGUN CONTRATO FIRMADO");
    Lineas(25);
    ASSERT_TRUE(venta->DataGridVenta->Locate("Codigo", "ART05"));
    ASSERT_TRUE(venta->DataGridVenta->Edit());
    venta->DataGridVenta->FieldByName("Observaciones").SetAsString("ENTREGA A DOMICILIO");
    ASSERT_TRUE(venta->DataGridVenta->Post());
    QString error;
    // Registers number 100 with zero amounts before printing. Printing then fills in that row and
    // adds 101 and 102, hence three rows and not four.
    ASSERT_TRUE(venta->RegistraFacturaMovimiento(gSucursal, "A", 'S', 555, 100, 0, 0, 0, error))
        << error.toStdString();

    TTrabajoTexto t = Trabajo(formato);
    ASSERT_TRUE(CuentaHojasDocumento(*venta, t)) << t.mensaje.toStdString();
    EXPECT_EQ(t.hojas, 3);
    EXPECT_EQ(t.estado.altoLinea, 15);
    EXPECT_TRUE(Trabajos().isEmpty()) << "counting prints nothing";

    ui::testing::Script script;
    ASSERT_TRUE(ImprimeDocumentoTexto(*venta, t)) << t.mensaje.toStdString();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // The job is left on the next free number: 100 plus three sheets.
    EXPECT_EQ(t.numero, 103);
    EXPECT_TRUE(caso.ComparaCarpeta(captura));

    // the first sheet's row got its totals, the other two were inserted
    const QString donde = " from movimientos_facturas where id_movimiento=555 and serie_documento='A'";
    EXPECT_EQ(test::Valor("select count(*)" + donde).toInt(), 3);
    double total = 0;
    // Each sheet's row carries the total of its own lines, not that of the sale, so the three must
    // add up to 3250 * 1.16 = 3770.
    for (int numero = 100; numero <= 102; ++numero) {
        const double hoja =
            test::Valor("select total_factura" + donde + " and num_documento=" + QString::number(numero)).toDouble();
        EXPECT_GT(hoja, 0) << numero;
        total += hoja;
    }
    // sheets of 10 + 9 (one row holds the observation) + 6 lines: the whole sale, to the cent
    EXPECT_NEAR(total, 3250 * 1.16, 1e-6);
}

TEST_F(FormatoFactura, AQuotationOrATestPrintWritesNoInvoiceRow)
{
    const QString formato = test::CasoDorado("pos/invoices", "factura_tres_hojas").RutaEntrada("formato.fdi");
    Lineas(3);
    // Clears rows left under the same movement id, since the check below expects a count of
    // exactly zero.
    Ejecuta("delete from movimientos_facturas where id_movimiento=555");
    for (bool cotizacion : {true, false}) {
        SCOPED_TRACE(cotizacion ? "quotation" : "test print");
        Ejecuta(QString("update movimientos_tipos set tipo_de_operacion='%1' where codigo_movimiento='010'")
                    .arg(cotizacion ? "C" : "F"));
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        TTrabajoTexto t = Trabajo(formato);
        // The second pass uses an invoice type, so there only the test-print flag keeps the row
        // from being written.
        t.impresionPrueba = !cotizacion;
        ASSERT_TRUE(CuentaHojasDocumento(*venta, t));
        ui::testing::Script script;
        ASSERT_TRUE(ImprimeDocumentoTexto(*venta, t)) << t.mensaje.toStdString();
        EXPECT_EQ(test::Valor("select count(*) from movimientos_facturas where id_movimiento=555").toInt(), 0);
    }
    // Both passes still print: one sheet each, two files in all.
    EXPECT_EQ(Trabajos().size(), 2);
}

TEST_F(FormatoFactura, FieldsOfTheCatalogue)
{
    Ejecuta("update generales set nombre_comercial='MI TIENDA'");
    ASSERT_TRUE(dm->CargaGenerales());
    Cliente("");
    Lineas(1);
    TTrabajoTexto t = Trabajo(QString());
    // The blocks fall at characters 1-60, 61-120 and 121-150, so a cell with width 60 and start 61
    // must give only the b's. The start is counted from 1.
    t.observaciones = QString(60, 'a') + QString(60, 'b') + QString(30, 'c');
    // After the field come the width and then an optional mask, which may itself hold a comma. For
    // the total, 1,234.50 has 8 characters and is right-aligned in 12, so 4 blanks follow the one
    // after the colon. An unknown field comes back as written, width included, and the blank left
    // by an empty RFC is trimmed.
    const struct {
        const char* celda;
        QString esperado;
    } casos[] = {
        {"1,1,E,@.Nombre_comercial_empresa,30", "MI TIENDA"},
        {"1,1,E,@.Nombre_comercial,60", "ABARROTES PEREZ"},
        {"1,1,O,@.Observaciones_factura,60,61", QString(60, 'b')},
        {"1,1,O,@.Observaciones_factura,60,121", QString(30, 'c')},
        {"1,1,E,@.No_existe_campo,10", "@.No_existe_campo,10"},
        {"1,1,T,Total: @.Total_factura,12,#,##0.00", "Total:     1,234.50"},
        {"1,1,T,@.Iva_factura,12,#,##0.00", ""},     // no RFC: no tax of its own
        {"1,1,E,@.Folio_factura,6,000000", "000100"},
        {"1,1,E,@.Nombre_cliente @.Rfc_cliente,60", "JUAN PEREZ"},
    };
    t.impresion.hoja.total = 1234.5;
    // A tax amount that is not zero, so the empty result for the tax cell comes from the missing
    // RFC and not from the figure.
    t.impresion.hoja.iva = 170.28;
    for (const auto& c : casos)
        EXPECT_EQ(Celda(t, c.celda), c.esperado) << c.celda;
}

// The length is the sum of the O cell widths: 40 + 35 = 75. The line width there is 35, both the
// last and the narrowest, so that case does not tell which rule applies. Without O cells the
// limits are 120 and 60. The wrap check at the end pads each broken line to 6 characters, which
// gives two blanks after AAAA and BBBB.
TEST_F(FormatoFactura, ObservationLimitsComeFromTheOCellsUpToTheFirstF)
{
    const struct {
        QStringList lineas;
        bool electronico;
        int longitud, ancho;
    } casos[] = {
        {{"1,1,E,FACTURA", "40,0,F"}, false, 120, 60},
        {{"24,1,O,@.Observaciones_factura,40", "25,1,O,@.Observaciones_factura,35", "40,0,F"}, false, 75, 35},
        {{"24,1,O,@.Observaciones_factura,40", "40,0,F", "41,1,O,@.Observaciones_factura,50"}, false, 40, 40},
        {{"24,1,O,@.Observaciones_factura,40", "40,0,F"}, true, 255, 255},
    };
    for (const auto& c : casos) {
        gFormatoImpresion = Formato("obs.fdi", c.lineas);
        gEsFormatoCFDI = c.electronico;
        CalculaLongitudObservaciones();
        EXPECT_EQ(gLongitudObservaciones, c.longitud) << c.lineas.join("|").toStdString();
        EXPECT_EQ(gAnchoObservaciones, c.ancho) << c.lineas.join("|").toStdString();
    }
    gEsFormatoCFDI = false;

    // a word that crosses the line end starts the next line
    EXPECT_EQ(EnvuelveObservaciones("AAAA BBBB CCCC", 6, 100), "AAAA  BBBB  CCCC");
}

TEST_F(FormatoFactura, ASheetLongerThanThePageIsRefused)
{
    // The F cell gives the sheet's last row; 81 is the first value over the limit of 80.
    const QString formato = Formato("largo.fdi", {"1,1,E,FACTURA", "2,1,D,@.Codigo_articulo,10", "81,0,F"});
    Lineas(1);
    TTrabajoTexto t = Trabajo(formato);
    EXPECT_FALSE(CuentaHojasDocumento(*venta, t));
    EXPECT_EQ(t.mensaje, "El formato " + formato + " excede 80 renglones");
}

TEST_F(FormatoFactura, TheAdjustOptionMovesTheLinesAboveTheTotalsUnderTheDetail)
{
    for (bool ajusta : {false, true}) {
        // The detail area runs from row 11 to row 20. Three articles fill rows 11 to 13 and leave
        // 7 free, so with the option on IMPUESTOS moves from row 22 to row 15.
        QStringList lineas = {"11,1,D,@.Codigo_articulo,10", "20,0,D", "22,1,I,IMPUESTOS",
                              "30,1,T,TOTAL", "40,0,F"};
        // The option takes effect although its line stands after the F cell, where O cells are
        // ignored.
        if (ajusta)
            lineas << "41,1,C,@.Ajusta_Espacio_Entre_Detalle_y_Total";
        // Removes the first pass's articles; otherwise the second pass would print six.
        venta->DataGridVenta->EmptyDataSet();
        Lineas(3);
        TTrabajoTexto t = Trabajo(Formato("ajusta.fdi", lineas));
        ASSERT_TRUE(CuentaHojasDocumento(*venta, t));
        EXPECT_EQ(t.estado.ajustaEspacio, ajusta);
        ui::testing::Script script;
        ASSERT_TRUE(ImprimeDocumentoTexto(*venta, t)) << t.mensaje.toStdString();
        ASSERT_EQ(t.hojasImpresas.size(), 1);
        const QStringList renglones = t.hojasImpresas[0].split("\r\n");
        EXPECT_TRUE(renglones[12].startsWith("ART03"));
        // The list counts from 0, so index 14 is row 15 and index 21 is row 22. TOTAL stays on row
        // 30 in both cases.
        EXPECT_EQ(renglones[ajusta ? 14 : 21].trimmed(), "IMPUESTOS");
        EXPECT_EQ(renglones[ajusta ? 21 : 14].trimmed(), "");
        EXPECT_EQ(renglones[29].trimmed(), "TOTAL");
    }
}

// The demo's format holds 20 detail rows: 15 articles, 6 of them with a
// serial number that takes a row of its own, need 21 rows, so 2 sheets,
// each number of them reserved. A line goes whole onto a sheet with room
// for it and its serial number, and no number past the document's range is
// printed.
class FormatoDemo : public FormatoFactura {
protected:
    void SetUp() override
    {
        FormatoFactura::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        formato = test::CarpetaFuentes() + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi";
        gFormatoImpresion = formato;
        CalculaLongitudObservaciones();
        Cliente("PEPJ800101AAA");
        Lineas(15);
        data::DataSet& s = *DMComun->DataGridSeriesAsignadas;
        if (!s.Active()) {
            ASSERT_TRUE(s.CreateDataSet());
        }
        s.EmptyDataSet();
        data::DataSet& g = *venta->DataGridVenta;
        int n = 0;
        for (g.First(); !g.Eof(); g.Next()) {
            // The counter is raised inside the condition, so it advances on skipped articles too
            // and stays equal to the article's position.
            if (!QList<int>{1, 3, 6, 8, 11, 15}.contains(++n))
                continue;
            ASSERT_TRUE(s.Append());
            // The serial number is tied to its sale line by the line's id, not by the article
            // code.
            s.FieldByName("IdSerie").SetAsInteger(g.FieldByName("IdRenglonVenta").AsInteger());
            s.FieldByName("NumeroSerie").SetAsString(QString("SERIE-%1").arg(n));
            ASSERT_TRUE(s.Post());
        }
        ASSERT_EQ(s.RecordCount(), 6);
        Ejecuta("delete from movimientos_facturas where id_movimiento=555");
        QString error;
        ASSERT_TRUE(venta->RegistraFacturaMovimiento(gSucursal, "A", 'S', 555, 100, 0, 0, 0, error))
            << error.toStdString();
    }

    void TearDown() override
    {
        if (DMComun && DMComun->DataGridSeriesAsignadas->Active())
            DMComun->DataGridSeriesAsignadas->EmptyDataSet();
        // Also cleared here because a fatal failure in a test could leave the fault installed, and
        // later statements would be refused.
        data::SetStatementFault({});
        FormatoFactura::TearDown();
    }

    QString formato;
};

TEST_F(FormatoDemo, SerialNumbersCountTheRowsTheyTakeAndEverySheetHasItsNumber)
{
    TTrabajoTexto t = Trabajo(formato);
    ASSERT_TRUE(CuentaHojasDocumento(*venta, t)) << t.mensaje.toStdString();
    EXPECT_EQ(t.hojas, 2);

    // The last number the document may use: 100 and 101, exactly enough for two sheets.
    t.ultimoNumero = 101;
    ui::testing::Script script;
    ASSERT_TRUE(ImprimeDocumentoTexto(*venta, t)) << t.mensaje.toStdString();
    EXPECT_EQ(t.numero, 102);
    ASSERT_EQ(t.hojasImpresas.size(), 2);
    const QString todo = t.hojasImpresas.join("\n");
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(todo.count(QString("ART%1 ").arg(i, 2, 10, QChar('0'))), 1) << i;
    // The trailing blank matters: without it SERIE-1 would also match SERIE-11 and SERIE-15.
    for (int i : {1, 3, 6, 8, 11, 15})
        EXPECT_EQ(todo.count(QString("SERIE-%1 ").arg(i)), 1) << i;
    // the last line would take the last row of the first sheet and its
    // serial number none: both go onto the second
    EXPECT_FALSE(t.hojasImpresas[0].contains("ART15 "));
    // The first 14 articles and their 5 serial numbers take 19 of the 20 rows. One row is left and
    // ART15 needs two.
    EXPECT_TRUE(t.hojasImpresas[1].contains("ART15 ") && t.hojasImpresas[1].contains("SERIE-15 "));
    EXPECT_EQ(test::Valor("select group_concat(num_documento order by num_documento) from movimientos_facturas "
                          "where id_movimiento=555")
                  .toString(),
              "100,101");
    EXPECT_EQ(Trabajos().size(), 2);
}

TEST_F(FormatoDemo, ASheetPastTheReservedNumbersIsNotPrinted)
{
    TTrabajoTexto t = Trabajo(formato);
    ASSERT_TRUE(CuentaHojasDocumento(*venta, t));
    // Only number 100 is allowed, so the first sheet prints and the second is stopped before its
    // row is written.
    t.ultimoNumero = 100;
    ui::testing::Script script;
    EXPECT_FALSE(ImprimeDocumentoTexto(*venta, t));
    EXPECT_EQ(t.mensaje, "El documento necesita más hojas que los folios que tiene (A 100 al 100): la hoja 2 "
                         "no se imprimió.");
    EXPECT_EQ(t.hojasImpresas.size(), 1);
    EXPECT_EQ(test::Valor("select count(*) from movimientos_facturas where num_documento=101").toInt(), 0);
}

// The invoice row of a sheet the server refuses: the sheet is not printed,
// and the cashier is told so and that the document can be printed again.
TEST_F(FormatoDemo, AFailedWriteOfASheetsRowIsTold)
{
    TTrabajoTexto t = Trabajo(formato);
    ASSERT_TRUE(CuentaHojasDocumento(*venta, t));
    // A non-empty text makes the statement fail with that message; an empty one lets it through.
    // It is set after counting, so only printing meets the fault.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("movimientos_facturas", Qt::CaseInsensitive) ? QString("servidor caido")
                                                                           : QString();
    });
    ui::testing::Script script;
    EXPECT_FALSE(ImprimeDocumentoTexto(*venta, t));
    data::SetStatementFault({});
    EXPECT_TRUE(t.mensaje.startsWith("No se pudo registrar la hoja A 100: ")) << t.mensaje.toStdString();
    EXPECT_TRUE(t.mensaje.contains("servidor caido")) << t.mensaje.toStdString();
    EXPECT_TRUE(t.mensaje.endsWith("el documento no se imprimió. Puede reimprimirlo.")) << t.mensaje.toStdString();
    // The row is written before the sheet goes to the printer, so a refused row leaves no printed
    // sheet without its record.
    EXPECT_TRUE(Trabajos().isEmpty());
}
