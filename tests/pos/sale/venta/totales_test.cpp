// Line totals, subtotal, end-of-sale discount and rebate, taxes, tenders and
// change of the sale document, to the cent.
#include "DocumentoVenta.h"

#include "core/datamodule/CvnDMOperaCatalogos.h"

using Totales = DocumentoVenta;

// Follows one line through three stages: posting it fills the line's price and total and the
// header's subtotal, CalculaTotalVenta works out the taxes and the total, and CalculaPagosVenta
// settles the tender against that total.
TEST_F(Totales, OneCanOfArticle1001)
{
    AgregaArticulo("1001", 1);
    const data::DataSet& g = *venta->DataGridVenta;
    EXPECT_CENTAVOS(g.FieldByName("Precio").AsFloat(), 6.50);
    EXPECT_CENTAVOS(g.FieldByName("Total").AsFloat(), 6.50);
    EXPECT_EQ(g.FieldByName("PtjeIva").AsFloat(), 16);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 6.50);
    EXPECT_EQ(Encabezado("NumeroArticulos"), 1);

    // prices without tax: the IVA goes on top
    venta->CalculaTotalVenta();
    // 6.50 * 0.16 = 1.04 and 6.50 + 1.04 = 7.54. The header, the line and the tax table's row for
    // code A have to show the same tax.
    EXPECT_CENTAVOS(Encabezado("Iva"), 1.04);
    EXPECT_CENTAVOS(Encabezado("Total"), 7.54);
    EXPECT_CENTAVOS(g.FieldByName("ValorIva").AsFloat(), 1.04);
    EXPECT_CENTAVOS(g.FieldByName("TotalNeto").AsFloat(), 6.50);
    ASSERT_TRUE(venta->DataTaxVenta->Locate("CodImpuesto", "A"));
    EXPECT_CENTAVOS(venta->DataTaxVenta->FieldByName("ImporteImpuesto").AsFloat(), 1.04);

    // prices with tax: the IVA is inside and the total stays
    PreciosConImpuesto(true);
    // The price setting takes effect at the next calculation, without posting the line again: 6.50
    // * 0.16 / 1.16 = 0.8966 now lies within the 6.50.
    venta->CalculaTotalVenta();
    EXPECT_CENTAVOS(Encabezado("Total"), 6.50);
    // the sale's IVA is its tax code's cents: 0.8966 is 0.90
    EXPECT_CENTAVOS(Encabezado("Iva"), 0.90);

    // The tender is set against the last total calculated, the 6.50 with tax included, so 10.00
    // leaves 10.00 - 6.50 = 3.50 of change and nothing to pay.
    Paga("EFE", 10);
    venta->CalculaPagosVenta();
    EXPECT_CENTAVOS(Encabezado("TotalRecibido"), 10.00);
    EXPECT_CENTAVOS(Encabezado("RestaPorPagar"), 0);
    EXPECT_CENTAVOS(Encabezado("Cambio"), 3.50);
}

