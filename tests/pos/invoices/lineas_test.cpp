// Print lines of a document and the amounts each line adds to its sheet.
#include "pos/sale/venta/DocumentoVenta.h"

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/cut/CvnCorte.h"
#include "pos/invoices/CvnLineasFactura.h"
#include "core/util/CvnRedondeo.h"

// Builds small sales in a fixture and checks what ArmaLineasImpresion and SumaLineaFactura make of
// them. A test puts rows in DataGridVenta, Arma turns them into print lines in
// DataImpresionFacturas, and SumaTodo then walks those lines to fill imp.linea and imp.hoja. The
// customer, the movement type and the serial numbers live in DMComun, the database and globals
// rather than in the fixture, so SetUp and the helpers put them in a known state. Where amounts
// are compared, the sale's subtotal and total have to be worked out before Arma, since the sheet
// is matched to the sale.
class LineasFactura : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // tested here before anything uses the sale.
        if (HasFatalFailure() || IsSkipped())
            return;
        Ejecuta("update movimientos_tipos set imp_obsequios_factura='N', imprime_ticket_depto='A' "
                "where codigo_movimiento='010'");
        // The update changes only the table; looking the type up again is what brings the new
        // settings to the code under test.
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        // Serial numbers left by an earlier test would keep equal lines apart and change the
        // record counts.
        if (DMComun->DataGridSeriesAsignadas->Active())
            DMComun->DataGridSeriesAsignadas->EmptyDataSet();
        DMComun->DataClientes->Close();
        gMonedaFactura.clear();
        gTipoCambio = 1;
    }

    // Takes the raw SET part of an update, so text values need their own quotes. A failed
    // assertion inside leaves only this helper, not the test that called it.
    void TipoMovimiento(const QString& asignacion)
    {
        Ejecuta("update movimientos_tipos set " + asignacion + " where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
    }

    // Edits the row the grid stands on, so it is called right after the AgregaRenglon whose row it
    // completes.
    void CampoRenglon(const char* campo, const QVariant& valor)
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(g.Post());
    }

    // Deletes before inserting so that a number can be used again in a later run, then makes the
    // customer the current one. An empty rfc gives a customer without RFC.
    void Cliente(int numero, const QString& rfc)
    {
        Ejecuta("delete from clientes where numero_cliente=" + QString::number(numero));
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", numero},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "CLIENTE " + QString::number(numero)},
                                                 {"rfc", rfc}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(numero, gSucursalClientes));
    }

    bool Arma(bool soloPrepara = false, int idMovimiento = 0)
    {
        // A fresh struct for each call keeps payments, line figures and sheet totals of an earlier
        // run out of the next one.
        imp = TImpresionFactura();
        imp.soloPrepara = soloPrepara;
        imp.idMovimiento = idMovimiento;
        QString mensaje;
        const bool ok = ArmaLineasImpresion(*venta, imp, mensaje);
        // The failure is recorded here with its message, but the test goes on unless the caller
        // asserts the returned value.
        EXPECT_TRUE(ok) << mensaje.toStdString();
        return ok;
    }

    // Adds up every print line on one sheet.
    void SumaTodo()
    {
        // The sheet starts from zero before the first line is added. After the loop imp.linea
        // holds the figures of the last line, which in the one-line sales of these tests is the
        // only one.
        ReiniciaHojaFactura(*venta, imp);
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next()) {
            QString mensaje;
            ASSERT_TRUE(SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje))
                << mensaje.toStdString();
        }
    }

    data::DataSet& Lineas() { return *venta->DataImpresionFacturas; }

    TImpresionFactura imp;
};

