// The invoice data dialog: series and number, the number check, the
// observations of a return, the range left, the e-mail and the posting of an
// invoice of tickets.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Encoding.h"
#include "pos/cut/CvnCorte.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "support/TeclasFoco.h"

class DatosFactura : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Tipo("serie_facturacion='FA', tipo_de_operacion='V', tipo_movim='S', formato_impresion='FACTURA.FDI'");
        Folio("FA", 1000, 0);
        Derecho(24, true);
        gImprimirTicketFactura = "F";
        gEsFormatoCFDI = gEsFormatoCFD = gEsFormatoCFCBB = gEsCotizacionGrafica = false;
        gOperacionReimpresion = false;
        gFolioFacturaRecuperada = 0;
        gFolioCotizacionRecuperado = 0;
        gFormatoImpresion.clear();
        gLongitudObservaciones = gAnchoObservaciones = 0;
        DMComun->DataClientes->Close();
    }

    void Tipo(const QString& asignacion)
    {
        Ejecuta("update movimientos_tipos set " + asignacion + " where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
    }

    void Folio(const QString& serie, int actual, int limite)
    {
        Ejecuta("delete from folios where id_folio='" + serie + "'");
        ASSERT_EQ(test::InsertaFila("folios", {{"id_folio", serie},
                                               {"id_caja", 0},
                                               {"folio", actual},
                                               {"descripcion", serie},
                                               {"folio_limite", limite}}),
                  "");
    }

    // A right that asks for no password, or one whose password prompt is refused.
    void Derecho(int funcion, bool libre)
    {
        Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(funcion));
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", funcion},
                                                      {"descripcion", "Derecho de prueba"},
                                                      {"con_clave", libre ? "N" : "S"}}),
                  "");
    }

    int FolioActual(const QString& serie)
    {
        return test::Valor("select folio from folios where id_caja=0 and id_folio='" + serie + "'").toInt();
    }

    std::unique_ptr<TfrmDatosFactura> Abre()
    {
        auto f = std::make_unique<TfrmDatosFactura>(true);
        f->FormShow();
        return f;
    }

    // Types a number and leaves the edit.
    bool Teclea(TfrmDatosFactura& f, const QString& texto)
    {
        f.edtFolio->setText(texto);
        return f.ValidaFolio();
    }

    // Cashier 03 with his cut open, so that an invoice of tickets posts; the
    // documents printed are gathered in impresos.
    void CorteYImpresora()
    {
        QDateTime ahora = QDateTime::currentDateTime();
        ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
        Ejecuta("delete from cortes_resumen");
        QString mensaje;
        ASSERT_TRUE(RegistraCorteResumen(1, "03", "CAJERO TRES", ahora, "VP", 'A', gCaja, 1, 0, mensaje))
            << mensaje.toStdString();
        gFolioCorte = 1;
        gFechaHoraCorte = ahora;
        FijaEncabezado("Cajero", "03");
        ServiciosImprimeDocumento.ImprimeDocumento =
            [this](const QString& serie, int& numero, int&, bool soloPrepara, bool, bool, const QDateTime&, int&,
                   QString&) {
                if (!soloPrepara)
                    impresos << serie + " " + QString::number(numero);
                return true;
            };
    }

    void TearDown() override
    {
        ServiciosImprimeDocumento = {};
        gFolioCorte = 0;
        gFechaHoraCorte = QDateTime();
        DocumentoVenta::TearDown();
    }

    QStringList impresos;
};

TEST_F(DatosFactura, SeriesAndCaptionByTheOperation)
{
    const struct {
        const char* serie;
        const char* operacion;
        const char* imprime;
        const char* folio;
        const char* titulo;
    } casos[] = {
        {"", "C", "F", "Folio COT", "Datos de la Cotización"},
        {"", "V", "F", "Folio FAC", "Datos de la Factura"},
        {"", "V", "N", "Folio NVE", "Datos de la Nota de Venta"},
        {"FA", "V", "F", "Folio FA", "Datos de la Factura"},
    };
    for (const auto& c : casos) {
        Tipo(QString("serie_facturacion='%1', tipo_de_operacion='%2'").arg(c.serie, c.operacion));
        gImprimirTicketFactura = c.imprime;
        auto f = Abre();
        EXPECT_EQ(f->lblFolio->text(), c.folio);
        EXPECT_EQ(f->windowTitle(), c.titulo);
    }
    gImprimirTicketFactura = "F";
    Tipo("serie_facturacion='FA', tipo_de_operacion='V'");
    auto f = Abre();
    EXPECT_EQ(f->edtFolio->text(), "1,001");
}

