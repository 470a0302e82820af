// Counter sales, service orders, layaways and quotations written from the
// sale document inside the posting's transaction.
#include "DocumentosCliente.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnTiposUsuario.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "support/corvanta/OtraCaja.h"

namespace {

// Fixture for the sale-document tests. A test describes a sale in memory (operation settings, grid
// lines, kit components, header amounts), hands it to one of the Registra or Cobra functions, as a
// rule through EnTransaccion, and then reads the written rows back with Valor. The functions read
// the current sale state and global folios, so a test that runs several rounds has to empty the
// grids between them. The one helper here builds the service-order sale shared by several tests.
class Documentos : public DocumentosCliente {
protected:
    // Two priced lines, the first a kit of two components, of a service-order
    // operation; received 100.00 of a total of 100.00.
    void VentaDeOrdenes(double porcentajeMinimo, const QString& terminaEnVentas = "S")
    {
        // The tests use two settings pairs: 50 with "S", whose orders end in status "D", and 0
        // with "N", whose orders end in "I" or "R" depending on the money received.
        Operacion("ORD", "O", "S",
                  {{"ptje_minimo_pago_apartado", porcentajeMinimo},
                   {"termina_ordenes_en_ventas", terminaEnVentas}});
        Renglon("1001", 1, 60,
                {{"Tiene_componentes", "S"}, {"Id_componente", 1}, {"Dias_de_entrega", -4},
                 {"NumOrdenAlterno", "A-7"}});
        // The first argument has to match the Id_componente of the kit's line; that ties these two
        // rows to article 1001. They come out as id_orden 2 and 3 of the kit's order.
        Componente(1, "1002", 2, 10);
        Componente(1, "1003", 1, 5);
        // 1 x 60 plus 2 x 20 makes the header's total of 100, so an advance of 100 splits into 60
        // for the first line and 40 for this one.
        Renglon("1004", 2, 20, {{"Dias_de_entrega", 2}});
        Encabezado({{"Total", 100.0}, {"TotalRecibido", 100.0}, {"Cambio", 0.0},
                    {"Cajero", "03"}});
    }
};

TEST_F(Documentos, AnOrderOperationTakesOneOrderPerLineUnderTheSeriesWithKitRowsAndProratedAdvance)
{
    VentaDeOrdenes(50);
    // The test does not set the counter of "FOR", so every expected number is worked out from the
    // value found here.
    const int antes = Folio("FOR");
    int numero = 0;
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraOrdenServicio(77, true, numero, m, momento, 0); },
        mensaje))
        << mensaje.toStdString();
    // Two lines take two numbers: n for the kit and n + 1 for article 1004. The function hands
    // back the last one, which is also where the counter stays.
    const int n = antes + 1;
    EXPECT_EQ(numero, n + 1);
    EXPECT_EQ(Folio("FOR"), n + 1);

    // %1 is the column or expression to read, %2 the order number and %3 the row within the order;
    // chained arg calls fill them in that order.
    const QString orden = "select %1 from ordenes_servicio where numero_orden=%2 and id_orden=%3";
    // Passing "id_orden" as the last value turns the condition into id_orden=id_orden, so all rows
    // of the order are counted instead of one.
    EXPECT_EQ(Valor(orden.arg("count(*)").arg(n).arg("id_orden")).toInt(), 3);   // kit + 2
    EXPECT_EQ(Valor(orden.arg("cod_articulo").arg(n).arg(2)).toString(), "1002");
    EXPECT_EQ(Valor(orden.arg("cantidad_articulos").arg(n).arg(2)).toDouble(), 2);
    EXPECT_EQ(Valor(orden.arg("numero_alterno").arg(n).arg(3)).toString(), "A-7");
    // A component row carries no advance; the kit's whole share of 60 sits on row 1. Charging it
    // on the components as well would count the money twice.
    EXPECT_EQ(Valor(orden.arg("anticipo_recibe").arg(n).arg(2)).toDouble(), 0);
    EXPECT_EQ(Valor(orden.arg("anticipo_recibe").arg(n).arg(1)).toDouble(), 60);
    EXPECT_EQ(Valor(orden.arg("anticipo_recibe").arg(n + 1).arg(1)).toDouble(), 40);
    EXPECT_EQ(Valor(orden.arg("estatus_orden").arg(n).arg(1)).toString(), "D");
    // 77 is the sale folio given as the first argument; the second order carries it too, so both
    // lead back to the same sale.
    EXPECT_EQ(Valor(orden.arg("folio_venta_recibe").arg(n + 1).arg(1)).toInt(), 77);
    // -4 days of delivery are four hours, 2 are two days
    EXPECT_EQ(Valor(orden.arg("fecha_hora_entrega").arg(n).arg(1)).toDateTime(),
              momento.addSecs(4 * 3600));
    EXPECT_EQ(Valor(orden.arg("fecha_hora_entrega").arg(n + 1).arg(1)).toDateTime(),
              momento.addDays(2));

    // The registration also writes into the sale's own grid: each line gets type "O" and the
    // number of its order. FieldByName reads the current row, hence First and Next.
    data::DataSet& g = *venta->DataGridVenta;
    g.First();
    EXPECT_EQ(g.FieldByName("Tipo_recuperado").AsString(), "O");
    EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), n);
    g.Next();
    EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), n + 1);
}

