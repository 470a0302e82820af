#include "platform/net/Smtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <curl/curl.h>

namespace net {

namespace {

QByteArray EncodedWord(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray Address(const QString& address)
{
    QString a = HeaderSafe(address);
    a.remove(u'<').remove(u'>');
    return "<" + a.trimmed().toUtf8() + ">";
}

QByteArray AddressList(const QStringList& list)
{
    QByteArrayList out;
    for (const QString& a : list)
        out << Address(a);
    return out.join(", ");
}

int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Only the server's lines and libcurl's own notes: what the client
    // sends carries the credentials.
    if (type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN)
        static_cast<QString*>(user)->append(QString::fromUtf8(data, qsizetype(size)));
    return 0;
}

} // namespace

QString HeaderSafe(const QString& text)
{
    QString t = text;
    t.remove(u'\r').remove(u'\n');
    return t;
}

QByteArray MailUrl(const MailMessage& m)
{
    return (m.port == 465 ? "smtps://" : "smtp://") + HeaderSafe(m.host).trimmed().toUtf8() + ":" +
           QByteArray::number(m.port);
}

bool SendMail(const MailMessage& m, QString& error, QString& transcript)
{
    error.clear();
    transcript.clear();
    for (const QString& path : m.attachments)
        if (!QFileInfo(path).isFile()) {
            error = QStringLiteral("missing attachment ") + path;
            return false;
        }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("libcurl is not available");
        return false;
    }
    const QByteArray url = MailUrl(m);
    const QByteArray user = m.user.toUtf8(), password = m.password.toUtf8(), from = Address(m.from);
    const QByteArray ca = QFile::encodeName(m.caFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // credentials never travel in clear: without TLS the session stops
    // before AUTH
    const bool plain = m.allowPlain && m.user.isEmpty();
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(plain ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!m.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* recipients = nullptr;
    for (const QStringList* list : {&m.to, &m.cc, &m.bcc})
        for (const QString& a : *list)
            recipients = curl_slist_append(recipients, Address(a).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist* headers = nullptr;
    const QByteArray date =
        QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
        + " +0000";
    QByteArrayList lines = {"Date: " + date, "From: " + from, "To: " + AddressList(m.to),
                            "Subject: " + EncodedWord(HeaderSafe(m.subject))};
    if (!m.cc.isEmpty())
        lines << "Cc: " + AddressList(m.cc);
    if (m.returnReceipt)
        lines << "Disposition-Notification-To: " + from;
    for (const QByteArray& l : lines)
        headers = curl_slist_append(headers, l.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(mime);
    const QByteArray body = m.body.toUtf8();
    curl_mime_data(part, body.constData(), size_t(body.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");
    for (const QString& path : m.attachments) {
        part = curl_mime_addpart(mime);
        curl_mime_filedata(part, QFile::encodeName(path).constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(qMax(1, m.timeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transcript);
    char buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        error = QString::fromUtf8(buffer[0] ? buffer : curl_easy_strerror(code));
        transcript += error + u'\n';
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

} // namespace net
