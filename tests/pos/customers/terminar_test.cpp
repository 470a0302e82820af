// Counter sales and service orders recovered into the sale or finished at
// the till without the payment dialog.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DocumentosCliente.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "pos/customers/CvnRecuperaDocumentos.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/payments/CvnImprimeTicket.h"

namespace {

// Prepares an open till whose ticket printing is replaced by a list, so a test can tell which
// folios were printed and whether the drawer was asked to open. The tests choose the operation
// type with Operacion, add lines with Renglon and then call the real recovery or finishing
// functions.
class TerminaDocumentos : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        // Changed before CargaGenerales so that the load picks it up. With it the tests sell
        // article 1001 without depending on the stock left by others.
        Ejecuta("update generales set permite_vender_sin_existencia='S'");
        ASSERT_TRUE(dm->CargaGenerales());
        // the steps recompute the totals from the lines
        gCalculaTotales = true;
        Encabezado({{"Cajero", "03"}});
        // Each call adds one entry, "folio/cajon" when the drawer flag is set and "folio/" when it
        // is not, and reports success. The lambda holds this, so it must not outlive the fixture.
        ServiciosImprimeTicket.ImprimeTicketVenta = [this](int folio, int, bool cajon,
                                                           const QDateTime&, QString&) {
            tickets << QString("%1/%2").arg(folio).arg(cajon ? "cajon" : "");
            return true;
        };
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, because the double writes to the tickets of
        // this object.
        ServiciosImprimeTicket = {};
        DocumentosCliente::TearDown();
    }

    // Stores counter sale numero with one line, 2 units of 1001 at 12.5. Old rows of that number
    // go first so the insert cannot clash with them. InsertaFila answers an empty text on success.
    // A failed ASSERT leaves only this helper, and the test that called it carries on.
    void Mostrador(int numero, const QString& estatus)
    {
        Ejecuta(QString("delete from mostrador_maestro where numero_operacion=%1").arg(numero));
        Ejecuta(QString("delete from mostrador_detalle where numero_operacion=%1").arg(numero));
        ASSERT_EQ(test::InsertaFila("mostrador_maestro", {{"numero_operacion", numero},
                                                          {"estatus_operacion", estatus},
                                                          {"suc_cliente", "001"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("mostrador_detalle", {{"numero_operacion", numero},
                                                          {"id_articulo", 1},
                                                          {"cantidad", 2},
                                                          {"cod_articulo", "1001"},
                                                          {"precio", 12.5}}),
                  "");
    }

    QStringList tickets;
};

// The first recovery adds the line and leaves the number in gFolioMostradorRecuperado. The second
// call with the same number must stop at a notice and leave the grid with its single line.
TEST_F(TerminaDocumentos, ACounterSaleIsRecoveredOnceIntoTheSale)
{
    Operacion("COB", "V", "S");
    Mostrador(12, "P");
    {
        // The inner block ends this script before the next one is created. No answer is queued,
        // since the first recovery should show no notice.
        ui::testing::Script script;
        RecuperaVentaMostrador(12, nullptr);
        EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(gFolioMostradorRecuperado, 12);
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.FieldByName("Tipo_recuperado").AsString(), "S");
    EXPECT_EQ(g.FieldByName("Cantidad").AsFloat(), 2);
    // Recovering by number leaves this flag false; the number in gFolioMostradorRecuperado is what
    // records the recovery here.
    EXPECT_FALSE(gMostradorRecuperado);

    ui::testing::Script script;
    script.Modal(1);
    RecuperaVentaMostrador(12, nullptr);
    EXPECT_EQ(Avisos(script), QStringList({"Venta de mostrador 12 ya recuperada"}));
    EXPECT_EQ(g.RecordCount(), 1);
}

// Status 'T' asks with the "cobrada" text and 'C' with the "cancelada" text, and the answer
// decides the result: 0 gives false, 6 goes on to the authorisation. Under the quotation type the
// same 'T' returns true with no dialog.
TEST_F(TerminaDocumentos, AChargedCounterSaleAsksBeforeItIsRecoveredAgain)
{
    Operacion("COB", "V", "S");
    {
        ui::testing::Script script;
        script.Modal(0);   // No
        EXPECT_FALSE(ConfirmaRecuperarMostrador('T'));
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records().first().text, "Venta de mostrador ya cobrada. Recuperarla de nuevo ?");
    }
    {
        // Yes, then the authorisation of function 32
        Ejecuta("delete from fun_funciones where id_funcion=32");
        // The delete above keeps this insert from meeting an existing row 32. With con_clave 'N'
        // one scripted answer is enough, as no password is asked for after the question.
        Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)"
                " values (32, 'recupera mostrador', 'N', 'N')");
        ui::testing::Script script;
        script.Modal(6);
        EXPECT_TRUE(ConfirmaRecuperarMostrador('C'));
        EXPECT_EQ(script.Records().first().text,
                  "Venta de mostrador ya cancelada. Recuperarla de nuevo ?");
    }
    // a quotation takes it without asking
    Operacion("COT", "C", "N");
    ui::testing::Script script;
    EXPECT_TRUE(ConfirmaRecuperarMostrador('T'));
    EXPECT_TRUE(script.Records().isEmpty());
}