// Without a minimum percentage an advance the payment took is each order's
// share, paid ('I'); with nothing taken the orders are received ('R') and
// owe no advance. The share taken was stored negated, as owed, with 'R'.
TEST_F(Documentos, WithoutMinimumPaymentATakenAdvanceIsPaidAndNoneTakenOwesNothing)
{
    // Status and advance are joined into one text so that a single comparison checks the pair, for
    // example "I 60".
    const QString orden = "select concat(estatus_orden, ' ', anticipo_recibe) from ordenes_servicio"
                          " where numero_orden=%1 and id_orden=1";
    for (const double recibido : {100.0, 0.0}) {
        SCOPED_TRACE(recibido);
        // Both rounds share one fixture. Lines left from the first round would give the second
        // four orders, and numero - 1 would no longer be the kit's.
        venta->DataGridVenta->EmptyDataSet();
        dm->DataGridComponentes->EmptyDataSet();
        VentaDeOrdenes(0, "N");
        // VentaDeOrdenes has just set 100 as received; this replaces it with the round's amount,
        // so the second round is a sale of 100 with nothing taken.
        Encabezado({{"TotalRecibido", recibido}});
        int numero = 0;
        QString mensaje;
        ASSERT_TRUE(EnTransaccion(
            [&](QString& m) { return RegistraOrdenServicio(5, true, numero, m, momento, 0); }, mensaje))
            << mensaje.toStdString();
        // numero is the last order, so numero - 1 is the kit's: 60 of the 100 received, against 40
        // for the other line.
        EXPECT_EQ(Valor(orden.arg(numero - 1)).toString(), recibido > 0 ? "I 60" : "R 0");
        EXPECT_EQ(Valor(orden.arg(numero)).toString(), recibido > 0 ? "I 40" : "R 0");
    }
}

TEST_F(Documentos, AnotherTillHoldingTheSeriesMakesTheOrderWaitForTheNextNumber)
{
    VentaDeOrdenes(50);
    QString error;
    // A fixed start makes the numbers predictable: without the other till the two orders would be
    // 201 and 202.
    ASSERT_TRUE(FijaFolio("FOR", 0, 200, error));
    // the other till takes 201 and commits a moment later
    test::OtraCaja otra({"update folios set folio=folio+1 where id_folio='FOR' and id_caja=0"});
    int numero = 0;
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraOrdenServicio(5, true, numero, m, momento, 0); }, mensaje))
        << mensaje.toStdString();
    // The other till's result is checked before the numbers, because they prove a wait only if its
    // update really went through.
    EXPECT_EQ(otra.Termina(), "");
    // 201 belongs to the other till, so this sale's two orders are 202 and 203. A counter read
    // before the other commit would have handed out 201 twice.
    EXPECT_EQ(numero, 203);
    EXPECT_EQ(Folio("FOR"), 203);
}