// Without serial numbers the two rows of 1001 at 10 join as 2 + 3 = 5 pieces for 50, which with
// 1002 makes two lines. With a serial number present the three rows stay as they are.
TEST_F(LineasFactura, EqualLinesConcentrateUnlessTheSaleHoldsSerialNumbers)
{
    for (bool conSeries : {false, true}) {
        venta->DataGridVenta->EmptyDataSet();
        AgregaRenglon("1001", 2, 10);
        AgregaRenglon("1001", 3, 10);
        AgregaRenglon("1002", 1, 10);
        data::DataSet& series = *DMComun->DataGridSeriesAsignadas;
        if (series.Active())
            series.EmptyDataSet();
        if (conSeries) {
            if (!series.Active()) {
                ASSERT_TRUE(series.CreateDataSet());
            }
            // One blank row is enough: its mere presence in the set stops the joining, whatever
            // article it belongs to.
            ASSERT_TRUE(series.Append());
            ASSERT_TRUE(series.Post());
        }
        ASSERT_TRUE(Arma());
        if (conSeries) {
            EXPECT_EQ(Lineas().RecordCount(), 3);
            // If the row stayed, the checks after the loop would pass because of it and not
            // because of the price or the header flag.
            series.EmptyDataSet();
            continue;
        }
        ASSERT_EQ(Lineas().RecordCount(), 2);
        Lineas().First();
        EXPECT_EQ(Lineas().FieldByName("Codigo").AsString(), "1001");
        EXPECT_EQ(Lineas().FieldByName("Cantidad").AsFloat(), 5);
        EXPECT_CENTAVOS(Lineas().FieldByName("Total").AsFloat(), 50);
    }

    // a different price or an unchecked "Concentrar impresión" keeps them apart
    venta->DataGridVenta->EmptyDataSet();
    AgregaRenglon("1001", 1, 10);
    AgregaRenglon("1001", 1, 12);
    ASSERT_TRUE(Arma());
    EXPECT_EQ(Lineas().RecordCount(), 2);
    // This row equals the first one, so joining would still give two lines; the count of three
    // comes from ConcentrarFactura being off.
    AgregaRenglon("1001", 1, 10);
    FijaEncabezado("ConcentrarFactura", false);
    ASSERT_TRUE(Arma());
    EXPECT_EQ(Lineas().RecordCount(), 3);
}

TEST_F(LineasFactura, ACategoryPrintsAsOneLineOfQuantityOne)
{
    Ejecuta("delete from categorias_maestro where cod_definicion='3' and cod_categoria='LAC'");
    ASSERT_EQ(test::InsertaFila("categorias_maestro", {{"cod_definicion", "3"},
                                                       {"cod_categoria", "LAC"},
                                                       {"descripcion", "LACTEOS"}}),
              "");
    // The value 3 groups by the key in CodCate3 and takes descriptions from the rows with
    // cod_definicion 3.
    TipoMovimiento("imprime_ticket_depto='3'");
    AgregaRenglon("1001", 2, 10);
    CampoRenglon("CodCate3", "LAC");
    AgregaRenglon("1002", 1, 15.5);
    CampoRenglon("CodCate3", "LAC");
    AgregaRenglon("1003", 1, 7);
    CampoRenglon("CodCate3", "ZZZ");    // a category without description shows its key
    ASSERT_TRUE(Arma());
    ASSERT_EQ(Lineas().RecordCount(), 2);
    Lineas().First();
    EXPECT_EQ(Lineas().FieldByName("Codigo").AsString(), "LAC");
    EXPECT_EQ(Lineas().FieldByName("Descripcion").AsString(), "LACTEOS");
    EXPECT_EQ(Lineas().FieldByName("Cantidad").AsFloat(), 1);
    // 2 x 10 + 1 x 15.5 = 35.5; with the quantity fixed at one, price and total are the same
    // figure.
    EXPECT_CENTAVOS(Lineas().FieldByName("Precio").AsFloat(), 35.5);
    EXPECT_CENTAVOS(Lineas().FieldByName("Total").AsFloat(), 35.5);
    Lineas().Next();
    EXPECT_EQ(Lineas().FieldByName("Descripcion").AsString(), "ZZZ");
    EXPECT_EQ(Lineas().FieldByName("Cantidad").AsFloat(), 1);
}

TEST_F(LineasFactura, AGiftLinePrintsOnlyWhenTheMovementTypeSaysSo)
{
    for (const char* imprime : {"N", "S"}) {
        TipoMovimiento(QString("imp_obsequios_factura='%1'").arg(imprime));
        venta->DataGridVenta->EmptyDataSet();
        AgregaRenglon("1001", 1, 10);
        // A price no higher than gTolerancia is what marks the line as a gift here; there is no
        // separate flag.
        AgregaRenglon("1002", 1, gTolerancia);
        AgregaRenglon("", 1, 3);    // a line without code never prints
        ASSERT_TRUE(Arma());
        // With S the normal line and the gift print; with N only the normal one.
        EXPECT_EQ(Lineas().RecordCount(), QString(imprime) == "S" ? 2 : 1) << imprime;
    }
}