TEST_F(Totales, LineTotalCombinesDiscountsRebateAndSecondDiscount)
{
    // The terms act in this order: quantity times price, less descuento1 as a percentage of it,
    // less bonificacion as an amount, then less descuento2 as a percentage of the rest. Only then
    // is the total compared to the cent.
    struct Caso {
        double cantidad, precio, descuento1, bonificacion, descuento2, total;
    };
    const Caso casos[] = {
        {3, 10.00, 10, 1, 5, 24.70},      // (30 - 3 - 1) = 26, less 5 %
        {1, 6.50, 0, 0, 0, 6.50},
        {4, 25.00, 12.5, 0, 0, 87.50},
        {2, 10.00, 0, 2.5, 0, 17.50},
        {10, 1.00, 10, 0, 10, 8.10},      // the second discount on what the first leaves
        {1.5, 12.99, 0, 0, 0, 19.49},     // 19.485: a half cent goes up
        {3, 0.35, 0, 0, 50, 0.53},        // 0.525
        {2, 0.000001, 0, 0, 0, 0.00},     // free articles of a promotion
        {0.25, 100.00, 0, 0, 0, 25.00},   // a weight
    };
    // The lines go in as the table lists them, because the loop below pairs row i of the grid with
    // casos[i].
    for (const Caso& c : casos)
        AgregaRenglon("1001", c.cantidad, c.precio, "A", c.descuento1, c.bonificacion,
                      c.descuento2);

    data::DataSet& g = *venta->DataGridVenta;
    double subtotal = 0, articulos = 0;
    int i = 0;
    for (g.First(); !g.Eof(); g.Next(), ++i) {
        const Caso& c = casos[i];
        EXPECT_CENTAVOS(g.FieldByName("Total").AsFloat(), c.total)
            << c.cantidad << " x " << c.precio;
        // Adds up the expected cents, not the grid's own values, so the header is checked
        // independently of the lines: 189.32 over 26.75 articles.
        subtotal += c.total;
        articulos += c.cantidad;
    }
    // the free line counts among the articles but adds nothing
    EXPECT_CENTAVOS(Encabezado("SubTotal"), std::round(subtotal * 100) / 100);
    // Quantities may be fractions, such as the 1.5 and the 0.25 of the table, so the count of
    // articles is a sum of quantities and not a number of lines.
    EXPECT_NEAR(Encabezado("NumeroArticulos"), articulos, 1e-9);

    // lines without code or without price do not count
    AgregaRenglon("", 5, 10);
    // Each of the two lines lacks just one condition: the first has a price but no code, this one
    // a code but price 0. If they counted, the articles would go from 26.75 to 36.75. A price of
    // 0.000001 is above 0, which is why the free line of the table does count.
    AgregaRenglon("1002", 5, 0);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), std::round(subtotal * 100) / 100);
    EXPECT_NEAR(Encabezado("NumeroArticulos"), articulos, 1e-9);

    // the highest subtotal stays when lines go
    const double maximo = Encabezado("SubTotal");
    ASSERT_TRUE(g.First());
    ASSERT_TRUE(g.Delete());
    EXPECT_CENTAVOS(Encabezado("SubTotal"), maximo - 24.70);
    EXPECT_CENTAVOS(Encabezado("MaxTotalRegistrado"), maximo);
}

TEST_F(Totales, NothingIsSummedWhileTotalsAreOff)
{
    // With the flag off, posting a line leaves the header's subtotal at 0. The line itself is
    // kept, so once the flag is on again an explicit CalculaSubtotalVenta picks it up: 2 * 6.50 =
    // 13.00.
    gCalculaTotales = false;
    AgregaRenglon("1001", 2, 6.50);
    EXPECT_EQ(Encabezado("SubTotal"), 0);
    gCalculaTotales = true;
    venta->CalculaSubtotalVenta();
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 13.00);
}

TEST_F(Totales, RecoveredLinesMarkTheHeader)
{
    AgregaRenglon("1001", 1, 6.50);
    EXPECT_FALSE(venta->DataVenta->FieldByName("HuboVentasMostrador").AsBoolean());
    data::DataSet& g = *venta->DataGridVenta;
    // The header's two marks follow the posted content of the lines. They are not latched: when
    // the only recovered line changes from type S to type O, the first mark has to go out as the
    // second comes on.
    ASSERT_TRUE(g.Edit());
    g.FieldByName("Tipo_recuperado").SetAsString("S");
    g.FieldByName("Folio_recuperado").SetAsInteger(7);
    ASSERT_TRUE(g.Post());
    EXPECT_TRUE(venta->DataVenta->FieldByName("HuboVentasMostrador").AsBoolean());
    EXPECT_FALSE(venta->DataVenta->FieldByName("HuboOrdenesServicio").AsBoolean());
    ASSERT_TRUE(g.Edit());
    g.FieldByName("Tipo_recuperado").SetAsString("O");
    ASSERT_TRUE(g.Post());
    EXPECT_FALSE(venta->DataVenta->FieldByName("HuboVentasMostrador").AsBoolean());
    EXPECT_TRUE(venta->DataVenta->FieldByName("HuboOrdenesServicio").AsBoolean());
}