TEST_F(DatosFactura, TheTypedNumberIsCheckedAndMovesTheSeries)
{
    ui::testing::Script script;
    auto f = Abre();
    // not a positive number
    script.Modal(1);
    EXPECT_FALSE(Teclea(*f, "0"));
    EXPECT_EQ(script.Texts().value(0), "Folio 0 incorrecto. Debe ser un numero mayor que cero");
    EXPECT_EQ(f->edtFolio->text(), "0");   // what was typed stays, to be corrected
    EXPECT_EQ(f->Folio, 1001);
    EXPECT_FALSE(f->PuedeCerrar);

    // with the right, 1,250 moves the series so that 1250 comes next
    EXPECT_TRUE(Teclea(*f, "1,250")) << script.Report().toStdString();
    EXPECT_EQ(FolioActual("FA"), 1249);
    EXPECT_EQ(f->Folio, 1250);
    EXPECT_TRUE(f->PuedeCerrar);

    // an issued number is refused before anything moves
    QString error;
    Ejecuta("delete from movimientos_facturas where id_movimiento=901");
    ASSERT_TRUE(venta->RegistraFacturaMovimiento(gSucursal, "FA", 'S', 901, 900, 10, 0, 0, error))
        << error.toStdString();
    script.Modal(1);
    EXPECT_FALSE(Teclea(*f, "900"));
    EXPECT_EQ(script.Texts().value(1), "El folio 900 ya fue utilizado en la serie FA");
    EXPECT_EQ(FolioActual("FA"), 1249);

    // without the right
    Derecho(24, false);
    script.Modal(0).Modal(1);   // the password prompt refused, then the notice
    EXPECT_FALSE(Teclea(*f, "1300"));
    EXPECT_EQ(script.Texts().last(), "No se autorizó cambiar de folio");
    EXPECT_EQ(FolioActual("FA"), 1249);
    EXPECT_EQ(f->edtFolio->text(), "1,250");
}

