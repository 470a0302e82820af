// The document print entry: format check, printer of the till, output file,
// legends, kind and title, dispatch, and the electronic outputs' contracts.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/files/Encoding.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/invoices/CvnValidaCFD.h"

class ImprimeDoc : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        gCaja = 3;
        facturas = trabajo.path() + "/facturas/";
        tickets = trabajo.path() + "/tickets/";
        QDir().mkpath(facturas);
        QDir().mkpath(tickets);
        Ejecuta("delete from cajas where numero=3");
        Ejecuta("delete from movimientos_facturas where id_movimiento=555");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 3},
                                              {"nombre", "CAJA3"},
                                              {"impresora_facturas", facturas},
                                              {"id_impresora_facturas", "TXT"},
                                              {"impresora_ticket", tickets},
                                              {"id_impresora_ticket", "TXT"}}),
                  "");
        Ejecuta("delete from impresoras where id_impresora='TXT'");
        ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXT"},
                                                   {"nombre", "TEXTO"},
                                                   {"tipo_impresora", "M"}}),
                  "");
        formato = trabajo.path() + "/FACTURA.FDI";
        files::WriteText(formato, "1,1,E,@.Folio_factura,6\r\n3,1,D,@.Codigo_articulo,10\r\n"
                                  "4,0,D\r\n6,1,T,@.Total_factura,12,#,##0.00\r\n8,0,F\r\n");
        Ejecuta("update movimientos_tipos set tipo_de_operacion='V', tipo_movim='S', "
                "descripcion='FACTURA CONTADO', puerto_impresion_factura='', "
                "numero_copias_a_imprimir=1, formato_impresion='FACTURA.FDI', "
                "serie_facturacion='B' where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        // the format check is the one of the customer documents; here it names the file
        ServiciosValidaCFD.ValidaConfiguracionCFD = [this](const QString& f, QString&) {
            formatoValidado = f;
            gFormatoImpresion = formato;
            gEsFormatoCFDI = f.contains("CFDI_");
            gEsFormatoCFD = f.contains("CFD_");
            gEsFormatoCFCBB = f.contains("CFCBB_");
            gEsCotizacionGrafica = f.contains("COTIZACION_GRAFICA");
            return true;
        };
        ServiciosDocumentoGrafico.ImprimeFacturaGrafica = [this](const TDatosDocumentoGrafico& d, QString&) {
            grafico = d;
            ++graficos;
            return true;
        };
        gImprimirTicketFactura = "F";
        gOperacionReimpresion = false;
        DMComun->DataClientes->Close();
    }

    void TearDown() override
    {
        ServiciosValidaCFD = {};
        ServiciosDocumentoGrafico = {};
        ServiciosComprobanteFiscal = {};
        gImpresora = impresoras();
        gCfdArchivosHabilitado = false;
        DocumentoVenta::TearDown();
    }

    void Tipo(const QString& asignacion)
    {
        Ejecuta("update movimientos_tipos set " + asignacion + " where codigo_movimiento='010'");
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
    }

    bool Imprime(bool soloPrepara = false, int numero = 40)
    {
        int id = 555;
        mensaje.clear();
        return ImprimeDocumento("B", numero, id, soloPrepara, false, false,
                                QDateTime(QDate(2024, 3, 5), QTime(10, 0)), hojas, mensaje);
    }

    // The sale's customer, as the till leaves it: on the sale and loaded.
    void ClienteDeLaVenta(int numero)
    {
        ASSERT_TRUE(DMComun->LocalizaCliente(numero, gSucursalClientes));
        FijaEncabezado("NumeroCliente", numero);
        FijaEncabezado("SucursalCliente", gSucursalClientes);
    }

    static int Trabajos(const QString& carpeta) { return int(QDir(carpeta).entryList(QDir::Files).size()); }

    QString facturas, tickets, formato, formatoValidado, mensaje;
    int hojas = 0;
    int graficos = 0;
    TDatosDocumentoGrafico grafico;
};

