// Generation of the electronic document of a sale on the data modules.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDirIterator>
#include <QFile>

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QRegularExpression>

#include "platform/ui/DialogScript.h"

#include "PacPrueba.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Zip.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/invoices/CvnImprimeComprobanteFiscal.h"

class GeneraCFD : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const QString datos = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
        cer = datos + "CSD01_AAA010101AAA.cer";
        key = datos + "CSD01_AAA010101AAA.key";
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
                "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000'");
        ASSERT_TRUE(dm->CargaGenerales());
        Sucursal("3.0", "EDICOM", "12345678a");
        ASSERT_TRUE(QDir().mkpath(trabajo.path() + "/cfd"));
        Ejecuta("delete from clientes where numero_cliente=902");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 902},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "PEÑA & HIJOS"},
                                                 {"rfc", "XAXX010101000"},
                                                 {"direccion", "PRIVADA LOS CISNES 19"}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(902, gSucursalClientes));
        data::DataSet& l = *venta->DataImpresionFacturas;
        if (l.Active())
            l.EmptyDataSet();
        ASSERT_TRUE(l.Append());
        l.FieldByName("Codigo").SetAsString("7501");
        l.FieldByName("Cantidad").SetAsFloat(2);
        l.FieldByName("Descripcion").SetAsString("PARACETAMOL 500 MG");
        l.FieldByName("PrecioBruto").SetAsFloat(100);
        l.FieldByName("TotBruto").SetAsFloat(200);
        ASSERT_TRUE(l.Post());
        data::DataSet& t = *venta->DataTaxFactura;
        if (t.Active())
            t.EmptyDataSet();
        for (const auto& [tipo, pct, importe] : {std::tuple{"I", 16.0, 32.0}, std::tuple{"E", 8.0, 16.0}}) {
            ASSERT_TRUE(t.Append());
            t.FieldByName("TipoImpuesto").SetAsString(tipo);
            t.FieldByName("CodImpuesto").SetAsString("1");
            t.FieldByName("porcentaje").SetAsFloat(pct);
            t.FieldByName("ImporteImpuesto").SetAsFloat(importe);
            ASSERT_TRUE(t.Post());
        }
        gFormatoCFD = "EDICOM_SIN_CONEXION";
        gCfdSerie.clear();
        gCfdFolio.clear();
        gCfdUUID.clear();
    }
    void TearDown() override
    {
        gFormatoCFD.clear();
        DocumentoVenta::TearDown();
    }
    void Sucursal(const QString& version, const QString& pac, const QString& clave)
    {
        Ejecuta("update sucursales set cfd_version=" + data::Quote(version) + ", cfd_pac=" + data::Quote(pac) +
                ", cfd_archivo_cer=" + data::Quote(cer) + ", cfd_archivo_key=" + data::Quote(key) +
                ", cfd_password_cer=" + data::Quote(clave) + ", cfd_directorio_archivos=" +
                data::Quote(trabajo.path() + "/cfd") + ", cfd_num_aprobacion='12345', cfd_ano_aprobacion='2009'" +
                ", direccion='CALLE 5 DE MAYO 12' where id_sucursal=" + data::Quote(gSucursal));
    }
    TArgumentosCFD Argumentos()
    {
        TArgumentosCFD a;
        a.Fecha = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
        a.FormaPago = "PAGO EN UNA SOLA EXHIBICION";
        a.SubTotal = 200;
        a.Total = 232;
        return a;
    }
    // No file of the test holds a clear key or the key's password.
    void SinLlaveEnClaro()
    {
        QDirIterator it(trabajo.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            EXPECT_FALSE(b.contains("PRIVATE KEY") || b.contains("12345678a")) << f.fileName().toStdString();
        }
    }
    QString cer, key;
};

