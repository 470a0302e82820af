#pragma once
// HTTPS POST on libcurl with the server's certificate and name checked
// (against the system's authorities, or the one given). Failures come back
// as false and a text.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace net {

struct HttpsRequest {
    QString url;
    QByteArray body;
    QByteArrayList headers;   // "Name: value"
    QString caFile;           // PEM authorities to trust instead of the system's
    int timeoutSeconds = 120;
    // HTTP Basic credentials, sent only when user is not empty.
    QString user;
    QString password;
    int connectTimeoutSeconds = 20;
    // The longest answer kept; a longer one is cut off and the call fails
    // with kResponseTooLarge. Each caller sets what its service may send.
    qint64 maxResponseBytes = 64 * 1024 * 1024;
};

// The error of an answer longer than the request's maxResponseBytes.
inline const QString kResponseTooLarge = QStringLiteral("respuesta demasiado grande");

// True when an answer came back (any HTTP status; `status` says which).
bool PostHttps(const HttpsRequest& request, QByteArray& response, long& status, QString& error);

} // namespace net
