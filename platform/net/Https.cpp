#include "platform/net/Https.h"

#include <QFile>
#include <curl/curl.h>

namespace net {

namespace {
struct Answer {
    QByteArray* data;
    qint64 limit;
    bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* a = static_cast<Answer*>(user);
    const qint64 n = qint64(size * count);
    // returning less than given makes libcurl stop the transfer
    if (a->data->size() + n > a->limit) {
        a->tooLarge = true;
        return 0;
    }
    a->data->append(data, qsizetype(n));
    return size * count;
}
} // namespace

bool PostHttps(const HttpsRequest& r, QByteArray& response, long& status, QString& error)
{
    response.clear();
    status = 0;
    error.clear();
    if (!r.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        error = QStringLiteral("not an https address: ") + r.url;
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("libcurl is not available");
        return false;
    }
    const QByteArray url = r.url.toUtf8(), ca = QFile::encodeName(r.caFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_slist* headers = nullptr;
    for (const QByteArray& h : r.headers)
        headers = curl_slist_append(headers, h.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    Answer answer{&response, qMax<qint64>(0, r.maxResponseBytes)};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    // a declared length above the limit is refused before any byte is kept
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(answer.limit));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, r.connectTimeoutSeconds)));
    const QByteArray user = r.user.toUtf8(), password = r.password.toUtf8();
    if (!r.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(qMax(1, r.timeoutSeconds)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    char buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, buffer);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    else if (answer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        error = kResponseTooLarge;
    else
        error = QString::fromUtf8(buffer[0] ? buffer : curl_easy_strerror(code));
    if (code != CURLE_OK)
        response.clear();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

} // namespace net
