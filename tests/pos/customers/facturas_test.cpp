// Invoice links of the sale document, its customer-document views and the
// guards of the order-finishing and manual-return sets; the branch's
// electronic-invoice check.
#include <QDir>
#include <QFile>

#include "DocumentosCliente.h"
#include "core/util/CvnEstatusOrden.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/invoices/CvnValidaCFD.h"

namespace {

// Adds nothing to DocumentosCliente; it only gives these tests their own suite name over the same
// fixture.
class FacturasVenta : public DocumentosCliente {};

TEST_F(FacturasVenta, TheInvoiceRowOfAReturnIsACreditNoteAndAnEmptySeriesIsFAC)
{
    // Ids 300 to 303 must be free first, because a row left by an earlier run would make the
    // registration below fail as a duplicate.
    Ejecuta("delete from movimientos_facturas where id_movimiento between 300 and 303");
    gCfdUUID = "UUID-1";
    // Without flags 'S' gives F and 'E' gives N. Either flag turns its case round: an 'E' with the
    // recovered global note gives F (302), and an 'S' while a global note is being generated gives
    // N (303).
    struct Caso {
        int id;
        QChar movim;
        bool globalRecuperada, generandoGlobal;
        const char* tipo;
    } casos[] = {{300, 'S', false, false, "F"},
                 {301, 'E', false, false, "N"},
                 {302, 'E', true, false, "F"},
                 {303, 'S', false, true, "N"}};
    for (const Caso& c : casos) {
        gNotaCreditoGlobalRecuperada = c.globalRecuperada;
        gGenerandoNotaCreditoGlobal = c.generandoGlobal;
        QString error;
        // The series goes in empty and is read back as FAC below, so the default is applied before
        // the row is stored.
        ASSERT_TRUE(venta->RegistraFacturaMovimiento("001", "", c.movim, c.id, 15, 116.5, 16, 0, error))
            << error.toStdString();
        const QString donde = " from movimientos_facturas where id_movimiento=" + QString::number(c.id);
        EXPECT_EQ(Valor("select tipo_movimiento" + donde).toString(), c.tipo) << c.id;
        EXPECT_EQ(Valor("select estatus" + donde).toString(), "N");
        EXPECT_EQ(Valor("select serie_documento" + donde).toString(), "FAC");
        EXPECT_EQ(Valor("select total_factura" + donde).toDouble(), 116.5);
        EXPECT_EQ(Valor("select cfd_UUID" + donde).toString(), "UUID-1");
    }
    // a second row of the same document fails and says why, nothing shown
    ui::testing::Script script;
    QString error;
    // The four rows above share series FAC and number 15 and are all accepted, so it is the
    // repeated id 300 that collides. Naming FAC outright meets the row that was stored from an
    // empty series.
    EXPECT_FALSE(venta->RegistraFacturaMovimiento("001", "FAC", 'S', 300, 15, 1, 0, 0, error));
    EXPECT_FALSE(error.isEmpty());
    // The failure comes back only through the error argument. A dialog opened by the call would
    // have left its text in the script.
    EXPECT_TRUE(script.Texts().isEmpty());
    // amounts corrected
    EXPECT_TRUE(venta->ActualizaImportesFactura("FAC", 300, 15, 200, 32, 1, error))
        << error.toStdString();
    EXPECT_EQ(Valor("select iva_factura from movimientos_facturas where id_movimiento=300").toDouble(), 32);
}

TEST_F(FacturasVenta, CancellingRecoveredInvoicesTouchesOnlyTheirRange)
{
    Ejecuta("delete from movimientos_facturas where id_movimiento between 400 and 404");
    // Documents 10 to 14 all start as N, leaving neighbours on both sides of the range that gets
    // cancelled.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(test::InsertaFila("movimientos_facturas", {{"id_movimiento", 400 + i},
                                                             {"sucursal", "001"},
                                                             {"serie_documento", "A"},
                                                             {"num_documento", 10 + i},
                                                             {"estatus", "N"}}),
                  "");
    venta->AgregaFacturaRecuperada("A", 11, 12);
    // The same range again is not added a second time, which the count of 1 below depends on.
    venta->AgregaFacturaRecuperada("A", 11, 12);
    // A range that starts at 0 is left out as well; had it been kept, the set would hold two rows.
    venta->AgregaFacturaRecuperada("A", 0, 3);
    EXPECT_EQ(venta->DataFacturasRecuperadas->RecordCount(), 1);
    QString error;
    ASSERT_TRUE(venta->CancelaFacturasRecuperadas(error)) << error.toStdString();
    // Joined in document order, the letters show each row's fate: 10 stays N, 11 and 12 become C,
    // 13 and 14 stay N. Both ends of the range are therefore included.
    EXPECT_EQ(Valor("select group_concat(estatus order by num_documento separator '') from "
                    "movimientos_facturas where id_movimiento between 400 and 404")
                  .toString(),
              "NCCNN");
}

