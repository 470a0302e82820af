#pragma once
// One mail message through SMTP on libcurl: AUTH LOGIN when a user is
// given, STARTTLS whenever the server offers it (certificates checked),
// attachments in Base64. The transcript kept for a log holds the server's
// replies and libcurl's notes only, never what the client sent, so neither
// the password nor the user name ends up in it.
#include <QString>
#include <QStringList>

namespace net {

struct MailMessage {
    QString host;
    int port = 25;
    QString user, password;
    QString from;
    QStringList to, cc, bcc;
    QString subject;
    QString body;              // plain text, sent as UTF-8
    bool returnReceipt = false;
    QStringList attachments;   // file paths
    int timeoutSeconds = 60;
};

// Carriage returns and line feeds removed (a header cannot be split).
QString HeaderSafe(const QString& text);

// True when the server accepted the message; otherwise `error` says why.
// `transcript` receives the log text in both cases.
bool SendMail(const MailMessage& message, QString& error, QString& transcript);

} // namespace net