TEST_F(Totales, EndOfSaleDiscountAndRebateAreSharedOverTheLines)
{
    gPideAutorizacionDescuentos = false;
    AgregaRenglon("1002", 1, 60.00, "A");
    AgregaRenglon("1003", 1, 40.00, "E");
    // The 10 % takes 6 and 4 from the lines of 60 and 40, leaving 54 and 36. The rebate of 9 is
    // then split in that same proportion, 5.40 and 3.60, which gives nets of 48.60 and 32.40.
    FijaEncabezado("DescuentoFinVenta", 10);
    FijaEncabezado("BonificaFinVenta", 9);
    venta->CalculaTotalVenta();

    // 100 - 10 % - 9 = 81 before taxes; the lines keep their shares
    const struct {
        // descuentos joins the line's share of the discount and of the rebate, so 6 + 5.4 = 11.4
        // for the first line. The second has tax code E, at 0 %, and carries no IVA whatever its
        // net.
        double descuentos, neto, iva;
    } esperado[] = {{6 + 5.4, 48.6, 48.6 * 0.16}, {4 + 3.6, 32.4, 0}};
    data::DataSet& g = *venta->DataGridVenta;
    int i = 0;
    for (g.First(); !g.Eof(); g.Next(), ++i) {
        EXPECT_CENTAVOS(g.FieldByName("ValorDescuentos").AsFloat(), esperado[i].descuentos);
        EXPECT_CENTAVOS(g.FieldByName("TotalNeto").AsFloat(), esperado[i].neto);
        // Compared to 1e-9 and not to the cent because the line keeps its tax unrounded, 7.776;
        // only the header shows it as 7.78.
        EXPECT_NEAR(g.FieldByName("ValorIva").AsFloat(), esperado[i].iva, 1e-9);
    }
    EXPECT_CENTAVOS(Encabezado("Iva"), 7.78);
    EXPECT_CENTAVOS(Encabezado("Total"), 81 + 7.78);

    // prices with tax: the IVA is taken out of the 81 and the total stays 81
    PreciosConImpuesto(true);
    venta->CalculaTotalVenta();
    EXPECT_CENTAVOS(Encabezado("Total"), 81.00);
    EXPECT_CENTAVOS(Encabezado("Iva"), 6.70);   // 48.6 * 0.16 / 1.16 = 6.7034
}

TEST_F(Totales, EndOfSaleDiscountAndRebateLimits)
{
    gPideAutorizacionDescuentos = false;
    AgregaRenglon("1002", 1, 100.00, "E");

    // above the operation's maximum (50 %): refused, the last accepted value comes back
    FijaEncabezado("DescuentoFinVenta", 5);
    venta->CalculaTotalVenta();
    EXPECT_CENTAVOS(Encabezado("Total"), 95.00);
    ui::testing::Script script;
    // One answer for each of the two refusals in the loop, since each opens its own dialog; the
    // count of records afterwards confirms that there were exactly two.
    script.Modal(1).Modal(1);
    for (double descuento : {60.0, 100.0}) {
        FijaEncabezado("DescuentoFinVenta", descuento);
        venta->CalculaTotalVenta();
        EXPECT_EQ(Encabezado("DescuentoFinVenta"), 5) << descuento;
        EXPECT_CENTAVOS(Encabezado("Total"), 95.00);
    }
    ASSERT_EQ(script.Records().size(), 2) << script.Report().toStdString();
    EXPECT_TRUE(script.Records()[0].text.contains("Descuento maximo permitido 50.00%"))
        << script.Report().toStdString();

    // a negative discount is taken as positive
    FijaEncabezado("DescuentoFinVenta", -10);
    venta->CalculaTotalVenta();
    EXPECT_EQ(Encabezado("DescuentoFinVenta"), 10);
    EXPECT_CENTAVOS(Encabezado("Total"), 90.00);

    // a rebate larger than what the discount leaves becomes 0
    FijaEncabezado("BonificaFinVenta", 95);
    // The 10 % leaves 90.00 of the 100.00, and 95 is more than that. The rebate is dropped whole,
    // not cut down to 90, so the total stays at 90.00.
    venta->CalculaTotalVenta();
    EXPECT_EQ(Encabezado("BonificaFinVenta"), 0);
    EXPECT_CENTAVOS(Encabezado("Total"), 90.00);
    FijaEncabezado("BonificaFinVenta", -2.5);
    // The sign is dropped here as with the discount: -2.5 is stored as 2.5, and 90.00 - 2.50 =
    // 87.50.
    venta->CalculaTotalVenta();
    EXPECT_EQ(Encabezado("BonificaFinVenta"), 2.5);
    EXPECT_CENTAVOS(Encabezado("Total"), 87.50);
}