TEST_F(FacturasVenta, DocumentViewsOpenOnTheirNumberWithTheirStateNames)
{
    Ejecuta("delete from mostrador_maestro where numero_operacion=70");
    Ejecuta("delete from mostrador_detalle where numero_operacion=70");
    Ejecuta("delete from ordenes_servicio where numero_orden in (70,71)");
    // X is a letter without a state name, chosen to show what the view does with one it does not
    // know.
    ASSERT_EQ(test::InsertaFila("mostrador_maestro",
                                {{"numero_operacion", 70}, {"estatus_operacion", "X"}}),
              "");
    ASSERT_EQ(test::InsertaFila("mostrador_detalle", {{"numero_operacion", 70},
                                                      {"id_articulo", 1},
                                                      {"cod_depto", "01"}}),
              "");
    // Orders 70 and 71 carry the same sale folio 8765, so a search by folio and one by order
    // number give different counts.
    ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", 70},
                                                     {"id_orden", 1},
                                                     {"estatus_orden", "I"},
                                                     {"folio_venta_recibe", 8765}}),
              "");
    ASSERT_EQ(test::InsertaFila("ordenes_servicio", {{"numero_orden", 71},
                                                     {"id_orden", 1},
                                                     {"estatus_orden", "T"},
                                                     {"folio_venta_recibe", 8765}}),
              "");
    ASSERT_TRUE(venta->AbreMostradorMaestro("70", " DESC"));
    // An unknown letter is shown as itself rather than as an empty name.
    EXPECT_EQ(venta->DataMostradorMaestro->FieldByName("NombreEstatus").AsString(), "X");
    ASSERT_TRUE(venta->AbreMostradorDetalle("70"));
    // The detail row holds only article id 1 and department 01, so the view has to supply this
    // name; the text expected is that of a department.
    EXPECT_EQ(venta->DataMostradorDetalle->FieldByName("NombreArticulo").AsString(),
              "DEPARTAMENTO CON IMPUESTO");
    // Opening a number that has no header row returns false. This relies on no operation 69 being
    // stored.
    EXPECT_FALSE(venta->AbreMostradorMaestro("69", " DESC"));

    // by the sale folio every order of the sale, the order number ignored
    ASSERT_TRUE(venta->AbreOrdenesServicio("999", " DESC", 8765));
    // Order 999 is not among the rows inserted, yet both orders are found: a folio other than zero
    // decides the search.
    EXPECT_EQ(venta->DataOrdenes->RecordCount(), 2);
    ASSERT_TRUE(venta->AbreOrdenesServicio("70", " DESC", 0));
    EXPECT_EQ(venta->DataOrdenes->FieldByName("NombreEstatus").AsString(), "Por terminar");

    // one table of letters for the back office and the till
    EXPECT_EQ(NombreEstatusOrden('D'), "DIRECTA TERMINADA");
    // The same letter D reads differently at the till, so the two functions cannot stand in for
    // each other.
    EXPECT_EQ(NombreEstatusOrdenVenta('D'), "Por entregar");
    EXPECT_EQ(NombreEstatusOrdenVenta('Z'), "Z");
}

TEST_F(FacturasVenta, ManualReturnsAreHeldToTheirMaximum)
{
    data::DataSet& d = *venta->DataDevolucionManual;
    // The set is created only when it is not already open, so the test works from either state.
    if (!d.Active()) {
        ASSERT_TRUE(d.CreateDataSet());
    }
    // With a maximum of 3, a quantity of 5 is cut to 3 and -1 also ends at 3, not at 0; each gives
    // its notice. A quantity of 2 is kept without one.
    struct Caso {
        double cantidad;
        const char* mensaje;
        double queda;
    } casos[] = {{5, "La cantidad máxima a devolver es 3", 3},
                 {-1, "La cantidad a devolver no puede ser menor que cero", 3},
                 {2, "", 2}};
    for (const Caso& c : casos) {
        // A new script for each case keeps the notices of one case out of the next.
        ui::testing::Script script;
        // An answer is queued only where a notice is expected.
        if (*c.mensaje)
            script.Modal(1);
        ASSERT_TRUE(d.Append());
        d.FieldByName("Codigo").SetAsString("1001");
        // The maximum goes in before the quantity, so the row already holds its limit when the
        // quantity is judged.
        d.FieldByName("CantidadMaxima").SetAsFloat(3);
        d.FieldByName("Cantidad").SetAsFloat(c.cantidad);
        // Posting succeeds even for a quantity out of range: the value is corrected and the row is
        // kept.
        ASSERT_TRUE(d.Post());
        EXPECT_EQ(d.FieldByName("Cantidad").AsFloat(), c.queda);
        // The notices are joined into one text, so an extra notice fails the comparison, and the
        // empty text of the last case proves that none was shown.
        EXPECT_EQ(Avisos(script).join("|"), c.mensaje);
    }
}

