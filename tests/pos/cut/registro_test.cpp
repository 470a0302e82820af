// Postings of finished operations: movement, stock, cut rows and totals,
// all or nothing.
#include "RegistroCorte.h"

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/FaultInjection.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/invoices/CvnValidaCFD.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "pos/sale/CvnTarjetasRegaloVenta.h"

using ui::testing::Script;

// Follows one sale of two units through every table it touches, then takes it back unit by unit
// until stock, cash and cut totals stand where they began.
TEST_F(RegistroCorte, SaleAndReturnsWriteMovementStockAndCut)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    // The first figure is what was paid, the second the change: 2 x 6.5 = 13, and 20 - 13 = 7.
    Totales(20, 7);
    Paga("EFE", 20);
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    EXPECT_EQ(folio, 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(caja.tickets, QStringList{"1/1"});
    EXPECT_EQ(Texto("select concat(tipo_opera,'|',num_documento,'|',cod_movimiento,'|',"
                    "total_movimiento,'|',cajero_corte,'|',folio_corte) from movimientos_maestro"),
              "V|1|010|13|03|1");
    // A sale stores its quantity negative and its amount positive. existencia_articulo is the
    // stock after the movement: 10 - 2 = 8.
    EXPECT_EQ(Texto("select concat(count(*),'|',min(cantidad),'|',min(precio),'|',min(total_neto),"
                    "'|',min(id_articulo),'|',min(id_componente),'|',min(es_un_componente),'|',"
                    "min(existencia_articulo)) from movimientos_detalle"),
              "1|-2|6.5|13|1|1|N|8");
    EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                   "cod_articulo='1001' and cod_atributo1=''"),
              8);
    EXPECT_EQ(Texto("select fecha_ultima_venta=(select fecha_hora_movim from movimientos_maestro) "
                    "from articulos_existencias where sucursal='001' and cod_articulo='1001' and "
                    "cod_atributo1=''"),
              "1");
    // Change is a second row of the same tender with a negative amount. Both rows carry the sale's
    // full 13, so importe_venta can't be summed over the rows of a movement.
    EXPECT_EQ(Texto("select group_concat(concat(id_pago,'|',sigla_pago,'|',importe_pago_pesos,'|',"
                    "importe_venta) order by id_pago separator ' ') from cortes_detalle where "
                    "id_movimiento=1"),
              "1|EFE|20|13 2|EFE|-7|13");
    // Opening cash 100 + 20 paid - 7 change = 113, while the sale itself counts 13 and 2 units.
    EXPECT_EQ(Texto("select concat(imp_efectivo_en_caja,'|',total_venta,'|',total_articulos) "
                    "from cortes_resumen"),
              "113|13|2");
    EXPECT_EQ(Entero("select folio from folios where id_folio='VEN' and id_caja=0"), 1);

    // a return of one unit, then of the other
    for (int n = 1; n <= 2; ++n) {
        NuevaVenta("020");
        // The last argument is the movement being returned, here the first sale. The quantity is
        // entered positive; operation 020 is what turns the signs.
        Renglon("1001", 1, 6.5, {}, 1);
        Totales(6.5);
        Paga("EFE", 6.5);
        Script s;
        ASSERT_TRUE(Registra("020", folio, id, s)) << s.Report().toStdString();
        // The sale took movement 1, so the two returns take 2 and 3.
        EXPECT_EQ(id, 1 + n);
        // The mirror of the sale's row: quantity positive, amount negative, and id_movim_cancela
        // pointing back at movement 1.
        EXPECT_EQ(Texto("select concat(cantidad,'|',total_neto,'|',id_movim_cancela) from "
                        "movimientos_detalle where id_movimiento=" + QString::number(id)),
                  "1|-6.5|1");
        EXPECT_EQ(Real("select total_movimiento from movimientos_maestro where id_movimiento=" +
                       QString::number(id)),
                  -6.5);
        // Stock climbs from 8 to 9 after the first return and to 10 after the second.
        EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                       "cod_articulo='1001' and cod_atributo1=''"),
                  8 + n);
    }
    // A return counts as an entry of stock, so the article's last entry carries the time of the
    // latest movement.
    EXPECT_EQ(Texto("select fecha_ultima_entrada=(select max(fecha_hora_movim) from "
                    "movimientos_maestro) from articulos_existencias where sucursal='001' and "
                    "cod_articulo='1001' and cod_atributo1=''"),
              "1");
    // 113 - 6.5 - 6.5 = 100, the opening cash alone; amounts and units sold are back at zero.
    EXPECT_EQ(Texto("select concat(imp_efectivo_en_caja,'|',total_venta,'|',total_articulos) "
                    "from cortes_resumen"),
              "100|0|0");
}