TEST_F(Documentos, ANewDocumentNeverOverwritesARowOfItsNumber)
{
    // an order left under the next number stays; the posting fails
    VentaDeOrdenes(50);
    QString mensaje;
    ASSERT_TRUE(FijaFolio("FOR", 0, 300, mensaje));
    // With the counter at 300 the first order wants 301, and its first row has id_orden 1, exactly
    // the row planted here.
    ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", 301},
                                                     {"id_orden", 1},
                                                     {"cod_articulo", "OTRA"}}),
              "");
    int numero = 0;
    EXPECT_FALSE(EnTransaccion(
        [&](QString& m) { return RegistraOrdenServicio(5, true, numero, m, momento, 0); }, mensaje));
    EXPECT_FALSE(mensaje.isEmpty());
    // The planted article is still there, so the failed posting neither replaced nor updated the
    // row.
    EXPECT_EQ(Valor("select cod_articulo from ordenes_servicio where numero_orden=301").toString(),
              "OTRA");

    // a counter sale: a new number is a plain insert, the recovered one is rewritten
    Operacion("MOS", "S", "N");
    Ejecuta("delete from mostrador_maestro where numero_operacion in (12,13)");
    ASSERT_EQ(test::InsertaFila("mostrador_maestro", {{"numero_operacion", 12},
                                                      {"num_vendedor", "VIEJO"}}),
              "");
    // The failed order left its text in mensaje; it is emptied so that the next call starts
    // without it.
    mensaje.clear();
    // 12 has not been named as the recovered sale yet, so it is treated as a new number and
    // collides with the row of "VIEJO".
    EXPECT_FALSE(RegistraMostrador(12, mensaje, momento));
    EXPECT_EQ(Valor("select num_vendedor from mostrador_maestro where numero_operacion=12").toString(),
              "VIEJO");
    // This global is what turns the same number from a new document into the recovered one, whose
    // row may be rewritten.
    gFolioMostradorRecuperado = 12;
    // The trailing blank is deliberate: the salesperson has to come back from the table as "NUEVO"
    // without it.
    Encabezado({{"CodigoVendedor", "NUEVO "}});
    mensaje.clear();
    EXPECT_TRUE(RegistraMostrador(12, mensaje, momento)) << mensaje.toStdString();
    EXPECT_TRUE(RegistraMostradorDetalle(12, mensaje)) << mensaje.toStdString();
    EXPECT_EQ(Valor("select num_vendedor from mostrador_maestro where numero_operacion=12").toString(),
              "NUEVO");
    EXPECT_EQ(Valor("select estatus_operacion from mostrador_maestro where numero_operacion=12")
                  .toString(),
              "P");
    EXPECT_EQ(Valor("select count(*) from mostrador_detalle where numero_operacion=12").toInt(), 2);
}

TEST_F(Documentos, ARecoveredOrderIsDeliveredOrCancelledByAReturn)
{
    Ejecuta("delete from ordenes_servicio where numero_orden=90");
    // The order has two rows although the sale below recovers it with a single line; both must
    // change, which is why the count expected further down is 2.
    for (int id : {1, 2})
        ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                    {{"numero_orden", 90}, {"id_orden", id}, {"estatus_orden", "T"}}),
                  "");
    // Expected outcome by movement and by the salida_sin_pago setting: "S" delivers ("E"), or
    // gives "I" with the 30 as advance when leaving without payment is set, and "E" cancels ("C").
    struct Caso {
        const char* movim;
        const char* salidaSinPago;
        const char* estatus;
        double anticipo;
    } casos[] = {{"S", "N", "E", 0}, {"S", "S", "I", 30}, {"E", "N", "C", 0}};
    for (const Caso& c : casos) {
        // The second case leaves an advance of 30 and the third expects 0, so the amount is reset
        // each round. The status is not reset: every case has to overwrite the one before it.
        Ejecuta("update ordenes_servicio set anticipo_recibe=0 where numero_orden=90");
        Operacion("ENT", "V", c.movim, {{"salida_sin_pago", c.salidaSinPago}});
        venta->DataGridVenta->EmptyDataSet();
        Renglon("1001", 1, 30, {{"Tipo_recuperado", "O"}, {"Folio_recuperado", 90}});
        Encabezado({{"Total", 30.0}, {"TotalRecibido", 30.0}, {"Cambio", 0.0}, {"Cajero", "05"}});
        int numero = 0;
        QString mensaje;
        // The false distinguishes this call from those that create orders: the number comes from
        // the line's Folio_recuperado, and 44 is stored as the delivering sale.
        ASSERT_TRUE(RegistraOrdenServicio(44, false, numero, mensaje, momento, 0))
            << mensaje.toStdString();
        EXPECT_EQ(Valor("select count(*) from ordenes_servicio where numero_orden=90 and estatus_orden='" +
                        QString(c.estatus) + "' and folio_venta_entrega=44 and cajero_entrega='05'")
                      .toInt(),
                  2)
            << c.estatus;
        EXPECT_EQ(Valor("select anticipo_recibe from ordenes_servicio where numero_orden=90 and id_orden=1")
                      .toDouble(),
                  c.anticipo)
            << c.estatus;
    }
}

