// The mail body of EnviaCorreo over SMTP, against a sink on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/net/SmtpSink.h"
#include "platform/ui/DialogScript.h"

namespace {

class CorreoSMTP : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        antes = gDirectorioTrabajo;
        gDirectorioTrabajo = dir.path() + "/";
        gCaja = 3;
        gCorreoArchivoCA = tls.filePath("ca.pem");
        pdf = Escribe("SIGN_CFDI_20190415_130509.pdf", "%PDF-1.4 prueba");
        xml = Escribe("SIGN_CFDI_20190415_130509.xml", "<cfdi:Comprobante/>");
        d.asunto = "CFDI para PEÑA & HIJOS XAXX010101000 (A123)";
        d.cuerpo = "Estimado Cliente:\r\n\r\nLe estamos enviando este CFDI";
        d.anexoPDF = pdf;
        d.anexoXML = xml;
        d.servidor = "127.0.0.1";
        d.puerto = QString::number(sink.Puerto());
        d.usuario = "tienda@ejemplo.mx";
        d.password = "Clave#Correo9";
        d.remitente = "tienda@ejemplo.mx";
        d.destinatario = "cliente@ejemplo.mx";
        d.copiaOculta = "copia@ejemplo.mx";
        d.solicitaRespuesta = "N";
        d.registraBitacora = true;
    }
    void TearDown() override
    {
        gDirectorioTrabajo = antes;
        gCorreoArchivoCA.clear();
    }

    QString Escribe(const QString& nombre, const QByteArray& datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }

    // No file of the test holds the password, plain or in Base64.
    void SinSecretos()
    {
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) {
            QFile f(dir.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            EXPECT_FALSE(b.contains("Clave#Correo9") || b.contains(QByteArray("Clave#Correo9").toBase64()))
                << n.toStdString();
        }
    }

    QTemporaryDir tls;
    test::SmtpSink sink{tls.filePath("ca.pem")};   // with STARTTLS
    QTemporaryDir dir;
    QString antes, pdf, xml;
    TDatosCorreo d;
};

TEST_F(CorreoSMTP, EnviaUnMensajeConAmbosAnexosYCopiaOculta)
{
    QString resultado;
    ASSERT_TRUE(EnviaCorreoSMTP(d, resultado)) << resultado.toStdString();
    EXPECT_EQ(resultado, "Correo Electrónico enviado");
    const auto recibidos = sink.Mensajes(1);
    ASSERT_EQ(recibidos.size(), 1);
    const test::MensajeSmtp& m = recibidos.first();
    EXPECT_EQ(m.comandos.filter("AUTH LOGIN").size(), 1);
    EXPECT_EQ(m.usuario, "tienda@ejemplo.mx");
    EXPECT_EQ(m.password, "Clave#Correo9");
    EXPECT_EQ(m.destinatarios, (QStringList{"<cliente@ejemplo.mx>", "<copia@ejemplo.mx>"}));
    EXPECT_FALSE(m.datos.contains("copia@ejemplo.mx"));
    EXPECT_TRUE(m.datos.contains("Subject: =?UTF-8?B?" + d.asunto.toUtf8().toBase64() + "?="));
    EXPECT_TRUE(m.datos.contains("filename=\"SIGN_CFDI_20190415_130509.pdf\""));
    EXPECT_TRUE(m.datos.contains("filename=\"SIGN_CFDI_20190415_130509.xml\""));
    EXPECT_TRUE(m.datos.contains("Le estamos enviando este CFDI"));
    EXPECT_FALSE(m.datos.contains("Disposition-Notification-To"));
    EXPECT_FALSE(QFile::exists(gDirectorioTrabajo + "LogEnvioCorreo_3.xml"));
    QFile cuerpo(gDirectorioTrabajo + "Email_CFDI_20190415_130509.txt");
    ASSERT_TRUE(cuerpo.open(QIODevice::ReadOnly));
    EXPECT_EQ(cuerpo.readAll(), d.cuerpo.toUtf8());
    SinSecretos();
}

TEST_F(CorreoSMTP, FallasYPuertoIncorrecto)
{
    // A missing XML: nothing leaves, the message names it and the log.
    QFile::remove(xml);
    QString resultado;
    EXPECT_FALSE(EnviaCorreoSMTP(d, resultado));
    const QString log = gDirectorioTrabajo + "LogEnvioCorreo_3.xml";
    EXPECT_EQ(resultado, "No se pudo anexar el archivo " + xml + " al correo electrónico. Detalles en " + log);
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_TRUE(sink.Mensajes().isEmpty());

    // Nobody listening: refused, logged.
    xml = Escribe("SIGN_CFDI_20190415_130509.xml", "<cfdi:Comprobante/>");
    d.puerto = "1";
    EXPECT_FALSE(EnviaCorreoSMTP(d, resultado));
    EXPECT_EQ(resultado, "No se pudo enviar correo electronico Detalles en " + log);
    SinSecretos();

    // Server, recipient or sender missing: nothing attempted, nothing said.
    for (QString TDatosCorreo::*campo : {&TDatosCorreo::servidor, &TDatosCorreo::destinatario, &TDatosCorreo::remitente}) {
        TDatosCorreo x = d;
        x.*campo = "";
        resultado = "x";
        EXPECT_FALSE(EnviaCorreoSMTP(x, resultado));
        EXPECT_TRUE(resultado.isEmpty());
    }

    // A port that is not a number: the notice, then port 25 (nobody there).
    ui::testing::Script script;
    d.puerto = "25a";
    d.servidor = "127.0.0.1";
    EXPECT_FALSE(EnviaCorreoSMTP(d, resultado));
    EXPECT_EQ(script.Texts(), QStringList{"Puerto de Envio de Correo incorrecto para la sucursal " + gSucursal +
                                          ". Se usará el Puerto 25"});
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(sink.Mensajes().isEmpty());
}

// A message without a PDF (the branch's test message) keeps its body in
// "Email.txt" too; a log or a body that cannot be written is said, and the
// result names no log that is not there.
TEST_F(CorreoSMTP, SusArchivosSeGuardanOSeDiceQueNo)
{
    d.anexoPDF.clear();
    d.anexoXML.clear();
    QString resultado;
    ASSERT_TRUE(EnviaCorreoSMTP(d, resultado)) << resultado.toStdString();
    QFile cuerpo(gDirectorioTrabajo + "Email.txt");
    ASSERT_TRUE(cuerpo.open(QIODevice::ReadOnly));
    EXPECT_EQ(cuerpo.readAll(), d.cuerpo.toUtf8());

    // a work folder that is not there: nothing of the mail's own is kept
    gDirectorioTrabajo = dir.path() + "/no_existe/";
    d.puerto = "1";
    ui::testing::Script script;
    EXPECT_FALSE(EnviaCorreoSMTP(d, resultado));
    const QString log = gDirectorioTrabajo + "LogEnvioCorreo_3.xml";
    EXPECT_EQ(resultado, "No se pudo enviar correo electronico (sin bitácora: no se pudo escribir " + log + ")");
    const QStringList dichos = script.Texts();
    ASSERT_EQ(dichos.size(), 2) << script.Report().toStdString();
    EXPECT_TRUE(dichos[0].startsWith("No se pudo escribir la bitácora del correo " + log + ": "))
        << dichos[0].toStdString();
    EXPECT_TRUE(dichos[1].startsWith("No se pudo escribir el texto del correo " + gDirectorioTrabajo + "Email.txt: "))
        << dichos[1].toStdString();
}

} // namespace
