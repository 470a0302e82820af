// The sale window on the seeded database, offscreen: the selector, the
// start of a sale, line entry, the total, deleting lines, closing, the
// cuts panel and the opening fund, and the background timers. The cashier
// signs in and posts for real; the printouts and the automatic import are
// doubles.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QUrl>
#include "support/TeclasFoco.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "pos/sale/CvnPideVendedor.h"
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "core/datamodule/CvnDMComun.h"
#include "platform/sys/Memory.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/search/CvnFrmBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnTerminalBancaria.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideOpciones.h"
#include "pos/till/CvnVentas.h"
#include "support/Pty.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/EscanerPrueba.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

#include "VentanaVentas.h"

namespace {

TEST(ReglasVentana, CommandStatesOfAnOperation)
{
    TEstadoOperacion venta{"V"};
    venta.hayCajero = true;
    const QSet<QString> v = ComandosOperacion(venta);
    for (const char* c : {"MnuBuscar", "MnuCancelaRenglon", "MnuDescuentoRenglon", "MnuTotalVenta",
                          "MnuRecuperaCotizacion", "MnuAbreCajon", "MnuBuscaCliente",
                          "MnuModificaVendedor", "MnuModificaPrecio", "btnF11", "btnF12"})
        EXPECT_TRUE(v.contains(c)) << c;
    for (const char* c : {"MnuCortes", "MnuRecoleccion", "MnuVentaPendiente", "MnuAsignaCajero",
                          "mnuRecuperaVentas", "MnuObtienePesoBascula", "mnuEditaComponentes",
                          "MnuMuestraComponentes", "MnuAbonosClientes"})
        EXPECT_FALSE(v.contains(c)) << c;

    // an invoice of tickets: no line commands, past sales recoverable
    const QSet<QString> f = ComandosOperacion({"F"});
    EXPECT_FALSE(f.contains("MnuCancelaRenglon"));
    EXPECT_FALSE(f.contains("MnuBuscar"));
    EXPECT_TRUE(f.contains("mnuRecuperaVentas"));
    EXPECT_FALSE(f.contains("MnuModificaVendedor"));

    // a reprint blocks everything but the total and leaving
    TEstadoOperacion reimpresion{"R"};
    reimpresion.bloqueada = true;
    reimpresion.hayCajero = true;
    const QSet<QString> r = ComandosOperacion(reimpresion);
    EXPECT_TRUE(r.contains("MnuTotalVenta"));
    EXPECT_FALSE(r.contains("MnuAbreCajon"));
    EXPECT_FALSE(r.contains("MnuCancelaRenglon"));

    // a return of a recovered sale keeps the customer; a free one not yet associated may change it
    TEstadoOperacion devolucion{"V"};
    devolucion.devolucion = true;
    EXPECT_FALSE(ComandosOperacion(devolucion).contains("MnuBuscaCliente"));
    EXPECT_FALSE(ComandosOperacion(devolucion).contains("MnuDescuentoRenglon"));
    devolucion.devolucionLibre = true;
    EXPECT_TRUE(ComandosOperacion(devolucion).contains("MnuBuscaCliente"));
    EXPECT_TRUE(ComandosOperacion(devolucion).contains("MnuDescuentoRenglon"));
    devolucion.ventaAsociada = true;
    EXPECT_FALSE(ComandosOperacion(devolucion).contains("MnuBuscaCliente"));

    EXPECT_TRUE(GridSoloLectura("V", true, false));
    EXPECT_TRUE(GridSoloLectura("B", false, false));
    EXPECT_FALSE(GridSoloLectura("S", false, false));
    EXPECT_TRUE(GridSoloLectura("S", false, true));
}

TEST(ReglasVentana, SelectorStatesAndGlobalInvoiceDates)
{
    TEstadoSelector s;
    QSet<QString> c = ComandosSelector(s);
    EXPECT_TRUE(c.contains("MnuCortes"));
    EXPECT_FALSE(c.contains("mnuRetiroFondoInicio"));
    EXPECT_FALSE(c.contains("MnuAbreCajon"));
    EXPECT_FALSE(c.contains("MnuTotalVenta"));
    s.pideFondo = s.hayCajero = s.existeFAFD = true;
    c = ComandosSelector(s);
    EXPECT_TRUE(c.contains("mnuRetiroFondoInicio"));
    EXPECT_TRUE(c.contains("mnuAgregaFondoInicio"));
    EXPECT_TRUE(c.contains("MnuAbreCajon"));
    EXPECT_TRUE(c.contains("MnuCortesFacturaFinDia"));
    EXPECT_FALSE(c.contains("mnuFacturaFindeMes"));

    const QDateTime ahora(QDate(2026, 3, 15), QTime(10, 20, 30));
    EXPECT_EQ(FechaHoraFacturaDia(QDate(2026, 3, 15), ahora), ahora);
    EXPECT_EQ(FechaHoraFacturaDia(QDate(2026, 3, 14), ahora),
              QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    EXPECT_EQ(FechaPropuestaFacturaMes(QDate(2026, 3, 15)), QDate(2026, 2, 28));
    EXPECT_EQ(FechaPropuestaFacturaMes(QDate(2026, 3, 31)), QDate(2026, 3, 31));
    EXPECT_EQ(FechaHoraFacturaMes(QDate(2026, 2, 28), ahora),
              QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
    EXPECT_EQ(TextoOperacion(" 010 ", "Ventas con ticket "), "010  Ventas con ticket");
}

TEST(ReglasVentana, CellColoursOfKitPromotionGiftAndServiceOrderLines)
{
    const QColor amarillo(Qt::yellow), aqua(Qt::cyan), plata(0xC0, 0xC0, 0xC0);
    TColoresRenglon normal;
    for (const char* campo : {"Cantidad", "Codigo", "DescripcionLarga", "cuantos_x_uno"})
        EXPECT_FALSE(ColorCeldaVenta(campo, normal).isValid()) << campo;

    TColoresRenglon kit;
    kit.idComponente = 3;
    EXPECT_EQ(ColorCeldaVenta("DescripcionLarga", kit), amarillo);
    EXPECT_FALSE(ColorCeldaVenta("Codigo", kit).isValid());

    TColoresRenglon promocion;
    promocion.quePromocion = "AS01";
    EXPECT_EQ(ColorCeldaVenta("Codigo", promocion), amarillo);
    promocion.cuantosXUno = 2;   // a 2x1 turns the code aqua
    EXPECT_EQ(ColorCeldaVenta("Codigo", promocion), aqua);
    EXPECT_EQ(ColorCeldaVenta("cuantos_x_uno", promocion), aqua);
    EXPECT_FALSE(ColorCeldaVenta("num_artic_gratis", promocion).isValid());

    TColoresRenglon regalo;
    regalo.numArticGratis = 1;
    for (const char* campo : {"Codigo", "num_artic_gratis", "cod_artic_gratis", "Nombre_artic_gratis"})
        EXPECT_EQ(ColorCeldaVenta(campo, regalo), aqua) << campo;

    TColoresRenglon orden;
    orden.tipoRecuperado = "O";
    EXPECT_FALSE(ColorCeldaVenta("Cantidad", orden).isValid());   // no folio yet
    orden.folioRecuperado = 12;
    EXPECT_EQ(ColorCeldaVenta("Cantidad", orden), plata);
}

TEST(ReglasVentana, CounterSalesAndServiceOrdersComeIntoSalesThatTakeLines)
{
    auto comandos = [](const char* tipo, bool devolucion, bool ordenes, bool bloqueada = false) {
        TEstadoOperacion e{tipo};
        e.devolucion = e.devolucionLibre = devolucion;
        e.usaOrdenesServicio = ordenes;
        e.bloqueada = bloqueada;
        const QSet<QString> c = ComandosOperacion(e);
        return QString("%1%2").arg(c.contains("MnuRecuperaventasmostrador") ? "M" : "-",
                                   c.contains("MnuRecuperaOrdenesDeServicio") ? "O" : "-");
    };
    EXPECT_EQ(comandos("V", false, false), "M-");   // orders switched off
    EXPECT_EQ(comandos("V", false, true), "MO");
    EXPECT_EQ(comandos("S", false, true), "MO");
    EXPECT_EQ(comandos("O", false, true), "MO");
    EXPECT_EQ(comandos("O", true, true), "-O");     // an order given back
    EXPECT_EQ(comandos("V", true, true), "--");     // a return
    EXPECT_EQ(comandos("F", false, true), "--");    // no lines typed
    EXPECT_EQ(comandos("B", false, true), "--");
    EXPECT_EQ(comandos("V", false, true, true), "--");   // a reprint

    // the cash and kit entries belong to the selector
    const QSet<QString> selector = ComandosSelector({});
    EXPECT_TRUE(selector.contains("MnuCambiaDocumentoPorEfectivo"));
    EXPECT_TRUE(selector.contains("mnuEditaComponentes"));
    EXPECT_FALSE(selector.contains("MnuRecuperaventasmostrador"));
    const QSet<QString> venta = ComandosOperacion({"V"});
    EXPECT_FALSE(venta.contains("MnuCambiaDocumentoPorEfectivo"));
    EXPECT_FALSE(venta.contains("mnuEditaComponentes"));
}

namespace {

double ResidenteMb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// 48 MB taken in blocks a big result's rows would take, written, freed:
// what the process still holds of them.
double RetenidoTrasLiberarMb()
{
    const double antes = ResidenteMb();
    std::vector<std::unique_ptr<char[]>> bloques;
    for (int i = 0; i < 192; ++i) {
        bloques.push_back(std::make_unique<char[]>(256 * 1024));
        std::fill_n(bloques.back().get(), 256 * 1024, char(i));
    }
    bloques.clear();
    return ResidenteMb() - antes;
}

} // namespace

// The till runs all day: a broad read before it or during it leaves its
// memory with the system once freed, and the style keeps no pictures (this
// Qt keeps the key of every picture its cache drops, and each sale's
// windows, made anew, would give new ones).
TEST_F(VentanaVentas, TheTillGivesBackWhatABroadReadFreedAndKeepsNoStylePictures)
{
    sys::KeepFreedMemory();   // a read of many rows before the till opens
    ASSERT_NO_FATAL_FAILURE(Abre());
    EXPECT_LT(RetenidoTrasLiberarMb(), 8);
    sys::KeepFreedMemory();   // and one while it runs
    EXPECT_LT(RetenidoTrasLiberarMb(), 8);
    QPixmap imagen(16, 16);
    imagen.fill(Qt::red);
    EXPECT_FALSE(QPixmapCache::insert(QStringLiteral("prueba"), imagen));
}

// A broad search's rows read again as one (as the article search's set is
// once a line takes its article): the pages they took go back, though what
// was taken after them stays above them in the heap.
TEST_F(VentanaVentas, ABroadResultReadAgainAsOneRowGivesItsMemoryBack)
{
    ASSERT_NO_FATAL_FAILURE(Abre());
    data::Query q(dm->Conexion0());
    q.SetSQL("select seq, repeat('x', 300) as texto from seq_1_to_30000");
    const double antes = ResidenteMb();
    ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
    ASSERT_EQ(q.RecordCount(), 30000);
    std::vector<QString> despues;
    for (int i = 0; i < 2000; ++i)
        despues.push_back(QString(100, QLatin1Char('y')));
    q.SetSQL("select 1");
    ASSERT_TRUE(q.Open());
    EXPECT_LT(ResidenteMb() - antes, 6);
}

TEST_F(VentanaVentas, SelectorOffersTheSaleOperationsAndRefusesAnUnknownCode)
{
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    QStringList items;
    for (int i = 0; i < ventana->cmbOperacion->count(); ++i)
        items << ventana->cmbOperacion->itemText(i);
    EXPECT_EQ(items, QStringList({"010  Ventas con ticket", "012  Ventas con factura",
                                  "020  Devoluciones", "060  Cotizacion", "070  Factura Tickets",
                                  "071  Factura Cotizacion"}));
    EXPECT_EQ(ventana->cmbOperacion->currentText(), "010  Ventas con ticket");
    EXPECT_TRUE(ventana->Accion("MnuCortes")->isEnabled());
    EXPECT_FALSE(ventana->Accion("MnuTotalVenta")->isEnabled());
    EXPECT_FALSE(ventana->BtnF3->isEnabled());
    EXPECT_FALSE(ventana->BtnF7->isEnabled());   // the scale stays off

    script.Modal(1);   // the notice
    Inicia("ZZ");
    EXPECT_EQ(Avisos(script), QStringList({"Operación ZZ no existente"}));
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(ventana->cmbOperacion->isEnabled());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A code typed into the selector is the operation Enter starts, whatever
// the list proposes (the most common operation, or what the typing
// completes to).
TEST_F(VentanaVentas, ATypedCodeIsTheOperationEnterStarts)
{
    // the start stops at once and names the code it read
    Ejecuta("update movimientos_tipos set tipo_movim='' where codigo_movimiento in ('012','020','070')");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    ASSERT_EQ(ventana->cmbOperacion->currentText(), "010  Ventas con ticket");
    for (const char* codigo : {"020", "012", "070"}) {
        SCOPED_TRACE(codigo);
        script.Modal(1);
        ASSERT_TRUE(ventana->cmbOperacion->hasFocus());
        test::Teclea(codigo);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Avisos(script).value(0),
                  QString("Operación %1 sin tipo de movimiento definido").arg(codigo));
        EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        script.Clear();
    }
    // typed over a code the typing completed, without Enter between: the
    // second code replaces the first, it is not added to it ("0200")
    for (const auto& [primero, segundo] : {std::pair{"020", "012"}, std::pair{"012", "070"}}) {
        SCOPED_TRACE(std::string(primero) + " " + segundo);
        script.Modal(1);
        test::Teclea(primero);
        test::Teclea(segundo);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Avisos(script).value(0),
                  QString("Operación %1 sin tipo de movimiento definido").arg(segundo));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        script.Clear();
    }
}

// A long name in the header takes the room its box has: the window keeps
// the screen's width during the sale and after it.
TEST_F(VentanaVentas, ALongCustomerNameNeverWidensTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Abre());
    ventana->setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
    ASSERT_EQ(ventana->width(), 1024);
    const int minimo = ventana->minimumSizeHint().width();
    const int minimoCliente = ventana->grbCliente->minimumSizeHint().width();
    const QString nombre = QString("CLIENTE DE NOMBRE MUY LARGO PARA LA PANTALLA DE LA CAJA (12)").leftJustified(60, 'X');
    data::DataSet& v = *venta->DataVenta;
    ASSERT_TRUE(v.Edit());
    v.FieldByName("NombreCliente").SetAsString(nombre);
    v.FieldByName("NombreVendedor").SetAsString(nombre);
    ASSERT_TRUE(v.Post());
    QApplication::processEvents();
    EXPECT_EQ(ventana->DBNombreCliente->text(), nombre);
    EXPECT_EQ(ventana->width(), 1024);
    // whatever the font: the names ask the window for no room at all
    EXPECT_EQ(ventana->minimumSizeHint().width(), minimo);
    EXPECT_EQ(ventana->grbCliente->minimumSizeHint().width(), minimoCliente);
    const QRect dentro = ventana->rect();
    for (QWidget* w : std::initializer_list<QWidget*>{ventana->grbLeAtiende, ventana->grbCliente,
                                                      ventana->grbOperacion, ventana->cmbOperacion})
        EXPECT_TRUE(dentro.contains(QRect(w->mapTo(ventana.get(), QPoint()), w->size())))
            << w->objectName().toStdString();
    // the name that does not fit is cut where the box ends, whole in its tip
    ventana->DBNombreCliente->repaint();
    EXPECT_EQ(ventana->DBNombreCliente->toolTip(), nombre);
    ventana->NuevaOperacion();
    QApplication::processEvents();
    EXPECT_EQ(ventana->width(), 1024);
}

TEST_F(VentanaVentas, WithoutACashierASaleStopsAndReturnsToTheSelector)
{
    // the assignment refuses: function 1 does not ask for a password here
    Ejecuta("update fun_funciones set con_clave='N' where id_funcion=1");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(1);
    Inicia("010");
    EXPECT_EQ(Avisos(script),
              QStringList({"La funcion 1 debe estar programada para pedir clave de usuario"}));
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(ventana->cmbOperacion->isEnabled());
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Receives the addresses the window hands to the desktop.
class Navegador : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void Abre(const QUrl& url) { abiertas << url; }
};

TEST_F(VentanaVentas, TheLogoOpensTheConfiguredWebPage)
{
    Navegador navegador;
    QDesktopServices::setUrlHandler("https", &navegador, "Abre");
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(trabajo.path());
    FijaNombreArchivoConfiguracion("PRUEBA.INI");
    auto escribe = [](const QByteArray& texto) {
        QFile f("PRUEBA.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    };
    ASSERT_NO_FATAL_FAILURE(Abre());
    escribe("[Parametros]\r\nPaginaWeb=\r\n");
    QTest::mouseClick(ventana->imgLogoEmpresa, Qt::LeftButton);
    EXPECT_TRUE(navegador.abiertas.isEmpty());
    escribe("[Parametros]\r\nPaginaWeb=https://tienda.example.mx/ayuda\r\n");
    QTest::mouseClick(ventana->imgLogoEmpresa, Qt::LeftButton);
    EXPECT_EQ(navegador.abiertas, QList<QUrl>({QUrl("https://tienda.example.mx/ayuda")}));
    QDesktopServices::unsetUrlHandler("https");
    FijaNombreArchivoConfiguracion(QString());
    QDir::setCurrent(anterior);
}

// "Le Atiende" names a cashier who is also the seller once, as the seller;
// another seller beside him.
TEST_F(VentanaVentas, TheCashierWhoSellsIsNamedOnce)
{
    Corte(0, "03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(Identifica("03"));
    QTest::keyClick(ventana->cmbOperacion, Qt::Key_A, Qt::ControlModifier);
    Activa();
    ASSERT_EQ(ventana->DBNombreCajero->text(), "CAJERO (03)");
    const auto vendedor = [](const QString& clave) {
        return [clave](QDialog& d) {
            auto* f = qobject_cast<TFrmPideVendedor*>(&d);
            if (!f)
                return 0;
            for (int i = 0; i < f->cmbVendedor->count(); ++i)
                if (f->cmbVendedor->itemText(i).startsWith(clave + " "))
                    f->cmbVendedor->setCurrentIndex(i);
            return 1;
        };
    };
    // the sale's start asks for the seller, or Ctrl+E does
    script.Modal(vendedor("03"));
    Inicia();
    if (script.Pending() > 0)
        Tecla(Qt::CTRL | Qt::Key_E);
    EXPECT_EQ(ventana->DBNombreVendedor->text(), "CAJERO (03)");
    EXPECT_EQ(ventana->DBNombreCajero->text(), "");
    script.Modal(vendedor("01"));
    Tecla(Qt::CTRL | Qt::Key_E);
    EXPECT_EQ(ventana->DBNombreCajero->text(), "CAJERO (03)");
    EXPECT_NE(ventana->DBNombreVendedor->text(), "CAJERO (03)");
    EXPECT_TRUE(ventana->DBNombreVendedor->text().endsWith("(01)")) << ventana->DBNombreVendedor->text().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, CashierCommandReleasesAndAssignsAndAChangePerSaleStopsTheStart)
{
    Corte(0, "03");
    Corte(0, "01");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    // Ctrl+A without a cashier assigns one
    script.Modal(Identifica("03"));
    QTest::keyClick(ventana->cmbOperacion, Qt::Key_A, Qt::ControlModifier);
    Activa();
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03");
    EXPECT_EQ(ventana->DBNombreCajero->text(), "CAJERO (03)");
    EXPECT_EQ(gFolioCorte, 7);
    // with one: asked to release him, then another is assigned
    script.Yes().Modal(Identifica("01"));
    QTest::keyClick(ventana->cmbOperacion, Qt::Key_A, Qt::ControlModifier);
    Activa();
    ASSERT_EQ(script.Records(Kind::Ask).size(), 1);
    EXPECT_EQ(script.Records(Kind::Ask)[0].text, "Finalizar asignación de CAJERO (03) ?");
    EXPECT_EQ(script.Records(Kind::Ask)[0].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "01");
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 2);

    // a till that changes cashier at every sale: the assignment's message ends the start
    Ejecuta("update cajas set cambia_cajero_cada_venta='S' where numero=1");
    script.Modal(1);
    Inicia("010");
    EXPECT_EQ(Avisos(script), QStringList({"Ya hay CAJERO asignado"}));
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_EQ(Modales(script, "TFrmPideVendedor"), 0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, PrintModeAskedAndCancelledEndsTheStartSilently)
{
    Ejecuta("update movimientos_tipos set ticket_o_factura='P' where codigo_movimiento='010'");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(0);   // the print-mode choice closed without a choice
    Inicia("010");
    ASSERT_EQ(script.Records(Kind::Modal).size(), 1);
    EXPECT_EQ(script.Records(Kind::Modal)[0].className, "TFrmPideOpciones");
    EXPECT_TRUE(Avisos(script).isEmpty());
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());

    // a ticket goes on to the seller
    script.Modal([](QDialog& d) {
        static_cast<TFrmPideOpciones&>(d).BtnOpcion1->click();
        return ui::testing::DialogResult;
    });
    script.Modal(2);   // seller
    Inicia("010");
    EXPECT_EQ(gImprimirTicketFactura, "T");
    EXPECT_FALSE(ventana->cmbOperacion->isEnabled());
    Ejecuta("update movimientos_tipos set ticket_o_factura='T' where codigo_movimiento='010'");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, SaleStartsWithTheSellerPromptAndTotalsTheTypedLine)
{
    Corte(0);
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(Identifica("03"));   // no cashier yet: he signs in
    script.Modal(2);   // the seller prompt, cancelled (not required)
    Inicia("010");
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 1) << script.Report().toStdString();
    EXPECT_EQ(Modales(script, "TFrmPideVendedor"), 1) << script.Report().toStdString();
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03");
    EXPECT_FALSE(ventana->cmbOperacion->isEnabled());
    EXPECT_TRUE(ventana->Accion("MnuTotalVenta")->isEnabled());

    Teclea("1001");
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_GE(g.RecordCount(), 1);
    EXPECT_EQ(g.RowValue(0, g.FieldByName("Codigo").Index()).toString(), "1001");
    EXPECT_NEAR(g.RowValue(0, g.FieldByName("Precio").Index()).toDouble(), 6.50, 1e-9);
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);
    // the sale's subtotal shows as money, with the mask its field is given
    EXPECT_EQ(ventana->DbSubTotal->text(), FormateaNumero(gFormatoMoneda, 6.5));
    EXPECT_TRUE(ventana->DbSubTotal->text().trimmed().startsWith('$')) << ventana->DbSubTotal->text().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, TotalOpensThePaymentWindowAndEmptiesTheSaleWhenPaid)
{
    Ejecuta("update generales set aplica_nuevos_precios='A'");
    int pagos = 0;
    // the payment dialog: F2 back to the sale, or the rest in cash and F3
    auto dialogo = [&](bool paga) {
        return [&, paga](QDialog& d) {
            auto* f = qobject_cast<TFrmPagos*>(&d);
            if (!f)
                return 0;
            ++pagos;
            if (!paga) {
                f->MnuContinuarVentaClick();
                return ui::testing::DialogResult;
            }
            data::DataSet& fp = *venta->DataFormasPago;
            EXPECT_TRUE(fp.Locate("Sigla", "EFE"));
            f->GridPagos->setCurrentIndex(f->ModeloPagos->index(fp.CurrentRow(), kColImporte));
            QTest::keyClick(f->GridPagos, Qt::Key_F7);
            QTest::keyClick(f->GridPagos, Qt::Key_F3);
            return ui::testing::DialogResult;
        };
    };
    // what the cut holds of the sales: movements and the authorising user
    const auto ventas = [] {
        return test::Valor("select concat(count(distinct id_movimiento),'|',"
                           "coalesce(max(quien_autorizo),'')) from cortes_detalle where "
                           "cod_movimiento='010'")
            .toString();
    };
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    ASSERT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);

