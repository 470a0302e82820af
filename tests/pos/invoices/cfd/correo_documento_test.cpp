// The mail of a printed document, from the data modules to a local SMTP sink.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/net/SmtpSink.h"
#include "pos/invoices/CvnCorreoComprobante.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/LineasMemo.h"

class CorreoDocumento : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ServiciosCorreo.EnviaCorreo = EnviaCorreoSMTP;
        gCorreoArchivoCA = tls.filePath("ca.pem");
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO', sigla_rfc=''");
        ASSERT_TRUE(dm->CargaGenerales());
        Ejecuta("update sucursales set cfd_pac='EDICOM', cfd_servidor_correo='127.0.0.1', cfd_puerto_correo=" +
                QString::number(sink.Puerto()) + ", cfd_usuario_correo='tienda@ejemplo.mx', "
                "cfd_password_correo='Clave#Correo9', cfd_remitente_correo='tienda@ejemplo.mx', "
                "cfd_copia_correo='copia@ejemplo.mx', cfd_solicita_respuesta_correo='S', ciudad='TOLUCA' "
                "where id_sucursal=" + data::Quote(gSucursal));
        Ejecuta("delete from clientes where numero_cliente=903");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 903},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "PEÑA & HIJOS"},
                                                 {"rfc", "XAXX010101000"}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(903, gSucursalClientes));
        gCfdSerie = "A";
        gCfdFolio = "123";
        gCfdUUID = "80824F3B-323E-407B-8F8E-40D83FE2E69F";
        gCfdArchivoPDF = Escribe("SIGN_CFDI_20190415_130509.pdf", "%PDF-1.4");
        gCfdArchivoFirmado = Escribe("SIGN_CFDI_20190415_130509.xml", "<cfdi:Comprobante/>");
    }
    void TearDown() override
    {
        ServiciosCorreo = {};
        gCorreoArchivoCA.clear();
        gCfdSerie.clear();
        gCfdFolio.clear();
        gCfdUUID.clear();
        DocumentoVenta::TearDown();
    }
    QString Escribe(const QString& nombre, const QByteArray& datos)
    {
        QFile f(trabajo.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    QTemporaryDir tls;
    test::SmtpSink sink{tls.filePath("ca.pem")};   // with STARTTLS
};

TEST_F(CorreoDocumento, UnMensajeConCopiaOcultaAsuntoCuerpoYAmbosArchivos)
{
    QString resultado;
    ASSERT_TRUE(EnviaCorreoComprobante("cliente@ejemplo.mx", false, resultado)) << resultado.toStdString();
    EXPECT_EQ(resultado, "Correo Electrónico enviado");
    const auto recibidos = sink.Mensajes(1);
    ASSERT_EQ(recibidos.size(), 1);
    const test::MensajeSmtp& m = recibidos.first();
    EXPECT_EQ(m.comandos.filter("AUTH LOGIN").size(), 1);
    EXPECT_EQ(m.destinatarios, (QStringList{"<cliente@ejemplo.mx>", "<copia@ejemplo.mx>"}));
    EXPECT_TRUE(m.datos.contains("Subject: =?UTF-8?B?" +
                                 QString("CFDI para PEÑA & HIJOS XAXX010101000 (A123)").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(m.datos.contains("Disposition-Notification-To: <tienda@ejemplo.mx>"));
    EXPECT_TRUE(m.datos.contains("filename=\"SIGN_CFDI_20190415_130509.pdf\""));
    EXPECT_TRUE(m.datos.contains("filename=\"SIGN_CFDI_20190415_130509.xml\""));
    EXPECT_TRUE(m.datos.contains("Folio Fiscal (UUID) No.:  80824F3B-323E-407B-8F8E-40D83FE2E69F"));
}

// A credit note's mail says so, whether its movement type is an entry or
// it is the global credit note issued under a sale's type.
TEST_F(CorreoDocumento, LaNotaDeCreditoLlevaSuLeyenda)
{
    ASSERT_EQ(DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed(), "S");
    const QByteArray compra = "por la compra que realiz", nota = "correspondiente a la Nota de Credito generada.";
    int enviados = 0;
    for (const bool global : {false, true}) {
        gGenerandoNotaCreditoGlobal = global;
        QString resultado;
        EXPECT_TRUE(EnviaCorreoComprobante("cliente@ejemplo.mx", false, resultado)) << resultado.toStdString();
        gGenerandoNotaCreditoGlobal = false;
        const auto recibidos = sink.Mensajes(++enviados);
        ASSERT_EQ(recibidos.size(), enviados);
        // the body as sent, its soft line breaks joined
        const QByteArray cuerpo = QByteArray(recibidos.last().datos).replace("=\r\n", "");
        EXPECT_EQ(cuerpo.contains(nota), global);
        EXPECT_EQ(cuerpo.contains(compra), !global);
    }
}

TEST_F(CorreoDocumento, SinXMLNiReimpresionNoSaleNada)
{
    QString resultado;
    EXPECT_FALSE(EnviaCorreoComprobante("cliente@ejemplo.mx", true, resultado));
    EXPECT_TRUE(resultado.isEmpty());
    EXPECT_FALSE(EnviaCorreoComprobante("", false, resultado));
    EXPECT_TRUE(resultado.isEmpty());

    QFile::remove(gCfdArchivoFirmado);
    EXPECT_FALSE(EnviaCorreoComprobante("cliente@ejemplo.mx", false, resultado));
    EXPECT_TRUE(resultado.startsWith("No se pudo anexar el archivo " + gCfdArchivoFirmado + " al correo electrónico."));
    EXPECT_TRUE(resultado.contains(" Detalles en ")) << resultado.toStdString();
    EXPECT_TRUE(sink.Mensajes().isEmpty());
}

// The run's status window says to whom the mail goes and how it went.
TEST_F(CorreoDocumento, LaVentanaDeEstatusMuestraElEnvioYSuResultado)
{
    gPausaEstatusCorreoMs = 0;
    TfrmImprimeFacturaElectronica ventana;
    ventana.show();
    QString resultado;
    EXPECT_TRUE(EnviaCorreoComprobante("cliente@ejemplo.mx", false, resultado)) << resultado.toStdString();
    EXPECT_EQ(test::LineasMemo(&ventana), (QStringList{"Enviando Correo a cliente@ejemplo.mx|#000080",
                                                       "Correo Electrónico enviado|#000000"}));
    ventana.MemoFactura->clear();
    QFile::remove(gCfdArchivoFirmado);
    EXPECT_FALSE(EnviaCorreoComprobante("cliente@ejemplo.mx", false, resultado));
    const QStringList lineas = test::LineasMemo(&ventana);
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[1].startsWith("No se pudo anexar el archivo ")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].endsWith("|#ff0000"));
    gPausaEstatusCorreoMs = 1500;
}
