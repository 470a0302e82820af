// The sale document itself: its sets, the header routines, the events of
// new and deleted lines, and the neighbouring services it is handed to.
#include "DocumentoVenta.h"

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosReceta.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentasFacturas.h"

using Documento = DocumentoVenta;

TEST_F(Documento, CreatedWithOneHeaderRecordAndEveryField)
{
    const data::DataSet& v = *venta->DataVenta;
    EXPECT_EQ(v.RecordCount(), 1);
    EXPECT_EQ(v.FieldByName("TipoCambioDolar").AsFloat(), 1);
    EXPECT_TRUE(v.FieldByName("ConcentrarFactura").AsBoolean());
    EXPECT_EQ(v.FieldByName("SucursalCliente").AsString(), gSucursalClientes);

    // the field layout other code and the suspended-sale files rely on
    const struct {
        const char* conjunto;
        int campos;
        const char* campo;
        data::FieldType tipo;
        int tamano;
    } casos[] = {
        {"DataVenta", 40, "NombreCliente", data::FieldType::String, 80},
        {"DataGridVenta", 77, "Codigo", data::FieldType::String, 34},
        {"DataGridVenta", 77, "FechaReceta", data::FieldType::Date, 0},
        {"DataFormasPago", 48, "Voucher", data::FieldType::Memo, 0},
        {"DataFormasPago", 48, "CantPagada", data::FieldType::Currency, 0},
        {"DataTaxVenta", 5, "descripcion", data::FieldType::String, 15},
        {"DataTaxFactura", 6, "ImporteVenta", data::FieldType::Float, 0},
        {"DataTerminaOrden", 12, "Total", data::FieldType::Float, 0},
        {"DataImpresionFacturas", 55, "ImporteMonedero", data::FieldType::Float, 0},
        {"DataImpresionTicket", 11, "Codigo", data::FieldType::String, 6},
        {"DataGridAbonos", 8, "FechaDocumento", data::FieldType::Date, 0},
        {"DataDevolucionManual", 17, "Nombre", data::FieldType::String, 60},
        {"DataVentasXCategoria", 6, "CodArticulo", data::FieldType::String, 34},
    };
    for (const auto& c : casos) {
        data::DataSet* conjunto = venta->ConjuntoPorNombre(c.conjunto);
        ASSERT_NE(conjunto, nullptr) << c.conjunto;
        EXPECT_TRUE(conjunto->Active()) << c.conjunto;
        EXPECT_EQ(conjunto->FieldCount(), c.campos) << c.conjunto;
        const data::Field& f = conjunto->FieldByName(c.campo);
        EXPECT_EQ(f.DataType(), c.tipo) << c.conjunto << "." << c.campo;
        EXPECT_EQ(f.Size(), c.tamano) << c.conjunto << "." << c.campo;
    }
    EXPECT_EQ(dm->DataGridComponentes->FieldDefs().size(), 9);
    EXPECT_EQ(dm->DataGridSeriesAsignadas->FieldDefs().size(), 7);
    EXPECT_EQ(dm->DataGridSeriesDisponibles->FieldDefs().size(), 6);
    EXPECT_EQ(venta->MascaraCampo("DataVenta", "Total"), gFormatoMoneda);
    EXPECT_EQ(venta->MascaraCampo("DataFormasPago", "CantPagada"), gFormatoImporte);
}