    // cancelled: the sale stays, the scheduled prices are armed again
    EXPECT_FALSE(ventana->TimerPreciosProgramados->isActive());
    script.Modal(dialogo(false));
    Tecla(Qt::Key_F3);
    EXPECT_EQ(pagos, 1);
    EXPECT_EQ(ventas(), "0|");
    EXPECT_EQ(test::Valor("select count(*) from movimientos_maestro").toInt(), 0);
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);
    EXPECT_TRUE(ventana->TimerPreciosProgramados->isActive());
    EXPECT_FALSE(ventana->cmbOperacion->isEnabled());

    // paid: posted once, the window is empty, the cashier stays, the
    // selector has the focus
    script.Modal(dialogo(true));
    Tecla(Qt::Key_F3);
    EXPECT_EQ(pagos, 2);
    EXPECT_EQ(ventas(), "1|03") << script.Report().toStdString();
    EXPECT_EQ(test::Valor("select concat(count(*),'|',max(cod_movimiento),'|',"
                          "max(total_movimiento)) from movimientos_maestro")
                  .toString(),
              "1|010|7.54");   // 6.50 plus 16% tax
    EXPECT_EQ(impresos, QStringList({"ticket 1"}));
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
    EXPECT_EQ(Encabezado("SubTotal"), 0);
    EXPECT_EQ(Encabezado("NumeroArticulos"), 0);
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03");
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(ventana->cmbOperacion->isEnabled());

    // nothing typed: nothing to pay
    script.Modal(2);   // seller
    Inicia("010");
    script.Modal(1);
    Tecla(Qt::Key_F3);
    EXPECT_EQ(pagos, 2);
    EXPECT_EQ(Avisos(script), QStringList({"No hay nada por pagar"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, QuantityStepsStayWithinTheLimitsAndGroupingShowsInTheStatusBar)
{
    Ejecuta("update generales set cantidad_minima=1, cantidad_maxima=2");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    data::DataSet& g = *venta->DataGridVenta;
    const int cantidad = g.FieldByName("Cantidad").Index();
    Tecla(Qt::Key_F12);   // already at the minimum
    EXPECT_EQ(g.RowValue(0, cantidad).toDouble(), 1);
    Tecla(Qt::Key_F11);
    EXPECT_EQ(g.RowValue(0, cantidad).toDouble(), 2);
    EXPECT_NEAR(Encabezado("SubTotal"), 13.00, 1e-9);
    Tecla(Qt::Key_F11);   // at the maximum
    EXPECT_EQ(g.RowValue(0, cantidad).toDouble(), 2);

    const bool agrupa = gAgrupaArticulos;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(gAgrupaArticulos, !agrupa);
    EXPECT_EQ(ventana->TextoPanel(0), gAgrupaArticulos ? "Agrupación habilitada" : "");
    EXPECT_EQ(ventana->Accion("mnuAgruparArticulos")->text(),
              gAgrupaArticulos ? "No agrupar artículos" : "Agrupar artículos");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Cantidad x Total over a line of 1001 at 6.50: a wanted total of 13 makes
// the line 2 pieces; in a sale by department it is refused before any prompt.
TEST_F(VentanaVentas, TheQuantityOfAWantedTotalGoesIntoTheLine)
{
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    Tecla(Qt::Key_Up);
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_EQ(g.FieldByName("Codigo").AsString(), "1001");
    script.Modal([](QDialog& d) {
        d.findChild<QLineEdit*>("EdtTotal")->setText("13");
        QPushButton* aceptar = d.findChild<QPushButton*>("BtnAceptar");
        aceptar->setFocus();
        QTest::mouseClick(aceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    ventana->MnuCantidadxTotalClick();
    Activa();
    EXPECT_EQ(Modales(script, "TFrmPideTotalxCantidad"), 1) << script.Report().toStdString();
    EXPECT_DOUBLE_EQ(g.RowValue(0, g.FieldByName("Cantidad").Index()).toDouble(), 2);
    EXPECT_NEAR(Encabezado("SubTotal"), 13.00, 1e-9);

    script.Modal(1);
    gVentaPorDepartamento = true;
    ventana->MnuCantidadxTotalClick();
    gVentaPorDepartamento = false;
    EXPECT_EQ(Modales(script, "TFrmPideTotalxCantidad"), 1);
    EXPECT_EQ(Avisos(script), QStringList{"Operación no permitida en ventas por departamento"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, ScannedCodesBecomeLinesAndBadReadsLeaveNone)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    test::EscanerEn(pty);
    const QString base = "750101055300";
    const QString barras = base + DigitoVerificador(base);
    ASSERT_TRUE(ValidaCodigoBarras(barras));
    Ejecuta("update articulos_existencias set cod_barras='" + barras + "' where cod_articulo='1001'");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    EXPECT_TRUE(ventana->ComPortAnyPlaceIBM->isOpen());
    script.Modal(2);   // seller
    Inicia("010");
    Activa();
    data::DataSet& g = *venta->DataGridVenta;
    auto codigos = [&g] {
        QStringList r;
        for (int i = 0; i < g.RecordCount(); ++i)
            r << g.RowValue(i, g.FieldByName("Codigo").Index()).toString();
        return r;
    };
    const QByteArray leido = (barras + "\r\n").toLatin1();
    ASSERT_EQ(::write(pty.master, leido.constData(), leido.size()), leido.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Encabezado("SubTotal") > 6; }, 3000));
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);
    EXPECT_EQ(codigos().first(), "1001");

    // a short read is refused and leaves no line of its own
    const QStringList antes = codigos();
    script.Modal(1);
    ASSERT_EQ(::write(pty.master, "1234\r\n", 6), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Avisos(script).isEmpty(); }, 3000));
    Activa();
    EXPECT_EQ(Avisos(script), QStringList({"Lectura incorrecta. Intentelo de nuevo"}));
    EXPECT_EQ(codigos().count("1234"), 0);
    EXPECT_EQ(codigos().count("1001"), 1);
    EXPECT_LE(codigos().size(), antes.size() + 1);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ventana.reset();
    gPuertoScaner.clear();
    gBaudRatePuertoScaner = 0;
}

TEST_F(VentanaVentas, DeletingARegisteredLineNeedsRightFiveOfTheCashier)
{
    for (const char* cajero : {"03", "00"}) {
        SCOPED_TRACE(cajero);
        Cajero(cajero);
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        script.Modal(2);   // seller
        Inicia("010");
        Teclea("1001");
        data::DataSet& g = *venta->DataGridVenta;
        g.Cancel();   // leave the new empty line for the registered one
        g.First();
        const bool supervisor = QString(cajero) == "00";
        if (!supervisor)
            script.Modal(2);   // the authorisation is refused
        Tecla(Qt::Key_F4);
        EXPECT_EQ(Modales(script, "TFrmIdentificacion"), supervisor ? 0 : 1);
        int conCodigo = 0;
        for (int i = 0; i < g.RecordCount(); ++i)
            if (!g.RowValue(i, g.FieldByName("Codigo").Index()).toString().isEmpty())
                ++conCodigo;
        EXPECT_EQ(conCodigo, supervisor ? 0 : 1);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ventana.reset();
    }
}

TEST_F(VentanaVentas, ClosingAsksFunctionSevenFromTheGridAndConfirmsFromTheSelector)
{
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");

    script.Modal(2);   // Esc in the grid: function 7 refused
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 1);
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);
    EXPECT_FALSE(ventana->cmbOperacion->isEnabled());

    script.Modal(2);   // function 7 refused
    ventana->close();
    Activa();
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 2);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);

    // granted: only the sale is emptied, the window stays
    script.Modal(1);
    ventana->close();
    Activa();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(Encabezado("SubTotal"), 0);
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());

    // from the selector the program asks before it ends
    script.No();
    ventana->close();
    Activa();
    EXPECT_TRUE(ventana->isVisible());
    script.Yes();
    ventana->close();
    Activa();
    EXPECT_FALSE(ventana->isVisible());
    QStringList preguntas;
    for (const auto& r : script.Records(Kind::Ask))
        preguntas << r.text;
    EXPECT_EQ(preguntas, QStringList({"Finalizar Venta ?", "Finalizar Venta ?"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// An Enter after Esc neither ends the till nor drops the sale: the
// question that would do so offers "No" (the box shown, the key sent to
// its focused button).
TEST_F(VentanaVentas, AnEnterAfterEscKeepsTheTillAndTheSale)
{
    Ejecuta("update fun_funciones set con_clave='N' where id_funcion in (2,7)");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    const auto enter = [](QDialog& caja) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &caja, Qt::Key_Return);
        return 0;
    };
    // the idle till: Esc, Enter
    script.Box(enter);
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(script.Records(Kind::Ask).size(), 1) << script.Report().toStdString();
    EXPECT_EQ(script.Records(Kind::Ask)[0].text, "Finalizar Venta ?");
    EXPECT_EQ(script.Records(Kind::Ask)[0].defaultAnswer, ui::Answer::No);
    EXPECT_TRUE(ventana->isVisible());
    // a sale with a line: Esc in the grid, Enter
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    script.Box(enter);
    ventana->GridVentas->setFocus();
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(script.Records(Kind::Ask).size(), 2) << script.Report().toStdString();
    EXPECT_EQ(script.Records(Kind::Ask)[1].text, "Hay artículos registrados. Desea salir ?");
    EXPECT_EQ(script.Records(Kind::Ask)[1].defaultAnswer, ui::Answer::No);
    EXPECT_NEAR(Encabezado("SubTotal"), 6.50, 1e-9);
    EXPECT_FALSE(ventana->cmbOperacion->isEnabled());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, CutsPanelOffersTheFundButtonsOnlyWhenTheFundIsAsked)
{
    for (const char* pide : {"S", "N"}) {
        SCOPED_TRACE(pide);
        Ejecuta(QString("update generales set pedir_fondo_inicio='%1'").arg(pide));
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        QTest::mouseClick(ventana->BtnF1, Qt::LeftButton);
        Activa();
        EXPECT_TRUE(ventana->PanelCortes->isVisible());
        EXPECT_FALSE(ventana->cmbOperacion->isEnabled());
        const bool fondo = QString(pide) == "S";
        EXPECT_EQ(ventana->btnRetiroFondo->isEnabled(), fondo);
        EXPECT_EQ(ventana->btnAgregaFondo->isEnabled(), fondo);
        EXPECT_TRUE((fondo ? ventana->btnRetiroFondo : ventana->btnCortesFinTurno)->hasFocus());
        // closing only closes the panel
        ventana->close();
    Activa();
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_FALSE(ventana->PanelCortes->isVisible());
        EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ventana.reset();
    }
}

TEST_F(VentanaVentas, TheFundIsWithdrawnOnlyByTheCashierOrTheSupervisor)
{
    Corte(500);
    for (const char* autoriza : {"01", "03"}) {
        SCOPED_TRACE(autoriza);
        Cajero("03");
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        QTest::mouseClick(ventana->BtnF1, Qt::LeftButton);
        Activa();
        script.Yes();   // withdraw the fund
        script.Modal([autoriza](QDialog&) {
            gUsuario = autoriza;   // the user who identified himself
            return 1;
        });
        const bool cajero = QString(autoriza) == "03";
        if (!cajero)
            script.Modal(1);
        if (cajero)   // the entry's shortcut, from the panel
            Tecla(Qt::ALT | Qt::Key_R);
        else
            QTest::mouseClick(ventana->btnRetiroFondo, Qt::LeftButton);
        Activa();
        ASSERT_FALSE(script.Records(Kind::Ask).isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(script.Records(Kind::Ask)[0].text,
                  "Desea retirar el fondo de inicio de " + FormateaNumero(gFormatoMoneda, 500) +
                      " ?");
        if (cajero) {
            EXPECT_EQ(Fondos(), QStringList({"FOIR -500 03"}));
            EXPECT_EQ(test::Valor("select fondo_inicio from cortes_resumen").toDouble(), -500);
            EXPECT_EQ(impresos, QStringList({"FOIR 1 Retiro de Fondo de Inicio 500"}));
        } else {
            EXPECT_EQ(Avisos(script), QStringList({"El fondo debe ser retirado por CAJERO (03)"}));
            EXPECT_TRUE(Fondos().isEmpty());
            EXPECT_TRUE(impresos.isEmpty());
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ventana.reset();
    }
}

TEST_F(VentanaVentas, AddingToTheFundPostsTheAmountUnlessTheFundWasWithdrawn)
{
    Corte(500);
    Ejecuta("update generales set importe_maximo_fondo_inicio=1000");
    auto monto = [](const QString& texto) {
        return [texto](QDialog& d) {
            static_cast<TFrmMonto&>(d).EdtMonto->setText(texto);
            d.accept();
            return ui::testing::DialogResult;
        };
    };
    {
        Cajero("03");
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        QTest::mouseClick(ventana->BtnF1, Qt::LeftButton);
        Activa();
        script.Modal(monto("0"));   // nothing to add: nothing posted, no authorisation
        QTest::mouseClick(ventana->btnAgregaFondo, Qt::LeftButton);
        Activa();
        EXPECT_TRUE(Fondos().isEmpty());
        EXPECT_TRUE(impresos.isEmpty());
        script.Modal(monto("150")).Modal([](QDialog&) {
            gUsuario = "03";
            return 1;
        });
        QTest::mouseClick(ventana->btnAgregaFondo, Qt::LeftButton);
        Activa();
        EXPECT_EQ(Fondos(), QStringList({"FOIA 150 03"}));
        EXPECT_EQ(test::Valor("select fondo_inicio from cortes_resumen").toDouble(), 650);
        EXPECT_EQ(impresos, QStringList({"FOIA 1 Agrega Fondo de Inicio 150"}));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ventana.reset();
    }
    // a withdrawn fund (negative) cannot be added to
    Ejecuta("update cortes_resumen set fondo_inicio=-500");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    QTest::mouseClick(ventana->BtnF1, Qt::LeftButton);
    Activa();
    script.Modal(1);
    QTest::mouseClick(ventana->btnAgregaFondo, Qt::LeftButton);
    Activa();
    EXPECT_EQ(Avisos(script), QStringList({FormateaNumero(gFormatoMoneda, 500) +
                                           " de Fondo de inicio ya retirado previamente"}));
    EXPECT_EQ(Fondos().size(), 1);
    EXPECT_EQ(impresos.size(), 1);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanaVentas, ExchangeRateIsStoredForTheTenderWithTheRightOfTheCashier)
{
    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "DOL"},
                                          {"descripcion", "dolares"},
                                          {"orden_despliegue", 1},
                                          {"puede_dar_cambio", "N"},
                                          {"tipo_cambio", 17.5},
                                          {"tipo_pago", "N"}}),
              "");
    Cajero("00");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    ASSERT_EQ(gSiglaMonedaExtranjera, "DOL");
    ASSERT_TRUE(ventana->Accion("mnuModificaTipodeCambio")->isEnabled());
    script.Modal([](QDialog& d) {
        auto& m = static_cast<TFrmMonto&>(d);
        EXPECT_EQ(m.windowTitle().toStdString(), "Tipo de cambio dolares");
        m.EdtMonto->setText("18.25");
        d.accept();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    Activa();
    EXPECT_NEAR(test::Valor("select tipo_cambio from pagos where cod_pago='DOL'").toDouble(), 18.25,
                1e-9);
    data::DataSet& fp = *venta->DataFormasPago;
    ASSERT_TRUE(fp.Locate("Sigla", "DOL"));
    EXPECT_NEAR(fp.FieldByName("TipoCambio").AsFloat(), 18.25, 1e-9);
    EXPECT_TRUE(fp.FieldByName("Descripcion").AsString().contains("18.250"))
        << fp.FieldByName("Descripcion").AsString().toStdString();
    EXPECT_EQ(gTipoCambio, 1);   // the operation itself is in local currency
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    Ejecuta("delete from pagos where cod_pago='DOL'");
}

TEST_F(VentanaVentas, AutomaticImportRunsOnlyWhileTheSelectorHasTheFocus)
{
    Ejecuta("update cajas set minutos_importacion=1 where numero=1");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    EXPECT_TRUE(ventana->TimerImportacion->isActive());
    EXPECT_EQ(ventana->TimerImportacion->interval(), 5000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return importaciones == 1; }, 8000));
    // then every configured minute while the selector keeps the focus
    EXPECT_TRUE(ventana->TimerImportacion->isActive());
    EXPECT_EQ(ventana->TimerImportacion->interval(), 60000);
    EXPECT_TRUE(ventana->TimerCambiosPrecios->isActive());

    // never during an operation
    script.Modal(2);   // seller
    Inicia("010");
    EXPECT_FALSE(ventana->cmbOperacion->hasFocus());
    EXPECT_FALSE(ventana->TimerImportacion->isActive());
    EXPECT_EQ(importaciones, 1);

    // the notice of imported price changes waiting for review
    const QDateTime fecha(QDate(2026, 1, 5), QTime(9, 30));
    Ejecuta("insert into importacion_cambios_precios_maestro (fecha_cambio, tipo_cambio, revisado)"
            " values ('2026-01-05 09:30:00', 'P', 'N')");
    ventana->TimerCambiosPreciosTimer();
    EXPECT_EQ(ventana->TextoPanel(2),
              "Revise cambios de precio del " + FormateaFechaHora("dd mmm yyyy hh:mm", fecha));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A line sold below its cost is authorised by a right that is not audited;