TEST_F(GeneraCFD, CFDISelladoYTimbradoSinConexionEnLaCarpetaDelMes)
{
    QString error;
    ASSERT_TRUE(GeneraComprobante(Argumentos(), error)) << error.toStdString();
    const QString carpeta = trabajo.path() + "/cfd/2019/04/";
    EXPECT_EQ(gCfdArchivoFirmado, carpeta + "SIGN_CFDI_20190415_130509.xml");
    EXPECT_EQ(gCfdArchivoPDF, carpeta + "SIGN_CFDI_20190415_130509.pdf");
    EXPECT_FALSE(QFile::exists(carpeta + "CFDI_20190415_130509.xml"));
    QFile f(gCfdArchivoFirmado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("nombre=\"PEÑA &amp; HIJOS\""));
    EXPECT_TRUE(xml.contains("<cfdi:ExpedidoEn calle=\"CALLE 5 DE MAYO 12\""));
    EXPECT_TRUE(xml.contains("impuesto=\"IVA\" tasa=\"16.00\" importe=\"32.00\""));
    EXPECT_FALSE(xml.contains("IEPS"));
    EXPECT_EQ(gCfdNoCertificado, "30001000000300023708");
    EXPECT_EQ(gCfdVersion, "1.0");
    EXPECT_EQ(gCfdUUID.size(), 36);
    EXPECT_EQ(gCfdFecha, "2019-04-15T13:05:09");
    EXPECT_EQ(gCfdSelloCadena, gCfdSello);

    // The seal verifies over the string rebuilt from the file.
    QByteArray cadena, firma, der;
    ASSERT_TRUE(CadenaOriginalDeXMLCFD(xml, cadena, error));
    ASSERT_TRUE(crypto::DecodeBase64(gCfdSello, firma));
    QFile c(cer);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    crypto::Certificate certificado;
    ASSERT_TRUE(crypto::Certificate::FromDer(c.readAll(), certificado, error));
    EXPECT_TRUE(certificado.VerifySha1(cadena, firma));
    SinLlaveEnClaro();

    // The stamp's arrival is in today's log.
    QDirIterator it(trabajo.path(), QDir::Files);
    bool anotado = false;
    while (it.hasNext()) {
        QFile l(it.next());
        anotado = anotado || (l.open(QIODevice::ReadOnly) && l.readAll().contains("UUID " + gCfdUUID.toUtf8()));
    }
    EXPECT_TRUE(anotado);
}

TEST_F(GeneraCFD, CFD20ConSerieFolioYAprobacionYSusFallas)
{
    Sucursal("2.0", "CFD2", "12345678a");
    gCfdSerie = "A";
    gCfdFolio = "77";
    TArgumentosCFD a = Argumentos();
    a.DesglosaIeps = true;
    QString error;
    ASSERT_TRUE(GeneraComprobante(a, error)) << error.toStdString();
    EXPECT_EQ(gCfdArchivoFirmado, trabajo.path() + "/cfd/2019/04/CFD_20190415_130509.xml");
    QFile f(gCfdArchivoFirmado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains(" serie=\"A\" folio=\"77\" fecha=\"2019-04-15T13:05:09\" noAprobacion=\"12345\" "
                             "anoAprobacion=\"2009\""));
    EXPECT_TRUE(xml.contains("impuesto=\"IEPS\" tasa=\"8.00\" importe=\"16.00\""));
    EXPECT_TRUE(gCfdUUID.isEmpty());

    // its printout shows the original string of the stored XML, whatever the
    // customer's data say today
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QByteArray cadena;
        ASSERT_TRUE(CadenaOriginalDeXMLCFD(xml, cadena, error)) << error.toStdString();
        ASSERT_TRUE(QString::fromUtf8(cadena).contains("PEÑA & HIJOS"));
        Ejecuta("update clientes set nombre='OTRO NOMBRE' where numero_cliente=902");
        ASSERT_TRUE(DMComun->LocalizaCliente(902, gSucursalClientes));
        gFormatoImpresion = "CFD_CARTA.FDI";
        TDatosImpresionCFD p;
        p.vistaPrevia = true;
        p.archivoPDF = trabajo.filePath("cfd20.pdf");
        p.total = 232;
        p.fechaFactura = a.Fecha;
        QString mensaje, aviso;
        {
            ui::testing::Script script;
            script.Modal(0);
            ASSERT_TRUE(ImprimeComprobante(p, mensaje, aviso)) << mensaje.toStdString();
        }
        gFormatoImpresion.clear();
        QProcess pdf;
        pdf.start("pdftotext", {"-raw", p.archivoPDF, "-"});
        ASSERT_TRUE(pdf.waitForFinished(60000));
        const QString texto = QString::fromUtf8(pdf.readAllStandardOutput());
        EXPECT_TRUE(texto.contains("Cadena original"));
        // the label may wrap after any "|": compared without blanks and line breaks
        auto junto = [](QString t) { return t.remove(QRegularExpression("\\s")); };
        EXPECT_TRUE(junto(texto).contains(junto(QString::fromUtf8(cadena)))) << texto.toStdString();
    }

    Sucursal("2.0", "CFD2", "otra");
    EXPECT_FALSE(GeneraComprobante(a, error));
    EXPECT_EQ(error, "No se pudo leer la llave privada \r\n" + key);
    Sucursal("3.0", "BUZONE", "12345678a");
    EXPECT_FALSE(GeneraComprobante(a, error));
    EXPECT_EQ(error, "PAC indefinido para sucursal " + gSucursal);
    Sucursal("3.0", "EDICOM", "12345678a");
    a.Fecha = QDateTime::currentDateTime();
    EXPECT_FALSE(GeneraComprobante(a, error));
    EXPECT_EQ(error, "El certificado no está vigente");
    SinLlaveEnClaro();
}