TEST_F(LineasFactura, PaymentsOfTheCutMaskTheCardAndCountTheChange)
{
    Ejecuta("delete from pagos where cod_pago='TDC'");
    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "TDC"},
                                          {"descripcion", "tarjeta"},
                                          {"orden_despliegue", 2},
                                          {"es_tarjeta_credito", "S"},
                                          {"tipo_pago", "N"}}),
              "");
    // The date, folio and cashier set here are repeated in the cortes_detalle rows below, together
    // with movement 77, so that the payments can be found.
    const QDateTime corte(QDate(2024, 3, 5), QTime(9, 0));
    gFechaHoraCorte = corte;
    gFolioCorte = 5;
    FijaEncabezado("Cajero", "07");
    struct {
        int id;
        const char* sigla;
        double pesos;
        const char* documento;
        const char* autorizacion;
    } pagos[] = {{1, "EFE", 100, "", ""},
                 {2, "TDC", 50, "4111111111111234", "123456"},
                 {3, "EFE", -20, "", ""}};
    for (const auto& p : pagos)
        ASSERT_EQ(test::InsertaFila("cortes_detalle", {{"sucursal", gSucursal},
                                                       {"fecha_hora_corte", corte},
                                                       {"cajero_corte", "07"},
                                                       {"folio_corte", 5},
                                                       {"id_movimiento", 77},
                                                       {"id_pago", p.id},
                                                       {"sigla_pago", p.sigla},
                                                       {"importe_pago_pesos", p.pesos},
                                                       {"num_documento", p.documento},
                                                       {"num_autorizacion", p.autorizacion}}),
                  "");
    AgregaRenglon("1001", 1, 10);
    AgregaRenglon("1002", 1, 20);
    ASSERT_TRUE(Arma(false, 77));
    // The card keeps only its last four digits, followed by the authorization. The payment of -20
    // is change: it stays out of the text and of the two payment records, and is counted as a
    // positive 20.
    EXPECT_EQ(imp.textoPagos, "EFE 100.00 TDC 50.00 #**1234 /123456 ");
    EXPECT_CENTAVOS(imp.totalCambio, 20);
    EXPECT_EQ(imp.idsRecuperados, "77");
    EXPECT_EQ(venta->DataControlPagosFactura->RecordCount(), 2);

    // prepare-only collects nothing
    ASSERT_TRUE(Arma(true, 77));
    EXPECT_EQ(imp.textoPagos, "");
    // The previous call left two records, so this also proves that a prepare-only run clears them.
    EXPECT_TRUE(venta->DataControlPagosFactura->IsEmpty());
}

TEST_F(LineasFactura, ACustomerWithRfcSeesAmountsWithoutTaxes)
{
    // The rate is read from the seeded tax, so the expected amounts follow it instead of assuming
    // a percentage.
    double ptje = 0;
    venta->ObtienePorcentajeImpuesto("A", ptje);
    ASSERT_GT(ptje, 0) << "the seeded tax A carries a rate";
    const double tasa = ptje / 100;
    // At 16 %, for example, a price of 100 without tax shows 100 with RFC and 116 without, for a
    // total of 116. With tax inside it shows 86.21 with RFC and 100 without, for a total of 100.
    struct {
        bool incluidos;
        bool rfc;
        double linea;    // the line's amount shown
        double total;    // the sheet's total
    } casos[] = {
        {false, true, 100, 100 * (1 + tasa)},
        {false, false, 100 * (1 + tasa), 100 * (1 + tasa)},
        {true, true, 100 / (1 + tasa), 100},
        {true, false, 100, 100},
    };
    int numero = 900;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "incluidos " << c.incluidos << " rfc " << c.rfc);
        // Prices come before the customer because Cliente reads gSucursalClientes, which reloading
        // the prices may set again.
        PreciosConImpuesto(c.incluidos);
        Cliente(++numero, c.rfc ? "PEPJ800101AAA" : "");
        venta->DataGridVenta->EmptyDataSet();
        AgregaRenglon("1001", 1, 100, "A");
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        ASSERT_TRUE(Arma());
        SumaTodo();
        // in cents: the line's amount takes the cent its rounded IVA leaves
        const double linea = reparto::Centavos(c.total - (c.rfc ? reparto::Centavos(c.linea * tasa) : 0));
        // With tax inside at 16 %, the IVA rounds to 13.79 and the line takes the rest of the
        // total, 100 - 13.79 = 86.21.
        EXPECT_CENTAVOS(imp.linea.importeLinea, linea);
        EXPECT_CENTAVOS(Lineas().FieldByName("TotNeto").AsFloat(), linea);
        EXPECT_CENTAVOS(imp.hoja.total, reparto::Centavos(c.total));
        // Without RFC the shown amount already contains the tax, so multiplying it by the rate
        // would not give the IVA.
        if (c.rfc) {
            EXPECT_CENTAVOS(imp.hoja.iva, reparto::Centavos(c.linea * tasa));
        }
        // the tax breakdown holds the line's tax under its code
        ASSERT_TRUE(venta->DataTaxFactura->Locate("CodImpuesto", "A"));
        EXPECT_CENTAVOS(venta->DataTaxFactura->FieldByName("ImporteImpuesto").AsFloat(), imp.hoja.iva);
    }
}