TEST_F(ImprimeDoc, ThePrinterColumnFollowsTheMovementType)
{
    AgregaRenglon("1001", 1, 10);
    const struct {
        const char* puerto;
        bool ticket;
    } casos[] = {{"", false}, {"X", false}, {"T", true}};
    for (const auto& c : casos) {
        Tipo(QString("puerto_impresion_factura='%1'").arg(c.puerto));
        const QString& carpeta = c.ticket ? tickets : facturas;
        const int antes = Trabajos(carpeta), total = Trabajos(facturas) + Trabajos(tickets);
        ui::testing::Script script;
        ASSERT_TRUE(Imprime()) << mensaje.toStdString();
        EXPECT_EQ(Trabajos(carpeta), antes + 1) << c.puerto;
        EXPECT_EQ(Trabajos(facturas) + Trabajos(tickets), total + 1) << c.puerto;
    }
    EXPECT_EQ(Trabajos(facturas), 2);
    EXPECT_EQ(Trabajos(tickets), 1);
}

TEST_F(ImprimeDoc, TheOutputFileIsNamedByTheDocumentAndTheTill)
{
    AgregaRenglon("1001", 1, 10);
    for (const char* tipo : {"F", "N"}) {
        gImprimirTicketFactura = tipo;
        ui::testing::Script script;
        int numero = 40, id = 555;
        ASSERT_TRUE(ImprimeDocumento(QString(tipo) == "F" ? "B" : "", numero, id, false, false, false,
                                     QDateTime::currentDateTime(), hojas, mensaje))
            << mensaje.toStdString();
        EXPECT_EQ(numero, 40) << "the number comes back unchanged";
    }
    EXPECT_TRUE(QFile::exists(gDirectorioTrabajo + "Factura_Caja3.txt"));
    EXPECT_TRUE(QFile::exists(gDirectorioTrabajo + "NotaVenta_Caja3.txt"));
}

TEST_F(ImprimeDoc, PrepareOnlyCountsTheSheetsAndPrintsNothing)
{
    for (int i = 0; i < 5; ++i)
        AgregaRenglon(QString("10%1").arg(i), 1, 10);
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_EQ(hojas, 3);
    EXPECT_EQ(Trabajos(facturas), 0);
    EXPECT_FALSE(QFile::exists(gDirectorioTrabajo + "Factura_Caja3.txt"));
}

TEST_F(ImprimeDoc, AReprintUsesTheRecoveredFormatAndTheFixedTitle)
{
    AgregaRenglon("1001", 1, 10);
    Tipo("formato_impresion='CFCBB_ACTUAL.FDI'");
    gFormatoReimpresion = "CFCBB_RECUPERADO.FDI";
    for (bool reimpresion : {false, true}) {
        gOperacionReimpresion = reimpresion;
        ASSERT_TRUE(Imprime()) << mensaje.toStdString();
        EXPECT_EQ(formatoValidado, reimpresion ? "CFCBB_RECUPERADO.FDI" : "CFCBB_ACTUAL.FDI");
        EXPECT_EQ(grafico.titulo, reimpresion ? "FACTURA " : "FACTURA CONTADO ");
        EXPECT_EQ(gCfdSerie, "B");
        EXPECT_EQ(gCfdFolio, "40");
    }
    gOperacionReimpresion = false;
    // a credit note reprinted
    Tipo("tipo_de_operacion='D', tipo_movim='E'");
    gOperacionReimpresion = true;
    ASSERT_TRUE(Imprime()) << mensaje.toStdString();
    EXPECT_EQ(grafico.titulo, "NOTA CREDITO ");
    gOperacionReimpresion = false;
    // a kind that is neither
    Tipo("tipo_de_operacion='D', tipo_movim='X'");
    ui::testing::Script script;
    script.Modal(1);
    EXPECT_FALSE(Imprime());
    EXPECT_EQ(mensaje, "Tipo de movimiento indefinido");
}