// A number typed by keys and F3 pressed in its box: a text that is no
// number is told once (the notice taking the focus is no second leaving of
// the box), the box keeps what was typed and the dialog stays; corrected,
// F3 goes on.
TEST_F(DatosFactura, ARefusedNumberIsToldOnceAndTheBoxKeepsIt)
{
    for (const char* tecleado : {"1,2", "12x", "0"}) {
        SCOPED_TRACE(tecleado);
        ui::testing::Script script;
        script.Modal(1);
        auto f = Abre();
        f->show();
        QApplication::setActiveWindow(f.get());
        f->edtFolio->setFocus();
        f->edtFolio->selectAll();
        test::Teclea(tecleado);
        test::Tecla(Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(script.Texts(),
                  QStringList{QString("Folio %1 incorrecto. Debe ser un numero mayor que cero").arg(tecleado)});
        EXPECT_EQ(f->edtFolio->text(), tecleado);
        QApplication::setActiveWindow(f.get());   // the notice gone, the dialog has the keys
        EXPECT_EQ(test::Foco(), "edtFolio");
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(FolioActual("FA"), 1000);
        // leaving the box with it still wrong is refused again, once
        script.Modal(1);
        test::Tecla(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(script.Texts().size(), 2);
        QApplication::setActiveWindow(f.get());
        EXPECT_EQ(test::Foco(), "edtFolio");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // the number as shown, then F3: accepted
    ui::testing::Script script;
    auto f = Abre();
    f->show();
    QApplication::setActiveWindow(f.get());
    f->edtFolio->setFocus();
    f->edtFolio->selectAll();
    test::Teclea("1,001");
    test::Tecla(Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(DatosFactura, AReturnOfAnInvoicedSaleSaysWhichInvoiceItCancels)
{
    Tipo("tipo_movim='E'");
    gFolioFacturaRecuperada = 1234;
    gSerieFacturaRecuperada = "B";
    FijaEncabezado("ObservacionesFactura", "DEVOLUCION");
    auto f = Abre();
    EXPECT_EQ(f->MemObservaciones->toPlainText(), "DEVOLUCION\nEsta operación cancela la factura B1,234");
    // without a format the observations hold 120 characters: more is refused
    // as typed, and so is a change of the program's line
    const QString antes = f->MemObservaciones->toPlainText();
    for (const QString& otro : {QString(130, 'x'), QString("DEVOLUCION\nEsta operación cancela la factura B1,235")}) {
        f->MemObservaciones->setPlainText(otro);
        EXPECT_EQ(f->MemObservaciones->toPlainText(), antes);
    }
    f->MemObservaciones->setPlainText("DEV\nEsta operación cancela la factura B1,234");
    EXPECT_EQ(f->MemObservaciones->toPlainText(), "DEV\nEsta operación cancela la factura B1,234");
    gFolioFacturaRecuperada = 0;
}

// The program's own line of a return is printed whole whatever the typed
// observation and the format's observation cells: it follows the typed text
// when a line of its own does not fit, and a text that would push it out is
// not taken. The memo never holds more than its column.
TEST_F(DatosFactura, TheProgramsLineIsNeverCutNorDropped)
{
    Tipo("tipo_movim='E'");
    gFolioFacturaRecuperada = 1234;
    gSerieFacturaRecuperada = "B";
    const QString linea = "Esta operación cancela la factura B1,234";
    const auto formato = [this](int celdas) {
        QStringList l{"11,1,D,@.Codigo_articulo,10", "30,0,D"};
        for (int i = 0; i < celdas; ++i)
            l << QString("%1,1,O,@.Observaciones_factura,50").arg(34 + i);
        l << "42,0,F";
        gFormatoImpresion = trabajo.path() + "/obs.fdi";
        files::WriteText(gFormatoImpresion, l.join("\r\n") + "\r\n");
    };
    // the demo's two cells of 50 and a typed observation of 54 characters
    formato(2);
    const QString tecleado = QStringList(11, "ABCD").join(' ');
    FijaEncabezado("ObservacionesFactura", tecleado);
    {
        auto f = Abre();
        EXPECT_EQ(f->MemObservaciones->toPlainText(), tecleado + "\n" + linea);
        const QString impreso = EnvuelveObservaciones(f->MemObservaciones->toPlainText(), gAnchoObservaciones,
                                                      gLongitudObservaciones)
                                    .left(gLongitudObservaciones);
        EXPECT_TRUE(impreso.contains(linea)) << impreso.toStdString();
        EXPECT_TRUE(impreso.startsWith(tecleado.left(50))) << impreso.toStdString();
    }
    // one cell: the recovered observation does not fit beside the line, is
    // not carried, and the cashier is told; the line alone prints
    formato(1);
    FijaEncabezado("ObservacionesFactura", "DEVOLUCION");
    {
        ui::testing::Script script;
        script.Modal(1);
        auto f = Abre();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(f->MemObservaciones->toPlainText(), linea);
        f->MemObservaciones->setPlainText("NOTA DE DEVOLUCION\n" + linea);
        EXPECT_EQ(f->MemObservaciones->toPlainText(), linea);
        f->MemObservaciones->setPlainText("NOTA " + linea);
        EXPECT_EQ(f->MemObservaciones->toPlainText(), "NOTA " + linea);
        EXPECT_EQ(EnvuelveObservaciones(f->MemObservaciones->toPlainText(), 50, 50), "NOTA " + linea);
    }
    // cells for 300 characters: the memo still holds 255 at most
    gFolioFacturaRecuperada = 0;
    formato(6);
    FijaEncabezado("ObservacionesFactura", "");
    {
        auto f = Abre();
        const QString largo = QStringList(52, "ABCD").join(' ');   // 259
        f->MemObservaciones->setPlainText(largo);
        EXPECT_EQ(f->MemObservaciones->toPlainText(), "");
        f->MemObservaciones->setPlainText(largo.left(255));
        EXPECT_EQ(f->MemObservaciones->toPlainText(), largo.left(255));
    }
    gFormatoImpresion.clear();
}

// Typed or pasted past the memo's room, or over the program's own line, the
// observations keep what they had and the cashier is told why: a key that
// does nothing without a word reads as a text taken whole.
TEST_F(DatosFactura, TheObservationsRefuseAloudWhatTheyCannotHold)
{
    Tipo("tipo_movim='E'");
    gFolioFacturaRecuperada = 1234;
    gSerieFacturaRecuperada = "B";
    const QString linea = "Esta operación cancela la factura B1,234";
    auto f = Abre();
    f->show();
    QPlainTextEdit& memo = *f->MemObservaciones;
    ASSERT_EQ(memo.toPlainText(), linea);
    const auto alInicio = [&memo] {
        memo.setFocus();
        QTextCursor c = memo.textCursor();
        c.movePosition(QTextCursor::Start);
        memo.setTextCursor(c);
    };
    // without a format: two lines of 60, the program's line on the second
    // (the typed text is taken up to the room, then refused; the others
    // change nothing)
    struct Caso {
        const char* que;
        std::function<void()> da;
        QString dicho;
    };
    const Caso casos[] = {
        {"tecleado de más",
         [&] {
             alInicio();
             QTest::keyClicks(&memo, QString(70, 'W'));
         },
         "Las observaciones no caben en las observaciones de la factura; acórtelas."},
        {"pegado de más",
         [&] {
             alInicio();
             QGuiApplication::clipboard()->setText(QString(300, 'P'));
             QTest::keySequence(&memo, QKeySequence::Paste);
         },
         "Observaciones admite 255 caracteres y el texto tiene "},
        {"sobre la línea del programa",
         [&] {
             memo.moveCursor(QTextCursor::End);
             QTest::keyClick(&memo, Qt::Key_Backspace);
         },
         "La línea \"" + linea + "\" de las observaciones la pone el programa y no se cambia."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        ui::testing::Script script;
        const QString antes = memo.toPlainText();
        c.da();
        QApplication::processEvents();
        if (antes == linea) {
            EXPECT_TRUE(memo.toPlainText().endsWith("W" + linea)) << memo.toPlainText().toStdString();
            EXPECT_LT(memo.toPlainText().size(), 70 + linea.size());
        } else {
            EXPECT_EQ(memo.toPlainText(), antes);
        }
        const QStringList dichos = script.Texts();
        if (dichos.isEmpty()) {
            ADD_FAILURE() << "refused without a word: " << memo.toPlainText().toStdString();
            continue;
        }
        EXPECT_TRUE(dichos.first().startsWith(c.dicho)) << dichos.first().toStdString();
    }
    gFolioFacturaRecuperada = 0;
}

// Accepted, the note keeps its own line: stored with its line break, and
// printed on the observation line after the cashier's.
TEST_F(DatosFactura, AReturnsNoteKeepsItsOwnLineOnTheSavedInvoice)
{
    Tipo("tipo_movim='E'");
    gFolioFacturaRecuperada = 1234;
    gSerieFacturaRecuperada = "B";
    FijaEncabezado("ObservacionesFactura", "DEVOLUCION");
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        static_cast<TfrmDatosFactura&>(d).BtnImprimir->click();
        return d.result();
    });
    EXPECT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    gFolioFacturaRecuperada = 0;
    const QString guardadas = venta->DataVenta->FieldByName("ObservacionesFactura").AsString();
    EXPECT_EQ(guardadas, "DEVOLUCION\nEsta operación cancela la factura B1,234");
    const QString impresas = EnvuelveObservaciones(guardadas, 45, 90);
    EXPECT_EQ(impresas.left(45), "DEVOLUCION" + QString(35, ' '));
    EXPECT_EQ(impresas.mid(45), "Esta operación cancela la factura B1,234");
    // a blank line keeps its line; a long paragraph still wraps at a blank
    EXPECT_EQ(EnvuelveObservaciones("A\n\nBBBB CCCC", 6, 30), "A     " + QString(6, ' ') + "BBBB  CCCC");
}

TEST_F(DatosFactura, TheNumbersLeftInTheRangeAndAnExhaustedRange)
{
    const struct {
        int actual;
        const char* texto;
        const char* color;
    } casos[] = {{70, "Quedan 30", "red"}, {40, "Quedan 60", "blue"}};
    for (const auto& c : casos) {
        Folio("FA", c.actual, 100);
        auto f = Abre();
        EXPECT_EQ(f->lblFoliosQuedan->text(), c.texto);
        EXPECT_TRUE(f->lblFoliosQuedan->styleSheet().contains(c.color)) << c.texto;
        EXPECT_TRUE(f->BtnImprimir->isEnabled());
    }
    // a CFCBB document past the end of its range cannot be printed
    Folio("FA", 100, 100);
    gEsFormatoCFCBB = true;
    auto f = Abre();
    EXPECT_TRUE(f->MemObservaciones->toPlainText().startsWith(
        "Folios fiscales agotados. Obtengalos del SAT y actualice el rango de folios de operación"));
    EXPECT_TRUE(f->MemObservaciones->toPlainText().endsWith("de la serie \"FA\" en el catálogo de folios"));
    EXPECT_FALSE(f->BtnImprimir->isEnabled());
    EXPECT_FALSE(f->mnuImprimir->isEnabled());
    EXPECT_TRUE(f->edtConcepto->isReadOnly());
    gEsFormatoCFCBB = false;
}

TEST_F(DatosFactura, TheDocumentsEmailNeverRewritesTheGenericRfc)
{
    Ejecuta("update sucursales set cfd_servidor_correo='smtp.local', cfd_puerto_correo=25, "
            "cfd_remitente_correo='facturas@tienda.mx'");
    Ejecuta("update generales set rfc='AAA010101AAA', direccion_fiscal='CALLE 1', ciudad_fiscal='MERIDA', "
            "cod_postal_fiscal='97000'");
    ASSERT_TRUE(dm->CargaGenerales());
    QString aviso;
    DMComun->ValidaSucursal(gSucursal, aviso);
    gEsFormatoCFCBB = true;
    Derecho(27, true);
    FijaEncabezado("Cajero", "00");
    const struct {
        int numero;
        const char* rfc;
        const char* guardado;
    } casos[] = {{810, "XAXX010101000", "viejo@correo.mx"}, {811, "PEPJ800101AAA", "nuevo@correo.mx"}};
    for (const auto& c : casos) {
        Ejecuta(QString("delete from clientes where numero_cliente=%1").arg(c.numero));
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", c.numero},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "CLIENTE"},
                                                 {"rfc", c.rfc},
                                                 {"email", "viejo@correo.mx"}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(c.numero, gSucursalClientes));
        FijaEncabezado("NumeroCliente", c.numero);
        FijaEncabezado("SucursalCliente", gSucursalClientes);
        auto f = Abre();
        ASSERT_TRUE(f->edtCorreo->isVisibleTo(f.get()));
        EXPECT_EQ(f->edtCorreo->text(), "viejo@correo.mx");
        f->edtCorreo->setText("nuevo@correo.mx");
        ui::testing::Script script;
        EXPECT_TRUE(f->ValidaCliente() && f->GuardaCorreoCliente()) << script.Report().toStdString();
        EXPECT_EQ(venta->DataVenta->FieldByName("CorreoDocumento").AsString(), "nuevo@correo.mx");
        EXPECT_EQ(test::Valor(QString("select email from clientes where numero_cliente=%1").arg(c.numero))
                      .toString(),
                  c.guardado)
            << c.rfc;
    }
    gEsFormatoCFCBB = false;
    Ejecuta("update sucursales set cfd_servidor_correo='', cfd_puerto_correo=0, cfd_remitente_correo=''");
}

// The customer's new e-mail refused by the server: said, the dialog stays
// on the box, and the invoice is neither numbered nor posted as if the
// address were stored. Emptied, the customer's own address stays and the
// invoice goes on.
TEST_F(DatosFactura, AnEmailTheCustomersRowRefusesStopsTheInvoiceAndSaysWhy)
{
    Tipo("tipo_de_operacion='F'");
    CorteYImpresora();
    Ejecuta("update sucursales set cfd_servidor_correo='smtp.local', cfd_puerto_correo=25, "
            "cfd_remitente_correo='facturas@tienda.mx'");
    Ejecuta("update generales set rfc='AAA010101AAA', direccion_fiscal='CALLE 1', ciudad_fiscal='MERIDA', "
            "cod_postal_fiscal='97000'");
    ASSERT_TRUE(dm->CargaGenerales());
    QString aviso;
    DMComun->ValidaSucursal(gSucursal, aviso);
    gEsFormatoCFCBB = true;
    Derecho(27, true);
    Ejecuta("delete from clientes where numero_cliente=812");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 812},
                                             {"sucursal", gSucursalClientes},
                                             {"nombre", "CLIENTE"},
                                             {"rfc", "PEPJ800101AAA"},
                                             {"email", "viejo@correo.mx"}}),
              "");
    ASSERT_TRUE(DMComun->LocalizaCliente(812, gSucursalClientes));
    FijaEncabezado("NumeroCliente", 812);
    FijaEncabezado("SucursalCliente", gSucursalClientes);
    Folio("FA", 7000, 0);
    const int folio = FolioActual("FA");
    ui::testing::Script script;
    bool abierta = false;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmDatosFactura&>(d);
        f.edtCorreo->setText("nuevo@correo.mx");
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.simplified().startsWith("update clientes", Qt::CaseInsensitive) ? QStringLiteral("rehusado")
                                                                                     : QString();
        });
        f.BtnImprimir->click();
        data::SetStatementFault({});
        abierta = d.result() == 0;
        // emptied: the customer's own address is kept, the invoice goes on
        f.edtCorreo->clear();
        f.BtnImprimir->click();
        return d.result();
    });
    script.Modal(1);
    EXPECT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    EXPECT_TRUE(abierta);
    ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 2u) << script.Report().toStdString();
    EXPECT_EQ(script.Records(ui::testing::Kind::Modal)[1].text,
              "No se guardó el correo electrónico nuevo@correo.mx del cliente: rehusado");
    EXPECT_EQ(test::Valor("select email from clientes where numero_cliente=812").toString(), "viejo@correo.mx");
    // numbered and posted once, by the second click
    EXPECT_EQ(FolioActual("FA"), folio + 1);
    EXPECT_EQ(impresos, QStringList{"FA " + QString::number(folio + 1)});
    Ejecuta("delete from movimientos_facturas where serie_documento='FA' and num_documento=" +
            QString::number(folio + 1));
    gEsFormatoCFCBB = false;
    Ejecuta("update sucursales set cfd_servidor_correo='', cfd_puerto_correo=0, cfd_remitente_correo=''");
}

