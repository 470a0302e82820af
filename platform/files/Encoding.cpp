#include "platform/files/Encoding.h"

#include <QFile>
#include <QIODevice>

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

// Bytes fed in order, as many pieces as come. One well-formed multi-byte
// UTF-8 sequence is enough: Spanish text in Windows-1252 never forms one (a
// letter with an accent is followed by a plain letter or a blank), so a file
// that holds one was written, at least in part, in UTF-8.
class Windows1252Check {
public:
    void Feed(const QByteArray& piece)
    {
        if (start_.size() < 3)
            start_ += piece.left(3 - start_.size());
        for (const char ch : piece) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == 0) {
                nul_ = true;
                return;
            }
            if (due_ > 0) {
                if (b >= low_ && b <= high_) {
                    low_ = 0x80;
                    high_ = 0xBF;
                    if (--due_ == 0) {
                        multibyte_ = true;
                        return;
                    }
                    continue;
                }
                due_ = 0;   // not a sequence: b may still start one
            }
            Lead(b);
        }
    }
    bool Stop() const { return nul_ || multibyte_; }
    bool Ok() const
    {
        if (nul_ || start_.startsWith("\xEF\xBB\xBF") || start_.startsWith("\xFF\xFE") || start_.startsWith("\xFE\xFF"))
            return false;
        return !multibyte_;
    }

private:
    // The continuation bytes due after a lead byte, and the range of the
    // first of them (the shortest form only, no surrogates, up to U+10FFFF).
    void Lead(unsigned char b)
    {
        low_ = 0x80;
        high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            due_ = 1;
        else if (b >= 0xE0 && b <= 0xEF) {
            due_ = 2;
            if (b == 0xE0)
                low_ = 0xA0;
            else if (b == 0xED)
                high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            due_ = 3;
            if (b == 0xF0)
                low_ = 0x90;
            else if (b == 0xF4)
                high_ = 0x8F;
        }
    }
    QByteArray start_;
    int due_ = 0;   // continuation bytes still due
    unsigned char low_ = 0x80, high_ = 0xBF;
    bool multibyte_ = false, nul_ = false;
};

} // namespace

QString FromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray ToWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A pair of surrogates is one character outside the code page.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(c.isSurrogate() ? '?' : ToByte(c.unicode()));
    }
    return bytes;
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

bool IsWindows1252(const QByteArray& bytes)
{
    Windows1252Check check;
    check.Feed(bytes);
    return check.Ok();
}

bool IsWindows1252(QIODevice& device)
{
    Windows1252Check check;
    while (!device.atEnd() && !check.Stop()) {
        const QByteArray piece = device.read(1 << 20);
        if (piece.isEmpty())
            break;
        check.Feed(piece);
    }
    return check.Ok();
}

QString NotWindows1252Text() { return QStringLiteral("El archivo no está en Windows-1252"); }

} // namespace files