TEST_F(RegistroCorte, AReturnNeverGoesPastWhatTheSaleStillHas)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    int folio = 0, id = 0;
    {
        Script script;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    }
    // Kept apart because id is passed to Registra again below, and every return has to name the
    // original sale, not the return before it.
    const int venta = id;
    // each return against what the ones before it left: 3 of 2, 2 of 2, 1 of 0
    const struct {
        double cantidad;
        const char* aviso;   // empty: posted
    } devoluciones[] = {{3, "La cantidad máxima a devolver es 2"}, {2, ""},
                        {1, "La cantidad máxima a devolver es 0"}};
    for (const auto& d : devoluciones) {
        SCOPED_TRACE(d.cantidad);
        NuevaVenta("020");
        Renglon("1001", d.cantidad, 6.5, {}, venta);
        Totales(6.5 * d.cantidad);
        Paga("EFE", 6.5 * d.cantidad);
        // Taken once the operation is ready to post, so any difference afterwards comes from
        // Registra alone.
        const QString antes = Foto();
        Script script;
        // A modal answer is scripted only for the cases that expect a notice; the accepted return
        // must raise none.
        if (*d.aviso)
            script.Modal(1);
        const bool ok = Registra("020", folio, id, script);
        EXPECT_EQ(ok, !*d.aviso);
        // The limit in the notice is what remains, not what was sold: 2 before any return is
        // posted, 0 once both units are back. The refused 3 uses up nothing, so the 2 after it
        // still passes.
        EXPECT_EQ(Avisos(script), *d.aviso ? QStringList{QString::fromUtf8(d.aviso)} : QStringList());
        if (*d.aviso) {
            EXPECT_EQ(Foto(), antes);
        }
    }
    // 10 - 2 + 2 = 10: the refused returns of 3 and 1 left no trace in stock, nor in the sum of
    // quantities below, -2 + 2 = 0.
    EXPECT_EQ(Real("select existencia from articulos_existencias where sucursal='001' and "
                   "cod_articulo='1001' and cod_atributo1=''"),
              10);
    EXPECT_EQ(Real("select sum(cantidad) from movimientos_detalle"), 0);
}

// Department lines carry no article: each department is capped on its own,
// so what one of them has left never lets another go back twice.
TEST_F(RegistroCorte, AReturnOfADepartmentIsCappedByThatDepartment)
{
    // Adds a line and then flags it as a department line. recuperado is the movement it returns,
    // or 0 when it is a sale.
    const auto departamento = [this](const QString& depto, double cantidad, double precio,
                                      int recuperado) {
        Renglon(depto, cantidad, precio, {}, recuperado);
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName("EsDepartamento").SetAsBoolean(true);
        // The department goes in here as well as in the line's code; the posted rows are told
        // apart by cod_depto.
        g.FieldByName("CodCate1").SetAsString(depto);
        ASSERT_TRUE(g.Post());
    };
    AbreCorte("03", 100);
    departamento("D1", 1, 100, 0);
    departamento("D2", 1, 5, 0);
    Totales(105);
    Paga("EFE", 105);
    int folio = 0, id = 0;
    {
        Script script;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    }
    // Asserted before any return, since the cap can only be tested per department if each sold row
    // has kept its own.
    ASSERT_EQ(Texto("select group_concat(concat(cod_depto,':',cantidad) order by cod_depto) "
                    "from movimientos_detalle"),
              "D1:-1,D2:-1");
    const int vendida = id;
    // D1 back once, then D1 again while D2 still has its unit
    for (const char* aviso : {"", "La cantidad máxima a devolver es 0"}) {
        SCOPED_TRACE(aviso);
        NuevaVenta("020");
        departamento("D1", 1, 100, vendida);
        Totales(100);
        Paga("EFE", 100);
        const QString antes = Foto();
        Script script;
        if (*aviso)
            script.Modal(1);
        EXPECT_EQ(Registra("020", folio, id, script), !*aviso) << script.Report().toStdString();
        EXPECT_EQ(Avisos(script), *aviso ? QStringList{QString::fromUtf8(aviso)} : QStringList());
        if (*aviso) {
            EXPECT_EQ(Foto(), antes);
        }
    }
    // -1 sold + 1 returned = 0. Had the second return been written, the sum would be 1.
    EXPECT_EQ(Real("select sum(cantidad) from movimientos_detalle where cod_depto='D1'"), 0);
}