TEST_F(DatosFactura, AnInvoiceOfTicketsIsPostedOnAccept)
{
    Tipo("tipo_de_operacion='F'");
    CorteYImpresora();
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmDatosFactura&>(d);
        f.edtConcepto->setText("VENTAS DEL DIA");
        f.BtnImprimir->click();
        return f.result();
    });
    EXPECT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    EXPECT_EQ(venta->DataVenta->FieldByName("ConceptoFactura").AsString(), "VENTAS DEL DIA");
    EXPECT_EQ(test::Valor("select folio from folios where id_folio='FA'").toInt(), 1001);
    EXPECT_EQ(impresos, QStringList{"FA 1001"});

    // a failed posting leaves the dialog with Cancel, and its notice
    data::SetStatementFault(data::FailNthStatement(1, "falla inducida"));
    script.Modal([](QDialog& d) {
        static_cast<TfrmDatosFactura&>(d).BtnImprimir->click();
        return d.result();
    });
    script.Modal(1);
    EXPECT_FALSE(PideDatosFactura(true));
    data::SetStatementFault({});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(impresos, QStringList{"FA 1001"});
}

// An electronic invoice of a sale without a customer names no receiver the
// tax authority takes: it is refused at its data, before anything is
// numbered, stamped or posted, as one whose customer has no RFC. Customer 0
// of the general public, chosen as the customer, issues it.
TEST_F(DatosFactura, AnElectronicInvoiceWithoutACustomerIsRefusedBeforeItIsIssued)
{
    Tipo("tipo_de_operacion='F'");
    CorteYImpresora();
    Ejecuta("update generales set rfc='AAA010101AAA', direccion_fiscal='CALLE 1', ciudad_fiscal='MERIDA', "
            "cod_postal_fiscal='97000'");
    ASSERT_TRUE(dm->CargaGenerales());
    Derecho(27, false);
    Folio("FA", 5000, 0);
    gEsFormatoCFDI = true;
    ui::testing::Script script;
    const auto acepta = [](QDialog& d) {
        static_cast<TfrmDatosFactura&>(d).BtnImprimir->click();
        return d.result();
    };
    script.Modal(acepta);
    script.Modal(1);   // the notice
    script.Modal(0);   // right 27 to fix the customer: not given
    EXPECT_FALSE(PideDatosFactura(true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Report().contains("Datos de cliente incorrectos") &&
                script.Report().contains("Se requiere RFC de 12 o 13 caracteres"))
        << script.Report().toStdString();
    EXPECT_EQ(impresos, QStringList());
    EXPECT_EQ(FolioActual("FA"), 5000);

    Ejecuta("delete from clientes where numero_cliente=0");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 0},
                                             {"sucursal", gSucursalClientes},
                                             {"nombre", "PUBLICO EN GENERAL"},
                                             {"rfc", "XAXX010101000"}}),
              "");
    ASSERT_TRUE(DMComun->LocalizaCliente(0, gSucursalClientes));
    FijaEncabezado("SucursalCliente", gSucursalClientes);
    script.Clear();
    script.Modal(acepta);
    EXPECT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    EXPECT_EQ(impresos, QStringList{"FA 5001"});
    gEsFormatoCFDI = false;
}