// then F8 opens the drawer, whose right is: the drawer's audit row carries
// no detail of the line's check, and the unaudited check left none behind.
TEST_F(VentanaVentas, TheDrawersAuditRowCarriesOnlyItsOwnDetail)
{
    const QString carpeta = trabajo.path() + "/impresora/";
    // the rows this case changes, given back as they were for the cases after it
    const QStringList guardadas{"fun_funciones where id_funcion in (4, 17)", "fun_derechos where funcion=4",
                                "impresoras where id_impresora='TK1'", "cajas where numero=1",
                                "articulos_maestro where cod_articulo='1001'",
                                "articulos_existencias where cod_articulo='1001'"};
    for (int i = 0; i < guardadas.size(); ++i) {
        Ejecuta(QString("drop table if exists zz_cajon%1").arg(i));
        Ejecuta(QString("create table zz_cajon%1 as select * from ").arg(i) + guardadas[i]);
    }
    struct Devuelve {
        QStringList tablas;
        ~Devuelve()
        {
            for (int i = 0; i < tablas.size(); ++i) {
                test::Exec("delete from " + tablas[i]);
                test::Exec(QString("insert into %1 select * from zz_cajon%2").arg(tablas[i].section(' ', 0, 0)).arg(i));
                test::Exec(QString("drop table zz_cajon%1").arg(i));
            }
        }
    } devuelve{guardadas};
    Ejecuta("delete from impresoras where id_impresora='TK1'");
    Ejecuta("insert into impresoras (id_impresora, nombre, abre_cajon) values ('TK1','TICKET','ABRE')");
    Ejecuta("update cajas set impresora_ticket=" + data::Quote(carpeta) +
            ", id_impresora_ticket='TK1' where numero=1");
    Ejecuta("delete from fun_funciones where id_funcion in (4, 17)");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values "
            "(4, 'ABRE CAJON', 'N', 'S'), (17, 'PRECIO BAJO COSTO', 'S', 'N')");
    Ejecuta("delete from fun_derechos where funcion=4");
    Ejecuta("insert into fun_derechos values ('U', '03', 4, 'S', 'S')");
    Ejecuta("delete from auditoria");
    Ejecuta("update articulos_maestro set impide_venta_bajo_costo='P' where cod_articulo='1001'");
    Ejecuta("update articulos_existencias set costo_promedio=1000 where cod_articulo='1001'");
    TfrmPuertoSerie puerto;
    frmPuertoSerie = &puerto;
    struct Quita {
        ~Quita() { frmPuertoSerie = nullptr; }
    } quita;
    Cajero("03");
    ASSERT_NO_FATAL_FAILURE(Abre());
    {
        Script script;
        script.Modal(2);   // the seller prompt, cancelled (not required)
        Inicia();
    }
    {
        // the notice of the price below cost, then the supervisor's authorisation
        Script script;
        script.Modal(0).Modal(Identifica("00"));
        Teclea("1001");
        ASSERT_EQ(Modales(script, "TFrmIdentificacion"), 1) << script.Report().toStdString();
        const data::DataSet& g = *venta->DataGridVenta;
        EXPECT_EQ(g.RowValue(0, g.FieldByName("Codigo").Index()).toString().trimmed(), "1001");
    }
    EXPECT_EQ(gDatosAuditoria, "");
    Tecla(Qt::Key_F8);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).filter("Abre_Caja1").size(), 1);
    EXPECT_EQ(test::Valor("select concat(count(*), '|', coalesce(max(datos), '')) from auditoria where "
                          "id_funcion=4")
                  .toString(),
              "1|");
    EXPECT_EQ(test::Valor("select count(*) from auditoria where id_funcion<>4").toInt(), 0);
}