TEST_F(RegistroCorte, UnknownCustomerWritesNothing)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    // Makes sure customer 77 is missing, whatever the test data holds. It runs before the
    // snapshot, so the deletion itself isn't taken for a change made by the posting.
    Ejecuta("delete from clientes where numero_cliente=77");
    data::DataSet& v = *venta->DataVenta;
    ASSERT_TRUE(v.Edit());
    v.FieldByName("NumeroCliente").SetAsInteger(77);
    v.FieldByName("SucursalCliente").SetAsString("001");
    ASSERT_TRUE(v.Post());
    const QString antes = Foto();
    Script script;
    script.Modal(1);
    int folio = 0, id = 0;
    EXPECT_FALSE(Registra("010", folio, id, script));
    EXPECT_EQ(Avisos(script), QStringList{"Cliente 77 Sucursal 001 no existente"});
    EXPECT_EQ(Foto(), antes);
    // A refused posting leaves the caller's folio at 0 and prints no ticket.
    EXPECT_EQ(folio, 0);
    EXPECT_TRUE(caja.tickets.isEmpty());
}

// One return operation that names two sales is split into two movements, one for each sale, and
// each must total only the lines that belong to it.
TEST_F(RegistroCorte, AReturnFromTwoSalesGivesEachHeaderItsOwnLines)
{
    AbreCorte("03", 0);
    // The cut is opened just before, so these sales become movements 1 and 2, the numbers the
    // return lines name below.
    for (const auto& [codigo, precio] : {std::pair{"1001", 6.5}, std::pair{"1002", 32.0}}) {
        NuevaVenta();
        Renglon(codigo, 1, precio);
        Totales(precio);
        Paga("EFE", precio);
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    }
    NuevaVenta("020");
    Renglon("1001", 1, 6.5, {}, 1);
    Renglon("1002", 1, 32, {}, 2);
    data::DataSet& g = *venta->DataGridVenta;
    // After two Renglon calls the grid has to be moved back to the first line, so that each tax
    // amount lands on its own line.
    g.First();
    g.Edit();
    g.FieldByName("ValorIva").SetAsFloat(0.9);
    g.Post();
    g.Next();
    g.Edit();
    g.FieldByName("ValorIva").SetAsFloat(4.41);
    g.Post();
    // 6.5 + 32 = 38.5, the same as both sales together, so the cut's total_venta has to end at 0.
    // Subtracting the whole return once for each of its two headers would end at -38.5.
    Totales(38.5);
    data::DataSet& v = *venta->DataVenta;
    v.Edit();
    // The header's tax is the sum of the lines, 0.9 + 4.41 = 5.31. The split must take each
    // header's tax from its lines and not copy this figure.
    v.FieldByName("Iva").SetAsFloat(5.31);
    v.Post();
    Paga("EFE", 38.5);
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("020", folio, id, script)) << script.Report().toStdString();
    // The return writes movements 3 and 4, and the caller gets the last of them.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(Texto("select group_concat(concat(id_movimiento,':',total_movimiento,':',total_iva) "
                    "order by id_movimiento) from movimientos_maestro where id_movimiento>2"),
              "3:-6.5:-0.9,4:-32:-4.41");
    EXPECT_EQ(Texto("select group_concat(concat(id_movimiento,':',id_articulo,':',"
                    "id_movim_cancela) order by id_articulo) from movimientos_detalle where "
                    "id_movimiento>2"),
              "3:1:1,4:2:2");
    // the cut takes the return once
    EXPECT_EQ(Real("select total_venta from cortes_resumen"), 0);
}

