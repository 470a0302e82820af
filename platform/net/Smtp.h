#pragma once
// One mail message through SMTP on libcurl, always over TLS with the
// server's certificate checked: implicit TLS (smtps) on port 465, STARTTLS
// required on any other port. Clear text is allowed only when the message
// says so and carries no credentials. AUTH LOGIN when a user is given,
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
    // Without TLS when the server offers none; never with a user set.
    bool allowPlain = false;
    QString caFile;            // PEM authorities to trust instead of the system's
};

// The server's address: "smtps://host:465" on port 465, else "smtp://host:port".
QByteArray MailUrl(const MailMessage& message);

// Carriage returns and line feeds removed (a header cannot be split).
// Addresses also lose every "<" and ">" before they are bracketed.
QString HeaderSafe(const QString& text);

// True when the server accepted the message; otherwise `error` says why.
// `transcript` receives the log text in both cases.
bool SendMail(const MailMessage& message, QString& error, QString& transcript);

} // namespace net