// The commands whose menu entries are hidden answer their keys as the
// others do, sent to the window as the cashier types them.
TEST_F(VentanaVentas, HiddenEntriesAnswerTheirFunctionKeys)
{
    const QString carpeta = trabajo.path() + "/impresora/";
    Ejecuta("delete from impresoras where id_impresora='TK1'");
    Ejecuta("insert into impresoras (id_impresora, nombre, abre_cajon) values ('TK1','TICKET','ABRE')");
    Ejecuta("update cajas set impresora_ticket=" + data::Quote(carpeta) +
            ", id_impresora_ticket='TK1' where numero=1");
    Ejecuta("delete from fun_funciones where id_funcion=4");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values "
            "(4, 'ABRE CAJON', 'N', 'N')");
    TfrmPuertoSerie puerto;
    frmPuertoSerie = &puerto;
    struct Quita {
        ~Quita() { frmPuertoSerie = nullptr; }
    } quita;
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());

    // selector: F2 drops the operation list down
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(ventana->cmbOperacion->view()->isVisible());
    ventana->cmbOperacion->hidePopup();
    Activa();
    // F8 opens the drawer of the till's ticket printer
    ventana->cmbOperacion->setFocus();
    Tecla(Qt::Key_F8);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).filter("Abre_Caja1").size(), 1)
        << QDir(carpeta).entryList(QDir::Files).join(' ').toStdString();
    // F6 the pickup, F9 the suspended sales
    const int antes = script.Records(Kind::Modal).size() + script.Records(Kind::Message).size();
    script.Modal(0);
    Tecla(Qt::Key_F6);
    const int conF6 = script.Records(Kind::Modal).size() + script.Records(Kind::Message).size();
    EXPECT_GT(conF6, antes) << script.Report().toStdString();
    script.Modal(0);
    ventana->cmbOperacion->setFocus();
    Tecla(Qt::Key_F9);
    EXPECT_GT(script.Records(Kind::Modal).size() + script.Records(Kind::Message).size(), conF6)
        << script.Report().toStdString();
    // F10 from the selector ends the program, asked first
    script.No();
    ventana->cmbOperacion->setFocus();
    Tecla(Qt::Key_F10);
    ASSERT_EQ(script.Records(Kind::Ask).size(), 1);
    EXPECT_EQ(script.Records(Kind::Ask)[0].text, "Finalizar Venta ?");
    EXPECT_TRUE(ventana->isVisible());

    // grid: F2 is the article search, not the cell editor
    script.Modal(2);   // seller
    Inicia("010");
    ASSERT_TRUE(ventana->GridVentas->hasFocus());
    script.Modal(0);
    Tecla(Qt::Key_F2);
    ASSERT_FALSE(script.Records(Kind::Modal).isEmpty());
    EXPECT_EQ(script.Records(Kind::Modal).last().className, "TFrmBuscaArticulos")
        << script.Report().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), ventana->GridVentas);   // no cell editor open
    // F10 leaves the empty operation for the selector
    ventana->GridVentas->setFocus();
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(ventana->cmbOperacion->isEnabled());
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// In the code cell Ctrl+C copies a selected code and opens nothing; from
// the empty cell it is still the customer search.
TEST_F(VentanaVentas, CtrlCCopiesASelectedCodeAndSearchesACustomerFromAnEmptyCell)
{
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    ASSERT_TRUE(ventana->GridVentas->hasFocus());
    QTableView* g = ventana->GridVentas;
    g->setCurrentIndex(g->model()->index(0, 1));   // "Código Artículo"
    test::Teclea("1001");
    auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(celda);
    QTest::keyClick(celda, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(celda->selectedText(), "1001");
    QApplication::clipboard()->setText("antes");
    Tecla(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), "1001");
    EXPECT_EQ(Modales(script, "TFrmPideCliente"), 0) << script.Report().toStdString();
    ASSERT_EQ(QApplication::focusWidget(), celda);
    EXPECT_EQ(celda->text(), "1001");
    // emptied, the cell's Ctrl+C is the customer search
    QTest::keyClick(celda, Qt::Key_Backspace);
    ASSERT_EQ(celda->text(), "");
    script.Modal(0);
    Tecla(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(Modales(script, "TFrmPideCliente"), 1) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// After a line the cursor waits where the operation type says a new line
// starts: the article unless it asks the quantity first ("C").
TEST_F(VentanaVentas, AfterALineTheCursorWaitsInTheColumnTheOperationAsksFirst)
{
    for (const char* pide : {"", "A", "C"}) {
        SCOPED_TRACE(pide);
        Ejecuta(QString("update movimientos_tipos set pide_codigo_barras='%1' where "
                        "codigo_movimiento='010'")
                    .arg(pide));
        Cajero("03");
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        script.Modal(2);   // seller
        Inicia("010");
        const bool cantidad = QString(pide) == "C";
        QTableView* g = ventana->GridVentas;
        EXPECT_EQ(g->currentIndex().column(), cantidad ? 0 : 1);
        if (cantidad) {
            g->setCurrentIndex(g->model()->index(0, 1));
        }
        // typed as a keyboard scanner sends it
        for (const char* codigo : {"1001", "1005"}) {
            for (const char* c = codigo; *c; ++c)
                QTest::keyClick(QApplication::focusWidget(), *c);
            Tecla(Qt::Key_Return);
            EXPECT_EQ(g->currentIndex().column(), cantidad ? 0 : 1);
            if (cantidad)
                g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 1));
        }
        data::DataSet& grid = *venta->DataGridVenta;
        EXPECT_EQ(grid.RowValue(0, grid.FieldByName("Codigo").Index()).toString(), "1001");
        EXPECT_EQ(grid.RowValue(1, grid.FieldByName("Codigo").Index()).toString(), "1005");
        EXPECT_EQ(grid.RowValue(1, grid.FieldByName("Cantidad").Index()).toDouble(), 1);
        EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
        ventana.reset();
        test::DescartaDMVenta(venta);
        venta = test::ConectaDMVenta();
        InicializaEstadoVenta();
    }
    Ejecuta("update movimientos_tipos set pide_codigo_barras='' where codigo_movimiento='010'");
}