TEST_F(RegistroCorte, TheCutKeepsOnlyTheLastDigitsOfABankCard)
{
    AbreCorte("03", 0);
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("BAN", 13, "4111111111111111");
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // Of the sixteen digits only the last four reach the cut, behind two asterisks.
    EXPECT_EQ(Texto("select num_documento from cortes_detalle where sigla_pago='BAN'"), "**1111");
}

// The card lives in another database than the sale, so the test needs both sides: a refused card
// must leave the sale unwritten here, and an accepted one must be marked there.
TEST_F(RegistroCorte, AHeadOfficeGiftCardIsRedeemedThereWithTheSale)
{
    const QString matriz = test::CreaBaseCorvantaExtra("matriz");
    ASSERT_FALSE(matriz.isEmpty());
    Ejecuta("delete from `" + matriz + "`.tarjetas_regalo");
    // Card 5 is free and card 6 is marked as used by the update that follows. The numbers tendered
    // below end in these ids.
    Ejecuta("insert into `" + matriz + "`.tarjetas_regalo (sucursal_genera, id_tarjeta) values "
            "('000', 5), ('000', 6)");
    Ejecuta("update `" + matriz + "`.tarjetas_regalo set id_movimiento_canjea=9 where id_tarjeta=6");
    Ejecuta("delete from sucursales where id_sucursal='000'");
    // Branch 000 is registered with the test server's own connection data and the second database,
    // and generales then names it as head office. That is the route by which the posting reaches
    // the cards.
    Ejecuta("insert into sucursales (id_sucursal, nombre, servidor, base_datos, provider, usuario) "
            "values ('000','MATRIZ'," + data::Quote(test::Server().socket) + "," +
            data::Quote(matriz) + ",'MSDASQL.1'," + data::Quote(test::Server().user) + ")");
    Ejecuta("update generales set sucursal_matriz='000'");
    Ejecuta("delete from pagos where cod_pago='TRC'");
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
            "tipo_pago, tipo_cambio, limite_pago) values ('TRC','TARJETA MATRIZ',4,'N','C',1,50000)");
    // Settings and tenders are loaded again because the rows behind them have just changed; this
    // has to come before the sale is tendered with TRC.
    ASSERT_TRUE(DMComun->CargaGenerales());
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    AbreCorte("03", 0);
    Renglon("1001", 2, 6.5);
    Totales(13);
    // a card used already: the sale is not written here either
    Paga("TRC", 13, "0000000000006");
    const QString antes = Foto();
    {
        Script script;
        script.Modal(1);
        int folio = 0, id = 0;
        EXPECT_FALSE(Registra("010", folio, id, script));
        EXPECT_EQ(Avisos(script), QStringList{"Tarjeta de Regalo 0000000000006 ya utilizada"});
        EXPECT_EQ(Foto(), antes);
    }
    // The same sale is tendered again without NuevaVenta: a refusal leaves it open to be paid with
    // another card.
    Paga("TRC", 13, "0000000000005");
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // The card's row at head office records the branch that took it, 001, and the movement of the
    // sale written here.
    EXPECT_EQ(Texto("select concat(sucursal_canjea,'|',id_movimiento_canjea) from `" + matriz +
                    "`.tarjetas_regalo where id_tarjeta=5"),
              "001|" + QString::number(id));
    // Two attempts but one movement, so the refused one left no header behind.
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 1);
}