// The printer's generation pass stamps at the provider and the posting's
// invoice row keeps the stamp; a foreign selloCFD posts nothing.
TEST_F(GeneraCFD, ElTimbreDelPacQuedaEnLaFacturaDelMovimiento)
{
    const QString ca = trabajo.filePath("ca.pem");
    const QString uuid = "6F1A2B3C-4D5E-4F60-8A1B-2C3D4E5F6A7B";
    bool selloAjeno = false;
    QStringList enviados;
    test::PacPrueba pac(ca, [&](const QByteArray& p) -> QByteArray {
        const qsizetype i = p.indexOf("<ns:file>") + 9;
        const QString zip = trabajo.filePath("pedido.zip"), respuesta = trabajo.filePath("respuesta.zip");
        QFile z(zip);
        if (!z.open(QIODevice::WriteOnly))
            return {};
        z.write(QByteArray::fromBase64(p.mid(i, p.indexOf("</ns:file>") - i)));
        z.close();
        QString e;
        QByteArray xml;
        files::ZipEntryNames(zip, enviados, e);
        if (!files::ReadZipEntry(zip, "CFDI_20190415_130509.xml", xml, e))
            return {};
        QFile::remove(zip);
        const QString sello = selloAjeno ? QString(340, u'Q') + "Rw=="
                                         : QRegularExpression(" sello=\"([^\"]*)\"").match(QString::fromUtf8(xml)).captured(1);
        xml.replace("</cfdi:Comprobante>",
                    ("<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
                     "version=\"1.0\" UUID=\"" + uuid + "\" FechaTimbrado=\"2019-04-15T13:06:00\" selloCFD=\"" + sello +
                     "\" noCertificadoSAT=\"20001000000100005761\" selloSAT=\"U0FU\"/></cfdi:Complemento>"
                     "</cfdi:Comprobante>").toUtf8());
        const QString firmado = trabajo.filePath("firmado.xml");
        QFile f(firmado);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(xml);
        f.close();
        if (!files::CreateZip(respuesta, {{firmado, "SIGN_CFDI_20190415_130509.xml"}}, e))
            return {};
        QFile r(respuesta);
        if (!r.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b64 = r.readAll().toBase64();
        r.close();
        QFile::remove(respuesta);
        QFile::remove(firmado);
        return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns=\"http://cfdi.service.ediwinws.edicom.com\"><soapenv:Body><ns:getCfdiResponse><getCfdiReturn>" +
               b64 + "</getCfdiReturn></ns:getCfdiResponse></soapenv:Body></soapenv:Envelope>";
    });
    gCfdArchivoCAPac = ca;
    gFormatoCFD.clear();
    Ejecuta("update sucursales set cfd_url_pac=" + data::Quote(pac.Url()) +
            ", cfd_usuario_pac='usuario', cfd_password_pac='clave' where id_sucursal=" + data::Quote(gSucursal));
    TDatosComprobanteFiscal d;
    d.prepara = true;
    d.fechaHora = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    d.leyendaPago = "PAGO EN UNA SOLA EXHIBICION";
    d.bruto = 200;
    d.total = 232;
    d.iva = 32;
    QString mensaje;
    ASSERT_TRUE(GeneraComprobanteFiscal(d, mensaje)) << mensaje.toStdString();
    EXPECT_EQ(mensaje, "");
    ASSERT_EQ(pac.Pedidos().size(), 1);
    EXPECT_TRUE(pac.Pedidos().first().contains("<ns:getCfdi><ns:user>usuario</ns:user><ns:password>clave</ns:password>"));
    EXPECT_EQ(enviados, QStringList{"CFDI_20190415_130509.xml"});
    EXPECT_TRUE(QFile::exists(trabajo.path() + "/cfd/2019/04/SIGN_CFDI_20190415_130509.xml"));

    QString error;
    ASSERT_TRUE(venta->RegistraFacturaMovimiento(gSucursal, "B", 'S', 9101, 77, 232, 32, 0, error))
        << error.toStdString();
    const QString donde = " from movimientos_facturas where id_movimiento=9101";
    EXPECT_EQ(test::Valor("select cfd_version" + donde).toString(), "1.0");
    EXPECT_EQ(test::Valor("select cfd_UUID" + donde).toString(), uuid);
    EXPECT_EQ(test::Valor("select cfd_fecha" + donde).toString(), "2019-04-15T13:06:00");
    // the authority's certificate of the stamp, not the issuer's
    EXPECT_EQ(test::Valor("select cfd_certificado" + donde).toString(), "20001000000100005761");
    EXPECT_TRUE(CadenaTimbreCFDI().endsWith("|20001000000100005761||")) << CadenaTimbreCFDI().toStdString();
    EXPECT_EQ(test::Valor("select cfd_sello_cadena" + donde).toString(), gCfdSello);
    EXPECT_EQ(test::Valor("select cfd_sello_sat" + donde).toString(), "U0FU");
    EXPECT_EQ(gCfdSello.size(), 344);

    // a stamp carrying a seal that is not ours is refused and nothing is
    // stamped; the status window shows it with its three choices and
    // "Reintentar" runs seal and stamp again
    selloAjeno = true;
    gCfdUUID.clear();
    {
        ui::testing::Script script;
        bool pendienteHabilitado = false;
        script.Modal([&](QDialog& v) {
            pendienteHabilitado = v.findChild<QPushButton*>("btnVtaPendiente")->isEnabled();
            selloAjeno = false;
            v.findChild<QPushButton*>("BtnReintentar")->click();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(GeneraComprobanteFiscal(d, mensaje)) << mensaje.toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].objectName, "frmImprimeFacturaElectronica");
        EXPECT_TRUE(script.Records()[0].text.contains("Respuesta del PAC inválida"));
        EXPECT_TRUE(pendienteHabilitado);
        EXPECT_EQ(gCfdUUID, uuid);
        EXPECT_EQ(pac.Pedidos().size(), 3);
    }
    // "Salir" leaves it unstamped and adds no further message
    selloAjeno = true;
    gCfdUUID.clear();
    {
        ui::testing::Script script;
        script.Modal(0);
        EXPECT_FALSE(GeneraComprobanteFiscal(d, mensaje));
        EXPECT_EQ(mensaje, "");
        EXPECT_TRUE(gCfdUUID.isEmpty());
    }
    // an invoice of tickets cannot be left pending
    const QString operacion =
        test::Valor("select tipo_de_operacion from movimientos_tipos where codigo_movimiento='010'").toString();
    Ejecuta("update movimientos_tipos set tipo_de_operacion='F' where codigo_movimiento='010'");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    {
        ui::testing::Script script;
        bool pendienteHabilitado = true;
        script.Modal([&](QDialog& v) {
            pendienteHabilitado = v.findChild<QPushButton*>("btnVtaPendiente")->isEnabled();
            return 0;
        });
        EXPECT_FALSE(GeneraComprobanteFiscal(d, mensaje));
        EXPECT_FALSE(pendienteHabilitado);
    }
    Ejecuta("update movimientos_tipos set tipo_de_operacion=" + data::Quote(operacion) +
            " where codigo_movimiento='010'");
    gCfdArchivoCAPac.clear();
    SinLlaveEnClaro();
}

// A credit note printed with a "CFDI_CANCELA" format makes no document of
// its own: the provider cancels the invoice and answers with the cancelling
// document stamped. The note's invoice row keeps that stamp and the note
// prints.
TEST_F(GeneraCFD, LaNotaQueCancelaGuardaElTimbreDeLaRespuestaYSeImprime)
{
    const QString ca = trabajo.filePath("ca.pem");
    const QString cancelada = "6F1A2B3C-4D5E-4F60-8A1B-2C3D4E5F6A7B";
    const QString uuid = "0A1B2C3D-4E5F-4A6B-9C8D-7E6F5A4B3C2D";
    test::PacPrueba pac(ca, [&](const QByteArray& p) -> QByteArray {
        if (!p.contains("<ns:cancelaCFDi>") || !p.contains(("<ns:uuid>" + cancelada + "</ns:uuid>").toUtf8()))
            return {};
        const QByteArray xml =
            ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
             "version=\"3.0\"><cfdi:Complemento><tfd:TimbreFiscalDigital "
             "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" version=\"1.0\" UUID=\"" + uuid +
             "\" FechaTimbrado=\"2019-04-15T13:07:00\" selloCFD=\"Q0FOQ0VMQQ==\" "
             "noCertificadoSAT=\"20001000000100005761\" selloSAT=\"U0FU\"/></cfdi:Complemento></cfdi:Comprobante>")
                .toUtf8();
        const QString firmado = trabajo.filePath("cancela.xml"), respuesta = trabajo.filePath("cancela.zip");
        QFile f(firmado);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(xml);
        f.close();
        QString e;
        if (!files::CreateZip(respuesta, {{firmado, "SIGN_CFDI_20190415_130509.xml"}}, e))
            return {};
        QFile r(respuesta);
        if (!r.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b64 = r.readAll().toBase64();
        return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns=\"http://cfdi.service.ediwinws.edicom.com\"><soapenv:Body><ns:cancelaCFDiResponse>"
               "<cancelaCFDiReturn>" + b64 + "</cancelaCFDiReturn></ns:cancelaCFDiResponse></soapenv:Body>"
               "</soapenv:Envelope>";
    });
    gCfdArchivoCAPac = ca;
    gFormatoCFD.clear();
    gCfdUUIDCancela = cancelada;
    Ejecuta("update sucursales set cfd_url_pac=" + data::Quote(pac.Url()) +
            ", cfd_usuario_pac='usuario', cfd_password_pac='clave' where id_sucursal=" + data::Quote(gSucursal));
    TDatosComprobanteFiscal d;
    d.prepara = true;
    d.fechaHora = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    d.bruto = 200;
    d.total = 232;
    d.iva = 32;
    QString mensaje;
    const bool generado = GeneraComprobanteFiscal(d, mensaje);
    gCfdUUIDCancela.clear();
    gCfdArchivoCAPac.clear();
    ASSERT_TRUE(generado) << mensaje.toStdString();
    ASSERT_EQ(pac.Pedidos().size(), 1);
    EXPECT_TRUE(QFile::exists(trabajo.path() + "/cfd/2019/04/SIGN_CFDI_20190415_130509.xml"));

    QString error;
    ASSERT_TRUE(venta->RegistraFacturaMovimiento(gSucursal, "B", 'S', 9102, 78, 232, 32, 0, error))
        << error.toStdString();
    const QString donde = " from movimientos_facturas where id_movimiento=9102";
    EXPECT_EQ(test::Valor("select cfd_version" + donde).toString(), "1.0");
    EXPECT_EQ(test::Valor("select cfd_UUID" + donde).toString(), uuid);
    EXPECT_EQ(test::Valor("select cfd_fecha" + donde).toString(), "2019-04-15T13:07:00");
    EXPECT_EQ(test::Valor("select cfd_certificado" + donde).toString(), "20001000000100005761");
    EXPECT_EQ(test::Valor("select cfd_sello_cadena" + donde).toString(), "Q0FOQ0VMQQ==");
    EXPECT_EQ(test::Valor("select cfd_sello_sat" + donde).toString(), "U0FU");

    // the print pass of the note
    gCfdSerie = "B";
    gCfdFolio = "78";
    gFormatoImpresion = "NOTA_CFDI_CANCELA_CARTA.FDI";
    TDatosImpresionCFD impresion;
    impresion.vistaPrevia = true;
    impresion.titulo = "NOTA DE CREDITO";
    impresion.subtotal = 200;
    impresion.iva = 32;
    impresion.total = 232;
    impresion.fechaFactura = d.fechaHora;
    ui::testing::Script script;
    script.Modal(0);   // the preview
    QString aviso;
    const bool impreso = ImprimeComprobante(impresion, mensaje, aviso);
    gFormatoImpresion.clear();
    EXPECT_TRUE(impreso) << mensaje.toStdString();
    EXPECT_EQ(mensaje, "");
    SinLlaveEnClaro();
}

// A reprint prints the stored document's own original string, seal, UUID and
// QR: not those of the document made just before in the same run, and the
// same after a restart.
TEST_F(GeneraCFD, UnaReimpresionImprimeSuPropioDocumento)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("zbarimg").isEmpty())
        GTEST_SKIP() << "pdftotext o zbarimg no instalados";
    const auto corre = [](const QString& programa, const QStringList& argumentos) {
        QProcess p;
        p.start(programa, argumentos);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // the label may wrap anywhere: compared without blanks and line breaks
    const auto junto = [](QString t) { return t.remove(QRegularExpression("\\s")); };
    const QDateTime fecha(QDate(2019, 4, 15), QTime(13, 5, 9));
    const auto guarda = [&](int id, const QString& serie, int folio, const QString& version, const QString& uuid,
                            const QString& sello) {
        Ejecuta("delete from movimientos_facturas where id_movimiento=" + QString::number(id));
        Ejecuta("delete from movimientos_maestro where id_movimiento=" + QString::number(id));
        ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                    {{"id_movimiento", id}, {"sucursal", gSucursal}, {"fecha_hora_factura", fecha}}),
                  "");
        ASSERT_EQ(test::InsertaFila("movimientos_facturas",
                                    {{"id_movimiento", id},
                                     {"sucursal", gSucursal},
                                     {"tipo_movimiento", "F"},
                                     {"serie_documento", serie},
                                     {"num_documento", folio},
                                     {"estatus", "N"},
                                     {"cfd_version", version},
                                     {"cfd_UUID", uuid},
                                     {"cfd_fecha", uuid.isEmpty() ? QString() : "2019-04-15T13:06:00"},
                                     {"cfd_certificado", "30001000000300023708"},
                                     {"cfd_sello_cadena", sello},
                                     {"cfd_sello_sat", uuid.isEmpty() ? QString() : "U0FU"}}),
                  "");
    };
    // the reprint's PDF as text, and what its QR code says
    const auto reimprime = [&](int id, const QString& formato, QString& qr) {
        gOperacionReimpresion = true;
        gImpresora.vista_previa = true;
        gFormatoImpresion = formato;
        TDatosComprobanteFiscal d;
        d.idMovimiento = id;
        d.titulo = "FACTURA";
        d.total = 232;
        d.fechaHora = fecha;
        QString mensaje;
        {
            ui::testing::Script script;
            script.Modal(0);   // the preview
            EXPECT_TRUE(GeneraComprobanteFiscal(d, mensaje)) << mensaje.toStdString();
        }
        gOperacionReimpresion = false;
        gImpresora.vista_previa = false;
        const QString png = trabajo.filePath("pagina");
        QFile::remove(png + ".png");
        corre("pdftoppm", {"-r", "150", "-png", "-f", "1", "-l", "1", "-singlefile", gCfdArchivoPDF, png});
        qr = corre("zbarimg", {"--raw", "-q", png + ".png"}).trimmed();
        return corre("pdftotext", {"-raw", gCfdArchivoPDF, "-"});
    };
    const auto cadenaDe = [](const QString& archivo) {
        QFile f(archivo);
        QByteArray cadena;
        QString error;
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && CadenaOriginalDeXMLCFD(f.readAll(), cadena, error))
            << archivo.toStdString();
        return QString::fromUtf8(cadena);
    };
    QString error, qr;

    // CFD 2.0. B was sealed and posted before: its file under the name the
    // posting gave it, its row. A is made now, in this run.
    Sucursal("2.0", "CFD2", "12345678a");
    gCfdSerie = "B";
    gCfdFolio = "126";
    ASSERT_TRUE(GeneraComprobante(Argumentos(), error)) << error.toStdString();
    const QString cadenaB = cadenaDe(gCfdArchivoFirmado), selloB = gCfdSello;
    ASSERT_TRUE(QFile::rename(gCfdArchivoFirmado, trabajo.path() + "/cfd/2019/04/"
                                                  "CFD_de_AAA010101AAA_20190415_B00000126_ing_a_XAXX010101000.xml"));
    guarda(9301, "B", 126, "2.0", "", selloB);
    gCfdSerie = "A";
    gCfdFolio = "77";
    TArgumentosCFD a = Argumentos();
    a.Fecha = a.Fecha.addDays(1);
    ASSERT_TRUE(GeneraComprobante(a, error)) << error.toStdString();
    const QString cadenaA = cadenaDe(gCfdArchivoFirmado), selloA = gCfdSello;
    ASSERT_NE(cadenaA, cadenaB);
    for (const bool reinicia : {false, true}) {
        SCOPED_TRACE(reinicia ? "CFD tras reiniciar" : "CFD tras generar otro");
        if (reinicia)
            InicializaEstadoVenta();
        const QString texto = junto(reimprime(9301, "CFD_CARTA.FDI", qr));
        EXPECT_TRUE(texto.contains(junto("Cadena original" + cadenaB))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(junto("Sello Digital" + selloB)));
        EXPECT_FALSE(texto.contains(junto(cadenaA)));
        EXPECT_FALSE(texto.contains(junto(selloA)));
        EXPECT_EQ(qr, "");
    }

    // CFDI: C stored with its stamp; D stamped now.
    Sucursal("3.0", "EDICOM", "12345678a");
    const QString uuidC = "0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D", selloC = QString(171, u'C') + "=";
    guarda(9302, "C", 300, "1.0", uuidC, selloC);
    gCfdSerie = "D";
    gCfdFolio = "301";
    ASSERT_TRUE(GeneraComprobante(Argumentos(), error)) << error.toStdString();
    const QString uuidD = gCfdUUID;
    ASSERT_EQ(uuidD.size(), 36);
    for (const bool reinicia : {false, true}) {
        SCOPED_TRACE(reinicia ? "CFDI tras reiniciar" : "CFDI tras generar otro");
        if (reinicia)
            InicializaEstadoVenta();
        const QString texto = reimprime(9302, "CFDI_CARTA.FDI", qr);
        EXPECT_TRUE(texto.contains(uuidC)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(uuidD));
        EXPECT_TRUE(junto(texto).contains(junto("Sello Digital del CFDI" + selloC)));
        EXPECT_TRUE(qr.endsWith("&id=" + uuidC)) << qr.toStdString();
    }
}