// The picture of the current line's article, from the image folder: the
// ".jpg" before the ".bmp", none for an article without one, none in a sale
// by department or while a print format is designed.
TEST_F(VentanaVentas, TheCurrentLineShowsItsArticlePicture)
{
    const QString carpeta = trabajo.path() + "/imagenes/";
    ASSERT_TRUE(QDir().mkpath(carpeta));
    gDirectorioImagenes = carpeta;
    auto imagen = [&](const QString& archivo, Qt::GlobalColor color) {
        QImage i(40, 20, QImage::Format_RGB32);
        i.fill(color);
        ASSERT_TRUE(i.save(carpeta + archivo)) << archivo.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(imagen("1005.jpg", Qt::red));
    ASSERT_NO_FATAL_FAILURE(imagen("1005.bmp", Qt::blue));
    ASSERT_NO_FATAL_FAILURE(imagen("1006.bmp", Qt::green));   // an article never sold here
    auto color = [this] {
        const QPixmap p = ventana->ImagenArticulo->pixmap();
        if (!ventana->ImagenArticulo->isVisible() || p.isNull())
            return QString("oculta");
        const QColor c = p.toImage().pixelColor(p.width() / 2, p.height() / 2);
        return c.red() > 200 && c.green() < 60 ? QString("roja")
               : c.blue() > 200 && c.red() < 60 ? QString("azul")
                                                 : c.name();
    };
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    EXPECT_EQ(color(), "oculta");
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1005");
    EXPECT_EQ(color(), "roja");
    // the picture fits the panel of a 1024 px screen
    EXPECT_LE(ventana->minimumSizeHint().width(), 1024);
    Teclea("1001");   // no picture of its own: the last one goes
    EXPECT_EQ(color(), "oculta");
    QFile::remove(carpeta + "1005.jpg");
    Tecla(Qt::Key_Up);   // back on the first line: its picture again, now the bitmap
    Tecla(Qt::Key_Up);
    ASSERT_EQ(venta->DataGridVenta->RecNo(), 1);
    EXPECT_EQ(color(), "azul");

    // a sale by department (whose keys take departments, so the cashier
    // moves by the mouse) or a format being designed shows none
    auto clic = [this](int fila) {
        QTableView* g = ventana->GridVentas;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(fila, 2)).center());
        Activa();
    };
    gVentaPorDepartamento = true;
    clic(1);
    clic(0);
    EXPECT_EQ(venta->DataGridVenta->RecNo(), 1);
    gVentaPorDepartamento = false;
    EXPECT_EQ(color(), "oculta");
    gVentaPorDepartamento = false;
    gModoConfiguraFormato = true;
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Up);
    gModoConfiguraFormato = false;
    EXPECT_EQ(color(), "oculta");
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(color(), "azul");
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    gDirectorioImagenes.clear();
}