// The counter FVM is left at 80, so the sale must be saved as 81, and that number has to agree in
// the notice, the header row and the single detail row. The header is stored with status P, the
// same status Mostrador gives a sale that can be recovered.
TEST_F(TerminaDocumentos, SavingACounterSaleTakesTheNextNumberAndShowsIt)
{
    Operacion("MOS", "S", "N", {{"tipo_recibo_impresion", "P"}});
    Renglon("1001", 1, 10);
    QString error;
    ASSERT_TRUE(FijaFolio("FVM", 0, 80, error));
    ui::testing::Script script;
    // Answers are used in the order they are queued, so the confirmation comes first and the
    // notice second.
    script.Modal(6).Modal(1);   // "Terminar ... ?", then the number
    ASSERT_TRUE(TerminaVentaMostrador()) << script.Report().toStdString();
    EXPECT_EQ(script.Records().first().text, "Terminar Prueba MOS ?");
    EXPECT_EQ(Avisos(script), QStringList({"Operación número 81"}));
    EXPECT_EQ(Valor("select estatus_operacion from mostrador_maestro where numero_operacion=81")
                  .toString(),
              "P");
    EXPECT_EQ(Valor("select count(*) from mostrador_detalle where numero_operacion=81").toInt(), 1);
    // The save must have closed its transaction by the time it returns; one left open would take
    // in whatever the till writes next.
    EXPECT_FALSE(dm->Conexion0()->InTransaction());
    EXPECT_TRUE(tickets.isEmpty());
}