TEST_F(Totales, ForeignCurrencyDocument)
{
    // a dollar document at 20.00: the taxes are reckoned on the local amount
    gMonedaFactura = "DOL";
    gTipoCambio = 20;
    AgregaRenglon("1004", 1, 10.00, "A");
    venta->CalculaTotalVenta();
    // 10.00 at 20 is 200.00, whose 16 % is 32.00. The line and the tax table hold that local
    // amount, while the header holds it back in the document's currency: 32.00 / 20 = 1.60. Mixing
    // the two would give a total of 42.00 in place of 11.60.
    EXPECT_CENTAVOS(venta->DataGridVenta->FieldByName("ValorIva").AsFloat(), 32.00);
    ASSERT_TRUE(venta->DataTaxVenta->Locate("CodImpuesto", "A"));
    EXPECT_CENTAVOS(venta->DataTaxVenta->FieldByName("ImporteImpuesto").AsFloat(), 32.00);
    EXPECT_CENTAVOS(Encabezado("Iva"), 1.60);
    EXPECT_CENTAVOS(Encabezado("Total"), 11.60);
}

TEST_F(Totales, ReturnWithAnAdvancePaid)
{
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    AgregaRenglon("1004", 1, 80.00, "A");
    // The amounts accumulate with their sign, 70 - 20 = 50, and this running sum is what the total
    // has to show, not the 80.00 of the line.
    venta->SumaAnticipoPagado(70);
    venta->SumaAnticipoPagado(-20);
    EXPECT_EQ(Encabezado("AnticipoPagado"), 50);
    // the advance is the total, also when the taxes go on top of the prices
    for (bool incluido : {true, false}) {
        PreciosConImpuesto(incluido);
        venta->CalculaTotalVenta();
        EXPECT_CENTAVOS(Encabezado("Total"), 50.00) << incluido;
    }

    // in a return what remains does not deduct the advance
    Paga("EFE", 20);
    venta->CalculaPagosVenta();
    // The total of 50.00 less the 20.00 tendered. Deducting the advance too would leave nothing to
    // pay.
    EXPECT_CENTAVOS(Encabezado("RestaPorPagar"), 30.00);
    EXPECT_CENTAVOS(Encabezado("Cambio"), 0);

    // 50 - 80 would be -30; the advance stops at 0.
    venta->SumaAnticipoPagado(-80);
    EXPECT_EQ(Encabezado("AnticipoPagado"), 0);
}

TEST_F(Totales, TendersInTwoCurrencies)
{
    AgregaPagoDolares(9.5);
    // A rate different from the tender's, so that the 9.5 read after loading the tenders can only
    // come from the load.
    FijaEncabezado("TipoCambioDolar", 1.0);
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    EXPECT_EQ(gSiglaMonedaExtranjera, "DOL");
    EXPECT_EQ(Encabezado("TipoCambioDolar"), 9.5);
    ASSERT_TRUE(venta->DataFormasPago->Locate("Sigla", "DOL"));
    // The loaded description carries the rate with three decimals.
    EXPECT_EQ(venta->DataFormasPago->FieldByName("Descripcion").AsString(), "DOLARES ($9.500)");

    struct Caso {
        const char* moneda;   // of the document
        double tipoCambio;    // of the document
        double total, efectivo, dolares;
        double recibido, resta, cambio;
    };
    // Worked through: 10.00 + 10.00 * 9.5 = 105.00 received, and 50.00 + 2.00 * 9.5 = 69.00, which
    // leaves 31.00 to pay. In the dollar document the dollars count one for one and the pesos are
    // divided by the rate: 100.00 / 19.5 = 5.128, taken as 5.13, plus 5.00 makes 10.13.
    const Caso casos[] = {
        // local document: the dollars at their rate, the change to five cents
        {"", 1, 100.00, 10.00, 10.00, 105.00, 0, 5.00},
        {"", 1, 96.57, 100.00, 0, 100.00, 0, 3.45},     // 3.43
        {"", 1, 96.52, 100.00, 0, 100.00, 0, 3.50},     // 3.48
        {"", 1, 100.00, 50.00, 2.00, 69.00, 31.00, 0},
        {"", 1, 10.00, -30.00, 0, 0, 10.00, 0},         // nothing negative is received
        // dollar document at 19.50: pesos converted to the cent, change to the cent
        {"DOL", 19.5, 10.00, 100.00, 5.00, 10.13, 0, 0.13},
        {"DOL", 19.5, 10.00, 97.50, 5.00, 10.00, 0, 0},
        {"DOL", 19.5, 10.00, 0, 4.99, 4.99, 5.01, 0},
    };
    for (const Caso& c : casos) {
        gMonedaFactura = c.moneda;
        gTipoCambio = c.tipoCambio;
        // The total is written straight into the header, with no lines behind it, so that
        // CalculaPagosVenta is tested alone; the tenders are cleared because the amounts of the
        // previous case would otherwise remain.
        FijaEncabezado("Total", c.total);
        venta->LimpiaFormasPago();
        Paga("EFE", c.efectivo);
        Paga("DOL", c.dolares);
        venta->CalculaPagosVenta();
        const std::string caso = std::string(c.moneda) + " " + std::to_string(c.total);
        EXPECT_CENTAVOS(Encabezado("TotalRecibido"), c.recibido) << caso;
        EXPECT_CENTAVOS(Encabezado("RestaPorPagar"), c.resta) << caso;
        EXPECT_CENTAVOS(Encabezado("Cambio"), c.cambio) << caso;
    }
}