TEST_F(FacturasVenta, FinishedOrderRowsSumIntoTheHeader)
{
    data::DataSet& t = *venta->DataTerminaOrden;
    if (!t.Active()) {
        ASSERT_TRUE(t.CreateDataSet());
    }
    // Two rows are entered, one that counts towards the total and one that does not.
    for (const auto& [precio, suma] : {std::pair{10.0, true}, std::pair{7.0, false}}) {
        ASSERT_TRUE(t.Append());
        t.FieldByName("IdOrden").SetAsInteger(1);
        t.FieldByName("Cantidad").SetAsFloat(-2);   // becomes 0
        // The price goes in negative and is expected back positive, unlike the quantity, which
        // drops to 0.
        t.FieldByName("Precio").SetAsFloat(-precio);
        t.FieldByName("SumaATotal").SetAsBoolean(suma);
        ASSERT_TRUE(t.Post());
        // Each row is posted with quantity 0 and then edited to 3, so the header total has to
        // follow a change to an existing row, not just the first post.
        ASSERT_TRUE(t.Edit());
        t.FieldByName("Cantidad").SetAsFloat(3);
        ASSERT_TRUE(t.Post());
    }
    // The second row is still current here; its price went in as -7.
    EXPECT_EQ(t.FieldByName("Precio").AsFloat(), 7);
    // Only the first row counts: 3 x 10 = 30. The second, worth 3 x 7 = 21, has SumaATotal off and
    // would have brought the total to 51.
    EXPECT_EQ(venta->DataVenta->FieldByName("TotalOrdenTerminada").AsFloat(), 30);
}

// Fixture for the electronic-invoice check. It starts each test with branch 001 fully configured,
// so a test changes just the setting it is about.
class ConfiguracionCFD : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        gNombreSucursal = "MATRIZ";
        // The slash at the end is needed because the expected paths are formed by plain joining of
        // this directory and the file name.
        gDirectorioScripts = trabajo.path() + "/";
        QFile cer(trabajo.path() + "/a.cer"), key(trabajo.path() + "/a.key");
        // Opening for writing creates both files, and they stay empty. The settings only have to
        // point to files that exist.
        ASSERT_TRUE(cer.open(QIODevice::WriteOnly) && key.open(QIODevice::WriteOnly));
        EnOrden();
    }
    // A branch set up for the CFD provider with every setting in order.
    void EnOrden()
    {
        // The approval number, approval year and PAC user are left empty on purpose: version 3.0
        // with CFD2 passes without them, while version 2.0 asks for the first two and EDICOM for
        // the user.
        Sucursal({{"cfd_pac", "CFD2"}, {"cfd_version", "3.0"},
                  {"cfd_archivo_cer", trabajo.path() + "/a.cer"},
                  {"cfd_archivo_key", trabajo.path() + "/a.key"}, {"cfd_password_cer", "x"},
                  {"cfd_num_aprobacion", ""}, {"cfd_ano_aprobacion", ""},
                  {"cfd_usuario_pac", ""}});
    }
    // Writes just the columns given and leaves the others as they were. Row 001 must already
    // exist, since an update without a matching row changes nothing and raises no error.
    void Sucursal(const test::Valores& valores)
    {
        for (const auto& [columna, valor] : valores)
            Ejecuta("update sucursales set " + columna + "='" + valor.toString() +
                    "' where id_sucursal='001'");
    }
};

