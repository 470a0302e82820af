/*
 * Converts between bytes and one-line Base64 text. Encoding is left to Qt; decoding is done by
 * hand, four characters into three bytes at a time, so that each malformed text can be refused.
 */
#include "platform/crypto/Base64.h"

namespace crypto {

QString EncodeBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

namespace {
int Sextet(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    return -1;
}
} // namespace

// The result is built in out and handed over only at the end, so a refusal halfway leaves bytes
// empty. An empty text is accepted and gives no bytes.
bool DecodeBase64(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    const qsizetype n = text.size();
    if (n % 4 != 0)
        return false;
    QByteArray out;
    out.reserve(n / 4 * 3);
    for (qsizetype i = 0; i < n; i += 4) {
        // Padding is recognised only in the last group. Anywhere else "=" reaches Sextet, which
        // returns -1, and the text is refused.
        const bool last = i + 4 == n;
        int pad = 0;
        if (last && text[i + 3] == u'=') {
            pad = 1;
            if (text[i + 2] == u'=')
                pad = 2;
        }
        int v[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 - pad; ++k) {
            v[k] = Sextet(text[i + k]);
            if (v[k] < 0)
                return false;
        }
        // "TQ==" gives 19 and 16, group 0x4D0000, and so the single byte 0x4D. "TR==" gives
        // 0x4D1000, whose leftover bits are not zero, and is refused.
        const quint32 group = quint32(v[0]) << 18 | quint32(v[1]) << 12 | quint32(v[2]) << 6 | quint32(v[3]);
        // The bits that padding leaves over must be zero, or two texts
        // would decode to the same bytes.
        if ((pad == 1 && (group & 0xFF)) || (pad == 2 && (group & 0xFFFF)))
            return false;
        out.append(char(group >> 16));
        if (pad < 2) out.append(char(group >> 8 & 0xFF));
        if (pad < 1) out.append(char(group & 0xFF));
    }
    bytes = out;
    return true;
}

} // namespace crypto