TEST_F(RegistroCorte, AnInvoiceOnThreeSheetsTakesThreeNumbersOfItsSeries)
{
    AbreCorte("03", 0);
    NuevaVenta("012");
    gImprimirTicketFactura = "F";
    // folio holds the last number used, so with 6 stored the next invoice starts at 7.
    Ejecuta("insert into folios (id_folio, id_caja, folio, descripcion) values ('FAC', 0, 6, 'FAC')");
    QStringList impresos;
    // Stands in for the printer. The preparing call only reports how many sheets are needed, which
    // the posting must know to reserve the numbers; the call that prints is noted down with the
    // series, number and movement it gets.
    ServiciosImprimeDocumento.ImprimeDocumento =
        [&](const QString& serie, int& numero, int& id, bool soloPrepara, bool, bool,
            const QDateTime&, int& hojas, QString&) {
            if (soloPrepara)
                hojas = 3;
            else
                impresos << QString("%1 %2 %3").arg(serie).arg(numero).arg(id);
            return true;
        };
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    Script script;
    int folio = 0, id = 0;
    const bool ok = Registra("012", folio, id, script);
    // Put back before the ASSERT can leave the test: the lambda holds impresos by reference and
    // must not outlive it.
    ServiciosImprimeDocumento = {};
    ASSERT_TRUE(ok) << script.Report().toStdString();
    // Three sheets from 7 on give 7 to 9. num_documento stays 0, as an invoice takes no ticket
    // number.
    EXPECT_EQ(Texto("select concat(num_documento,'|',serie_factura,'|',num_factura,'|',"
                    "num_factura_fin) from movimientos_maestro"),
              "0|FAC|7|9");
    // The counter moves by the number of sheets, 6 + 3 = 9, so the next invoice would start at 10.
    EXPECT_EQ(Entero("select folio from folios where id_folio='FAC' and id_caja=0"), 9);
    // One printing call for all three sheets, given the first number of the range.
    EXPECT_EQ(impresos, QStringList{"FAC 7 1"});
    EXPECT_TRUE(caja.tickets.isEmpty());
}

TEST_F(RegistroCorte, ALongSaleIsWrittenWhole)
{
    AbreCorte("03", 0);
    constexpr int kRenglones = 1001;
    for (int i = 0; i < kRenglones; ++i)
        Renglon("1003", 1, 1);
    Totales(kRenglones);
    Paga("EFE", kRenglones);
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // Count, lowest, highest and distinct line numbers together show that no line was lost,
    // repeated or numbered twice; the count alone would miss a duplicate number.
    EXPECT_EQ(Texto("select concat(count(*),'|',min(id_articulo),'|',max(id_articulo),'|',"
                    "count(distinct id_articulo)) from movimientos_detalle"),
              "1001|1|1001|1001");
}

TEST_F(RegistroCorte, CutRowsOfTendersChangeAndForeignCurrency)
{
    Ejecuta("delete from pagos where cod_pago='DOL'");
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
            "tipo_pago, tipo_cambio, limite_pago) values ('DOL','DOLARES',2,'N','N',17.5,50000)");
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    struct Caso {
        const char* nombre;
        double precio, pagado, cambio;
        const char* sigla;
        const char* moneda;    // the document's currency
        double tipoCambio;     // of the document
        const char* filas;     // sigla|pesos|dolares|importe_venta, by id_pago
        double efectivo;       // cash added to the till
    };
    // Amounts paid are in the tender's currency. Cash: 100 in and 20 back add 80 to the till.
    // Dollars on a peso sale use the tender's rate, 10 x 17.5 = 175. On a dollar document the sale
    // is valued at the document's rate, 10 x 17.3 = 173, but the tender at its own, 11.23 x 17.5 =
    // 196.53 rounded. Dollars leave the cash figure at 0.
    const Caso casos[] = {
        {"cambio en efectivo", 80, 100, 20, "EFE", "", 1, "EFE|100|0|80 EFE|-20|0|80", 80},
        {"dolares sin cambio", 175, 10, 0, "DOL", "", 1, "DOL|175|10|175", 0},
        {"documento en dolares", 10, 11.23, 1.23, "DOL", "DOL", 17.3,
         "DOL|196.53|11.23|173 DOL|-21.3|-1.23|173", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets a cut of its own; otherwise the cash checked at the end would add up over
        // the cases.
        Ejecuta("delete from cortes_resumen");
        Ejecuta("delete from cortes_detalle");
        NuevaVenta();
        // The document's currency and rate are set before the lines and the tender are entered, so
        // the whole operation is built under them.
        gMonedaFactura = c.moneda;
        gTipoCambio = c.tipoCambio;
        AbreCorte("03", 0);
        Renglon("1004", 1, c.precio);
        Totales(c.pagado, c.cambio);
        Paga(c.sigla, c.pagado);
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
        // Multiplying by 1e0 turns the rounded decimal into a floating number, which prints
        // without trailing zeros: 100.00 becomes 100.
        EXPECT_EQ(Texto("select group_concat(concat(sigla_pago,'|',round(importe_pago_pesos,2)*1e0,"
                        "'|',round(importe_pago_dolares,2)*1e0,'|',round(importe_venta,2)*1e0) "
                        "order by id_pago "
                        "separator ' ') from cortes_detalle where id_movimiento=" +
                        QString::number(id)),
                  c.filas);
        EXPECT_NEAR(Real("select imp_efectivo_en_caja from cortes_resumen"), c.efectivo, 1e-9);
    }
    // These globals outlast the test, so they go back to no currency and a rate of 1.
    gMonedaFactura.clear();
    gTipoCambio = 1;
}