TEST_F(ConfiguracionCFD, TheFirstFailingSettingGivesTheMessageAndNoElectronicDocumentIsTried)
{
    // Each case lists only its departures from the working setup. The first has none: its CFDI_
    // format alone is refused, because CFD2 wants a CFD_ name.
    struct Caso {
        test::Valores cambios;
        const char* formato;
        QString mensaje;
    } casos[] = {
        {{}, "CFDI_FACTURA.FDI",
         "El formato de impresion debe ser del tipo CFD_\r\n para sucursal MATRIZ"},
        {{{"cfd_pac", ""}}, "CFD_FACTURA.FDI", "PAC indefinido para sucursal 001\r\n para sucursal MATRIZ"},
        {{{"cfd_pac", "OTRO"}}, "CFD_FACTURA.FDI", "PAC OTRO no implementado\r\n para sucursal MATRIZ"},
        {{{"cfd_version", "2.0"}}, "CFD_FACTURA.FDI",
         "Numero Aprobacion indefinido\r\n para sucursal MATRIZ"},
        {{{"cfd_version", "2.0"}, {"cfd_num_aprobacion", "7"}}, "CFD_FACTURA.FDI",
         "Año Aprobacion indefinido\r\n para sucursal MATRIZ"},
        {{{"cfd_archivo_key", "/no/existe.key"}}, "CFD_FACTURA.FDI",
         "No existe Archivo Llave \r\n/no/existe.key\r\n para sucursal MATRIZ"},
        {{{"cfd_pac", "EDICOM"}}, "CFDI_FACTURA.FDI", "Usuario PAC indefinido\r\n para sucursal MATRIZ"},
    };
    for (const Caso& c : casos) {
        // Changes stay in the branch row, so every setting is restored first; otherwise the empty
        // PAC of one case would hide the failure meant for a later one.
        EnOrden();
        Sucursal(c.cambios);
        QString mensaje;
        EXPECT_FALSE(ValidaConfiguracionCFD(c.formato, mensaje));
        // Only the first failure is reported. Version 2.0 lacks both approval number and year but
        // names the number; once that is 7, the year is named.
        EXPECT_EQ(mensaje, c.mensaje);
        // A refused format must leave both flags off, whichever setting failed.
        EXPECT_FALSE(gEsFormatoCFDI || gEsFormatoCFD) << c.formato;
    }
}

