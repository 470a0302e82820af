#include "platform/files/Encoding.h"
#include "platform/files/Utf8Mark.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace files {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five unassigned ones map to the C1
// control of the same value, as Windows itself reads them.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

// Bytes fed in order, as many pieces as come; the file is judged as a
// whole. Spanish written in UTF-8 is a lead byte C2 or C3 ("Â", "Ã") and a
// byte 80..BF, and punctuation is a sequence of three bytes: one of those
// anywhere is a file written, at least in part, in UTF-8. A pair such as
// "É®" or "Ø½" is honest Windows-1252 (a catalogue's "CAFÉ®", a pipe's
// "Ø½") that happens to be well-formed UTF-8 too: the file is UTF-8 only
// when it is valid UTF-8 throughout and none of its sequences stands for a
// character that Windows-1252 does not have, while a sequence of a
// character it lacks passes only when its bytes read as a name does
// (MayBeHonest). A lead byte C2 or C3 before a byte A0..BF is refused at
// once even so: an honest Windows-1252 "Â®" or
// "Ã±" (a capital A with circumflex or tilde before a symbol or a lower-case
// accented letter) hardly occurs in Spanish names, while "®" and "ñ" written
// in UTF-8 are exactly those bytes.
class Windows1252Check {
public:
    void Feed(const QByteArray& piece)
    {
        if (start_.size() < 3)
            start_ += piece.left(3 - start_.size());
        const char* bytes = piece.constData();
        const qsizetype n = piece.size();
        for (qsizetype i = 0; i < n;) {
            if (due_ == 0) {
                // a run of ASCII without NUL settles nothing: only its line
                // breaks count (most files are little else)
                const qsizetype desde = i;
                i = AsciiRun(bytes, i, n);
                line_ += std::count(bytes + desde, bytes + i, '\n');
                if (i == n)
                    break;
            }
            const auto b = static_cast<unsigned char>(bytes[i++]);
            if (b == 0) {
                Refuse(line_, QStringLiteral("un byte nulo (UTF-16)"));
                return;
            }
            if (due_ > 0) {
                if (b >= low_ && b <= high_) {
                    low_ = 0x80;
                    high_ = 0xBF;
                    sequence_ += char(b);
                    code_ = (code_ << 6) | (b & 0x3F);
                    if (--due_ == 0 && Sequence())
                        return;
                    continue;
                }
                due_ = 0;   // not a sequence: b may still start one
                utf8_ = false;
            }
            if (b == '\n')
                ++line_;
            if (b >= 0x80)
                Lead(b);
        }
    }
    bool Stop() const
    {
        return !reason_.isEmpty() || start_.startsWith("\xEF\xBB\xBF") || start_.startsWith("\xFF\xFE")
               || start_.startsWith("\xFE\xFF");
    }
    // The end of the run of bytes 01..7F that starts at i.
    static qsizetype AsciiRun(const char* bytes, qsizetype i, qsizetype n)
    {
        // eight at a time: a byte 00 borrows, a byte 80..FF has its high bit
        constexpr quint64 kUnos = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, bytes + i, sizeof w);
            if (((w - kUnos) | w) & kAltos)
                break;
        }
        while (i < n && static_cast<unsigned char>(bytes[i]) - 1u < 0x7Fu)
            ++i;
        return i;
    }
    // Empty when the bytes read as Windows-1252; else what they are and where.
    QString Reason()
    {
        if (start_.startsWith("\xEF\xBB\xBF"))
            return Text(1, QStringLiteral("la marca de UTF-8"));
        if (start_.startsWith("\xFF\xFE") || start_.startsWith("\xFE\xFF"))
            return Text(1, QStringLiteral("la marca de UTF-16"));
        if (!reason_.isEmpty())
            return reason_;
        if (due_ == 0 && utf8_ && !foreign_ && firstLine_ > 0)
            return Text(firstLine_, Shown(first_));
        return {};
    }