TEST_F(ImprimeDoc, CreditDaysGiveTheDueDateLegend)
{
    AgregaRenglon("1001", 1, 10);
    Tipo("formato_impresion='CFCBB_A.FDI'");
    Ejecuta("delete from clientes where numero_cliente=800");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 800},
                                             {"sucursal", gSucursalClientes},
                                             {"nombre", "CREDITO"},
                                             {"dias_credito", 30}}),
              "");
    ClienteDeLaVenta(800);
    data::DataSet& fp = *venta->DataFormasPago;
    ASSERT_TRUE(fp.First());
    ASSERT_TRUE(fp.Edit());
    fp.FieldByName("AfectaSaldo").SetAsString("1");
    fp.FieldByName("CantPagada").SetAsFloat(10);
    ASSERT_TRUE(fp.Post());
    ASSERT_TRUE(Imprime()) << mensaje.toStdString();
    EXPECT_EQ(grafico.leyendaPago, "PAGO EN UNA SOLA EXHIBICION");
    EXPECT_EQ(grafico.leyendaCredito,
              "30 Dias Vence " + FormateaFechaHora("dd mmm yyy", QDateTime(QDate(2024, 4, 4), QTime(10, 0))));
    EXPECT_TRUE(grafico.leyendaCredito.startsWith("30 Dias Vence 04 "));

    // without credit days only the cash legend
    Ejecuta("update clientes set dias_credito=0 where numero_cliente=800");
    ASSERT_TRUE(Imprime()) << mensaje.toStdString();
    EXPECT_EQ(grafico.leyendaCredito, "");
}

// The document shows the sale's own customer and that customer's way of
// showing taxes (with an RFC the amounts come without IVA), whichever
// customer the till last stood on; a sale given no customer goes to the
// general public (customer 0, with its RFC), all its movement keeps of it.
TEST_F(ImprimeDoc, TheDocumentShowsTheSalesCustomerNotTheOneTheTillStandsOn)
{
    PreciosConImpuesto(false);
    AgregaRenglon("1001", 1, 10);
    venta->CalculaSubtotalVenta();
    venta->CalculaTotalVenta();
    Tipo("formato_impresion='CFCBB_A.FDI'");
    Ejecuta("delete from clientes where numero_cliente in (880, 881)");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 880}, {"sucursal", gSucursalClientes},
                                             {"nombre", "CON RFC"}, {"rfc", "AAA010101AAA"}}),
              "");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 881}, {"sucursal", gSucursalClientes},
                                             {"nombre", "SIN RFC"}, {"rfc", ""}}),
              "");
    const struct {
        int venta, caja;
        const char* receptor;
        double bruto;
    } casos[] = {{880, 881, "CON RFC", 10.00}, {881, 880, "SIN RFC", 11.60}, {0, 880, "PUBLICO EN GENERAL", 10.00}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "venta " << c.venta << " caja " << c.caja);
        if (c.venta > 0) {
            ClienteDeLaVenta(c.venta);
        } else {
            FijaEncabezado("NumeroCliente", 0);
            FijaEncabezado("NombreCliente", "");
        }
        ASSERT_TRUE(DMComun->LocalizaCliente(c.caja, gSucursalClientes));
        ASSERT_TRUE(Imprime()) << mensaje.toStdString();
        const data::DataSet& clientes = *DMComun->DataClientes;
        EXPECT_EQ(clientes.Active() && !clientes.IsEmpty() ? clientes.FieldByName("nombre").AsString().trimmed()
                                                            : QString(),
                  c.receptor);
        EXPECT_NEAR(grafico.bruto, c.bruto, 1e-6);
        EXPECT_NEAR(grafico.total, 11.60, 1e-6);
    }
}

TEST_F(ImprimeDoc, TheElectronicPrintPassPrintsNothingWithoutAFolio)
{
    AgregaRenglon("1001", 1, 10);
    Tipo("formato_impresion='CFDI_FACTURA.FDI'");
    gCfdFolio.clear();
    {
        // the failure stays in the status window until "Salir"; the job
        // then fails with nothing more to say
        ui::testing::Script script;
        script.Modal(0);
        EXPECT_FALSE(Imprime());
        EXPECT_EQ(mensaje, "");
        ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        EXPECT_EQ(script.Records()[0].objectName, "frmImprimeFacturaElectronica");
        EXPECT_TRUE(script.Records()[0].text.contains("No se genera documento porque no hubo folio asignado"));
    }

    // a format marked both CFD and CFCBB: issued when printing, skipped when preparing
    Tipo("formato_impresion='CFD_CFCBB_FACTURA.FDI'");
    int corridas = 0;
    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = [&](const TDatosComprobanteFiscal&, QString&) {
        ++corridas;
        return true;
    };
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_EQ(corridas, 0);
    ASSERT_TRUE(Imprime(false)) << mensaje.toStdString();
    EXPECT_EQ(corridas, 1);
}