TEST_F(ConfiguracionCFD, OtherFormatsNeedOnlyTheirFile)
{
    QString mensaje;
    EXPECT_TRUE(ValidaConfiguracionCFD("cfd_factura.fdi", mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(gEsFormatoCFD);
    // The name was given in lower case and ends up in upper case behind the scripts directory.
    EXPECT_EQ(gFormatoImpresion, gDirectorioScripts + "CFD_FACTURA.FDI");

    // An empty PAC makes a CFD_ format fail, as in the table above, so the formats accepted from
    // here on do not depend on it.
    Sucursal({{"cfd_pac", ""}});
    EXPECT_TRUE(ValidaConfiguracionCFD("CFCBB_CARTA", mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(gEsFormatoCFCBB);
    EXPECT_TRUE(ValidaConfiguracionCFD("COTIZACION_GRAFICA", mensaje));

    EXPECT_FALSE(ValidaConfiguracionCFD("TICKET.FDI", mensaje));
    EXPECT_EQ(mensaje, "No existe archivo de formato de impresión \r\n" + gDirectorioScripts +
                           "TICKET.FDI");
    QFile formato(gDirectorioScripts + "TICKET.FDI");
    ASSERT_TRUE(formato.open(QIODevice::WriteOnly));
    // The file stays empty; its presence is enough for the format to be accepted.
    formato.close();
    mensaje.clear();
    EXPECT_TRUE(ValidaConfiguracionCFD("ticket.fdi", mensaje)) << mensaje.toStdString();

    // the format editor's file: the type names it upper-cased, suffix and all
    QFile editado(gDirectorioScripts + "FACTURA_GRAFICA.fdi");
    ASSERT_TRUE(editado.open(QIODevice::WriteOnly));
    editado.close();
    mensaje.clear();
    EXPECT_TRUE(ValidaConfiguracionCFD("FACTURA_GRAFICA.FDI", mensaje)) << mensaje.toStdString();
    // The name was asked for with .FDI but the file on disk ends in .fdi; the path kept is that of
    // the real file, which matters where file names are case-sensitive.
    EXPECT_EQ(gFormatoImpresion, gDirectorioScripts + "FACTURA_GRAFICA.fdi");
    // No suffix is added for the caller, so the bare name does not find the file that was just
    // accepted.
    EXPECT_FALSE(ValidaConfiguracionCFD("FACTURA_GRAFICA", mensaje));
    EXPECT_EQ(mensaje, "No existe archivo de formato de impresión \r\n" + gDirectorioScripts + "FACTURA_GRAFICA");

    // Set last because it changes the branch for every later call. The same ticket format passed
    // above, so an unknown branch is refused even for a plain format.
    gSucursal = "999";
    EXPECT_FALSE(ValidaConfiguracionCFD("ticket.fdi", mensaje));
    EXPECT_EQ(mensaje, "No existe sucursal 999 en catalogo sucursales");
}

} // namespace

namespace {

TEST_F(FacturasVenta, TheReturnedSalesWalletCardAndAmountAreFound)
{
    Ejecuta("delete from movimientos_monedero where id_movimiento=350");
    // The promotion sits between a top-up and a redemption, a minute apart, each with its own
    // card. Taking the first or the last movement would give T0 or T2 instead of T1.
    for (const auto& [minuto, opera, tarjeta] :
         {std::tuple{0, "RECARGA", "T0"}, std::tuple{1, "PROMOCION", "T1"},
          std::tuple{2, "REDENCION", "T2"}})
        ASSERT_EQ(test::InsertaFila("movimientos_monedero",
                                    {{"id_movimiento", 350},
                                     {"sucursal", "001"},
                                     {"fecha", momento.addSecs(60 * minuto)},
                                     {"id_monedero", tarjeta},
                                     {"nombre_opera", opera}}),
                  "");
    // The wallet movements are looked up through this recovered sale, not through the current one.
    gIdMovimientoRecuperado = 350;
    gFiltroFormaPago = "EFE";
    Renglon("1001", 1, 10, {{"ImporteDescuentoMonedero", 1.234}});
    Renglon("1002", 1, 10, {{"ImporteDescuentoMonedero", 2.005}});
    venta->ObtieneMonederoDevolucion();
    // The discounts round to 1.23 and 2.01, together 3.24; the plain sum 3.239 would miss the
    // tolerance. As a double, 2.005 lies just under the half cent, so careless rounding of that
    // line would give 2.00.
    EXPECT_NEAR(gDescuentoMonederoDevolucion, 1.23 + 2.01, 1e-9);
    EXPECT_EQ(gTarjetaMonedero, "T1");
    // The payment filter set to EFE above is cleared by the same call.
    EXPECT_TRUE(gFiltroFormaPago.isEmpty());
}

} // namespace

namespace {

TEST_F(FacturasVenta, ALayawayViewNamesItsStateAndCustomerAndOpensItsRows)
{
    // Customer 61 is the sale's own and must differ from the layaway's customer 62, or the check
    // that the current customer stays put would prove nothing.
    Cliente(61);
    Ejecuta("delete from clientes where numero_cliente=62");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 62}, {"sucursal", "001"},
                                             {"nombre", "OTRO CLIENTE"}}),
              "");
    for (const char* t : {"apartados_maestro", "apartados_articulos", "apartados_pagos"})
        Ejecuta(QString("delete from %1 where num_apartado=77").arg(t));
    ASSERT_EQ(test::InsertaFila("apartados_maestro", {{"num_apartado", 77},
                                                      {"estatus", "G"},
                                                      {"num_cliente", 62},
                                                      {"sucursal_cliente", "001"}}),
              "");
    ASSERT_EQ(test::InsertaFila("apartados_articulos",
                                {{"num_apartado", 77}, {"id_apartado", 1}, {"cod_articulo", "1001"}}),
              "");
    ASSERT_EQ(test::InsertaFila("apartados_pagos", {{"num_apartado", 77}, {"importe_pago", 9}}), "");
    ASSERT_TRUE(venta->AbreApartadoMaestro("77", " DESC"));
    // The stored letter G is shown as the state "Pagado".
    EXPECT_EQ(venta->DataApartadoMaestro->FieldByName("NombreEstatus").AsString(), "Pagado");
    EXPECT_EQ(venta->DataApartadoMaestro->FieldByName("NombreCliente").AsString(), "OTRO CLIENTE");
    // the sale's own customer stays current
    EXPECT_EQ(dm->DataClientes->FieldByName("numero_cliente").AsInteger(), 61);
    // Nothing here opens the article rows: opening the header has already done so. The payments
    // need their own call below.
    EXPECT_EQ(venta->DataApartadoArticulos->RecordCount(), 1);
    // The article row was stored with a code and no name, so the view has to fill the name in.
    EXPECT_FALSE(venta->DataApartadoArticulos->FieldByName("NombreArticulo").AsString().isEmpty());
    EXPECT_TRUE(venta->AbreApartadoPagos(77));
    EXPECT_EQ(venta->DataApartadoPagos->FieldByName("importe_pago").AsFloat(), 9);
}

} // namespace
