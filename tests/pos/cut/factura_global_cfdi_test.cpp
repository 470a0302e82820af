// The global invoice of a day's tickets, issued while the till stands on
// another customer: its receiver and the way its taxes show are the
// document's customer's, in its CFDI as on paper (text or graphic), and the
// figures the XML states add up.
#include "RegistroCorte.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/files/Encoding.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/invoices/CvnImprimeDocumento.h"

class FacturaGlobalCFDI : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const QString datos = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
        ASSERT_TRUE(QDir().mkpath(trabajo.path() + "/cfd"));
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV'");
        ASSERT_TRUE(DMComun->CargaGenerales());
        Ejecuta("update sucursales set cfd_version='3.0', cfd_pac='EDICOM', cfd_usuario_pac='pac', "
                "cfd_password_pac='pac', cfd_url_pac='https://127.0.0.1:9/', cfd_archivo_cer=" +
                data::Quote(datos + "CSD01_AAA010101AAA.cer") +
                ", cfd_archivo_key=" + data::Quote(datos + "CSD01_AAA010101AAA.key") +
                ", cfd_password_cer='12345678a', cfd_directorio_archivos=" + data::Quote(trabajo.path() + "/cfd/") +
                " where id_sucursal='001'");
        Ejecuta("delete from movimientos_tipos where codigo_movimiento in ('FAFD','NCFD')");
        Ejecuta("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, "
                "formato_impresion) values ('FAFD','FACTURA GLOBAL DEL DIA','F','S','CFDI_CARTA.FDI'),"
                "('NCFD','NOTA FIN DE DIA','F','E','CFDI_CARTA.FDI')");
        Ejecuta("delete from categorias_maestro where cod_definicion='1' and cod_categoria='D1'");
        Ejecuta("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps, "
                "considerar_factura_fin_dia) values ('1','D1','ABARROTES','A','','S')");
        Ejecuta("delete from clientes where numero_cliente in (0, 78) and sucursal='001'");
        Ejecuta("insert into clientes (numero_cliente, sucursal, nombre, rfc) values "
                "(0, '001', 'PUBLICO EN GENERAL', 'XAXX010101000'), (78, '001', 'CLIENTE SIN RFC', '')");
        gFormatoCFD = "EDICOM_SIN_CONEXION";
        AbreCorte("03", 0);
        // the issue inside the test certificate's validity
        ASSERT_TRUE(DMComun->Conexion0()->Execute("set timestamp=unix_timestamp('2019-04-15 13:05:09')"));
        // two tickets of the day, 80.00 with IVA
        int id = 4000;
        for (const auto& [ticket, neto] : {std::pair{101, 50.0}, std::pair{102, 30.0}}) {
            ++id;
            Ejecuta(QString("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, tipo_opera, "
                            "num_documento, num_factura, fecha_hora_corte, fecha_hora_movim, fecha_hora_factura) "
                            "values (%1,'001','010','V',%2,0,'%3 09:00:00','%3 09:05:00','%3 10:00:00')")
                        .arg(id)
                        .arg(ticket)
                        .arg(kDia));
            Ejecuta(QString("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
                            "cod_depto, codigo_iva, cantidad, total_neto) values (%1,'001',%2,'1001','D1','A',-1,%3)")
                        .arg(id)
                        .arg(id * 10)
                        .arg(neto));
        }
    }
    void TearDown() override
    {
        ServiciosDocumentoGrafico = {};
        gDirectorioScripts.clear();
        gFormatoCFD.clear();
        test::Exec("delete from movimientos_tipos where codigo_movimiento in ('FAFD','NCFD')");
        test::Exec("delete from categorias_maestro where cod_definicion='1' and cod_categoria='D1'");
        test::Exec("delete from clientes where numero_cliente=78");
        test::Exec("delete from cajas where numero=1");
        test::Exec("delete from impresoras where id_impresora='TXT'");
        RegistroCorte::TearDown();
    }

    // The global invoice of the day built for `cliente`, the till left on
    // `clienteCaja`, then issued as the posting issues it first (or, not
    // only prepared, printed).
    bool Emite(int cliente, int clienteCaja, QString& mensaje, bool soloPrepara = true)
    {
        NuevaVenta("FAFD");
        const QDateTime dia = QDateTime::fromString(QString(kDia) + "T00:00:00", Qt::ISODate);
        const QDateTime fecha = QDateTime::fromString(QString(kDia) + "T13:05:09", Qt::ISODate);
        gFechaHoraFacturaGlobalRecuperada = fecha;
        gVentaPorDepartamento = true;
        gCalculaTotales = true;   // each line posted sums the document, as at the till
        bool nota = false, monedero = false;
        if (!DMComun->LocalizaCliente(cliente, "001"))
            return false;
        venta->AsignaClienteVenta(cliente, 0, "001", DMComun->DataClientes->FieldByName("nombre").AsString(),
                                  DMComun->DataClientes->FieldByName("rfc").AsString(), 0);
        if (!GeneraFacturaGlobal("FAFD", "NCFD", nota, monedero, dia, dia))
            return false;
        if (!DMComun->LocalizaCliente(clienteCaja, "001"))
            return false;
        int numero = 0, idMovimiento = 0, hojas = 0;
        return ImprimeDocumento(QString(), numero, idMovimiento, soloPrepara, false, false, fecha, hojas, mensaje);
    }

    static constexpr const char* kDia = "2019-04-15";
};