TEST_F(Documento, LimpiaVentaEmptiesEverythingButTheCashierAndTheRate)
{
    AgregaRenglon("1001", 2, 6.50);
    FijaEncabezado("Cajero", "07");
    FijaEncabezado("NombreCajero", "CAJERO (07)");
    FijaEncabezado("TipoCambioDolar", 19.5);
    venta->AsignaClienteVenta(12, 3, "002", "JUAN PEREZ", "PEPJ800101AAA", 7.5);
    venta->AsignaVendedorVenta("V1", "ANA");
    const char* importes[] = {"DescuentoFinVenta", "DescuentoFinVentaPrevio",
                              "BonificaFinVentaPrevio", "Iva", "Ieps", "Total", "TotalRecibido",
                              "RestaPorPagar", "Cambio", "MaxTotalRegistrado",
                              "TotalOrdenTerminada", "AnticipoPagado", "TotalRecoleccion",
                              "TotalCambioDocumentos", "TotalDeclaraCortePesos",
                              "TotalDeclaraCorteDolares", "TotalDesgloseMoneda"};
    const char* textos[] = {"FolioApartado", "MotivoDevolucion", "ConceptoFactura",
                            "ObservacionesFactura"};
    for (const char* campo : importes)
        FijaEncabezado(campo, 3.25);
    for (const char* campo : textos)
        FijaEncabezado(campo, "X");
    for (const char* campo :
         {"HuboVentasMostrador", "HuboOrdenesServicio", "HuboArticulosMesaRegalos", "DesglosarIEPS"})
        FijaEncabezado(campo, true);
    FijaEncabezado("ConcentrarFactura", false);

    venta->LimpiaVenta();

    const data::DataSet& v = *venta->DataVenta;
    for (const char* campo : importes)
        EXPECT_EQ(v.FieldByName(campo).AsFloat(), 0) << campo;
    for (const char* campo : {"SubTotal", "BonificaFinVenta", "NumeroArticulos"})
        EXPECT_EQ(v.FieldByName(campo).AsFloat(), 0) << campo;
    for (const char* campo : textos)
        EXPECT_EQ(v.FieldByName(campo).AsString(), "") << campo;
    for (const char* campo : {"CodigoVendedor", "NombreVendedor", "NombreCliente", "RfcCliente"})
        EXPECT_EQ(v.FieldByName(campo).AsString(), "") << campo;
    EXPECT_EQ(v.FieldByName("NumeroCliente").AsInteger(), 0);
    EXPECT_EQ(v.FieldByName("GrupoCliente").AsInteger(), 0);
    EXPECT_EQ(v.FieldByName("SucursalCliente").AsString(), gSucursalClientes);
    for (const char* campo :
         {"HuboVentasMostrador", "HuboOrdenesServicio", "HuboArticulosMesaRegalos", "DesglosarIEPS"})
        EXPECT_FALSE(v.FieldByName(campo).AsBoolean()) << campo;
    EXPECT_TRUE(v.FieldByName("ConcentrarFactura").AsBoolean());
    EXPECT_EQ(v.FieldByName("Cajero").AsString(), "07");
    EXPECT_EQ(v.FieldByName("NombreCajero").AsString(), "CAJERO (07)");
    EXPECT_EQ(v.FieldByName("TipoCambioDolar").AsFloat(), 19.5);
    EXPECT_EQ(v.RecordCount(), 1);
}

TEST_F(Documento, NewLinesAndDeletedLines)
{
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Append());
    EXPECT_EQ(g.FieldByName("Cantidad").AsFloat(), 1);
    EXPECT_EQ(g.FieldByName("CantidadPrevia").AsFloat(), 1);
    EXPECT_FALSE(g.FieldByName("EsDepartamento").AsBoolean());
    EXPECT_EQ(g.FieldByName("CantidadTomarReceta").AsFloat(), 1);
    EXPECT_EQ(g.FieldByName("CantidadFrecuenciaReceta").AsInteger(), 12);
    EXPECT_EQ(g.FieldByName("CantidadDuracionReceta").AsInteger(), 8);
    EXPECT_EQ(g.FieldByName("IdRenglonVenta").AsInteger(), 1);
    EXPECT_EQ(gContadorArticuloRegistrado, 1);
    ASSERT_TRUE(g.Cancel());

    AgregaRenglon("1001", 1, 6.50);
    AgregaRenglon("1002", 1, 32.00);
    EXPECT_EQ(g.FieldByName("IdRenglonVenta").AsInteger(), 3);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 38.50);

    // deleting lines never gives a number twice, and the totals follow
    ASSERT_TRUE(g.Delete());
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 6.50);
    AgregaRenglon("1003", 1, 1.00);
    EXPECT_EQ(g.FieldByName("IdRenglonVenta").AsInteger(), 4);

    // the last line deleted leaves an empty line to type into
    ASSERT_TRUE(g.First());
    ASSERT_TRUE(g.Delete());
    ASSERT_TRUE(g.Delete());
    EXPECT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.State(), data::DataSetState::Insert);
    EXPECT_EQ(g.FieldByName("IdRenglonVenta").AsInteger(), 5);
    EXPECT_EQ(Encabezado("SubTotal"), 0);
}