TEST_F(RegistroCorte, WalletTendersAndTheSalesOwnWalletCreditAreWritten)
{
    Ejecuta("delete from pagos where cod_pago='MON'");
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
            "tipo_pago, tipo_cambio, limite_pago) values ('MON','MONEDERO',2,'N','R',1,50000)");
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    gUsaMonedero = true;
    // The credit the sale itself earns. It is separate from the 50 paid with the same wallet card
    // below, and each must get a row of its own.
    gImporteMonedero = 3.5;
    gTarjetaMonedero = "7000123";
    Ejecuta("delete from movimientos_monedero");
    AbreCorte("03", 0);
    Renglon("1002", 2, 32);
    Totales(64);
    // Two tenders cover the sale: 14 + 50 = 64, which is 2 x 32.
    Paga("EFE", 14);
    Paga("MON", 50, "7000123");
    data::DataSet& fp = *venta->DataFormasPago;
    // Paga doesn't take the authorization or the operation number, so they are set on the tender's
    // row afterwards. Locate is needed because there are two tender rows.
    ASSERT_TRUE(fp.Locate("Sigla", "MON"));
    fp.Edit();
    fp.FieldByName("NumAutorizacion").SetAsString("A1");
    fp.FieldByName("IdStanMonedero").SetAsString("77");
    fp.Post();
    Script script;
    int folio = 0, id = 0;
    const bool ok = Registra("010", folio, id, script);
    gUsaMonedero = false;
    ASSERT_TRUE(ok) << script.Report().toStdString();
    // the sale's own credit first, then the tender; one minute apart
    EXPECT_EQ(Texto("select group_concat(concat_ws('|',id_movimiento,id_monedero,nombre_opera,"
                    "autorizacion,id_opera,importe) order by fecha separator ' / ') "
                    "from movimientos_monedero"),
              "1|7000123|PROMOCION||0|3.5 / 1|7000123|REDENCION|A1|77|-50");
    // The gap is what makes the order by fecha above dependable: with equal times the two rows
    // could come back either way round. Credit is stored positive (3.5) and redemption negative
    // (-50).
    EXPECT_EQ(Entero("select timestampdiff(second, min(fecha), max(fecha)) from "
                     "movimientos_monedero"),
              60);
}

TEST_F(RegistroCorte, AReprintWritesOnlyItsAuditRow)
{
    Ejecuta("delete from auditoria");
    Ejecuta("delete from fun_funciones where id_funcion=46");
    // registra_auditoria is 'S' for function 46, the one whose audit row is counted at the end.
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
            "values (46,'REIMPRIME TICKETS DE VENTA','N','S')");
    AbreCorte("03", 0);
    Renglon("1001", 2, 6.5);
    Totales(13);
    // With this flag on, Registra takes the movement, folio and time recovered below instead of
    // writing a new sale.
    gOperacionReimpresion = true;
    gIdMovimientoRecuperado = 5;
    gFolioVentaRecuperado = 9;
    gFechaHoraMovimientoRecuperado = QDateTime(QDate(2026, 3, 2), QTime(10, 15));
    const QString antes = Foto();
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // The caller gets the recovered folio and movement, 9 and 5, and the ticket is printed with
    // them; no new number is drawn.
    EXPECT_EQ(folio, 9);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(caja.tickets, QStringList{"9/5"});
    // The snapshot doesn't change, so the reprint touches neither the movement, stock nor cut data
    // it covers. The audit row is checked apart.
    EXPECT_EQ(Foto(), antes);
    EXPECT_EQ(Entero("select count(*) from auditoria where id_funcion=46"), 1);
}