// Without a minimum percentage the advance is asked: one typed goes to the
// payment, which must take it, and the posting writes the orders; none
// typed writes them at once, owing nothing. The advance typed was never
// collected: the order was written at once with it negated and folio 0.
TEST_F(TerminaDocumentos, AnAdvanceTypedForOrdersWithoutMinimumGoesToThePayment)
{
    Operacion("ORD", "O", "S",
              {{"ptje_minimo_pago_apartado", 0}, {"termina_ordenes_en_ventas", "N"},
               {"tipo_recibo_impresion", "B"}});
    Renglon("1001", 1, 50);
    Encabezado({{"Total", 50.0}});
    QString error;
    // With the counter at 5000 the next order is 5001. Orders above 5000 are deleted below so that
    // number is free and the row read at the end can only come from this test.
    ASSERT_TRUE(FijaFolio("FOR", 0, 5000, error));
    Ejecuta("delete from ordenes_servicio where numero_orden>5000");
    // Builds the answer to the advance dialog. selectAll makes the typed text replace what the box
    // already shows instead of being added to it, and done(1) closes the dialog as accepted. The
    // text is kept as a pointer, which is fine for the literals passed here.
    auto anticipo = [](const char* tecleado) {
        return [tecleado](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Importe Anticipo");
            auto* caja = d.findChild<QLineEdit*>("EdtMonto");
            caja->selectAll();
            QTest::keyClicks(caja, tecleado);
            d.done(1);
            return ui::testing::DialogResult;
        };
    };
    {
        ui::testing::Script script;
        script.Modal(anticipo("16"));
        // Starts at the opposite of the expected value, here and in the next block, so the check
        // passes only if TerminaOrdenServicio really sets it.
        bool continua = false;
        ASSERT_TRUE(TerminaOrdenServicio(continua)) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(continua) << "the payment takes the advance";
        EXPECT_EQ(Folio("FOR"), 5000) << "the posting writes the orders";
        EXPECT_TRUE(tickets.isEmpty());
        // the payment refuses less than what was typed
        QString mensaje;
        // The 16 typed in the dialog is remembered after TerminaOrdenServicio returns and becomes
        // the least the payment accepts. The limit is inclusive: 15.99 is refused and 16 passes.
        EXPECT_FALSE(ValidaAnticipoApartado(mensaje, 15.99));
        EXPECT_EQ(mensaje, "Se debe dejar un anticipo de al menos $ 16.00");
        EXPECT_TRUE(ValidaAnticipoApartado(mensaje, 16));
    }
    {
        ui::testing::Script script;
        // Typing 0 finishes the order inside the call: continua turns false, the counter moves
        // from 5000 to 5001 and the ticket is printed. It also replaces the earlier minimum of 16,
        // so a payment of 0 is now valid.
        script.Modal(anticipo("0"));
        bool continua = true;
        ASSERT_TRUE(TerminaOrdenServicio(continua)) << script.Report().toStdString();
        EXPECT_FALSE(continua);
        QString mensaje;
        EXPECT_TRUE(ValidaAnticipoApartado(mensaje, 0)) << "nothing typed, nothing asked";
    }
    const int numero = Folio("FOR");
    EXPECT_EQ(numero, 5001);
    // Status and advance are read as one text, so "R 0" checks both that the order was received
    // and that it was stored with no advance.
    EXPECT_EQ(Valor(QString("select concat(estatus_orden, ' ', anticipo_recibe) from ordenes_servicio"
                            " where numero_orden=%1")
                        .arg(numero))
                  .toString(),
              "R 0");
    // A single entry proves that the first call, which went on to the payment, printed nothing.
    // Nothing after the slash means the drawer was not asked to open.
    EXPECT_EQ(tickets, QStringList({QString("%1/").arg(numero)}));

    // an operation that goes on to the payment dialog asks nothing here
    Operacion("ORD", "O", "S", {{"termina_ordenes_en_ventas", "S"}});
    // No answers are queued, and the empty record list shows that no dialog was opened. The
    // counter checked below must not have moved either.
    ui::testing::Script otro;
    bool continua = false;
    ASSERT_TRUE(TerminaOrdenServicio(continua));
    EXPECT_TRUE(continua);
    EXPECT_TRUE(otro.Records().isEmpty());
    EXPECT_EQ(Folio("FOR"), numero);
}

TEST_F(TerminaDocumentos, OnlyOrdersInTheRightStateAreRecovered)
{
    // One row per case: the salida_sin_pago and movement of the type, then the order's status and
    // advance, then the expected notice. An empty notice means the order is accepted, so that
    // field gives both the expected result and the expected text.
    struct Caso {
        const char* salidaSinPago;
        const char* movim;
        QChar estatus;
        double anticipo;
        const char* mensaje;
    } casos[] = {
        {"N", "S", 'T', 0, ""},
        {"N", "S", 'E', 0, "Orden no recuperable porque ya fue entregada"},
        {"N", "S", 'C', 0, "Orden no recuperable porque ya fue cancelada"},
        {"N", "S", 'R', 0, "Orden no recuperable por no estar terminada"},
        {"S", "S", 'R', -10, ""},
        {"S", "S", 'R', 10, "Orden no recuperable por no tener anticipo que pagar"},
        {"S", "E", 'R', 0, "Orden no recuperable por no tener anticipo a devolver"},
    };
    // With salida_sin_pago "N" only status T passes. With "S" status R is let through and the
    // advance decides: under movement "S" -10 passes and 10 is refused, and under "E" an advance
    // of 0 is refused.
    for (const Caso& c : casos) {
        Operacion("ENT", "V", c.movim, {{"salida_sin_pago", c.salidaSinPago}});
        ui::testing::Script script;
        // An answer is queued only when a notice is due. For an accepted order Avisos joins to an
        // empty text, which equals the empty mensaje of the row.
        if (*c.mensaje)
            script.Modal(1);
        EXPECT_EQ(ValidaOrdenRecuperable(c.estatus, true, c.anticipo), !*c.mensaje);
        EXPECT_EQ(Avisos(script).join(""), c.mensaje);
    }
}

} // namespace