TEST_F(ImprimeDoc, TheCfdNumberIsTakenInItsOwnTransactionOnly)
{
    AgregaRenglon("1001", 1, 10);
    Tipo("formato_impresion='CFD_FACTURA.FDI'");
    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = [](const TDatosComprobanteFiscal& d, QString&) {
        return d.prepara;
    };
    data::Connection& conexion = *DMComun->Conexion0();
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_FALSE(conexion.InTransaction());
    const int primero = gCfdFolio.toInt();
    EXPECT_GT(primero, 0);
    EXPECT_EQ(gCfdSerie, "B");

    // inside the caller's transaction the number stays the caller's to commit or undo
    ASSERT_TRUE(conexion.BeginTrans());
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_TRUE(conexion.InTransaction()) << "the caller's transaction was ended";
    EXPECT_EQ(gCfdFolio.toInt(), primero + 1);
    ASSERT_TRUE(conexion.RollbackTrans());
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_EQ(gCfdFolio.toInt(), primero + 1) << "the rolled back number is taken again";
}

// The invoice issued after a cancelling credit note is an invoice: it
// cancels nothing of the note's.
TEST_F(ImprimeDoc, AnInvoiceAfterACancellingNoteCancelsNothing)
{
    AgregaRenglon("1001", 1, 10);
    Ejecuta("delete from movimientos_facturas where id_movimiento=9401");
    ASSERT_EQ(test::InsertaFila("movimientos_facturas", {{"id_movimiento", 9401},
                                                         {"sucursal", gSucursal},
                                                         {"tipo_movimiento", "F"},
                                                         {"serie_documento", "B"},
                                                         {"num_documento", 7},
                                                         {"cfd_UUID", "6F1A2B3C-4D5E-4F60-8A1B-2C3D4E5F6A7B"}}),
              "");
    ServiciosValidaCFD.ValidaConfiguracionCFD = [](const QString& f, QString&) {
        gFormatoImpresion = f;
        gEsFormatoCFDI = f.contains("CFDI_");
        return true;
    };
    QStringList cancela;
    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = [&](const TDatosComprobanteFiscal&, QString&) {
        cancela << gCfdUUIDCancela;
        return true;
    };
    gIdMovimientoRecuperado = 9401;
    Tipo("tipo_movim='E', formato_impresion='NOTA_CFDI_CANCELA_CARTA.FDI'");
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    gIdMovimientoRecuperado = 0;
    Tipo("tipo_movim='S', formato_impresion='CFDI_CARTA.FDI'");
    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
    EXPECT_EQ(cancela, QStringList({"6F1A2B3C-4D5E-4F60-8A1B-2C3D4E5F6A7B", ""}));
}

TEST_F(ImprimeDoc, TheFileDropOfASeveralSheetInvoiceGetsTheWholeDocument)
{
    for (int i = 1; i <= 5; ++i)
        AgregaRenglon(QString("10%1").arg(i), 1, 10 * i);
    venta->CalculaSubtotalVenta();
    venta->CalculaTotalVenta();
    Ejecuta("update sucursales set cfd_pac='BUZONE'");
    QString aviso;
    DMComun->ValidaSucursal(gSucursal, aviso);
    ASSERT_EQ(test::Valor("select cfd_pac from sucursales where id_sucursal='" + gSucursal + "'").toString(),
              "BUZONE");
    gCfdArchivosHabilitado = true;
    TDatosArchivoFactura recibido;
    int llamadas = 0;
    ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica = [&](const TDatosArchivoFactura& d, QString&) {
        recibido = d;
        ++llamadas;
        return true;
    };
    ui::testing::Script script;
    ASSERT_TRUE(Imprime(false, 70)) << mensaje.toStdString();
    EXPECT_EQ(Trabajos(facturas), 3);
    ASSERT_EQ(llamadas, 1);
    EXPECT_EQ(recibido.numero, 70);
    // to the general public, with its RFC: amounts without taxes, the total with them
    EXPECT_NEAR(recibido.bruto, 150, 1e-6);
    EXPECT_NEAR(recibido.total, 150 * 1.16, 1e-6);
    Ejecuta("update sucursales set cfd_pac=''");
}