using test::Tecla;

// An invoice of tickets typed field by field with Enter: each Enter moves
// on, none posts; the invoice is posted by F3 alone, with what was typed.
TEST_F(DatosFactura, EnterWalksTheFieldsAndOnlyF3Posts)
{
    Tipo("tipo_de_operacion='F'");
    CorteYImpresora();
    FijaEncabezado("Ieps", 5.0);
    QStringList pasos;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmDatosFactura&>(d);
        const auto paso = [&](const char* nombre) {
            // the button drawn as the default one, the one Enter presses
            QString defecto;
            for (QPushButton* b : {f.BtnImprimir, f.BtnCancelar, f.btnConsultaCliente})
                if (b->isDefault())
                    defecto += " [" + b->objectName() + "]";
            pasos << QString(nombre) + ">" + test::Foco() + defecto + (f.isVisible() ? "" : " cerrado");
        };
        paso("abre");
        Tecla(Qt::Key_A, Qt::ControlModifier);
        test::Teclea("1250");
        Tecla(Qt::Key_Return);
        paso("folio");
        if (!f.isVisible())
            return ui::testing::DialogResult;
        test::Teclea("VENTAS DEL DIA");
        Tecla(Qt::Key_Return);
        paso("concepto");
        test::Teclea("SIN CAMBIOS");
        Tecla(Qt::Key_Return);
        paso("observaciones");
        Tecla(Qt::Key_Return);
        paso("ieps");
        Tecla(Qt::Key_Return);
        paso("concentrar");
        Tecla(Qt::Key_Tab);
        paso("tab");
        Tecla(Qt::Key_Tab, Qt::ShiftModifier);
        paso("atras");
        EXPECT_EQ(impresos, QStringList());
        Tecla(Qt::Key_F3);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    EXPECT_EQ(pasos, (QStringList{"abre>edtFolio", "folio>edtConcepto", "concepto>MemObservaciones",
                                  "observaciones>chbDesglosarIEPS", "ieps>chbConcentrarFactura",
                                  "concentrar>BtnImprimir [BtnImprimir]", "tab>BtnCancelar [BtnCancelar]",
                                  "atras>BtnImprimir [BtnImprimir]"}));
    EXPECT_EQ(impresos, QStringList{"FA 1250"});
    EXPECT_EQ(FolioActual("FA"), 1250);
    EXPECT_EQ(venta->DataVenta->FieldByName("ConceptoFactura").AsString(), "VENTAS DEL DIA");
    EXPECT_EQ(venta->DataVenta->FieldByName("ObservacionesFactura").AsString(), "SIN CAMBIOS");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Every key that moves between the fields, from every field it is pressed in,
// on a printed invoice and on an electronic one (which shows the e-mail and
// keeps "Concentrar impresión" fixed).
TEST_F(DatosFactura, TheFieldKeysMoveToTheNextAndThePreviousField)
{
    Ejecuta("update sucursales set cfd_servidor_correo='smtp.local', cfd_puerto_correo=25, "
            "cfd_remitente_correo='facturas@tienda.mx'");
    QString aviso;
    DMComun->ValidaSucursal(gSucursal, aviso);
    struct Caso {
        const char* desde;
        int tecla;
        Qt::KeyboardModifiers mod;
        const char* hacia;
    };
    const struct {
        bool electronico;
        std::vector<Caso> casos;
    } juegos[] = {
        {false,
         {{"edtFolio", Qt::Key_Tab, {}, "edtConcepto"},
          {"edtFolio", Qt::Key_Down, {}, "edtConcepto"},
          {"edtFolio", Qt::Key_Enter, {}, "edtConcepto"},
          {"edtConcepto", Qt::Key_Tab, {}, "MemObservaciones"},
          {"edtConcepto", Qt::Key_Down, {}, "MemObservaciones"},
          {"edtConcepto", Qt::Key_Return, {}, "MemObservaciones"},
          {"edtConcepto", Qt::Key_Up, {}, "edtFolio"},
          {"edtConcepto", Qt::Key_Backtab, Qt::ShiftModifier, "edtFolio"},
          {"MemObservaciones", Qt::Key_Tab, {}, "chbConcentrarFactura"},
          {"MemObservaciones", Qt::Key_Return, {}, "chbConcentrarFactura"},
          {"MemObservaciones", Qt::Key_Backtab, Qt::ShiftModifier, "edtConcepto"},
          {"chbConcentrarFactura", Qt::Key_Return, {}, "BtnImprimir"}}},
        {true,
         {{"MemObservaciones", Qt::Key_Return, {}, "edtCorreo"},
          {"edtCorreo", Qt::Key_Up, {}, "MemObservaciones"},
          {"edtCorreo", Qt::Key_Tab, {}, "BtnImprimir"},
          {"edtCorreo", Qt::Key_Down, {}, "BtnImprimir"},
          {"edtCorreo", Qt::Key_Return, {}, "BtnImprimir"}}},
    };
    for (const auto& juego : juegos) {
        gEsFormatoCFCBB = juego.electronico;
        ui::testing::Script script;
        const auto recorre = [&](QDialog& d) {
            for (const Caso& c : juego.casos) {
                SCOPED_TRACE(QString("%1 %2 %3").arg(c.desde).arg(c.tecla).arg(int(c.mod)).toStdString());
                auto* desde = d.findChild<QWidget*>(c.desde);
                ASSERT_TRUE(desde && desde->isVisibleTo(&d) && desde->isEnabled());
                desde->setFocus(Qt::OtherFocusReason);
                Tecla(c.tecla, c.mod);
                ASSERT_TRUE(d.isVisible());
                EXPECT_EQ(test::Foco(), c.hacia);
            }
        };
        script.Modal([&](QDialog& d) {
            recorre(d);
            return 0;
        });
        EXPECT_FALSE(PideDatosFactura(true));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    gEsFormatoCFCBB = false;
    Ejecuta("update sucursales set cfd_servidor_correo='', cfd_puerto_correo=0, cfd_remitente_correo=''");
}

// Enter on a focused button presses that button; the subtotal shows the
// sale's.
TEST_F(DatosFactura, EnterPressesTheFocusedButtonAndTheSubtotalShows)
{
    Tipo("tipo_de_operacion='F'");
    Folio("FA", 1300, 0);
    CorteYImpresora();
    FijaEncabezado("SubTotal", 1234.5);
    const struct {
        const char* boton;
        bool aceptado;
        QStringList impresos;
    } casos[] = {{"BtnCancelar", false, {}}, {"BtnImprimir", true, {"FA 1301"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton);
        impresos.clear();
        QString subtotal;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            subtotal = d.findChild<QLabel*>("DbSubTotal")->text();
            d.findChild<QPushButton*>(c.boton)->setFocus();
            Tecla(Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        EXPECT_EQ(PideDatosFactura(true), c.aceptado) << script.Report().toStdString();
        EXPECT_EQ(subtotal, "$ 1,234.50");
        EXPECT_EQ(impresos, c.impresos);
    }
}

// The e-mail box shows when server, port and sender are set, whatever the
// port holds: a port the mail cannot use is the mail's to report.
TEST_F(DatosFactura, TheEmailBoxShowsWhenServerPortAndSenderAreSet)
{
    gEsFormatoCFCBB = true;
    const struct {
        const char* servidor;
        int puerto;
        bool visible;
    } casos[] = {{"smtp.local", 587, true}, {"smtp.local", 0, true}, {"", 587, false}};
    for (const auto& c : casos) {
        Ejecuta(QString("update sucursales set cfd_servidor_correo='%1', cfd_puerto_correo=%2, "
                        "cfd_remitente_correo='facturas@tienda.mx'")
                    .arg(c.servidor)
                    .arg(c.puerto));
        QString aviso;
        DMComun->ValidaSucursal(gSucursal, aviso);
        auto f = Abre();
        EXPECT_EQ(f->edtCorreo->isVisibleTo(f.get()), c.visible) << c.servidor << " " << c.puerto;
    }
    gEsFormatoCFCBB = false;
    Ejecuta("update sucursales set cfd_servidor_correo='', cfd_puerto_correo=0, cfd_remitente_correo=''");
}