namespace {

// Both orders end as a line of the same sale, but by different routes: 610, in status T, is copied
// without a dialog, while 611, in status D, needs its line accepted on a screen first.
TEST_F(TerminaDocumentos, AFinishedOrderIsCopiedAndADirectOneGoesThroughTheFinishingScreen)
{
    Operacion("ENT", "V", "S");
    Ejecuta("delete from ordenes_servicio where numero_orden in (610,611)");
    // folio_venta_recibe is given the order's own number, so 610 and 611 lead to the same row
    // whether taken as an order number or as the folio of the receiving sale.
    for (const auto& [numero, estatus] : {std::pair{610, "T"}, std::pair{611, "D"}})
        ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", numero},
                                                         {"folio_venta_recibe", numero},
                                                         {"id_orden", 1},
                                                         {"estatus_orden", estatus},
                                                         {"suc_cliente", "001"},
                                                         {"cod_articulo", "1001"},
                                                         {"cantidad_articulos", 2},
                                                         {"precio", 40},
                                                         {"anticipo_recibe", 30},
                                                         {"numero_alterno", "ALT"}}),
                  "");
    ui::testing::Script script;
    // only the direct order (611) goes through the finishing screen, where the
    // cashier accepts its line as it is
    script.Modal([&](QDialog& d) {
        // The cast is to a reference, so any other dialog opening here throws instead of handing
        // back a null pointer.
        auto& f = dynamic_cast<TfrmTerminaOrdenes&>(d);
        EXPECT_FALSE(f.OrdenUnica);
        // click() alone does not move the focus. Setting it first makes an editor in use lose it,
        // as when the cashier goes to the button.
        f.btnAceptar->setFocus();
        f.btnAceptar->click();
        return ui::testing::DialogResult;
    });
    RecuperaOrdenServicio(610, nullptr);
    RecuperaOrdenServicio(611, nullptr);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    // Done confirms that the queued handler was used, so the finishing screen did open for 611.
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_EQ(g.RecordCount(), 2);
    g.First();
    EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), 610);
    EXPECT_EQ(g.FieldByName("Cantidad").AsFloat(), 2);
    EXPECT_EQ(g.FieldByName("NumOrdenAlterno").AsString(), "ALT");
    g.Next();
    EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), 611);
    EXPECT_EQ(g.FieldByName("Cantidad").AsFloat(), 2);
    EXPECT_EQ(g.FieldByName("Precio").AsFloat(), 40);
    // The advances add up over the recovered orders, 30 + 30 = 60, while the folio checked below
    // keeps only the last order, 611.
    EXPECT_EQ(venta->DataVenta->FieldByName("AnticipoPagado").AsFloat(), 60);
    EXPECT_EQ(gFolioOrdenServicioRecuperado, 611);
}