// The till stands on a customer without RFC; the invoice is the general
// public's: its receiver is that customer, its amounts are shown without
// IVA, and subTotal - descuento + each tax = total, each tax its rate of
// the base within a cent.
TEST_F(FacturaGlobalCFDI, TheReceiverAndItsFiguresAreTheDocumentsCustomers)
{
    QString mensaje;
    ASSERT_TRUE(Emite(0, 78, mensaje)) << mensaje.toStdString();
    QFile f(gCfdArchivoFirmado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << gCfdArchivoFirmado.toStdString();
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(f.readAll(), true));
    const QDomElement c = xml.documentElement();
    const double subTotal = c.attribute("subTotal").toDouble();
    const double descuento = c.attribute("descuento", "0").toDouble();
    const double total = c.attribute("total").toDouble();
    const QDomElement receptor = c.elementsByTagNameNS(c.namespaceURI(), "Receptor").at(0).toElement();
    EXPECT_EQ(receptor.attribute("rfc"), "XAXX010101000");
    EXPECT_EQ(receptor.attribute("nombre"), "PUBLICO EN GENERAL");
    EXPECT_NEAR(total, 80.00, 0.001);
    const QDomNodeList traslados = c.elementsByTagNameNS(c.namespaceURI(), "Traslado");
    ASSERT_EQ(traslados.size(), 1);
    double impuestos = 0;
    for (int i = 0; i < traslados.size(); ++i) {
        const QDomElement t = traslados.at(i).toElement();
        const double importe = t.attribute("importe").toDouble();
        EXPECT_NEAR(importe, t.attribute("tasa").toDouble() / 100 * (subTotal - descuento), 0.01 + 1e-9)
            << t.attribute("impuesto").toStdString();
        impuestos += importe;
    }
    EXPECT_NEAR(subTotal - descuento + impuestos, total, 0.001)
        << "subTotal " << subTotal << " descuento " << descuento << " impuestos " << impuestos;
    EXPECT_NEAR(subTotal, 68.97, 0.001);
}