TEST_F(Documentos, ALayawayIsPaidWhenLessThanACentRemainsAndTakesTheChangeFromItsFirstTender)
{
    // RestaPorPagar is given by hand to probe the limit: 0.004 counts as paid ("G"), 0.02 still
    // owes ("P"). The "E" movement cancels ("C"), with nothing paid in and its payments negated.
    struct Caso {
        const char* movim;
        double resta;
        const char* estatus;
        double abonado;
        double pago1, pago2;
    } casos[] = {{"S", 0.004, "G", 60, 30, 30},
                 {"S", 0.02, "P", 60, 30, 30},
                 {"E", 0, "C", 0, -30, -30}};
    for (const Caso& c : casos) {
        Operacion("APA", "A", c.movim);
        // RegistraApartado leaves its number in gFolioApartadoRecuperado, as checked at the end of
        // the round, so the sale state is started afresh before each case.
        InicializaEstadoVenta();
        venta->DataGridVenta->EmptyDataSet();
        venta->DataFormasPago->EmptyDataSet();
        Renglon("1001", 1, 60.02);
        // The order of the tenders matters. 50 and 30 make 80 received with 20 of change; the
        // change comes off the first, leaving 50 - 20 = 30, and the second stays at 30, together
        // the 60 paid in.
        Pago("EFE", 50);
        Pago("TDC", 30);
        Encabezado({{"Total", 60.02}, {"TotalRecibido", 80.0}, {"Cambio", 20.0},
                    {"RestaPorPagar", c.resta}, {"AnticipoPagado", 0.0}});
        int numero = 0;
        QString mensaje;
        ASSERT_TRUE(EnTransaccion(
            [&](QString& m) { return RegistraApartado(9, numero, m, momento); }, mensaje))
            << mensaje.toStdString();
        const QString n = QString::number(numero);
        EXPECT_EQ(Valor("select estatus from apartados_maestro where num_apartado=" + n).toString(),
                  c.estatus);
        EXPECT_DOUBLE_EQ(
            Valor("select total_abonado from apartados_maestro where num_apartado=" + n).toDouble(),
            c.abonado);
        EXPECT_EQ(Valor("select importe_pago from apartados_pagos where num_apartado=" + n +
                        " and id_pago=1")
                      .toDouble(),
                  c.pago1);
        EXPECT_EQ(Valor("select importe_pago from apartados_pagos where num_apartado=" + n +
                        " and id_pago=2")
                      .toDouble(),
                  c.pago2);
        EXPECT_EQ(gFolioApartadoRecuperado, numero);
        EXPECT_EQ(Valor("select count(*) from apartados_articulos where num_apartado=" + n).toInt(), 1);
    }
}

