#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/net/Smtp.h"
#include "platform/net/SmtpSink.h"

namespace {

TEST(Smtp, EnviaConAuthLoginCopiaOcultaYAnexos)
{
    QTemporaryDir dir;
    test::SmtpSink sink(dir.filePath("ca.pem"));
    const QString anexo = dir.filePath("factura.xml");
    QFile f(anexo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<x>ñ</x>");
    f.close();

    net::MailMessage m;
    m.host = "127.0.0.1";
    m.port = sink.Puerto();
    m.user = "tienda";
    m.password = "s3creta";
    m.from = "tienda@ejemplo.mx";
    m.caFile = dir.filePath("ca.pem");
    m.to = {"cliente@ejemplo.mx\r\nBcc: intruso@ejemplo.mx", "otro@ejemplo.mx> NOTIFY=NEVER"};
    m.bcc = {"copia@ejemplo.mx"};
    m.subject = "CFDI para PEÑA\r\nX-Inyectado: si";
    m.body = "Estimado Cliente:\r\n\r\nAdiós";
    m.returnReceipt = true;
    m.attachments = {anexo};
    QString error, bitacora;
    ASSERT_TRUE(net::SendMail(m, error, bitacora)) << error.toStdString() << bitacora.toStdString();

    const QList<test::MensajeSmtp> recibidos = sink.Mensajes(1);
    ASSERT_EQ(recibidos.size(), 1);
    const test::MensajeSmtp& r = recibidos.first();
    EXPECT_TRUE(r.comandos.filter("AUTH LOGIN").size() == 1);
    EXPECT_EQ(r.usuario, "tienda");
    EXPECT_EQ(r.password, "s3creta");
    EXPECT_EQ(r.remitente, "<tienda@ejemplo.mx>");
    // The line break is gone: one garbled address, no extra recipient.
    EXPECT_TRUE(r.autenticadoCifrado) << "the credentials went after STARTTLS";
    // No bracket of an address closes it early: no parameter gets in.
    EXPECT_EQ(r.destinatarios, (QStringList{"<cliente@ejemplo.mxBcc: intruso@ejemplo.mx>",
                                            "<otro@ejemplo.mx NOTIFY=NEVER>", "<copia@ejemplo.mx>"}));
    // No line of the message was split in by the subject or an address.
    EXPECT_FALSE(r.datos.contains("\r\nX-Inyectado"));
    EXPECT_FALSE(r.datos.contains("\r\nBcc:"));
    EXPECT_FALSE(r.datos.contains("copia@ejemplo.mx"));
    EXPECT_TRUE(r.datos.contains("Subject: =?UTF-8?B?" + QString("CFDI para PEÑAX-Inyectado: si").toUtf8().toBase64()));
    EXPECT_TRUE(r.datos.contains("Disposition-Notification-To: <tienda@ejemplo.mx>"));
    EXPECT_TRUE(r.datos.contains("filename=\"factura.xml\""));
    EXPECT_TRUE(r.datos.contains(QByteArray("<x>ñ</x>").toBase64()));
    // The log holds the server's side only.
    EXPECT_FALSE(bitacora.contains("s3creta") || bitacora.contains(QByteArray("s3creta").toBase64()));
    EXPECT_FALSE(bitacora.contains(QByteArray("tienda").toBase64()));
    EXPECT_TRUE(bitacora.contains("235"));
}

// A server without STARTTLS never sees the password, nor the user, not
// even with clear text allowed; a message without credentials goes in clear
// only when the setting allows it.
TEST(Smtp, SinTlsNuncaSeEnviaLaClave)
{
    test::SmtpSink sink;
    net::MailMessage m;
    m.host = "127.0.0.1";
    m.port = sink.Puerto();
    m.from = "tienda@ejemplo.mx";
    m.to = {"cliente@ejemplo.mx"};
    m.body = "hola";
    m.user = "tienda";
    m.password = "s3creta";
    QString error, bitacora;
    for (const bool claro : {false, true}) {
        m.allowPlain = claro;
        EXPECT_FALSE(net::SendMail(m, error, bitacora)) << claro;
        EXPECT_FALSE(error.isEmpty());
    }
    m.user.clear();
    m.password.clear();
    m.allowPlain = false;
    EXPECT_FALSE(net::SendMail(m, error, bitacora));
    const QList<test::MensajeSmtp> sesiones = sink.Sesiones(3);
    ASSERT_EQ(sesiones.size(), 3);
    for (const test::MensajeSmtp& s : sesiones) {
        const QString todo = s.comandos.join('\n');
        EXPECT_FALSE(todo.contains("AUTH", Qt::CaseInsensitive)) << todo.toStdString();
        EXPECT_FALSE(todo.contains(QByteArray("s3creta").toBase64()) || todo.contains("s3creta"));
        EXPECT_FALSE(todo.contains(QByteArray("tienda").toBase64()));
        EXPECT_FALSE(todo.contains("MAIL FROM", Qt::CaseInsensitive)) << todo.toStdString();
        EXPECT_TRUE(s.password.isEmpty() && s.usuario.isEmpty());
    }
    EXPECT_TRUE(sink.Mensajes().isEmpty());

    m.allowPlain = true;
    EXPECT_TRUE(net::SendMail(m, error, bitacora)) << error.toStdString();
    EXPECT_EQ(sink.Mensajes(1).size(), 1);
}

TEST(Smtp, ElPuerto465UsaTlsDesdeElInicio)
{
    net::MailMessage m;
    m.host = " correo.ejemplo.mx ";
    m.port = 465;
    EXPECT_EQ(net::MailUrl(m), "smtps://correo.ejemplo.mx:465");
    m.port = 587;
    EXPECT_EQ(net::MailUrl(m), "smtp://correo.ejemplo.mx:587");
}

TEST(Smtp, FallasSinEnviar)
{
    test::SmtpSink sink;
    net::MailMessage m;
    m.host = "127.0.0.1";
    m.port = sink.Puerto();
    m.from = "a@b.mx";
    m.to = {"c@d.mx"};
    m.attachments = {"/no/existe.pdf"};
    QString error, bitacora;
    EXPECT_FALSE(net::SendMail(m, error, bitacora));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(sink.Mensajes().isEmpty());

    // Nobody listening.
    m.attachments.clear();
    m.port = 1;
    EXPECT_FALSE(net::SendMail(m, error, bitacora));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