// A document whose own customer has no RFC is refused before a number of
// the series is taken or a file is written.
TEST_F(FacturaGlobalCFDI, ACustomerWithoutRfcIsRefusedBeforeAnyNumber)
{
    const QString antes = Texto("select concat(count(*), '/', coalesce(sum(folio),0)) from folios");
    QString mensaje;
    EXPECT_FALSE(Emite(78, 0, mensaje));
    EXPECT_EQ(mensaje, "El cliente 78 CLIENTE SIN RFC no tiene RFC: no se puede emitir el comprobante fiscal");
    EXPECT_EQ(Texto("select concat(count(*), '/', coalesce(sum(folio),0)) from folios"), antes);
    QDirIterator archivos(trabajo.path() + "/cfd", QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(archivos.hasNext()) << archivos.next().toStdString();
}

// Printed as text or as a graphic invoice while the till stands on a
// customer without RFC, the general public's invoice shows its own
// customer and that customer's way of showing taxes: amounts without IVA,
// the IVA apart (68.97 + 11.03 = 80.00).
TEST_F(FacturaGlobalCFDI, ThePrintedAndTheGraphicInvoiceShowTheDocumentsCustomer)
{
    gDirectorioScripts = trabajo.path() + "/";
    const QString impresora = trabajo.path() + "/impresora/";
    ASSERT_TRUE(QDir().mkpath(impresora));
    Ejecuta("delete from impresoras where id_impresora='TXT'");
    Ejecuta("insert into impresoras (id_impresora, nombre, tipo_impresora, vista_previa) "
            "values ('TXT', 'TEXTO', 'M', 'N')");
    Ejecuta("delete from cajas where numero=1");
    Ejecuta("insert into cajas (numero, nombre, impresora_facturas, id_impresora_facturas) values (1, 'CAJA1', " +
            data::Quote(impresora) + ", 'TXT')");
    ASSERT_TRUE(files::WriteText(gDirectorioScripts + "FACTURA.FDI",
                                 "1,1,E,@.Nombre_cliente,20\r\n2,1,E,@.Rfc_cliente,15\r\n"
                                 "3,1,D,@.Total_articulo,12,#,##0.00\r\n4,0,D\r\n"
                                 "6,1,T,@.Subtotal_mas_descuento_factura,12,#,##0.00\r\n"
                                 "7,1,T,@.Iva_factura,12,#,##0.00\r\n8,1,T,@.Total_factura,12,#,##0.00\r\n"
                                 "9,0,F\r\n"));
    gImprimirTicketFactura = "F";
    QString receptor;
    TDatosDocumentoGrafico grafico;
    ServiciosDocumentoGrafico.ImprimeFacturaGrafica = [&](const TDatosDocumentoGrafico& d, QString&) {
        grafico = d;
        receptor = DMComun->DataClientes->FieldByName("nombre").AsString().trimmed();
        return true;
    };
    QString mensaje;

    Ejecuta("update movimientos_tipos set formato_impresion='FACTURA.FDI', numero_copias_a_imprimir=1 "
            "where codigo_movimiento='FAFD'");
    ASSERT_TRUE(Emite(0, 78, mensaje, false)) << mensaje.toStdString();
    QString texto;
    ASSERT_TRUE(files::ReadText(gDirectorioTrabajo + "Factura_Caja1.txt", texto));
    QStringList lineas;
    for (const QString& l : texto.split("\r\n"))
        if (!l.trimmed().isEmpty())
            lineas << l.trimmed();
    EXPECT_EQ(lineas, (QStringList{"PUBLICO EN GENERAL", "XAXX010101000", "68.97", "68.97", "11.03", "80.00"}))
        << texto.toStdString();

    Ejecuta("update movimientos_tipos set formato_impresion='CFCBB_CARTA' where codigo_movimiento='FAFD'");
    ASSERT_TRUE(Emite(0, 78, mensaje, false)) << mensaje.toStdString();
    EXPECT_EQ(receptor, "PUBLICO EN GENERAL");
    EXPECT_NEAR(grafico.bruto, 68.97, 0.001);
    EXPECT_NEAR(grafico.iva, 11.03, 0.001);
    EXPECT_NEAR(grafico.total, 80.00, 0.001);
}