TEST_F(Totales, TaxesAndTendersLoaded)
{
    EXPECT_EQ(venta->DataTaxVenta->RecordCount(), 3);
    const struct {
        const char* codigo;
        double porcentaje;
    } impuestos[] = {{"A", 16}, {"T", 0}, {"E", 0}, {"", 0}, {"Z", 0}};
    for (const auto& i : impuestos) {
        // Starts at -1, which is no valid percentage, so an empty or unknown code passes only if
        // the call really writes the 0.
        double porcentaje = -1;
        venta->ObtienePorcentajeImpuesto(i.codigo, porcentaje);
        EXPECT_EQ(porcentaje, i.porcentaje) << i.codigo;
    }

    // Refers to the live dataset and not to a copy, so the reloads further down show through it.
    const data::DataSet& fp = *venta->DataFormasPago;
    ASSERT_GE(fp.RecordCount(), 2);
    EXPECT_EQ(fp.FieldByName("Sigla").AsString(), "EFE");
    EXPECT_EQ(fp.FieldByName("Descripcion").AsString(), "EFECTIVO");
    EXPECT_EQ(fp.FieldByName("PermiteDarCambio").AsString(), "S");
    EXPECT_EQ(fp.FieldByName("LimitePago").AsFloat(), 50000);
    EXPECT_EQ(fp.FieldByName("CantPagada").AsFloat(), 0);
    EXPECT_FALSE(fp.FieldByName("Repetido").AsBoolean());

    // restricted to one tender, and by tipo_pago
    gFiltroFormaPago = "BAN";
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    EXPECT_EQ(fp.RecordCount(), 1);
    EXPECT_EQ(fp.FieldByName("Sigla").AsString(), "BAN");
    gFiltroFormaPago.clear();
    // The fragment is the comparison itself, operator and quoted value. The filter by tender has
    // to be cleared first, or both restrictions would apply.
    ASSERT_TRUE(CargaFormasPago(data::Fragment("=" + data::Quote("N"))));
    EXPECT_GE(fp.RecordCount(), 2);

    ui::testing::Script script;
    script.Modal(1);
    gFiltroFormaPago = "ZZZ";
    // When nothing matches, the load reports it in one dialog, returns false and leaves the
    // dataset empty, without the tenders of the previous load.
    EXPECT_FALSE(CargaFormasPago(data::Fragment()));
    gFiltroFormaPago.clear();
    EXPECT_TRUE(fp.IsEmpty());
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(script.Records()[0].text.contains("No hay formas de pago definidas"));
}