// Two invoices in a row on the demo's text format (20 detail rows), each of
// 15 lines, 6 of them with a gift that prints a line of its own: each takes
// the two numbers its two sheets print, and the second starts after them.
TEST_F(RegistroCorte, TwoInvoicesInARowNeverShareANumber)
{
    QTemporaryDir scripts;
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi",
                            scripts.filePath("FACTURA_GRAFICA.fdi")));
    const QString antes = gDirectorioScripts;
    // The path comes without a closing slash, so one is added. The old value is kept to be put
    // back after the sales.
    gDirectorioScripts = scripts.path() + "/";
    const QString impresora = scripts.filePath("impresora");
    // The printer is a plain folder, which lets the test count the files printed into it.
    ASSERT_TRUE(QDir().mkpath(impresora));
    Ejecuta("delete from impresoras where id_impresora='TXTA'");
    Ejecuta("insert into impresoras (id_impresora, nombre, tipo_impresora, vista_previa) values "
            "('TXTA','TEXTO','A','N')");
    Ejecuta("insert into cajas (numero, nombre, impresora_facturas, id_impresora_facturas) values (1,'CAJA FACTURAS'," +
            data::Quote(impresora) + ",'TXTA') on duplicate key update impresora_facturas=" + data::Quote(impresora) +
            ", id_impresora_facturas='TXTA'");
    Ejecuta("update movimientos_tipos set ticket_o_factura='F', formato_impresion='FACTURA_GRAFICA.FDI', "
            "imp_obsequios_factura='S', serie_facturacion='', puerto_impresion_factura='F' "
            "where codigo_movimiento='010'");
    // Enough stock for two sales of 15 units and their gifts.
    Ejecuta("update articulos_existencias set existencia=100 where sucursal='001' and cod_articulo='1001'");
    AbreCorte("03", 0);
    QList<int> ids;
    for (int venta_ = 0; venta_ < 2; ++venta_) {
        NuevaVenta("010");
        gImprimirTicketFactura = "F";
        QString mensaje;
        ASSERT_TRUE(ValidaConfiguracionCFD("FACTURA_GRAFICA.FDI", mensaje)) << mensaje.toStdString();
        for (int i = 1; i <= 15; ++i) {
            Renglon("1001", 1, 10);
            if (i % 5 == 1 || i % 5 == 3) {
                data::DataSet& g = *venta->DataGridVenta;
                ASSERT_TRUE(g.Edit());
                g.FieldByName("cuantos_x_uno").SetAsInteger(1);
                ASSERT_TRUE(g.Post());
            }
        }
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("ConcentrarFactura").SetAsBoolean(false);
        ASSERT_TRUE(v.Post());
        // 15 x 10 = 150; the gifts add nothing to the amount.
        Totales(150);
        Paga("EFE", 150);
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
        EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join('\n').toStdString();
        ids << id;
    }
    // Restored before the checks, since an ASSERT below may leave the test early.
    gDirectorioScripts = antes;
    gImprimirTicketFactura.clear();
    EXPECT_TRUE(QFileInfo(impresora).isDir()) << impresora.toStdString();
    // Two invoices of two sheets each give four files, one per sheet.
    EXPECT_EQ(QDir(impresora).entryList(QDir::Files).size(), 4);
    // Must hold before ids[0] and ids[1] are read below.
    ASSERT_EQ(ids.size(), 2);
    // The range reserved on the movement's header. It is compared with the numbers recorded sheet
    // by sheet, read by the next lambda, because the two could disagree if the sheets were counted
    // wrongly.
    const auto rango = [](int id) {
        return Texto("select concat(num_factura, '-', num_factura_fin) from movimientos_maestro where id_movimiento=" +
                     QString::number(id));
    };
    const auto impresos = [](int id) {
        return Texto("select group_concat(num_documento order by num_documento) from movimientos_facturas "
                     "where id_movimiento=" + QString::number(id));
    };
    EXPECT_EQ(rango(ids[0]), "1-2");
    EXPECT_EQ(impresos(ids[0]), "1,2");
    // The first invoice ends at 2, so this one starts at 3. Had only one number been reserved for
    // the first, 2 would appear on both.
    EXPECT_EQ(rango(ids[1]), "3-4");
    EXPECT_EQ(impresos(ids[1]), "3,4");
    // The counter holds the last number printed, 2 + 2 = 4.
    EXPECT_EQ(Entero("select folio from folios where id_folio='FAC' and id_caja=0"), 4);
}