TEST_F(Documentos, AChargedQuotationIsDeletedFromItsFourTablesUnlessItHasADeliveryPlan)
{
    // Plants a quotation with one line and one delivery row. What makes it count as having a plan
    // is the row in cotiza_entrega_maestro; the delivery row alone does not keep it.
    const auto cotizacion = [&](int numero, bool conPlan) {
        for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_maestro",
                              "cotiza_entrega_detalle"})
            Ejecuta(QString("delete from %1 where num_cotiza=%2").arg(t).arg(numero));
        ASSERT_EQ(test::InsertaFila("cotiza_maestro", {{"num_cotiza", numero}}), "");
        ASSERT_EQ(test::InsertaFila("cotiza_detalle", {{"num_cotiza", numero}, {"id_cotiza", 1}}), "");
        ASSERT_EQ(test::InsertaFila("cotiza_entrega_detalle", {{"num_cotiza", numero}}), "");
        if (conPlan) {
            ASSERT_EQ(test::InsertaFila("cotiza_entrega_maestro", {{"num_cotiza", numero}}), "");
        }
    };
    // Adds up the quotation's rows over the same four tables, so a zero shows that none of them
    // kept a leftover.
    const auto filas = [](int numero) {
        int total = 0;
        for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_maestro",
                              "cotiza_entrega_detalle"})
            total += Valor(QString("select count(*) from %1 where num_cotiza=%2").arg(t).arg(numero))
                         .toInt();
        return total;
    };
    Operacion("COB", "V", "S", {{"eliminar_cotizacion", "S"}});
    Renglon("1001", 1, 10);
    Encabezado({{"Total", 10.0}});
    cotizacion(501, false);
    cotizacion(502, true);

    int numero = 0;
    QString mensaje;
    // The global names the quotation being charged. The 900 in the call, and the 901 of the second
    // one, is the charging movement, stored as id_movimiento_cobro when the quotation is kept.
    gFolioCotizacionRecuperado = 501;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraCotizacion("", 1, 0, momento, {}, 900, numero, m); },
        mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(filas(501), 0);

    // with a delivery plan it is kept and updated with the charging movement
    gFolioCotizacionRecuperado = 502;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraCotizacion("", 1, 0, momento, {}, 901, numero, m); },
        mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Valor("select id_movimiento_cobro from cotiza_maestro where num_cotiza=502").toInt(), 901);
    EXPECT_EQ(Valor("select count(*) from cotiza_detalle where num_cotiza=502").toInt(), 1);
}

TEST_F(Documentos, ANewQuotationReservesAtLeastOneNumber)
{
    // The operation's serie_facturacion picks the counter, so the number is taken from "CTP", set
    // to 40 below.
    Operacion("COT", "C", "N", {{"serie_facturacion", "CTP"}});
    Renglon("1001", 2, 10, {{"Tiene_componentes", "S"}, {"Id_componente", 3}});
    Componente(3, "1002", 4, 1.5);
    Encabezado({{"Total", 20.0}, {"ConceptoFactura", " Concepto "}});
    QString mensaje;
    ASSERT_TRUE(FijaFolio("CTP", 0, 40, mensaje));
    int primera = 0, segunda = 0;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraCotizacion("", 0, 0, momento, {}, 0, primera, m); },
        mensaje))
        << mensaje.toStdString();
    // The same sale is registered a second time. Even with 0 as second and third arguments each
    // call advances the series by one, 40 to 41 to 42, so the two quotations never share a number.
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraCotizacion("", 0, 0, momento, {}, 0, segunda, m); },
        mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(primera, 41);
    EXPECT_EQ(segunda, 42);
    EXPECT_EQ(Valor("select concepto_factura from cotiza_maestro where num_cotiza=41").toString(),
              "Concepto");
    // The kit's line is row 1 and its component row 2. The component keeps its own quantity of 4;
    // it is not multiplied by the 2 kits of the line.
    EXPECT_EQ(Valor("select count(*) from cotiza_detalle where num_cotiza=41").toInt(), 2);
    EXPECT_EQ(Valor("select cantidad from cotiza_detalle where num_cotiza=41 and id_cotiza=2")
                  .toDouble(),
              4);
    EXPECT_EQ(venta->DataGridVenta->FieldByName("Tipo_recuperado").AsString(), "C");
}

TEST_F(Documentos, BorraCotizacionLeavesACallersTransactionOpen)
{
    Ejecuta("delete from cotiza_maestro where num_cotiza=610");
    ASSERT_EQ(test::InsertaFila("cotiza_maestro", {{"num_cotiza", 610}}), "");
    data::Connection& c = *dm->Conexion0();
    ASSERT_TRUE(c.BeginTrans());
    QString mensaje;
    EXPECT_TRUE(BorraCotizacion(610, mensaje)) << mensaje.toStdString();
    // The deletion may not end a transaction it did not start, or the caller's later steps would
    // fall outside it.
    EXPECT_TRUE(c.InTransaction());
    ASSERT_TRUE(c.RollbackTrans());
    // The rollback brings the row back, which proves the deletion was not committed on the way; it
    // also gives the next call something to delete.
    EXPECT_EQ(Valor("select count(*) from cotiza_maestro where num_cotiza=610").toInt(), 1);
    // on its own it commits
    EXPECT_TRUE(BorraCotizacion(610, mensaje)) << mensaje.toStdString();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Valor("select count(*) from cotiza_maestro where num_cotiza=610").toInt(), 0);
}