TEST_F(ImprimeDoc, TheFormatEditorsTestPrintShowsSamplesAndWritesNoInvoiceRow)
{
    files::WriteText(formato, "1,1,E,@.Folio_factura,6\r\n2,1,E,@.Formas_pago_factura,20\r\n"
                              "3,1,E,@.Ids_movimientos_recuperados,30\r\n5,1,D,@.Codigo_articulo,10\r\n"
                              "6,0,D\r\n8,0,F\r\n");
    AgregaRenglon("1001", 1, 10);
    int numero = 12345, id = 56789;
    ui::testing::Script script;
    ASSERT_TRUE(ImprimeDocumento(QString(), numero, id, false, false, true, QDateTime::currentDateTime(), hojas,
                                 mensaje))
        << mensaje.toStdString();
    QString texto;
    ASSERT_TRUE(files::ReadText(gDirectorioTrabajo + "Factura_Caja3.txt", texto));
    EXPECT_TRUE(texto.startsWith("12345")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("EFE 1,000.00"));
    EXPECT_TRUE(texto.contains("Ids.: 110,112,345.."));
    EXPECT_EQ(test::Valor("select count(*) from movimientos_facturas where id_movimiento=56789").toInt(), 0);
    EXPECT_EQ(numero, 12345);
}

// An article with IEPS and IVA 16 %, two pieces, printed on a text sheet and
// issued as a CFDI: the sheet's amounts and the voucher's subtotal, taxes and
// total are the sale's, to the cent, for every way a customer sees taxes.
// Expected figures come from the taxes' definition: IEPS on the base, IVA on
// the base plus IEPS.
TEST_F(ImprimeDoc, AnIepsArticleTotalsTheSaleOnTheSheetAndTheVoucher)
{
    files::WriteText(formato, "1,1,D,@.Total_articulo,12,#,##0.00\r\n2,0,D\r\n"
                              "3,1,I,@.Desglose_impuestos_factura,60\r\n"
                              "4,1,T,@.Subtotal_mas_descuento_factura,12,#,##0.00\r\n"
                              "5,1,T,@.Ieps_factura,12,#,##0.00\r\n6,1,T,@.Iva_factura,12,#,##0.00\r\n"
                              "7,1,T,@.Total_factura,12,#,##0.00\r\n8,0,F\r\n");
    const auto centavos = [](double v) {
        return QString::number(redondeo::Redondea(v, redondeo::kCentavos), 'f', 2);
    };
    const double cantidad = 2, tasaIva = 0.16;
    int cliente = 860;
    for (const double ptjeIeps : {0.0, 8.0, 26.5})
        for (const bool incluidos : {true, false})
            for (const bool rfc : {true, false})
                for (const bool desglosa : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "IEPS " << ptjeIeps << " incluidos " << incluidos
                                                    << " rfc " << rfc << " desglosa " << desglosa);
                    Ejecuta("delete from impuestos where cod_impuesto='P'");
                    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"},
                                                              {"descripcion", "IEPS"},
                                                              {"porcentaje", ptjeIeps},
                                                              {"iva_o_ieps", "E"}}),
                              "");
                    ASSERT_TRUE(CargaImpuestos());
                    PreciosConImpuesto(incluidos);
                    Ejecuta(QString("delete from clientes where numero_cliente=%1").arg(++cliente));
                    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", cliente},
                                                             {"sucursal", gSucursalClientes},
                                                             {"nombre", "ABARROTES"},
                                                             {"rfc", rfc ? "AAA010101AAA" : ""}}),
                              "");
                    ClienteDeLaVenta(cliente);

                    // the sale: 125.28 a piece with both taxes inside, or 100 before them
                    const double tasaIeps = ptjeIeps / 100;
                    const double precio = incluidos ? 125.28 : 100;
                    const double base = incluidos ? precio / (1 + tasaIva) / (1 + tasaIeps) : precio;
                    const double ieps = cantidad * base * tasaIeps;
                    const double iva = (cantidad * base + ieps) * tasaIva;
                    const double total = cantidad * base + ieps + iva;
                    venta->DataGridVenta->EmptyDataSet();
                    AgregaRenglon("1001", cantidad, precio);
                    data::DataSet& g = *venta->DataGridVenta;
                    ASSERT_TRUE(g.Edit());
                    g.FieldByName("cod_ieps").SetAsString("P");
                    g.FieldByName("PtjeIeps").SetAsFloat(ptjeIeps);
                    ASSERT_TRUE(g.Post());
                    FijaEncabezado("DesglosarIEPS", desglosa);
                    venta->CalculaSubtotalVenta();
                    venta->CalculaTotalVenta();
                    ASSERT_EQ(centavos(Encabezado("Total")), centavos(total)) << "the sale itself";

                    // the printed sheet: with an RFC the amounts without IVA (and
                    // without IEPS when it is broken down) and the taxes apart;
                    // without one the amounts with both taxes and no tax apart
                    const double importe = !rfc ? total : cantidad * base + (desglosa ? 0 : ieps);
                    for (const QString& f : QDir(facturas).entryList(QDir::Files))
                        QFile::remove(facturas + f);
                    Tipo("formato_impresion='FACTURA.FDI'");
                    {
                        ui::testing::Script script;
                        ASSERT_TRUE(Imprime()) << mensaje.toStdString();
                    }
                    ASSERT_EQ(Trabajos(facturas), 1);
                    QString texto;
                    ASSERT_TRUE(files::ReadText(gDirectorioTrabajo + "Factura_Caja3.txt", texto));
                    const QStringList hoja = texto.split(QRegularExpression("\r\n|\r|\n"));
                    ASSERT_GE(hoja.size(), 7) << texto.toStdString();
                    EXPECT_EQ(hoja[0].trimmed(), centavos(importe)) << "line";
                    EXPECT_EQ(hoja[3].trimmed(), centavos(importe)) << "subtotal";
                    EXPECT_EQ(hoja[4].trimmed(), rfc && desglosa ? centavos(ieps) : "") << "IEPS";
                    EXPECT_EQ(hoja[5].trimmed(), rfc ? centavos(iva) : "") << "IVA";
                    EXPECT_EQ(hoja[6].trimmed(), centavos(total)) << "total";
                    // the tax breakdown holds the sale's IVA and IEPS whoever the customer is
                    EXPECT_TRUE(hoja[2].contains("IVA 16% " + FormateaNumero(gFormatoMoneda, iva).trimmed())) << hoja[2].toStdString();
                    EXPECT_TRUE(hoja[2].contains("IEPS " + FormateaNumero(gFormatoMoneda, ieps).trimmed())) << hoja[2].toStdString();

                    // the voucher: only a customer with an RFC gets one
                    if (!rfc)
                        continue;
                    Tipo("formato_impresion='CFDI_FACTURA.FDI'");
                    TComprobanteCFD cfd;
                    int corridas = 0;
                    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = [&](const TDatosComprobanteFiscal& d,
                                                                             QString&) {
                        TArgumentosCFD a;
                        a.SubTotal = d.bruto;
                        a.Descuento = d.descuento1 + d.descuento2 + d.bonificacion;
                        a.Total = d.total;
                        a.DesglosaIeps = d.desglosaIeps;
                        EXPECT_TRUE(DMComun->LocalizaSucursal(gSucursal));
                        cfd = ComprobanteDeModulos(a);
                        ++corridas;
                        return true;
                    };
                    ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
                    ServiciosComprobanteFiscal = {};
                    ASSERT_EQ(corridas, 1);
                    EXPECT_EQ(ImporteCFD(cfd.SubTotal), centavos(importe));
                    EXPECT_EQ(ImporteCFD(cfd.Descuento), "0.00");
                    EXPECT_EQ(ImporteCFD(cfd.Total), centavos(total));
                    ASSERT_EQ(cfd.Conceptos.size(), 1);
                    EXPECT_EQ(ImporteCFD(cfd.Conceptos[0].Importe), centavos(importe));
                    double trasladados = 0;
                    QStringList traslados;
                    for (const TTrasladoCFD& t : cfd.Traslados) {
                        traslados << t.Impuesto + " " + ImporteCFD(t.Importe);
                        trasladados += t.Importe;
                    }
                    QStringList esperados{"IVA " + centavos(iva)};
                    if (desglosa)
                        esperados.prepend("IEPS " + centavos(ieps));
                    std::sort(traslados.begin(), traslados.end());
                    std::sort(esperados.begin(), esperados.end());
                    EXPECT_EQ(traslados, esperados);
                    EXPECT_EQ(centavos(cfd.SubTotal - cfd.Descuento + trasladados), centavos(total));
                }
}

