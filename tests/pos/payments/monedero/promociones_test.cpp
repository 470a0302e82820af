// End-of-sale promotions by tender on a sale document: the tender choice,
// the promotion of each scope, the whole-sale promotion, free articles,
// the wallet credit and the undo of an earlier run.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QTableWidget>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "core/util/CvnFormato.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"

namespace {

using ui::testing::Kind;

// Every test starts from an empty promotions table and ample stock, inserts only the rules it
// needs through Promocion, adds lines, and then runs AplicaPromocionesPago on the document.
// Results are read back from the sale's datasets and from process-wide globals, so both SetUp and
// TearDown reset those globals.
class Promociones : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the database and the sale are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from promociones_fin_venta");
        // With 10 of everything in stock, free articles are limited by the promotion alone;
        // ArticulosGratis lowers the stock of one article when it wants the shortage.
        Ejecuta("update articulos_existencias set existencia=10");
        // These globals outlive a test. A flag left up would make the first run of the next test
        // start by undoing promotions its lines never had.
        gPromocionesAplicadas = false;
        gFiltroFormaPago.clear();
    }
    void TearDown() override
    {
        // Some tests install callbacks that capture their own locals by reference, so the services
        // must be emptied before another test can reach them.
        ServiciosPideDatosMonederoElectronico = {};
        gUsaMonedero = false;
        gFiltroFormaPago.clear();
        gPromocionesAplicadas = false;
        DocumentoVenta::TearDown();
    }
    // A current promotion of every branch, customer and amount.
    void Promocion(test::Valores v)
    {
        // The list is taken by value, so these additions stay out of the caller's. The wide dates
        // keep the promotion current whatever day the test runs.
        v << qMakePair(QString("fecha_hora_inicio"), QVariant("2000-01-01 00:00:00"))
          << qMakePair(QString("fecha_hora_fin"), QVariant("2099-12-31 23:59:59"));
        // A caller that names any amount or quantity bound gets no default amount range.
        // ArticulosGratis, for instance, gives only quantities 3 to 100, and its row is inserted
        // without amount limits.
        bool rango = false;
        for (const auto& p : v)
            rango = rango || p.first.startsWith("importe_venta") || p.first.startsWith("cantidad_venta");
        if (!rango)
            v << qMakePair(QString("importe_venta_minimo"), QVariant(0))
              << qMakePair(QString("importe_venta_maximo"), QVariant(1000000));
        // A failed insert ends only this helper, not the test that called it; the failure is still
        // recorded against that test.
        ASSERT_EQ(test::InsertaFila("promociones_fin_venta", v), "");
    }
    // Brings the header up to date with the lines; the subtotal is worked out first and the total
    // after it.
    void Recalcula()
    {
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }
    // Lines count from 1. The call moves the grid's cursor and leaves it on that line, so code
    // that edits the current line afterwards works on line n.
    double Linea(int n, const char* campo)
    {
        data::DataSet& g = *venta->DataGridVenta;
        g.SetRecNo(n);
        return g.FieldByName(campo).AsFloat();
    }
    QStringList Regalos()
    {
        QStringList r;
        data::DataSet& g = *venta->DataGridVenta;
        // A gift line is known only by its price, which must equal gTolerancia exactly. The
        // article code is no sign of it, since the same article could also be sold normally. The
        // walk leaves the grid past its last line.
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("Precio").AsFloat() == gTolerancia)
                r << g.FieldByName("Codigo").AsString() + " x" +
                         QString::number(g.FieldByName("Cantidad").AsFloat());
        return r;
    }
    // Reads the tender list as the run left it, in dataset order, which is how the tests see
    // whether it was narrowed to one tender.
    QStringList Pagos()
    {
        QStringList r;
        data::DataSet& fp = *venta->DataFormasPago;
        for (fp.First(); !fp.Eof(); fp.Next())
            r << fp.FieldByName("Sigla").AsString();
        return r;
    }
};