TEST_F(Documentos, RecoveredCustomersAndSalespeopleFitTheSaleOrAreRefused)
{
    Operacion("REC", "V", "S", {{"recupera_mismo_vendedor", "S"}});
    Cliente(41);
    QString mensaje;
    // A recovered document with customer 0 is accepted whoever the sale's customer is; any other
    // number must match, so 41 passes and 42 does not.
    EXPECT_TRUE(AsignaClienteRecuperado(0, "001", mensaje));
    EXPECT_TRUE(AsignaClienteRecuperado(41, "001", mensaje));
    EXPECT_FALSE(AsignaClienteRecuperado(42, "001", mensaje));
    EXPECT_EQ(mensaje, "La operación que trata de recuperar es de otro cliente");
    mensaje.clear();
    Encabezado({{"CodigoVendedor", "03"}});
    EXPECT_TRUE(AsignaVendedorRecuperado("03", mensaje));
    EXPECT_FALSE(AsignaVendedorRecuperado("04", mensaje));
    EXPECT_EQ(mensaje, "La operación que trata de recuperar es de otro vendedor");
    // With the setting at "N" the same code "04" that was refused a moment ago is accepted, though
    // the sale still belongs to "03".
    Operacion("REC", "V", "S", {{"recupera_mismo_vendedor", "N"}});
    mensaje.clear();
    EXPECT_TRUE(AsignaVendedorRecuperado("04", mensaje));
    // the layaway's minimum advance
    Operacion("APA", "A", "S", {{"ptje_minimo_pago_apartado", 20}});
    Encabezado({{"Total", 100.0}});
    // 20 percent of 100.00 is 20.00. Exactly that amount is enough, and one cent less is refused.
    EXPECT_TRUE(ValidaAnticipoApartado(mensaje, 20));
    EXPECT_FALSE(ValidaAnticipoApartado(mensaje, 19.99));
    EXPECT_TRUE(mensaje.startsWith("Se debe dejar un anticipo de al menos ")) << mensaje.toStdString();
}

} // namespace

namespace {

TEST_F(Documentos, ChargingASaleMarksEachRecoveredCounterSaleOnce)
{
    Operacion("COB", "V", "S");
    // The user shows up as cajero_cobro in the marked row, and the operation "COB" as opera_cobro.
    gUsuario = "07";
    for (int n : {21, 22}) {
        Ejecuta(QString("delete from mostrador_maestro where numero_operacion=%1").arg(n));
        ASSERT_EQ(test::InsertaFila("mostrador_maestro",
                                    {{"numero_operacion", n}, {"estatus_operacion", "P"}}),
                  "");
    }
    // Two lines come from counter sale 21, one line from none, and no line mentions 22. So 21 has
    // to be charged once, and 22 must stay pending.
    Renglon("1001", 1, 10, {{"Tipo_recuperado", "S"}, {"Folio_recuperado", 21}});
    Renglon("1002", 1, 10, {{"Tipo_recuperado", "S"}, {"Folio_recuperado", 21}});
    Renglon("1003", 1, 10);
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return CobraMostradoresRecuperados(55, m, momento); }, mensaje))
        << mensaje.toStdString();
    const QString sql = "select concat(estatus_operacion,'/',numero_folio_cobro,'/',opera_cobro,'/',"
                        "cajero_cobro) from mostrador_maestro where numero_operacion=%1";
    EXPECT_EQ(Valor(sql.arg(21)).toString(), "T/55/COB/07");
    // The counter sale that is not in the grid keeps its status "P" and gets no folio, operation
    // or cashier.
    EXPECT_EQ(Valor(sql.arg(22)).toString(), "P/0//");
}

} // namespace
