#pragma once
// Mail of the branch's SMTP settings: the electronic-invoice printout sends
// its documents with it, the branch catalogue a test message. It sends over
// SMTP (EnviaCorreoSMTP below); a test puts its double into the replaceable
// hook.
#include <QString>
#include <functional>

// Sends one message: the attachments when not empty, the three copies and
// the hidden copy when not empty, a return receipt when solicitaRespuesta is
// "S". True when it was sent (resultado "Correo Electrónico enviado" when
// registraBitacora); false with the failure's text in resultado, or with an
// empty resultado when mail is not available on this workstation.
bool EnviaCorreo(const QString& asunto, const QString& cuerpo, const QString& anexoPDF,
                 const QString& anexoXML, const QString& servidor, const QString& puerto,
                 const QString& usuario, const QString& password, const QString& remitente,
                 const QString& destinatario, const QString& copia1, const QString& copia2,
                 const QString& copia3, const QString& copiaOculta,
                 const QString& solicitaRespuesta, bool registraBitacora, QString& resultado);

struct TDatosCorreo {
    QString asunto, cuerpo, anexoPDF, anexoXML, servidor, puerto, usuario, password, remitente,
        destinatario, copia1, copia2, copia3, copiaOculta, solicitaRespuesta;
    bool registraBitacora = false;
};

// The sending itself over SMTP (libcurl): always over TLS (smtps on port
// 465, STARTTLS required elsewhere; clear text only with gCorreoSinCifrar
// and no user), AUTH LOGIN, the attachments that exist (a missing one sends
// nothing), a non-numeric port replaced by 25 with a notice. With
// registraBitacora a failure is logged to gDirectorioTrabajo +
// "LogEnvioCorreo_" + till + ".xml" (server replies only, no secrets) and
// " Detalles en " + that path is added; a success says "Correo Electrónico
// enviado". The body is also kept in gDirectorioTrabajo + "Email" + the PDF's
// name without its first four characters + ".txt".
bool EnviaCorreoSMTP(const TDatosCorreo& datos, QString& resultado);

// Authorities to trust for the mail server instead of the system's (a
// test's own server); empty in the store.
extern QString gCorreoArchivoCA;

// Replaceable body; empty: the SMTP sending. Reset with ServiciosCorreo = {}.
struct TServiciosCorreo {
    std::function<bool(const TDatosCorreo&, QString& resultado)> EnviaCorreo;
};
extern TServiciosCorreo ServiciosCorreo;