private:
    static QString Text(qint64 line, const QString& what)
    {
        return NotWindows1252Text() + QStringLiteral(" (línea ") + QString::number(line) + QStringLiteral(": ")
               + what + QLatin1Char(')');
    }
    // The bytes as this system would read them and as UTF-8 reads them.
    static QString Shown(const QByteArray& bytes)
    {
        return QLatin1Char('"') + FromWindows1252(bytes) + QStringLiteral("\", que en UTF-8 es \"")
               + QString::fromUtf8(bytes) + QLatin1Char('"');
    }
    void Refuse(qint64 line, const QString& what)
    {
        if (reason_.isEmpty())
            reason_ = Text(line, what);
    }
    // A whole sequence read: true when it settles the file. Spanish
    // ("Ã±") and typographic characters ("â€œ") written in UTF-8 settle it.
    // Any other sequence is judged with the whole file: an honest lower-case
    // accented letter followed by typographic characters ("é…”", "ñ“”’",
    // "á¡¡") is well-formed UTF-8 too, of a character Windows-1252 lacks.
    bool Sequence()
    {
        const bool has = code_ <= 0xFFFF && ToByte(char16_t(code_)) != '?';
        if (code_ < 0x100 || (sequence_.size() > 2 && has) || (!has && !MayBeHonest(sequence_))) {
            Refuse(sequenceLine_, Shown(sequence_));
            return true;
        }
        if (firstLine_ == 0) {
            firstLine_ = sequenceLine_;
            first_ = sequence_;
        }
        if (!has)
            foreign_ = true;
        return false;
    }
    // A sequence of a character Windows-1252 lacks that an honest file
    // may hold: a letter of Spanish names, or the diameter sign "Ø",
    // before characters the code page has ("É®", "Ø½", "é…”"). Any other
    // ("Ð–" for "Ж", "âœ“" for "✓", "ðŸ˜€") is a text written in UTF-8.
    static bool MayBeHonest(const QByteArray& sequence)
    {
        static const QByteArray leads("\xC1\xC9\xCD\xD1\xD3\xDA\xDC\xD8\xE1\xE9\xED\xF1\xF3");
        if (!leads.contains(sequence.at(0)))
            return false;
        for (qsizetype i = 1; i < sequence.size(); ++i) {
            const auto b = static_cast<unsigned char>(sequence.at(i));
            if (b < 0xA0 && kHigh[b - 0x80] == b)
                return false;   // a byte the code page leaves unassigned
        }
        return true;
    }
    // The continuation bytes due after a lead byte, and the range of the
    // first of them (the shortest form only, no surrogates, up to U+10FFFF).
    void Lead(unsigned char b)
    {
        low_ = 0x80;
        high_ = 0xBF;
        sequence_ = QByteArray(1, char(b));
        sequenceLine_ = line_;
        if (b >= 0xC2 && b <= 0xDF) {
            due_ = 1;
            code_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            due_ = 2;
            code_ = b & 0x0F;
            if (b == 0xE0)
                low_ = 0xA0;
            else if (b == 0xED)
                high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            due_ = 3;
            code_ = b & 0x07;
            if (b == 0xF0)
                low_ = 0x90;
            else if (b == 0xF4)
                high_ = 0x8F;
        } else {
            utf8_ = false;   // a byte no UTF-8 sequence starts with
        }
    }
    QByteArray start_, sequence_, first_;
    QString reason_;
    int due_ = 0;   // continuation bytes still due
    unsigned char low_ = 0x80, high_ = 0xBF;
    quint32 code_ = 0;
    qint64 line_ = 1, sequenceLine_ = 1, firstLine_ = 0;
    bool utf8_ = true;      // every byte read so far is valid UTF-8
    bool foreign_ = false;  // a sequence stands for a character Windows-1252 lacks
};

} // namespace

QString FromWindows1252(const QByteArray& bytes)
{
    QString text;
    const qsizetype n = bytes.size();
    text.resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    // every byte as Latin-1 reads it, in one pass the compiler widens many
    // at a time; the few where Windows-1252 differs (80..9F) put right after
    unsigned char altos = 0;
    for (qsizetype i = 0; i < n; ++i) {
        out[i] = in[i];
        altos |= static_cast<unsigned char>((in[i] ^ 0x80u) < 0x20u);
    }
    if (altos)
        for (qsizetype i = 0; i < n; ++i)
            if (in[i] >= 0x80 && in[i] < 0xA0)
                out[i] = kHigh[in[i] - 0x80];
    return text;
}

QByteArray ToWindows1252(const QString& text)
{
    // every character is at most one byte: written in place, the ASCII ones
    // (most of any text) without a look-up
    const qsizetype n = text.size();
    QByteArray bytes(n, Qt::Uninitialized);
    char* out = bytes.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype escritos = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[escritos++] = char(c);
            continue;
        }
        // A pair of surrogates is one character outside the code page.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
        out[escritos++] = QChar::isSurrogate(c) ? '?' : ToByte(c);
    }
    bytes.truncate(escritos);
    return bytes;
}

QString OutsideWindows1252(const QString& text)
{
    QString fuera;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool par = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString letra = par ? text.mid(i, 2) : QString(c);
        if (par)
            ++i;
        if ((par || c.isSurrogate() || (ToByte(c.unicode()) == '?' && c != QLatin1Char('?'))) &&
            !fuera.contains(letra))
            fuera += letra;
    }
    return fuera;
}

static bool WriteBytes(const QString& path, QIODevice::OpenMode mode, const QByteArray& bytes,
                       QString* error)
{
    QFile file(path);
    if (!file.open(mode)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

bool AppendLine(const QString& path, const QString& line, QString* error)
{
    return WriteBytes(path, QIODevice::WriteOnly | QIODevice::Append,
                      ToWindows1252(line) + QByteArrayLiteral("\r\n"), error);
}

bool WriteText(const QString& path, const QString& text, QString* error)
{
    return WriteBytes(path, QIODevice::WriteOnly | QIODevice::Truncate, ToWindows1252(text), error);
}

bool ReadText(const QString& path, QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    text = FromWindows1252(file.readAll());
    return true;
}

QString Windows1252Refusal(const QByteArray& bytes)
{
    Windows1252Check check;
    check.Feed(bytes);
    return check.Reason();
}

QString Windows1252Refusal(QIODevice& device)
{
    Windows1252Check check;
    while (!device.atEnd() && !check.Stop()) {
        const QByteArray piece = device.read(1 << 20);
        if (piece.isEmpty())
            break;
        check.Feed(piece);
    }
    return check.Reason();
}

namespace {
bool Ascii(const char* bytes, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}
} // namespace

qsizetype AsciiUtf8Mark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") && Ascii(bytes.constData() + 3, bytes.size() - 3) ? 3 : 0;
}

qsizetype AsciiUtf8Mark(QIODevice& device)
{
    if (device.read(3) != QByteArrayLiteral("\xEF\xBB\xBF"))
        return 0;
    while (!device.atEnd()) {
        const QByteArray piece = device.read(1 << 20);
        if (piece.isEmpty())
            break;
        if (!Ascii(piece.constData(), piece.size()))
            return 0;
    }
    return 3;
}

bool IsWindows1252(const QByteArray& bytes) { return Windows1252Refusal(bytes).isEmpty(); }

bool IsWindows1252(QIODevice& device) { return Windows1252Refusal(device).isEmpty(); }

QString NotWindows1252Text() { return QStringLiteral("El archivo no está en Windows-1252"); }

} // namespace files