// The receipt of a sale that took an order prints "25" + that sale's folio,
// while the order is numbered by its own series: the code scanned back
// recovers the order taken by folio 120 (order 7), never an order that
// happens to be numbered 120, and the posting delivers order 7.
TEST_F(TerminaDocumentos, AReceiptsCodeRecoversTheOrderTakenByThatSale)
{
    Ejecuta("delete from ordenes_servicio where numero_orden in (7,120) or folio_venta_recibe=120");
    QString mensaje;
    // Leaves the order series at 6 so the next order is 7, well apart from the sale folio 120
    // under which it is taken.
    ASSERT_TRUE(FijaFolio("FOR", 0, 6, mensaje)) << mensaje.toStdString();
    Operacion("ORD", "O", "S", {{"ptje_minimo_pago_apartado", 50}, {"termina_ordenes_en_ventas", "S"}});
    Renglon("1001", 1, 60);
    Encabezado({{"Total", 60.0}, {"TotalRecibido", 30.0}, {"Cambio", 0.0}, {"Cajero", "03"}});
    int numero = 0;
    // The flag true registers the taking of the order: 120 is stored as the receiving sale's folio
    // and the new order number comes back in numero. The 30 received is the 50 per cent minimum of
    // the 60 total.
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraOrdenServicio(120, true, numero, m, momento, 0); }, mensaje))
        << mensaje.toStdString();
    ASSERT_EQ(numero, 7);
    // A decoy numbered 120 but received by sale 55. Its price of 999 and advance of 500 differ
    // from those of order 7, so a search by order number would show in the checks below.
    ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", 120},
                                                     {"id_orden", 1},
                                                     {"estatus_orden", "T"},
                                                     {"folio_venta_recibe", 55},
                                                     {"suc_cliente", "001"},
                                                     {"cod_articulo", "1001"},
                                                     {"cantidad_articulos", 1},
                                                     {"precio", 999},
                                                     {"anticipo_recibe", 500}}),
              "");

    // The line and totals used to take the order are still in the sale. They are emptied here so
    // that the one record expected later can only be the recovered order.
    InicializaEstadoVenta();
    venta->LimpiaVenta();
    venta->DataGridVenta->EmptyDataSet();
    Operacion("ENT", "V", "S");
    int codigo = 0;
    // After the leading 25 the remaining digits, 0000000120, give the folio 120. This is the
    // receiving sale's folio, not yet the order number 7.
    OrdenServicioDeCodigo("250000000120", codigo);
    ASSERT_EQ(codigo, 120);
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {   // the finishing screen of the direct order, accepted
        auto& f = dynamic_cast<TfrmTerminaOrdenes&>(d);
        f.btnAceptar->setFocus();
        f.btnAceptar->click();
        return ui::testing::DialogResult;
    });
    RecuperaOrdenServicio(codigo, nullptr);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_EQ(g.RecordCount(), 1);
    g.First();
    EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), 7);
    EXPECT_EQ(g.FieldByName("Precio").AsFloat(), 60);
    EXPECT_EQ(venta->DataVenta->FieldByName("AnticipoPagado").AsFloat(), 30);
    EXPECT_EQ(gFolioOrdenServicioRecuperado, 7);

    // Order 7 is worth 60 and 30 was paid in advance, so 30 is what remains to be received on
    // delivery.
    Encabezado({{"TotalRecibido", 30.0}, {"Cambio", 0.0}, {"Cajero", "03"}});
    // With the flag false the same function delivers the recovered order instead of taking a new
    // one, and stores 130 as the delivering sale's folio.
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraOrdenServicio(130, false, numero, m, momento, 0); }, mensaje))
        << mensaje.toStdString();
    // Order 7 must read "E/130" and the decoy "T/0". In MySQL concat gives null if either part is
    // null, so the decoy also needs a stored 0 as its delivery folio.
    const QString orden = "select concat(estatus_orden,'/',folio_venta_entrega) from ordenes_servicio "
                          "where numero_orden=%1 and id_orden=1";
    EXPECT_EQ(test::Valor(orden.arg(7)).toString(), "E/130");
    EXPECT_EQ(test::Valor(orden.arg(120)).toString(), "T/0");
}

// A layaway goes on to payment only from the type's minimum amount up,
// measured on the totals recomputed from the lines; below it the cashier
// is told the minimum.
TEST_F(TerminaDocumentos, ALayawayGoesToPaymentFromItsMinimumAmountUp)
{
    Operacion("APA", "A", "S");
    Renglon("1001", 2, 12.5);
    Encabezado({{"Total", 0.0}});   // stale: the check recomputes it
    {
        ui::testing::Script script;
        EXPECT_TRUE(ValidaTerminaApartado()) << script.Report().toStdString();
        EXPECT_TRUE(Avisos(script).isEmpty());
    }
    // Read after the first check, which has replaced the stale 0 with the total of the lines. The
    // cases below are built around this value.
    const double total = venta->DataVenta->FieldByName("Total").AsFloat();
    ASSERT_GT(total, 0);
    // The limit is inclusive: a minimum equal to the total passes, and one cent above it is
    // refused.
    struct Caso {
        double minimo;
        bool pasa;
    } casos[] = {{total, true}, {total + 0.01, false}, {1000, false}};
    for (const Caso& c : casos) {
        // Adds the minimum of the current case to any failure message, since the three cases share
        // the same checks.
        SCOPED_TRACE(c.minimo);
        Operacion("APA", "A", "S", {{"importe_minimo_apartado", c.minimo}});
        ui::testing::Script script;
        if (!c.pasa)
            script.Modal(1);
        EXPECT_EQ(ValidaTerminaApartado(), c.pasa);
        EXPECT_EQ(Avisos(script), c.pasa ? QStringList()
                                         : QStringList({"El importe mínimo de esta operación debe ser " +
                                                        FormateaNumero(gFormatoMoneda, c.minimo)}));
    }
}

} // namespace