// The tender's promotion is chosen in the browser: its discount goes to
// every eligible line (a higher one stays), the tender list keeps only that
// tender and the legend names it. Esc chooses nothing.
TEST_F(Promociones, PromocionPorFormaDePago)
{
    // The amount range of 0 to 1 lies far below the sale, whose lines are 13 and 32 before
    // discounts. The promotion is still expected in the browser, so that range must not keep a
    // tender promotion from being offered.
    Promocion({{"cod_pago", "EFE"}, {"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "S"},
               {"importe_venta_minimo", 0}, {"importe_venta_maximo", 1}});
    // The pass that chooses nothing goes first because it expects both tenders in the list; the
    // choosing pass leaves the list and the filter narrowed to EFE.
    for (const bool elige : {false, true}) {
        venta->DataGridVenta->Close();
        venta->DataGridVenta->Open();
        AgregaRenglon("1001", 2, 6.5);
        // This line already carries 15 in Descuento2, above the promotion's 10, so it must come
        // out at 15 and not at 10 or 25.
        AgregaRenglon("1002", 1, 32, "A", 0, 0, 15);
        Recalcula();
        gPromocionesAplicadas = false;
        ui::testing::Script s;
        QString formaPago;
        if (elige) {
            // Scripted answers are used up in order, the browser first and the message second. The
            // callback inspects the grid while the dialog is open, and its return value becomes
            // the dialog's result.
            s.Modal([](QDialog& d) {
                EXPECT_EQ(d.objectName(), "frmBuscaPromocionesPagos");
                auto* grid = d.findChild<QTableWidget*>("GridPromociones");
                EXPECT_EQ(grid->rowCount(), 1);
                EXPECT_EQ(grid->item(0, 0)->text(), "EFECTIVO");
                EXPECT_EQ(grid->item(0, 3)->text(), "Descuento");
                return 1;
            });
            s.Modal(1);   // the message of the discounts
            AplicaPromocionesPago(formaPago);
            EXPECT_EQ(Linea(1, "Descuento2"), 10);
            EXPECT_EQ(Linea(2, "Descuento2"), 15);
            EXPECT_EQ(gFiltroFormaPago, "EFE");
            EXPECT_EQ(gLeyendaPromocion, "Aplican descuentos pagando con EFECTIVO");
            EXPECT_EQ(Pagos(), QStringList{"EFE"});
            EXPECT_TRUE(s.Records(Kind::Modal).last().text.contains("Aplican descuentos pagando con EFECTIVO"));
        } else {
            // Only the browser is answered here: with nothing chosen there is no discount to
            // announce, so no second window is expected.
            s.Modal(0);   // Esc
            AplicaPromocionesPago(formaPago);
            EXPECT_EQ(Linea(1, "Descuento2"), 0);
            EXPECT_EQ(gFiltroFormaPago, "");
            EXPECT_EQ(gLeyendaPromocion, "");
            EXPECT_EQ(Pagos().size(), 2);
        }
        EXPECT_TRUE(s.Failures().isEmpty()) << s.Failures().join("\n").toStdString();
    }
}

// Within a scope the highest percentage wins, whoever it is for; a
// whole-sale promotion is not added over a line promotion.
TEST_F(Promociones, MejorPromocionYPromocionDeLaVenta)
{
    FijaEncabezado("NumeroCliente", 7);
    Promocion({{"cod_articulo", "1001"}, {"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "S"}});
    Promocion({{"cod_articulo", "1001"}, {"num_cliente", 7}, {"porcentaje_descuento", 5},
               {"aplicar_con_otras_promociones", "S"}});
    // With no article of its own this rule covers the whole sale. Its discount belongs in the
    // header's DescuentoFinVenta and not in the lines.
    Promocion({{"porcentaje_descuento", 5}, {"aplicar_con_otras_promociones", "S"},
               {"importe_venta_minimo", 0.01}, {"importe_venta_maximo", 100000}});
    AgregaRenglon("1001", 2, 6.5);
    AgregaRenglon("1003", 1, 1);
    Recalcula();
    ui::testing::Script s;
    s.Modal(1);
    QString formaPago;
    AplicaPromocionesPago(formaPago);
    EXPECT_EQ(Linea(1, "Descuento2"), 10);
    // Article 1003 has no rule of its own and stays at 0: the whole-sale 5 % is neither spread
    // over the lines nor given to those the line promotion leaves out.
    EXPECT_EQ(Linea(2, "Descuento2"), 0);
    EXPECT_EQ(Encabezado("DescuentoFinVenta"), 0);
    EXPECT_TRUE(s.Failures().isEmpty()) << s.Failures().join("\n").toStdString();

    // without the line promotion the whole sale takes its 5 %
    Ejecuta("delete from promociones_fin_venta where cod_articulo<>''");
    ui::testing::Script s2;
    s2.Modal(1);
    AplicaPromocionesPago(formaPago);
    EXPECT_EQ(Linea(1, "Descuento2"), 0);
    EXPECT_EQ(Encabezado("DescuentoFinVenta"), 5);
}

TEST_F(Promociones, DescuentoPropioRechazaModoN)
{
    Promocion({{"cod_articulo", "1001"}, {"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "N"}});
    AgregaRenglon("1001", 1, 6.5);
    AgregaRenglon("1002", 1, 32, "A", 5);
    Recalcula();
    ui::testing::Script s;
    QString formaPago;
    AplicaPromocionesPago(formaPago);
    EXPECT_EQ(Linea(1, "Descuento2"), 0);
    EXPECT_TRUE(s.Records().isEmpty());
}

// 1 free per 3 bought on 7 units gives 2; with 1 in stock only 1 and the
// message; a new run takes the gift line away before it evaluates again.
TEST_F(Promociones, ArticulosGratis)
{
    // The 7 units hold two whole groups of 3 and the odd unit earns nothing, so 2 x 1 articles are
    // given. The gift, 1005, is a different article from the one bought.
    Promocion({{"cod_articulo", "1001"}, {"cantidad_venta_minima", 3}, {"cantidad_venta_maxima", 100},
               {"cuantos_gratis", 1}, {"cod_articulo_gratis", "1005"}, {"aplicar_con_otras_promociones", "S"}});
    AgregaRenglon("1001", 7, 6.5);
    Recalcula();
    QString formaPago;
    {
        ui::testing::Script s;
        s.Modal(1);
        AplicaPromocionesPago(formaPago);
        EXPECT_EQ(Regalos(), QStringList{"1005 x2"});
        EXPECT_TRUE(s.Records(Kind::Modal).value(0).text.contains("Aplican promociones"));
    }
    // Stock is cut between runs without touching the sale. The second run must remove the earlier
    // gift line of 2 and add one of 1; otherwise both would show up in Regalos.
    Ejecuta("update articulos_existencias set existencia=1 where cod_articulo='1005'");
    {
        ui::testing::Script s;
        // Two windows come up this time, the shortage notice first and the promotions message
        // after it, so two answers are queued.
        s.Modal(1).Modal(1);
        AplicaPromocionesPago(formaPago);
        EXPECT_EQ(Regalos(), QStringList{"1005 x1"});
        EXPECT_TRUE(s.Records(Kind::Modal).value(0).text.startsWith(
            "Solo quedan 1 articulos para regalar del 1005"))
            << s.Texts().join("|").toStdString();
    }
    Ejecuta("delete from promociones_fin_venta");
    {
        ui::testing::Script s;
        // No promotion is left to apply, but the run must still undo the previous one; the removal
        // of gifts cannot depend on finding a new promotion.
        AplicaPromocionesPago(formaPago);
        EXPECT_EQ(Regalos(), QStringList{});
    }
}

// A mode 'M' promotion above the line's own discount replaces it; the next
// run gives the line its own discount back.
TEST_F(Promociones, DeshacerDevuelveElDescuentoPropio)
{
    Promocion({{"cod_articulo", "1001"}, {"porcentaje_descuento", 25}, {"aplicar_con_otras_promociones", "M"}});
    AgregaRenglon("1001", 1, 6.5, "A", 20);
    venta->DataGridVenta->Edit();
    // The promotion sets Descuento1 to 0, so the line's own 20 has to be held in a second field if
    // a later run is to give it back.
    venta->DataGridVenta->FieldByName("DescuentoPrevio1").SetAsFloat(20);
    venta->DataGridVenta->Post();
    Recalcula();
    QString formaPago;
    {
        ui::testing::Script s;
        s.Modal(1);
        AplicaPromocionesPago(formaPago);
    }
    // The 25 goes into Descuento2 and the line's own 20 leaves Descuento1. If both stayed, the
    // line would be discounted twice.
    EXPECT_EQ(Linea(1, "Descuento1"), 0);
    EXPECT_EQ(Linea(1, "Descuento2"), 25);
    // Kept now because the next run recalculates the header and this total would be gone.
    const double total = Encabezado("Total");
    Ejecuta("delete from promociones_fin_venta");
    {
        ui::testing::Script s;
        AplicaPromocionesPago(formaPago);
    }
    EXPECT_EQ(Linea(1, "Descuento1"), 20);
    EXPECT_EQ(Linea(1, "Descuento2"), 0);
    // 6.5 less 20 % is 5.20, and 16 % VAT makes it 6.032, which is 6.03 in cents.
    EXPECT_NEAR(Encabezado("Total"), 6.03, 1e-9);   // 6.5 less 20 %, with VAT, in cents
    // At 25 % the line was 4.875 before VAT against 5.20 now, so the total under the promotion
    // must have been the lower one.
    EXPECT_LT(total, 6.03);
}

// 2 x 100 with 10 % and 5 % at 3 % credits 5.13; refusing the card dialog
// takes every credit back.
TEST_F(Promociones, AbonoAlMonedero)
{
    gUsaMonedero = true;
    // Naming a tender in cod_pago_abono turns the 3 % from a discount into a wallet credit, so it
    // is recorded in the line's monedero fields.
    Promocion({{"cod_articulo", "1001"}, {"porcentaje_descuento", 3}, {"cod_pago_abono", "MON"},
               {"aplicar_con_otras_promociones", "S"}});
    // The discounts chain: 200 less 10 % is 180, less 5 % is 171, and 3 % of 171 is 5.13. Adding
    // them up to 15 % would give 5.10, and VAT is not part of the base.
    AgregaRenglon("1001", 2, 100, "A", 10, 0, 5);
    Recalcula();
    // Accepting goes first, so the refused pass starts with 5.13 already in gImporteMonedero and
    // on the line, and shows that refusal clears them.
    for (const bool acepta : {true, false}) {
        QString tarjetaPedida;
        ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico =
            [&](QChar op, QString& tarjeta, int&, double, double& importe, double&, bool&) {
                tarjetaPedida = QString(op) + " " + QString::number(importe, 'f', 2);
                // The card number is handed back even on refusal, so the caller has to go by the
                // return value and not by whether a number was filled in.
                tarjeta = "6000123412341234567";
                return acepta;
            };
        gPromocionesAplicadas = false;   // each pass on the line as built
        ui::testing::Script s;
        QString formaPago;
        AplicaPromocionesPago(formaPago);
        EXPECT_EQ(tarjetaPedida, "B 5.13");
        if (acepta) {
            EXPECT_NEAR(gImporteMonedero, 5.13, 1e-9);
            EXPECT_NEAR(Linea(1, "ImporteDescuentoMonedero"), 5.13, 1e-9);
            EXPECT_EQ(Linea(1, "PtjeDescuentoMonedero"), 3);
        } else {
            EXPECT_EQ(gImporteMonedero, 0);
            EXPECT_EQ(gTarjetaMonedero, "");
            EXPECT_EQ(Linea(1, "ImporteDescuentoMonedero"), 0);
            EXPECT_EQ(Linea(1, "PtjeDescuentoMonedero"), 0);
        }
    }
}

// The rule is the same one that opens the browser in PromocionPorFormaDePago. Under movement 020
// no window may open and no line may take the discount, even though the tender promotion is there.
TEST_F(Promociones, DevolucionSinEleccion)
{
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Promocion({{"cod_pago", "EFE"}, {"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "S"},
               {"importe_venta_minimo", 0}, {"importe_venta_maximo", 1}});
    AgregaRenglon("1001", 1, 6.5);
    Recalcula();
    ui::testing::Script s;
    QString formaPago;
    AplicaPromocionesPago(formaPago);
    EXPECT_TRUE(s.Records(Kind::Modal).isEmpty());
    EXPECT_EQ(gFiltroFormaPago, "");
    EXPECT_EQ(Linea(1, "Descuento2"), 0);
}

} // namespace

namespace {

// A customer payment brings the lines of the credit document it pays off,
// and their articles earn the promotions.
TEST_F(Promociones, PagoDeClienteTraeLosDocumentosAbonados)
{
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='095'");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "095"},
                                                       {"descripcion", "Abonos"},
                                                       {"tipo_de_operacion", "B"},
                                                       {"tipo_movim", "S"}}),
              "");
    // The type is loaded only after its row has been replaced, so that the operation 'B' just
    // inserted is the one in force.
    ASSERT_TRUE(BuscaTipoMovimiento("095"));
    Ejecuta("delete from movimientos_maestro where id_movimiento=500");
    Ejecuta("delete from movimientos_detalle where id_movimiento=500");
    ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", 500},
                                                         {"sucursal", gSucursal},
                                                         {"tipo_opera", "V"},
                                                         {"num_documento", 77},
                                                         {"cod_movimiento", "010"},
                                                         {"num_cliente", 7}}),
              "");
    for (int i : {1, 2})
        ASSERT_EQ(test::InsertaFila("movimientos_detalle", {{"id_movimiento", 500},
                                                             {"sucursal", gSucursal},
                                                             {"id_articulo", i},
                                                             {"codigo_articulo", i == 1 ? "1001" : "1003"},
                                                             {"cantidad", 2},
                                                             {"precio", 6.5},
                                                             {"total_neto", 13}}),
                  "");
    data::DataSet& a = *venta->DataGridAbonos;
    if (!a.Active())
        a.CreateDataSet();
    // Document 500 is paid in full and 501 still has 5 to pay. The lines expected at the end come
    // from 500 alone.
    for (const auto& [id, resta] : {std::pair{500, 0.0}, std::pair{501, 5.0}}) {
        ASSERT_TRUE(a.Append());
        a.FieldByName("IdMovimOpera").SetAsInteger(id);
        a.FieldByName("CantidadPagada").SetAsFloat(13);
        a.FieldByName("RestaPorPagar").SetAsFloat(resta);
        ASSERT_TRUE(a.Post());
    }
    Promocion({{"cod_articulo", "1001"}, {"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "S"}});
    AgregaRenglon("1005", 1, 5);   // the grid is emptied first
    ui::testing::Script s;
    s.Modal(1);   // the message of the discounts
    QString formaPago;
    AplicaPromocionesPago(formaPago);
    // Each entry is article, quantity, Descuento2 and the movement the line came from. "1001 2 10
    // 500" is thus 2 units at 10 % from document 500, and 1003 keeps 0 because no rule names it.
    QStringList lineas;
    data::DataSet& g = *venta->DataGridVenta;
    for (g.First(); !g.Eof(); g.Next())
        lineas << g.FieldByName("Codigo").AsString() + " " + QString::number(g.FieldByName("Cantidad").AsFloat()) +
                      " " + QString::number(g.FieldByName("Descuento2").AsFloat()) + " " +
                      QString::number(g.FieldByName("Id_movim_recuperado").AsInteger());
    EXPECT_EQ(lineas, (QStringList{"1001 2 10 500", "1003 2 0 500"})) << s.Texts().join("|").toStdString();
    // The movement type is global state, so the ordinary sale type is put back for whatever runs
    // next.
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
}

} // namespace

namespace {

// The browser's calculated columns: the minimum quantity wins over the
// minimum amount as prefix, free articles by their count and description,
// and how the benefit is given.
TEST_F(Promociones, ColumnasDelBuscador)
{
    // Both a minimum quantity of 2 and a minimum amount of 50 are given, so the prefix "(2)" can
    // only come from the quantity being preferred.
    Promocion({{"cod_pago", "EFE"}, {"cod_articulo", "1001"}, {"cantidad_venta_minima", 2},
               {"cantidad_venta_maxima", 10}, {"importe_venta_minimo", 50}, {"cuantos_gratis", 3},
               {"cod_articulo_gratis", "1005"}, {"cod_pago_abono", "MON"}, {"porcentaje_descuento", 7}});
    Promocion({{"cod_pago", "EFE"}, {"cod_articulo", "1002"}, {"importe_venta_minimo", 100},
               {"importe_venta_maximo", 1000}, {"cod_articulo_gratis", "1005"}, {"porcentaje_descuento", 5}});
    TfrmBuscaPromocionesPagos f;
    QString error;
    // The form is filled directly, without opening it as a dialog. The descending percentage puts
    // the 7 % rule in row 0 and the 5 % rule in row 1, and the checks below depend on that order.
    ASSERT_TRUE(dm->AbreConsulta(false, false, *f.QryPromocionesPagos,
                                 "select pfv.*, fp.descripcion from promociones_fin_venta pfv, pagos fp "
                                 "where pfv.cod_pago=fp.cod_pago order by porcentaje_descuento desc",
                                 error))
        << error.toStdString();
    f.Carga();
    ASSERT_EQ(f.GridPromociones->rowCount(), 2);
    EXPECT_EQ(f.GridPromociones->item(0, 6)->text(), "(2) COCA COLA LATA 355ml");
    EXPECT_EQ(f.GridPromociones->item(0, 4)->text(), "3 AGUA PURIFICADA 600ML");
    EXPECT_EQ(f.GridPromociones->item(0, 3)->text(), "A Monedero");
    // The expected amount is built with the program's own currency format, so the check follows
    // that setting instead of fixing a text.
    EXPECT_EQ(f.GridPromociones->item(1, 6)->text(),
              "(" + FormateaNumero(gFormatoMoneda, 100).trimmed() + ") HELADO CHOCOLATE");
    EXPECT_EQ(f.GridPromociones->item(1, 4)->text(), "");   // no count, no free article
    EXPECT_EQ(f.GridPromociones->item(1, 3)->text(), "Descuento");
    EXPECT_EQ(f.GridPromociones->item(1, 5)->text(), "");   // no category
    // "Forma Aplica" and "Por Grupo" titled from the left, the others centred;
    // the tender's name in Arial 16 px bold
    QStringList izquierda;
    // The alignment combines horizontal and vertical flags, so the left bit is tested on its own
    // and not by equality.
    for (int c = 0; c < f.GridPromociones->columnCount(); ++c)
        if (f.GridPromociones->horizontalHeaderItem(c)->textAlignment() & Qt::AlignLeft)
            izquierda << f.GridPromociones->horizontalHeaderItem(c)->text();
    EXPECT_EQ(izquierda, QStringList({"Forma Aplica", "Por Grupo"}));
    EXPECT_TRUE(f.GridPromociones->horizontalHeaderItem(0)->textAlignment() & Qt::AlignHCenter);
    const QFont letra = f.GridPromociones->item(0, 0)->font();
    EXPECT_EQ(letra.pixelSize(), 16);
    EXPECT_TRUE(letra.bold());
    // Valor reads the grid's current row, which is the first one after Carga. It serves both table
    // fields and calculated columns, and follows the cursor when it moves to row 1 below.
    EXPECT_EQ(f.Valor("cod_pago"), "EFE");
    EXPECT_EQ(f.Valor("FormaAplica"), "A Monedero");
    f.GridPromociones->setCurrentCell(1, 0);
    EXPECT_EQ(f.Valor("cod_articulo"), "1002");
}

} // namespace

namespace {

// The customer promotions are those of the sale's own customer (group 5,
// number 7 of branch XYZ), whatever customer the customer set holds.
TEST_F(Promociones, PromocionDelClienteDeLaVenta)
{
    gUsaMonedero = true;
    FijaEncabezado("GrupoCliente", 5);
    FijaEncabezado("NumeroCliente", 7);
    FijaEncabezado("SucursalCliente", "XYZ");
    Promocion({{"cod_articulo", "1001"}, {"num_grupo_clientes", 5}, {"num_cliente", 7}, {"suc_cliente", "XYZ"},
               {"porcentaje_descuento", 3}, {"cod_pago_abono", "MON"}, {"aplicar_con_otras_promociones", "S"}});
    // There are no line discounts here, so the base is the full 200 and 3 % of it gives the 6.00
    // expected. A rule missed because of any of the three customer fields would leave no credit.
    AgregaRenglon("1001", 2, 100);
    Recalcula();
    ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico =
        [](QChar, QString& tarjeta, int&, double, double&, double&, bool&) {
            tarjeta = "6000123412341234567";
            return true;
        };
    ui::testing::Script s;
    QString formaPago;
    AplicaPromocionesPago(formaPago);
    EXPECT_NEAR(gImporteMonedero, 6.0, 1e-9);
}

} // namespace
