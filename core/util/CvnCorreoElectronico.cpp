#include "core/util/CvnCorreoElectronico.h"

#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"

#include <QFile>
#include <QFileInfo>

#include "platform/net/Smtp.h"
#include "platform/ui/Dialogs.h"

TServiciosCorreo ServiciosCorreo;   // estado: proceso: a seam to the outside, replaced only by tests
QString gCorreoArchivoCA;   // estado: proceso: a setting fixed at start (or by tests)
[[maybe_unused]] const bool kServiciosCorreo = RegistraServicios<ServiciosCorreo>();

bool EnviaCorreo(const QString& asunto, const QString& cuerpo, const QString& anexoPDF,
                 const QString& anexoXML, const QString& servidor, const QString& puerto,
                 const QString& usuario, const QString& password, const QString& remitente,
                 const QString& destinatario, const QString& copia1, const QString& copia2,
                 const QString& copia3, const QString& copiaOculta,
                 const QString& solicitaRespuesta, bool registraBitacora, QString& resultado)
{
    TDatosCorreo datos{asunto,       cuerpo,  anexoPDF,    anexoXML,
                       servidor,     puerto,  usuario,     password,
                       remitente,    destinatario, copia1, copia2,
                       copia3,       copiaOculta,  solicitaRespuesta, registraBitacora};
    if (ServiciosCorreo.EnviaCorreo)
        return ServiciosCorreo.EnviaCorreo(datos, resultado);
    return EnviaCorreoSMTP(datos, resultado);
}

namespace {

// The whole text written, or false and why.
bool EscribeArchivo(const QString& ruta, const QByteArray& datos, QString& error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush()) {
        error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

bool EnviaCorreoSMTP(const TDatosCorreo& d, QString& resultado)
{
    resultado.clear();
    if (d.servidor.trimmed().isEmpty() || d.destinatario.trimmed().isEmpty() || d.remitente.trimmed().isEmpty())
        return false;
    net::MailMessage m;
    bool numero = false;
    m.port = d.puerto.trimmed().toInt(&numero);
    if (!numero || m.port <= 0 || m.port > 65535) {
        ui::Message("Puerto de Envio de Correo incorrecto para la sucursal " + gSucursal +
                    ". Se usará el Puerto 25");
        m.port = 25;
    }
    m.host = d.servidor.trimmed();
    m.user = d.usuario;
    m.allowPlain = gCorreoSinCifrar;
    m.caFile = gCorreoArchivoCA;
    m.password = d.password;
    m.from = d.remitente;
    m.to = QStringList{d.destinatario};
    for (const QString& c : {d.copia1, d.copia2, d.copia3})
        if (!c.trimmed().isEmpty())
            m.cc << c;
    if (!d.copiaOculta.trimmed().isEmpty())
        m.bcc << d.copiaOculta;
    m.subject = d.asunto;
    m.body = d.cuerpo;
    m.returnReceipt = d.solicitaRespuesta == QLatin1String("S");
    QString bitacora;
    for (const QString& anexo : {d.anexoPDF, d.anexoXML}) {
        if (anexo.isEmpty() || !resultado.isEmpty())
            continue;
        if (QFileInfo(anexo).isFile())
            m.attachments << anexo;
        else
            resultado = "No se pudo anexar el archivo " + anexo + " al correo electrónico.";
    }
    if (resultado.isEmpty()) {
        QString error;
        if (!net::SendMail(m, error, bitacora))
            resultado = QStringLiteral("No se pudo enviar correo electronico");
    } else {
        bitacora = resultado + u'\n';
    }
    const bool enviado = resultado.isEmpty();

    const QString log = gDirectorioTrabajo + "LogEnvioCorreo_" + QString::number(gCaja) + ".xml";
    QFile::remove(log);
    if (d.registraBitacora) {
        if (!enviado) {
            QString error;
            if (EscribeArchivo(log, bitacora.toUtf8(), error)) {
                resultado += " Detalles en " + log;
            } else {
                // the result names no log that is not there
                ui::Message("No se pudo escribir la bitácora del correo " + log + ": " + error);
                resultado += " (sin bitácora: no se pudo escribir " + log + ")";
            }
        } else {
            resultado = QStringLiteral("Correo Electrónico enviado");
        }
    }
    // the body is kept for every message, a PDF named or not
    const QString cuerpo =
        gDirectorioTrabajo + "Email" + QFileInfo(d.anexoPDF).completeBaseName().mid(4) + ".txt";
    QString error;
    if (!EscribeArchivo(cuerpo, d.cuerpo.toUtf8(), error))
        ui::Message("No se pudo escribir el texto del correo " + cuerpo + ": " + error);
    return enviado;
}