TEST_F(Documento, CustomerAndSeller)
{
    venta->AsignaClienteVenta(0, 0, "001", "PUBLICO EN GENERAL", "XAXX010101000", 0);
    EXPECT_EQ(venta->DataVenta->FieldByName("NombreCliente").AsString(), "PUBLICO EN GENERAL");
    venta->AsignaClienteVenta(25, 4, "002", "JUAN PEREZ", "PEPJ800101AAA", 12.5);
    const data::DataSet& v = *venta->DataVenta;
    EXPECT_EQ(v.FieldByName("NombreCliente").AsString(), "JUAN PEREZ (25)");
    EXPECT_EQ(v.FieldByName("NumeroCliente").AsInteger(), 25);
    EXPECT_EQ(v.FieldByName("GrupoCliente").AsInteger(), 4);
    EXPECT_EQ(v.FieldByName("SucursalCliente").AsString(), "002");
    EXPECT_EQ(v.FieldByName("RfcCliente").AsString(), "PEPJ800101AAA");
    EXPECT_EQ(v.FieldByName("BonificaFinVenta").AsFloat(), 12.5);

    venta->AsignaVendedorVenta("", "NADIE");
    EXPECT_EQ(v.FieldByName("NombreVendedor").AsString(), "NADIE");

    // the customer's seller comes with him unless the operation says no
    Ejecuta("update clientes set cod_vendedor='00' where numero_cliente=0");
    for (const char* pide : {"N", "S"}) {
        Ejecuta(QString("update movimientos_tipos set pide_vendedor='%1' where "
                        "codigo_movimiento='010'")
                    .arg(pide));
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        ASSERT_TRUE(dm->LocalizaCliente(0, "001"));
        venta->AsignaVendedorVenta("V9", "OTRO");
        venta->AsignaClienteVenta(0, 0, "001", "PUBLICO EN GENERAL", "", 0);
        const bool asignado = QString(pide) == "S";
        EXPECT_EQ(v.FieldByName("CodigoVendedor").AsString(), asignado ? "00" : "V9") << pide;
        if (asignado) {
            EXPECT_TRUE(v.FieldByName("NombreVendedor").AsString().endsWith(" (00)"));
        }
    }
    Ejecuta("update clientes set cod_vendedor='' where numero_cliente=0");
    Ejecuta("update movimientos_tipos set pide_vendedor='' where codigo_movimiento='010'");
}

// The invoice printer answers through its replaceable body while a
// double is put there, and nothing is shown.
TEST_F(Documento, NeighbouringServicesAnswerThroughTheirDoubles)
{
    ui::testing::Script script;
    int folio = 0, id = 0;
    int hojas = 0;
    QString mensaje;
    ServiciosImprimeDocumento.ImprimeDocumento = [](const QString& serie, int& f, int& i, bool,
                                                    bool, bool, const QDateTime&, int& h,
                                                    QString&) {
        f = 41;
        i = 900;
        h = 2;
        return serie == "FA";
    };
    EXPECT_TRUE(ImprimeDocumento("FA", folio, id, false, false, false, QDateTime(), hojas, mensaje));
    EXPECT_EQ(folio, 41);
    EXPECT_EQ(id, 900);
    EXPECT_EQ(hojas, 2);
    ServiciosImprimeDocumento = {};
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(Documento, WalletAndPrescriptionAnswerAtOnceWhenNotNeeded)
{
    ui::testing::Script script;
    QString tarjeta;
    int cliente = 0;
    double importe = 10, carga = 0;
    bool banda = false;
    gUsaMonedero = false;
    EXPECT_TRUE(PideDatosMonederoElectronico('A', tarjeta, cliente, 0, importe, carga, banda));

    // a line needs a prescription only in a pharmacy of profile 027 for "AC" articles
    gEsFarmacia = false;
    AgregaRenglon("1007", 1, 52.00, "E");
    EXPECT_TRUE(PideDatosReceta(true));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    // the wallet switched on: the card dialog opens, and closed it refuses
    gUsaMonedero = true;
    script.Modal(0);
    EXPECT_FALSE(PideDatosMonederoElectronico('A', tarjeta, cliente, 0, importe, carga, banda));
    EXPECT_EQ(script.Records().size(), 1);
    gUsaMonedero = false;
}