TEST_F(Totales, RepeatedTendersAndCardPayments)
{
    data::DataSet& fp = *venta->DataFormasPago;
    // Counts are checked relative to this number, so the test does not depend on how many tenders
    // the database is seeded with.
    const int filas = fp.RecordCount();
    ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
    // a second use of the current tender
    ASSERT_TRUE(venta->AgregaFormaPago("", "", "", "", "", QDate(), QTime(), 0, 0));
    EXPECT_TRUE(fp.FieldByName("Repetido").AsBoolean());
    EXPECT_EQ(fp.FieldByName("Sigla").AsString(), "EFE");
    EXPECT_EQ(fp.FieldByName("Descripcion").AsString(), "EFECTIVO");
    // a card payment from the bank terminal
    ASSERT_TRUE(venta->AgregaFormaPago("BAN", " 4111 ", "202712", " 123456 ", "B",
                                       QDate(2024, 5, 3), QTime(10, 30), -250.5, 77));
    // What the terminal delivers is normalised: the blanks around the numbers go, the amount loses
    // its sign, and the expiry turns from year and month, 202712, into month and year, 1227.
    EXPECT_EQ(fp.FieldByName("Sigla").AsString(), "BAN");
    EXPECT_EQ(fp.FieldByName("EsTarjetaCredito").AsString(), "S");
    EXPECT_EQ(fp.FieldByName("CantPagada").AsFloat(), 250.5);
    EXPECT_EQ(fp.FieldByName("NumTarjeta").AsString(), "4111");
    EXPECT_EQ(fp.FieldByName("FechaVence").AsString(), "1227");
    EXPECT_EQ(fp.FieldByName("NumAutorizacion").AsString(), "123456");
    EXPECT_EQ(fp.FieldByName("AfiliacionPagare").AsInteger(), 77);
    EXPECT_FALSE(fp.FieldByName("Repetido").AsBoolean());
    EXPECT_EQ(fp.RecordCount(), filas + 2);

    venta->LimpiaFormasPago();
    // Of the two rows added, only the one marked Repetido is removed. The card row stays, but
    // emptied of its amount, card number and AfiliacionPagare like the rest, and the cursor ends
    // on the first row.
    EXPECT_EQ(fp.RecordCount(), filas + 1);
    EXPECT_EQ(fp.RecNo(), 1);
    for (fp.First(); !fp.Eof(); fp.Next()) {
        EXPECT_FALSE(fp.FieldByName("Repetido").AsBoolean());
        EXPECT_EQ(fp.FieldByName("CantPagada").AsFloat(), 0);
        EXPECT_EQ(fp.FieldByName("NumTarjeta").AsString(), "");
        EXPECT_EQ(fp.FieldByName("AfiliacionPagare").AsInteger(), 0);
    }
}

TEST_F(Totales, AnAmountTooLargeIsRefused)
{
    data::DataSet& fp = *venta->DataFormasPago;
    ui::testing::Script script;
    script.Modal(1);
    ASSERT_TRUE(fp.Edit());
    fp.FieldByName("CantPagada").SetAsFloat(1000000000);
    // The refused Post puts the amount back to 0 and the row stays in edit, so the second Post
    // below succeeds with no new Edit.
    EXPECT_FALSE(fp.Post());
    EXPECT_EQ(fp.FieldByName("CantPagada").AsFloat(), 0);
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(script.Records()[0].text.contains("Cantidad demasiado grande"));
    EXPECT_TRUE(fp.Post());
    // The largest whole amount below the refused 1000000000 goes through, which fixes the limit
    // from both sides.
    Paga("EFE", 999999999);
    EXPECT_EQ(fp.FieldByName("CantPagada").AsFloat(), 999999999);
}

TEST_F(Totales, EndOfSalePromotionForTheCustomer)
{
    Ejecuta("delete from promociones_fin_venta");
    Ejecuta("update clientes set descuento=5 where numero_cliente=0");
    ASSERT_TRUE(dm->LocalizaCliente(0, "001"));
    // A discount on the customer is not enough while the promotions table is empty; the two
    // conditions are tested one at a time, each missing once.
    EXPECT_FALSE(venta->HayPromocionFinVenta());

    const QDateTime ahora = QDateTime::currentDateTime();
    // The promotion is in force from yesterday to tomorrow, so the moment at which the test runs
    // does not matter.
    ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                {{"sucursal", ""},
                                 {"num_grupo_clientes", 0},
                                 {"fecha_hora_inicio", ahora.addDays(-1)},
                                 {"fecha_hora_fin", ahora.addDays(1)},
                                 {"cod_pago_abono", "EFE"}}),
              "");
    EXPECT_TRUE(venta->HayPromocionFinVenta());

    // a customer without discount has none
    Ejecuta("update clientes set descuento=0 where numero_cliente=0");
    // The customer is located again after the update, so that the check works on the new discount
    // of 0 and not on the 5 loaded before.
    ASSERT_TRUE(dm->LocalizaCliente(0, "001"));
    EXPECT_FALSE(venta->HayPromocionFinVenta());
    Ejecuta("delete from promociones_fin_venta");
}