// The demo's invoice format, with IEPS broken down and without: the printed
// subtotal, taxes and total are the sale's and add up on the sheet.
TEST_F(ImprimeDoc, TheDemosInvoiceAddsUp)
{
    QFile demo(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << demo.fileName().toStdString();
    QFile copia(formato);
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copia.write(demo.readAll());
    copia.close();
    Ejecuta("delete from impuestos where cod_impuesto='P'");
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"}, {"descripcion", "IEPS"}, {"porcentaje", 8},
                                              {"iva_o_ieps", "E"}}),
              "");
    ASSERT_TRUE(CargaImpuestos());
    PreciosConImpuesto(false);
    Ejecuta("delete from clientes where numero_cliente=870");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 870}, {"sucursal", gSucursalClientes},
                                             {"nombre", "ABARROTES"}, {"rfc", "AAA010101AAA"}}),
              "");
    ClienteDeLaVenta(870);
    // one piece at 100 before its taxes: IEPS 8 %, IVA 16 % over price and IEPS
    const double ieps = 8, iva = (100 + ieps) * 0.16, total = 100 + ieps + iva;
    for (const bool desglosa : {true, false}) {
        SCOPED_TRACE(desglosa ? "IEPS desglosado" : "IEPS en el subtotal");
        venta->DataGridVenta->EmptyDataSet();
        AgregaRenglon("1001", 1, 100);
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName("cod_ieps").SetAsString("P");
        g.FieldByName("PtjeIeps").SetAsFloat(8);
        ASSERT_TRUE(g.Post());
        FijaEncabezado("DesglosarIEPS", desglosa);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        {
            ui::testing::Script script;
            ASSERT_TRUE(Imprime()) << mensaje.toStdString();
        }
        QString texto;
        ASSERT_TRUE(files::ReadText(gDirectorioTrabajo + "Factura_Caja3.txt", texto));
        // the figure after a title of the totals, which stand at column 40
        auto cifra = [&texto](const QString& titulo) {
            for (const QString& linea : texto.split(QRegularExpression("\r\n|\n")))
                if (linea.mid(39).startsWith(titulo + " ") || linea.mid(39) == titulo)
                    return linea.mid(39 + titulo.size()).trimmed().remove(',');
            return QStringLiteral("<sin ") + titulo + ">";
        };
        const QString subtotal = cifra("SUBTOTAL"), iepsImpreso = cifra("IEPS"), ivaImpreso = cifra("IVA"),
                      totalImpreso = cifra("TOTAL");
        EXPECT_EQ(subtotal, desglosa ? "100.00" : "108.00") << texto.toStdString();
        EXPECT_EQ(iepsImpreso, desglosa ? "8.00" : "") << texto.toStdString();
        EXPECT_EQ(ivaImpreso, QString::number(iva, 'f', 2));
        EXPECT_EQ(totalImpreso, QString::number(total, 'f', 2));
        EXPECT_NEAR(subtotal.toDouble() + iepsImpreso.toDouble() + ivaImpreso.toDouble(), totalImpreso.toDouble(), 0.005);
    }
}