TEST_F(LineasFactura, EndOfSaleDiscountAndBonusJoinTheSheet)
{
    gPideAutorizacionDescuentos = false;
    Cliente(950, "PEPJ800101AAA");
    AgregaRenglon("1001", 1, 100, "A");
    FijaEncabezado("DescuentoFinVenta", 10);
    venta->CalculaSubtotalVenta();
    venta->CalculaTotalVenta();
    ASSERT_TRUE(Arma());
    SumaTodo();
    // 10 % of 100 is shown apart, and the gross stays at 100 instead of dropping to 90.
    EXPECT_CENTAVOS(imp.hoja.descuento1, 10);
    EXPECT_CENTAVOS(imp.hoja.bruto, 100);

    // a bonus of 9 over what the discount leaves all falls on the one line
    FijaEncabezado("BonificaFinVenta", 9);
    // Only the header's bonus changed, so the subtotal still holds and the total alone is worked
    // out again.
    venta->CalculaTotalVenta();
    ASSERT_TRUE(Arma());
    SumaTodo();
    EXPECT_CENTAVOS(imp.hoja.bonificacion, 9);
    EXPECT_NEAR(imp.hoja.total, 100 - 10 - 9 + imp.hoja.iva, 1e-9);
}

// A line's discount is shown as its amounts are: the sheet of a 10 % discount
// on 100 totals what the sale does, with or without RFC, prices with or
// without tax.
TEST_F(LineasFactura, ADiscountIsShownWithTheTaxesOfTheAmounts)
{
    int numero = 960;
    for (const bool incluidos : {true, false})
        for (const bool rfc : {true, false}) {
            SCOPED_TRACE(testing::Message() << "incluidos " << incluidos << " rfc " << rfc);
            PreciosConImpuesto(incluidos);
            Cliente(++numero, rfc ? "PEPJ800101AAA" : "");
            venta->DataGridVenta->EmptyDataSet();
            AgregaRenglon("1001", 1, 100, "A", 10);
            venta->CalculaSubtotalVenta();
            venta->CalculaTotalVenta();
            // The sale charges 90 with tax inside, or 90 x 1.16 = 104.40 without, so this test
            // needs tax A to be 16 %.
            const double venta90 = incluidos ? 90 : 90 * 1.16;
            // The sale's own total is checked first, so that a wrong sale is not mistaken for a
            // wrong sheet.
            ASSERT_NEAR(Encabezado("Total"), venta90, 0.005);
            ASSERT_TRUE(Arma());
            SumaTodo();
            EXPECT_NEAR(imp.hoja.total, venta90, 0.005);
            // The line's amount is already net of its discount: with tax inside and RFC, 86.21 -
            // 8.62 = 77.59. Comparing it with the sheet works because the sale has one line.
            EXPECT_NEAR(imp.hoja.bruto - imp.hoja.descuento1, imp.linea.importeLinea, 0.005);
        }
}