// On the smallest screen the till is used on, 1024x768, the picture of a
// 4:3 photo is at least 160 px on its shorter side (a size at which
// products that look alike can be told apart), keeps its shape and lies
// whole in the window, while every button of the panel shows its caption
// whole in bold (as when enabled); the same at 1280x1024, and the picture
// has that size already when it appears before the window takes its size.
TEST_F(VentanaVentas, ThePictureIsLargeAndTheButtonsWholeOnA1024x768Screen)
{
    const QString carpeta = trabajo.path() + "/imagenes/";
    ASSERT_TRUE(QDir().mkpath(carpeta));
    gDirectorioImagenes = carpeta;
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(foto.save(carpeta + "1005.jpg"));
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1005");
    QLabel* imagen = ventana->ImagenArticulo;
    const QSize inicial = imagen->pixmap().size();

    auto revisa = [&](int ancho, int alto) {
        SCOPED_TRACE(QString("%1x%2").arg(ancho).arg(alto).toStdString());
        ventana->setGeometry(0, 0, ancho, alto);
        QApplication::processEvents();
        ASSERT_EQ(ventana->size(), QSize(ancho, alto));
        const QRect dentro = ventana->rect();
        ASSERT_TRUE(imagen->isVisible());
        const QSize p = imagen->pixmap().size();
        EXPECT_GE(std::min(p.width(), p.height()), 160) << p.width() << "x" << p.height();
        EXPECT_NEAR(double(p.width()) / p.height(), 4.0 / 3.0, 0.02);
        EXPECT_EQ(p, inicial);
        EXPECT_TRUE(dentro.contains(QRect(imagen->mapTo(ventana.get(), QPoint()), imagen->size())));
        const auto botones = ventana->Panel3->findChildren<QPushButton*>();
        ASSERT_EQ(botones.size(), 20);
        for (QPushButton* b : botones) {
            QFont negrita = b->font();
            negrita.setBold(true);
            const QString texto = QString(b->text()).remove('&');
            // the face is drawn 2 px inside the button's edge on each side
            EXPECT_GE(b->width() - 4, QFontMetrics(negrita).horizontalAdvance(texto))
                << texto.toStdString();
            EXPECT_TRUE(b->isVisible()) << texto.toStdString();
            EXPECT_TRUE(dentro.contains(QRect(b->mapTo(ventana.get(), QPoint()), b->size())))
                << texto.toStdString();
        }
    };
    revisa(1024, 768);
    revisa(1280, 1024);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    gDirectorioImagenes.clear();
}

// Enter in a cell's editor writes the cell once: no editor the grid has
// already let go is handed back to it.
TEST_F(VentanaVentas, EnterInACellWritesItOnce)
{
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler previo = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; });
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    Teclea("1005");
    qInstallMessageHandler(previo);
    EXPECT_EQ(avisos.filter("does not belong"), QStringList()) << avisos.join("\n").toStdString();
    const data::DataSet& grid = *venta->DataGridVenta;
    EXPECT_EQ(grid.RowValue(0, grid.FieldByName("Codigo").Index()).toString(), "1001");
    EXPECT_EQ(grid.RowValue(1, grid.FieldByName("Codigo").Index()).toString(), "1005");
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

// %IVA and %IEPS come from the article: on an accepted line the cashier's
// "0" + Enter in either cell changes neither the line nor the sale's tax.
TEST_F(VentanaVentas, TheTaxCellsOfAnAcceptedLineTakeNoTyping)
{
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    const data::DataSet& g = *venta->DataGridVenta;
    QTableView* v = ventana->GridVentas;
    for (const char* campo : {"PtjeIva", "PtjeIeps"}) {
        int columna = -1;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (v->model()->headerData(c, Qt::Horizontal).toString() ==
                (QString(campo) == "PtjeIva" ? "%IVA" : "%IEPS"))
                columna = c;
        ASSERT_GE(columna, 0) << campo;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, columna));
        QTest::keyClick(QApplication::focusWidget(), '0');
        EXPECT_EQ(QApplication::focusWidget(), v) << campo << ": an editor opened";
        Tecla(Qt::Key_Return);
    }
    EXPECT_DOUBLE_EQ(g.RowValue(0, g.FieldByName("PtjeIva").Index()).toDouble(), 16);
    venta->CalculaTotalVenta();
    EXPECT_NEAR(Encabezado("Iva"), 6.50 * 0.16, 1e-9);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

// A weighed article's quantity typed by hand keeps its grams (the toolkit's
// number editor kept two decimals); letters in the quantity are refused
// with the message and the cell opens again on what was typed.
TEST_F(VentanaVentas, AWeighedQuantityTypedByHandKeepsItsGrams)
{
    Ejecuta("update articulos_maestro set usa_bascula='S' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='S'");
    ASSERT_TRUE(dm->CargaGenerales());
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1006");
    QTableView* g = ventana->GridVentas;
    const data::DataSet& grid = *venta->DataGridVenta;
    const auto valor = [&](const char* campo) { return grid.RowValue(0, grid.FieldByName(campo).Index()).toDouble(); };
    const auto cantidad = [&](const QString& texto) {
        g->setCurrentIndex(g->model()->index(0, 0));
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Tecla(Qt::Key_Return);
    };
    cantidad("0.755");
    EXPECT_DOUBLE_EQ(valor("Cantidad"), 0.755);
    EXPECT_NEAR(valor("Total"), 43.00 * 0.755, 0.005);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();

    cantidad("1x5");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records(Kind::Message).isEmpty(); }, 2000));
    EXPECT_EQ(script.Texts().filter("Valor"), QStringList{"Valor numerico invalido en Cantidad"});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "1x5");
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
    EXPECT_DOUBLE_EQ(valor("Cantidad"), 0.755);
    Tecla(Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(valor("Cantidad"), 0.755);
    Ejecuta("update articulos_maestro set usa_bascula='' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='N'");
}

// A quantity corrected by keys (Up, Left, the weight, Enter) leaves the
// cursor on the next line's code, so the scan that follows is an article
// sold by one, not a quantity; the same from the last line.
TEST_F(VentanaVentas, AfterACorrectedQuantityTheNextScanIsAnArticle)
{
    Ejecuta("update articulos_maestro set usa_bascula='S' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='S'");
    ASSERT_TRUE(dm->CargaGenerales());
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    QTableView* g = ventana->GridVentas;
    const auto escribe = [](const QString& texto) {
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    const auto lineas = [&] {
        const data::DataSet& grid = *venta->DataGridVenta;
        QStringList r;
        for (int i = 0; i < grid.RecordCount(); ++i) {
            const QString codigo = grid.RowValue(i, grid.FieldByName("Codigo").Index()).toString();
            if (!codigo.isEmpty())
                r << codigo + " " + QString::number(grid.RowValue(i, grid.FieldByName("Cantidad").Index()).toDouble());
        }
        return r.join(", ");
    };
    escribe("1006");   // a scanner typing as a keyboard
    Tecla(Qt::Key_Return);
    ASSERT_EQ(lineas(), "1006 1");
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Left);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
    escribe("0.755");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), 1);   // "Código Artículo"
    for (const char* codigo : {"1001", "1002"}) {
        escribe(codigo);
        Tecla(Qt::Key_Return);
    }
    EXPECT_EQ(lineas(), "1006 0.755, 1001 1, 1002 1");
    // the last line corrected: the new line below it waits in its code too
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Left);
    escribe("3");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), 1);
    escribe("1001");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(lineas(), "1006 0.755, 1001 1, 1002 3, 1001 1");
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    Ejecuta("update articulos_maestro set usa_bascula='' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='N'");
}