// The electronic invoice of the sheets that did not add up: its subtotal,
// discount and transferred taxes, as the document writes them, make its
// total, its concepts its subtotal, and the total is what the sale charged.
TEST_F(ImprimeDoc, TheVoucherOfAnIepsSaleAddsUpToWhatWasCharged)
{
    Ejecuta("delete from impuestos where cod_impuesto='P'");
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"}, {"descripcion", "IEPS"}, {"porcentaje", 8},
                                              {"iva_o_ieps", "E"}}),
              "");
    ASSERT_TRUE(CargaImpuestos());
    PreciosConImpuesto(true);
    Ejecuta("delete from clientes where numero_cliente=871");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 871}, {"sucursal", gSucursalClientes},
                                             {"nombre", "ABARROTES"}, {"rfc", "AAA010101AAA"}}),
              "");
    ClienteDeLaVenta(871);
    Tipo("formato_impresion='CFDI_FACTURA.FDI', maximo_porcentaje_descuento=50");
    gPideAutorizacionDescuentos = false;
    const auto centavos = [](const QString& importe) { return qRound64(importe.toDouble() * 100); };
    for (const double descuento : {0.0, 10.0})
        for (const double precio : {14.00, 2.06, 2.45, 2.71, 3.23}) {
            SCOPED_TRACE(testing::Message() << "precio " << precio << " descuento " << descuento);
            venta->DataGridVenta->EmptyDataSet();
            AgregaRenglon("1001", 1, precio);
            data::DataSet& g = *venta->DataGridVenta;
            ASSERT_TRUE(g.Edit());
            g.FieldByName("cod_ieps").SetAsString("P");
            g.FieldByName("PtjeIeps").SetAsFloat(8);
            ASSERT_TRUE(g.Post());
            FijaEncabezado("DesglosarIEPS", true);
            FijaEncabezado("DescuentoFinVenta", descuento);
            venta->CalculaSubtotalVenta();
            venta->CalculaTotalVenta();
            const qint64 cobrado = centavos(ImporteCFD(redondeo::Redondea(Encabezado("Total"), redondeo::kCentavos)));

            TComprobanteCFD cfd;
            ServiciosComprobanteFiscal.GeneraComprobanteFiscal = [&](const TDatosComprobanteFiscal& d, QString&) {
                TArgumentosCFD a;
                a.SubTotal = d.bruto;
                a.Descuento = d.descuento1 + d.descuento2 + d.bonificacion;
                a.Total = d.total;
                a.DesglosaIeps = d.desglosaIeps;
                EXPECT_TRUE(DMComun->LocalizaSucursal(gSucursal));
                cfd = ComprobanteDeModulos(a);
                return true;
            };
            ASSERT_TRUE(Imprime(true)) << mensaje.toStdString();
            ServiciosComprobanteFiscal = {};
            qint64 trasladados = 0, conceptos = 0;
            QStringList traslados;
            for (const TTrasladoCFD& t : cfd.Traslados) {
                trasladados += centavos(ImporteCFD(t.Importe));
                traslados << t.Impuesto + " " + ImporteCFD(t.Importe);
            }
            for (const TConceptoCFD& c : cfd.Conceptos)
                conceptos += centavos(ImporteCFD(c.Importe));
            const QString cifras = "SubTotal " + ImporteCFD(cfd.SubTotal) + " Descuento " + ImporteCFD(cfd.Descuento) +
                                   " " + traslados.join(" ") + " Total " + ImporteCFD(cfd.Total);
            EXPECT_EQ(centavos(ImporteCFD(cfd.SubTotal)) - centavos(ImporteCFD(cfd.Descuento)) + trasladados,
                      centavos(ImporteCFD(cfd.Total)))
                << cifras.toStdString();
            EXPECT_EQ(conceptos, centavos(ImporteCFD(cfd.SubTotal))) << cifras.toStdString();
            EXPECT_EQ(centavos(ImporteCFD(cfd.Total)), cobrado) << cifras.toStdString();
        }
}