// The price typed over a line's is read as every number cell reads it, as a
// shop in Mexico writes it: a comma groups thousands ("1,250" is 1,250.00,
// never 1.25) and any other comma, an exponent or 30 digits are refused
// with "Valor numerico invalido", the cell open again on what was typed and
// the line as it was; the price the cell shows, typed back, is kept.
TEST_F(VentanaVentas, ATypedPriceIsReadAsAShopInMexicoWritesIt)
{
    // changing a line's price is a right of its own; here it asks no password
    Ejecuta("delete from fun_funciones where id_funcion=19");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)"
            " values (19, 'Cambia precio', 'N', 'N')");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    QTableView* g = ventana->GridVentas;
    const data::DataSet& grid = *venta->DataGridVenta;
    const auto valor = [&](const char* campo) { return grid.RowValue(0, grid.FieldByName(campo).Index()).toDouble(); };
    int columna = -1;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString().trimmed() == "Precio")
            columna = c;
    ASSERT_GE(columna, 0);
    const struct {
        QString tecleado;
        double precio;   // below 0: refused
    } casos[] = {
        {"1,250", 1250},  {"1,250.50", 1250.5}, {"12,5", -1},         {"0,755", -1},
        {"1e3", -1},      {QString(30, QLatin1Char('9')), -1}, {"7.25", 7.25},     {"1,250.50", 1250.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado.toStdString());
        const double antes = valor("Precio");
        const qsizetype avisos = script.Texts().size();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, columna));
        for (QChar ch : c.tecleado)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        Tecla(Qt::Key_Return);
        if (c.precio >= 0) {
            EXPECT_DOUBLE_EQ(valor("Precio"), c.precio);
            EXPECT_NEAR(valor("Total"), c.precio, 0.005);
            EXPECT_EQ(script.Texts().mid(avisos), QStringList()) << script.Report().toStdString();
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Texts().size() > avisos; }, 2000));
        EXPECT_EQ(script.Texts().mid(avisos), QStringList{"Valor numerico invalido en Precio"});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), c.tecleado);
        EXPECT_EQ(g->currentIndex(), g->model()->index(0, columna));
        Tecla(Qt::Key_Escape);
        EXPECT_DOUBLE_EQ(valor("Precio"), antes);
    }
    // what the cell shows reads back as the price
    EXPECT_EQ(g->model()->index(0, columna).data().toString().trimmed(), "1,250.50");
}

// A line's price typed and left by Tab is checked as by Enter: the right to
// change it (19) is asked and, refused, the line keeps what it had (a
// discount's right 8 goes the same way). Tab went past the window to the grid, which wrote the cell and
// went on: the new price stood with no right asked.
TEST_F(VentanaVentas, APriceLeftByTabAsksItsRightAsEnterDoes)
{
    ASSERT_EQ(test::SiembraFuncion(19, "Cambia precio", false, false), "");
    Ejecuta("delete from fun_derechos where funcion=19");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    QTableView* g = ventana->GridVentas;
    const data::DataSet& grid = *venta->DataGridVenta;
    const auto valor = [&](const char* campo) { return grid.RowValue(0, grid.FieldByName(campo).Index()).toDouble(); };
    const auto columna = [&](const QString& titulo) {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString().trimmed() == titulo)
                return c;
        return -1;
    };
    const struct {
        const char* titulo;
        const char* campo;
        int derecho;
    } casos[] = {{"Precio", "Precio", 19}};
    for (const auto& c : casos) {
        for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Tab)}) {
            SCOPED_TRACE(QString("%1 %2").arg(c.titulo).arg(tecla).toStdString());
            const double antes = valor(c.campo);
            const int col = columna(c.titulo);
            ASSERT_GE(col, 0);
            Script paso;
            paso.Modal(0);   // the right refused
            paso.Modal(1);   // "Precio invalido"
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, col));
            QTest::keyClick(QApplication::focusWidget(), '5');
            Tecla(QKeyCombination(Qt::Key(tecla)));
            QApplication::processEvents();
            const QList<ui::testing::Record> r = paso.Records(Kind::Modal);
            ASSERT_FALSE(r.isEmpty()) << paso.Report().toStdString();
            EXPECT_EQ(r.first().className, "TFrmIdentificacion");
            EXPECT_TRUE(r.first().text.contains(QString("(%1)").arg(c.derecho))) << r.first().text.toStdString();
            EXPECT_DOUBLE_EQ(valor(c.campo), antes);
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && g->isAncestorOf(editor))
                Tecla(Qt::Key_Escape);
        }
    }
}

// Ctrl+F from the selector: the tenders that may be exchanged, the
// cashier, the dialog; the exchange posts "CDO" and the sale's tenders
// come back.
TEST_F(VentanaVentas, DocumentsAreExchangedForCashFromTheSelector)
{
    Ejecuta("delete from pagos where cod_pago='CHQ'");
    Ejecuta("update pagos set cambia_documentos='N'");
    Ejecuta("delete from fun_funciones where id_funcion=15");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)"
            " values (15, 'Cambia documentos por efectivo', 'N', 'N')");
    Corte(500);
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    ASSERT_TRUE(ventana->Accion("MnuCambiaDocumentoPorEfectivo")->isEnabled());
    ASSERT_TRUE(ventana->btnCambioDocumentos->isEnabled());

    // no tender may be exchanged
    script.Modal(1);
    Tecla(Qt::CTRL | Qt::Key_F);
    EXPECT_EQ(Avisos(script),
              QStringList({"No hay formas de pago definidas para cambiar documentos por efectivo"}));
    EXPECT_EQ(Modales(script, "TFrmCambioDocumentos"), 0);

    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "CHQ"},
                                          {"descripcion", "cheques"},
                                          {"orden_despliegue", 5},
                                          {"puede_dar_cambio", "N"},
                                          {"tipo_cambio", 1},
                                          {"tipo_pago", "N"},
                                          {"cambia_documentos", "S"},
                                          {"pide_numero_doc", "N"}}),
              "");
    QStringList siglas;
    script.Modal([&](QDialog& d) {
        auto* f = qobject_cast<TFrmCambioDocumentos*>(&d);
        if (!f)
            return 0;
        data::DataSet& fp = *venta->DataFormasPago;
        for (int i = 0; i < fp.RecordCount(); ++i)
            siglas << fp.RowValue(i, fp.FieldByName("Sigla").Index()).toString();
        // 120 typed into the cheque's amount, then F3
        f->Grid->setFocus();
        f->Grid->setCurrentIndex(f->Modelo->index(0, 2));
        f->Grid->edit(f->Grid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, "120");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(f->Grid, Qt::Key_F3);
        return ui::testing::DialogResult;
    });
    ventana->cmbOperacion->setFocus();
    Tecla(Qt::CTRL | Qt::Key_F);
    EXPECT_EQ(siglas, QStringList({"CHQ"})) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script).size(), 1) << script.Report().toStdString();
    EXPECT_EQ(test::Valor("select group_concat(concat(sigla_pago,'|',round(importe_pago_pesos,2)*1e0)"
                          " order by id_pago separator ' ') from cortes_detalle where"
                          " cod_movimiento='CDO'")
                  .toString(),
              "EFE|-120 CHQ|120");
    EXPECT_EQ(impresos, QStringList({"CDO 1 Cambio Documento Por Efectivo 120"}));
    // the sale's own tenders again, all of them
    EXPECT_GT(venta->DataFormasPago->RecordCount(), 1);
    EXPECT_TRUE(venta->DataFormasPago->Locate("Sigla", "EFE"));
    EXPECT_FALSE(DMComun->DataPagos->Active());
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    Ejecuta("delete from pagos where cod_pago='CHQ'");
}

// Ctrl+N from the selector opens the kit editor for a cashier with right 49,
// the taxes loaded first.
TEST_F(VentanaVentas, KitComponentsAreEditedFromTheSelectorWithRightFortyNine)
{
    Ejecuta("delete from fun_funciones where id_funcion=49");
    Ejecuta("delete from fun_derechos where funcion=49");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)"
            " values (49, 'Alta de articulos con componentes en ventas', 'S', 'N')");
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    ASSERT_TRUE(ventana->Accion("mnuEditaComponentes")->isEnabled());
    // without the right a supervisor is asked, and refuses
    script.Modal(0);
    Tecla(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 1) << script.Report().toStdString();
    EXPECT_EQ(Modales(script, "TfrmEditaComponentes"), 0);

    Ejecuta("insert into fun_derechos values ('U', '03', 49, 'S', 'S')");
    venta->DataTaxVenta->Close();
    bool impuestos = false;
    QString titulo;
    script.Modal([&](QDialog& d) {
        if (!qobject_cast<TfrmEditaComponentes*>(&d))
            return 0;
        titulo = d.windowTitle();
        impuestos = venta->DataTaxVenta->Active();
        QTest::keyClick(static_cast<TfrmEditaComponentes&>(d).edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    ventana->cmbOperacion->setFocus();
    Tecla(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(titulo, "Edición de componentes de artículos") << script.Report().toStdString();
    EXPECT_TRUE(impuestos);
    EXPECT_EQ(Modales(script, "TFrmIdentificacion"), 1);
    EXPECT_TRUE(ventana->cmbOperacion->hasFocus());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Ctrl+M and Ctrl+O in a sale open the counter-sale and the service-order
// browsers; the chosen document's lines come into the grid.
TEST_F(VentanaVentas, CounterSalesAndServiceOrdersAreChosenFromTheirBrowsers)
{
    for (const char* t : {"mostrador_maestro", "mostrador_detalle", "ordenes_servicio"})
        Ejecuta(QString("delete from ") + t);
    Ejecuta("insert into mostrador_maestro (numero_operacion, fecha_hora_operacion, num_cliente,"
            " suc_cliente, estatus_operacion) values (7, now(), 0, '001', 'P')");
    ASSERT_EQ(test::InsertaFila("mostrador_detalle",
                                {{"numero_operacion", 7}, {"id_articulo", 1}, {"cantidad", 2},
                                 {"cod_articulo", "1001"}, {"precio", 6.5}, {"total", 13}}),
              "");
    ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                {{"numero_orden", 12}, {"id_orden", 1}, {"estatus_orden", "T"},
                                 {"suc_cliente", "001"}, {"cod_articulo", "1005"},
                                 {"cantidad_articulos", 1}, {"precio", 8},
                                 {"folio_venta_recibe", 12}}),
              "");
    Ejecuta("update ordenes_servicio set fecha_hora_recibe=now()");
    auto elige = [](const char* clase) {
        return [clase](QDialog& d) {
            if (QLatin1String(d.metaObject()->className()) != QLatin1String(clase))
                return 0;
            auto* busqueda = qobject_cast<TFrmBusquedaBase*>(&d);
            if (!busqueda)
                return 0;
            QLineEdit* caja = busqueda->edtBuscar;
            caja->setFocus();
            QTest::keyClick(caja, Qt::Key_Return);   // the document under the cursor
            return ui::testing::DialogResult;
        };
    };
    data::DataSet& g = *venta->DataGridVenta;
    auto lineas = [&] {
        QStringList r;
        for (int i = 0; i < g.RecordCount(); ++i) {
            const QString codigo = g.RowValue(i, g.FieldByName("Codigo").Index()).toString();
            if (!codigo.isEmpty())
                r << codigo + " " + g.RowValue(i, g.FieldByName("Tipo_recuperado").Index()).toString() +
                         g.RowValue(i, g.FieldByName("Folio_recuperado").Index()).toString();
        }
        return r;
    };

    gUsaOrdenesServicio = false;
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    EXPECT_FALSE(ventana->Accion("MnuRecuperaventasmostrador")->isEnabled());   // the selector
    script.Modal(2);   // seller
    Inicia("010");
    ASSERT_TRUE(ventana->Accion("MnuRecuperaventasmostrador")->isEnabled());
    EXPECT_TRUE(ventana->btnRecuperaMostrador->isEnabled());
    EXPECT_FALSE(ventana->Accion("MnuRecuperaOrdenesDeServicio")->isEnabled());
    script.Modal(elige("TFrmBuscaMostrador"));
    Tecla(Qt::CTRL | Qt::Key_M);
    EXPECT_EQ(Modales(script, "TFrmBuscaMostrador"), 1) << script.Report().toStdString();
    EXPECT_EQ(lineas(), QStringList({"1001 S7"})) << script.Report().toStdString();
    EXPECT_NEAR(Encabezado("SubTotal"), 13, 1e-9);
    EXPECT_TRUE(ventana->GridVentas->hasFocus());
    // the recovered line is followed by a new one, the cursor on it
    EXPECT_EQ(g.RecNo(), g.RecordCount());
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ventana.reset();

    test::DescartaDMVenta(venta);
    venta = test::ConectaDMVenta();
    InicializaEstadoVenta();
    gUsaOrdenesServicio = true;
    Cajero("03");
    Script ordenes;
    ASSERT_NO_FATAL_FAILURE(Abre());
    ordenes.Modal(2);   // seller
    Inicia("010");
    ASSERT_TRUE(ventana->Accion("MnuRecuperaOrdenesDeServicio")->isEnabled());
    ordenes.Modal(elige("TFrmBuscaOrdenes"));
    Tecla(Qt::CTRL | Qt::Key_O);
    gUsaOrdenesServicio = false;
    EXPECT_EQ(Modales(ordenes, "TFrmBuscaOrdenes"), 1) << ordenes.Report().toStdString();
    data::DataSet& g2 = *venta->DataGridVenta;
    QStringList r;
    // the order takes the empty line the sale started with
    for (int i = 0; i < g2.RecordCount(); ++i)
        r << g2.RowValue(i, g2.FieldByName("Codigo").Index()).toString() + " " +
                 g2.RowValue(i, g2.FieldByName("Tipo_recuperado").Index()).toString() +
                 g2.RowValue(i, g2.FieldByName("Folio_recuperado").Index()).toString();
    EXPECT_EQ(r, QStringList({"1005 O12"})) << ordenes.Report().toStdString();
    EXPECT_TRUE(ventana->GridVentas->hasFocus());
    EXPECT_TRUE(Avisos(ordenes).isEmpty()) << ordenes.Report().toStdString();
    EXPECT_TRUE(ordenes.Done()) << ordenes.Report().toStdString();
}

// A service-order receipt's code typed (or scanned) as the sale's first
// line: the order comes into the line it was typed in, no empty line is
// left above it.
TEST_F(VentanaVentas, AScannedOrderReceiptTakesTheLineItWasTypedIn)
{
    Ejecuta("delete from ordenes_servicio");
    ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                {{"numero_orden", 7}, {"id_orden", 1}, {"estatus_orden", "T"},
                                 {"suc_cliente", "001"}, {"cod_articulo", "1005"},
                                 {"cantidad_articulos", 2}, {"precio", 8},
                                 {"folio_venta_recibe", 120}}),
              "");
    gUsaOrdenesServicio = true;
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("250000000120");
    gUsaOrdenesServicio = false;
    const data::DataSet& g = *venta->DataGridVenta;
    QStringList lineas;
    for (int i = 0; i < g.RecordCount(); ++i)
        lineas << g.RowValue(i, g.FieldByName("Codigo").Index()).toString() + " x" +
                      g.RowValue(i, g.FieldByName("Cantidad").Index()).toString() + " " +
                      g.RowValue(i, g.FieldByName("Tipo_recuperado").Index()).toString() +
                      g.RowValue(i, g.FieldByName("Folio_recuperado").Index()).toString();
    EXPECT_EQ(lineas, QStringList{"1005 x2 O7"});
    EXPECT_NEAR(Encabezado("SubTotal"), 16, 1e-9);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

// The receipt of an order that is not finished is refused, and the sale is
// as it was before the code: no customer of that order, and the next code
// typed is an article on a new line, not a quantity.
TEST_F(VentanaVentas, AReceiptOfAnUnfinishedOrderLeavesTheSaleAsItWas)
{
    Ejecuta("delete from ordenes_servicio");
    Ejecuta("delete from clientes where numero_cliente=5");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 5}, {"sucursal", "001"},
                                             {"nombre", "DUENO ORDEN"}, {"status", "A"}}),
              "");
    ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                {{"numero_orden", 7}, {"id_orden", 1}, {"estatus_orden", "R"},
                                 {"num_cliente", 5}, {"suc_cliente", "001"}, {"cod_articulo", "1005"},
                                 {"cantidad_articulos", 1}, {"precio", 8},
                                 {"folio_venta_recibe", 120}}),
              "");
    gUsaOrdenesServicio = true;
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal(2);   // seller
    Inicia("010");
    Teclea("1001");
    script.Modal(1);   // the refusal
    Teclea("250000000120");
    gUsaOrdenesServicio = false;
    EXPECT_EQ(Avisos(script), QStringList({"Orden no recuperable por no estar terminada"}));
    EXPECT_EQ(Encabezado("NumeroCliente"), 0);
    EXPECT_EQ(venta->DataVenta->FieldByName("NombreCliente").AsString().trimmed(), "");
    const QTableView* grid = ventana->GridVentas;
    EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(),
              "Código Artículo");
    Teclea("1005");
    const data::DataSet& g = *venta->DataGridVenta;
    QStringList lineas;
    for (int i = 0; i < g.RecordCount(); ++i)
        if (!g.RowValue(i, g.FieldByName("Codigo").Index()).toString().trimmed().isEmpty())
            lineas << g.RowValue(i, g.FieldByName("Codigo").Index()).toString().trimmed() + " x" +
                          g.RowValue(i, g.FieldByName("Cantidad").Index()).toString();
    EXPECT_EQ(lineas, QStringList({"1001 x1", "1005 x1"}));
    EXPECT_EQ(Avisos(script), QStringList({"Orden no recuperable por no estar terminada"}));
}

} // namespace

#include "ventana_test.moc"

// The reprint of a sale paid by a bank card: F3 asks the terminal to
// reprint the voucher of each tender that holds a tracking number, with
// amount 0, and a failure of that reprint is not shown.
TEST_F(VentanaVentas, AReprintAsksTheTerminalForTheVoucherOfEachTrackedTender)
{
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='REI'");
    Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, "
            "ticket_o_factura, pedir_cliente) values ('REI','Reimpresion','R','S','T','N')");
    Ejecuta("delete from fun_funciones where id_funcion=46");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values "
            "(46, 'REIMPRIME', 'N', 'N')");
    QDateTime hora = QDateTime::currentDateTime();
    hora.setTime(QTime(hora.time().hour(), hora.time().minute(), hora.time().second()));
    ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                {{"id_movimiento", 500}, {"sucursal", "001"}, {"tipo_opera", "V"},
                                 {"num_documento", 77}, {"fecha_hora_movim", hora}, {"caja_movim", 1},
                                 {"cod_movimiento", "010"}, {"total_movimiento", 13.0},
                                 {"fecha_hora_corte", hora}, {"cajero_corte", "03"}, {"folio_corte", 7}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                {{"id_movimiento", 500}, {"sucursal", "001"}, {"id_articulo", 1},
                                 {"codigo_articulo", "1001"}, {"cantidad", -2}, {"precio", 6.5},
                                 {"total_neto", 13.0}, {"codigo_iva", "A"}}),
              "");
    for (const auto& [id, sigla, importe, seguimiento] :
         {std::tuple{1, "BAN", 10.0, "00012345"}, std::tuple{2, "EFE", 3.0, ""}})
        ASSERT_EQ(test::InsertaFila("cortes_detalle",
                                    {{"sucursal", "001"}, {"fecha_hora_corte", hora}, {"cajero_corte", "03"},
                                     {"folio_corte", 7}, {"fecha_hora_movim", hora}, {"id_movimiento", 500},
                                     {"id_pago", id}, {"cod_movimiento", "010"}, {"sigla_pago", sigla},
                                     {"importe_pago_pesos", importe}, {"tipo_cambio", 1.0},
                                     {"id_seguimiento", seguimiento}}),
                  "");
    QStringList pedidos;
    ServiciosTerminalBancaria.TransaccionTerminal = [&](QChar tipo, bool& aprobado, QString& mensaje,
                                                        double importe) {
        pedidos << QString("%1 %2 %3")
                       .arg(tipo)
                       .arg(importe)
                       .arg(venta->DataFormasPago->FieldByName("IdSeguimientoBanco").AsString());
        aprobado = false;
        mensaje = "No se obtuvo respuesta bancaria";
        return false;
    };
    gUsaAutorizacionBancaria = true;
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmRecuperaVentas&>(d);
        f.edtBuscar->setText("500");
        f.BuscaDatos();
        f.mnuAceptarClick();
        return ui::testing::DialogResult;
    });
    Inicia("REI");
    ASSERT_EQ(venta->DataGridVenta->RecordCount(), 1) << script.Report().toStdString();
    Tecla(Qt::Key_F3);
    gUsaAutorizacionBancaria = false;
    ServiciosTerminalBancaria = {};
    EXPECT_EQ(pedidos, QStringList({"R 0 00012345"}));
    EXPECT_EQ(Avisos(script), QStringList());
    EXPECT_EQ(impresos, QStringList({"ticket 77"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}
