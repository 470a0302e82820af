#include "platform/report/Pdf.h"

#include "platform/report/Metrics.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace report {

namespace {

// ---------------------------------------------------------------------------
// Bytes

// A number with up to three decimals, as short as it goes ("12", "0.75").
long long Thousandths(double v) { return static_cast<long long>(v * 1000 + (v < 0 ? -0.5 : 0.5)); }

// The text of a number given in thousandths at `p` (at most 24
// characters); the end of it.
char* ThousandthsAt(char* p, long long n)
{
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    long long whole = n / 1000;
    int frac = int(n % 1000);
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (d) *p++ = digits[--d];
    if (frac) {
        // the thousandths without the zeros they end in
        *p++ = '.';
        *p++ = char('0' + frac / 100);
        if (frac % 100) {
            *p++ = char('0' + frac / 10 % 10);
            if (frac % 10) *p++ = char('0' + frac % 10);
        }
    }
    return p;
}

// The number's text at `p` (at most 24 characters); the end of it.
char* NumAt(char* p, double v) { return ThousandthsAt(p, Thousandths(v)); }

// The text of a literal at `p`; the end of it.
template <size_t N>
char* TextAt(char* p, const char (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

template <class Out>
void Num(Out& out, double v)
{
    char buf[32];
    out.append(buf, NumAt(buf, v) - buf);
}

double Rounded3(double v) { return double(Thousandths(v)) / 1000; }

char* Hex4At(char* p, quint32 value)
{
    static const char kHex[] = "0123456789ABCDEF";
    p[0] = kHex[(value >> 12) & 15];
    p[1] = kHex[(value >> 8) & 15];
    p[2] = kHex[(value >> 4) & 15];
    p[3] = kHex[value & 15];
    return p + 4;
}

template <class Out>
void Hex4(Out& out, quint32 value)
{
    char b[4];
    Hex4At(b, value);
    out.append(b, 4);
}

// A text string of the document's information: UTF-16 with its mark.
QByteArray TextString(const QString& s)
{
    QByteArray out = "<FEFF";
    for (QChar c : s) Hex4(out, c.unicode());
    out += '>';
    return out;
}

void Color(QByteArray& out, const QColor& c, const char* op)
{
    Num(out, c.redF());
    out += ' ';
    Num(out, c.greenF());
    out += ' ';
    Num(out, c.blueF());
    out += op;
}

quint16 U16(const QByteArray& t, qsizetype at)
{
    if (at < 0 || at + 2 > t.size()) return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}
qint16 S16(const QByteArray& t, qsizetype at) { return qint16(U16(t, at)); }
quint32 U32(const QByteArray& t, qsizetype at) { return (quint32(U16(t, at)) << 16) | U16(t, at + 2); }
void Put16(QByteArray& t, qsizetype at, quint16 v)
{
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}
void Put32(QByteArray& t, qsizetype at, quint32 v)
{
    Put16(t, at, quint16(v >> 16));
    Put16(t, at + 2, quint16(v));
}
void Add32(QByteArray& t, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    t.append(b, 4);
}

quint32 CheckSum(const QByteArray& t)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? uchar(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// ---------------------------------------------------------------------------
// Fonts

// One font file the document draws with, whatever its sizes.
struct Face {
    int id = 0;   // /F<id>
    QRawFont raw;
    QByteArray name;
    QByteArray head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep;
    int unitsPerEm = 1000;
    int glyphs = 0;
    int hMetrics = 0;
    bool longLoca = false;
    double italicAngle = 0;
    std::vector<double> widths;   // in thousandths of the size, as written in /W
    std::vector<bool> used;
    std::vector<bool> tried;      // characters whose glyph was looked up
    QHash<quint32, QString> unicode;

    bool Load(const QRawFont& font, int number)
    {
        raw = font;
        id = number;
        head = font.fontTable("head");
        hhea = font.fontTable("hhea");
        maxp = font.fontTable("maxp");
        hmtx = font.fontTable("hmtx");
        loca = font.fontTable("loca");
        glyf = font.fontTable("glyf");
        cvt = font.fontTable("cvt ");
        fpgm = font.fontTable("fpgm");
        prep = font.fontTable("prep");
        if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || hmtx.isEmpty() || loca.isEmpty()
            || glyf.isEmpty())
            return false;   // outlines that are not TrueType's
        unitsPerEm = U16(head, 18);
        glyphs = U16(maxp, 4);
        hMetrics = U16(hhea, 34);
        longLoca = S16(head, 50) != 0;
        if (unitsPerEm <= 0 || glyphs <= 0 || hMetrics <= 0 || hMetrics > glyphs
            || hmtx.size() < 4 * hMetrics || loca.size() < (longLoca ? 4 : 2) * (glyphs + 1))
            return false;
        const QByteArray post = font.fontTable("post");
        if (post.size() >= 8) italicAngle = S16(post, 4) + U16(post, 6) / 65536.0;
        widths.resize(size_t(glyphs));
        for (int g = 0; g < glyphs; ++g)
            widths[size_t(g)] = Rounded3(U16(hmtx, 4 * std::min(g, hMetrics - 1)) * 1000.0 / unitsPerEm);
        used.assign(size_t(glyphs), false);
        used[0] = true;
        tried.assign(0x110000, false);
        QByteArray tag(6, 'A');
        for (int k = 5, n = number; k >= 0; --k, n /= 26) tag[k] = char('A' + n % 26);
        QString base = font.familyName() + QLatin1Char('-') + font.styleName();
        QByteArray ascii;
        for (QChar c : base)
            if (c.unicode() > 32 && c.unicode() < 127 && !std::strchr("()<>[]{}/%#", char(c.unicode())))
                ascii += char(c.unicode());
        name = tag + '+' + ascii;
        return true;
    }

    std::pair<quint32, quint32> Range(quint32 g) const
    {
        if (longLoca) return {U32(loca, 4 * g), U32(loca, 4 * (g + 1))};
        return {U16(loca, 2 * g) * 2u, U16(loca, 2 * (g + 1)) * 2u};
    }

    // Each character of the text that has a glyph here maps that glyph back.
    void Map(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            qsizetype n = 1;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                n = 2;
            }
            if (!tried[c]) {
                tried[c] = true;
                const QString one = text.mid(i, n);
                const QList<quint32> g = raw.glyphIndexesForString(one);
                if (g.size() == 1 && g[0] != 0 && g[0] < quint32(glyphs) && !unicode.contains(g[0]))
                    unicode.insert(g[0], one);
            }
            i += n - 1;
        }
    }

    // The glyphs of composite glyphs are drawn too.
    void CloseUsed()
    {
        std::vector<quint32> pending;
        for (int g = 0; g < glyphs; ++g)
            if (used[size_t(g)]) pending.push_back(quint32(g));
        while (!pending.empty()) {
            const quint32 g = pending.back();
            pending.pop_back();
            const auto [start, end] = Range(g);
            if (end <= start + 10 || end > quint32(glyf.size()) || S16(glyf, start) >= 0) continue;
            qsizetype p = start + 10;
            for (;;) {
                if (p + 4 > qsizetype(end)) break;
                const quint16 flags = U16(glyf, p);
                const quint16 part = U16(glyf, p + 2);
                if (part < glyphs && !used[part]) {
                    used[part] = true;
                    pending.push_back(part);
                }
                p += 4 + ((flags & 0x1) ? 4 : 2);
                if (flags & 0x8) p += 2;
                else if (flags & 0x40) p += 4;
                else if (flags & 0x80) p += 8;
                if (!(flags & 0x20)) break;
            }
        }
    }

    // The font file with only the used glyphs' outlines (glyph numbers kept).
    QByteArray Subset()
    {
        CloseUsed();
        QByteArray newGlyf;
        QByteArray newLoca;
        newLoca.reserve(4 * (glyphs + 1));
        for (int g = 0; g < glyphs; ++g) {
            Add32(newLoca, quint32(newGlyf.size()));
            if (!used[size_t(g)]) continue;
            const auto [start, end] = Range(quint32(g));
            if (end > start && end <= quint32(glyf.size())) {
                newGlyf.append(glyf.constData() + start, end - start);
                while (newGlyf.size() % 4) newGlyf.append('\0');
            }
        }
        Add32(newLoca, quint32(newGlyf.size()));
        QByteArray newHead = head;
        Put32(newHead, 8, 0);
        Put16(newHead, 50, 1);
        struct Table {
            const char* tag;
            QByteArray data;
        };
        std::vector<Table> tables;
        if (!cvt.isEmpty()) tables.push_back({"cvt ", cvt});
        if (!fpgm.isEmpty()) tables.push_back({"fpgm", fpgm});
        tables.push_back({"glyf", newGlyf});
        tables.push_back({"head", newHead});
        tables.push_back({"hhea", hhea});
        tables.push_back({"hmtx", hmtx});
        tables.push_back({"loca", newLoca});
        tables.push_back({"maxp", maxp});
        if (!prep.isEmpty()) tables.push_back({"prep", prep});
        const quint16 count = quint16(tables.size());
        quint16 power = 1, log2 = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log2;
        }
        QByteArray out;
        Add32(out, 0x00010000);
        out.append(char(count >> 8)).append(char(count));
        out.append(char((power * 16) >> 8)).append(char(power * 16));
        out.append(char(log2 >> 8)).append(char(log2));
        const quint16 rangeShift = quint16(count * 16 - power * 16);
        out.append(char(rangeShift >> 8)).append(char(rangeShift));
        quint32 offset = 12 + 16 * count;
        qsizetype headAt = -1;
        for (const Table& t : tables) {
            out.append(t.tag, 4);
            Add32(out, CheckSum(t.data));
            Add32(out, offset);
            Add32(out, quint32(t.data.size()));
            if (QByteArrayView(t.tag, 4) == "head") headAt = offset;
            offset += quint32((t.data.size() + 3) & ~qsizetype(3));
        }
        for (const Table& t : tables) {
            out += t.data;
            while (out.size() % 4) out.append('\0');
        }
        if (headAt >= 0) Put32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
        return out;
    }

    QByteArray WidthArray() const
    {
        QByteArray out = "[";
        int g = 0;
        while (g < glyphs) {
            if (!used[size_t(g)]) {
                ++g;
                continue;
            }
            out += QByteArray::number(g) + " [";
            for (; g < glyphs && used[size_t(g)]; ++g) {
                Num(out, widths[size_t(g)]);
                out += ' ';
            }
            out += "]\n";
        }
        out += ']';
        return out;
    }

    QByteArray ToUnicode() const
    {
        QList<quint32> mapped;
        for (auto it = unicode.cbegin(); it != unicode.cend(); ++it)
            if (it.key() < quint32(glyphs) && used[it.key()]) mapped.push_back(it.key());
        std::sort(mapped.begin(), mapped.end());
        QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        for (qsizetype i = 0; i < mapped.size(); i += 100) {
            const qsizetype n = std::min<qsizetype>(100, mapped.size() - i);
            out += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype k = i; k < i + n; ++k) {
                out += '<';
                Hex4(out, mapped[k]);
                out += "> <";
                for (QChar c : unicode.value(mapped[k])) Hex4(out, c.unicode());
                out += ">\n";
            }
            out += "endbfchar\n";
        }
        out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return out;
    }
};

// ---------------------------------------------------------------------------
// The file

QByteArray Pack(const QByteArray& data) { return qCompress(data, 1); }

// Pages' contents packed on another thread while the next pages are drawn:
// a long report spends a third of its writing in packing. They go by
// batches, since waking a thread costs as much as packing a page. Without a
// free thread of the pool they are packed here when asked for.
class PackLater {
public:
    explicit PackLater(std::vector<QByteArray> data)
    {
        auto task = std::make_shared<std::packaged_task<std::vector<QByteArray>()>>(
            [data = std::move(data)] {
                std::vector<QByteArray> packed;
                packed.reserve(data.size());
                for (const QByteArray& d : data) packed.push_back(Pack(d));
                return packed;
            });
        packed_ = task->get_future();
        if (!QThreadPool::globalInstance()->tryStart([task] { (*task)(); })) (*task)();
    }
    std::vector<QByteArray> Get() { return packed_.get(); }

private:
    std::future<std::vector<QByteArray>> packed_;
};

class Writer {
public:
    explicit Writer(const QString& path) : file_(path) {}

    bool Open() { return file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }

    int Reserve()
    {
        offsets_.push_back(-1);
        return int(offsets_.size()) - 1;
    }

    void Object(int number, const QByteArray& body)
    {
        Begin(number);
        buf_ += body;
        buf_ += "\nendobj\n";
        Spill();
    }

    void Stream(int number, const QByteArray& data, const QByteArray& extra = {})
    {
        Packed(number, Pack(data), extra);
    }

    // What Pack gave for the stream's data.
    void Packed(int number, const QByteArray& packed, const QByteArray& extra = {})
    {
        // qCompress puts the length before zlib's own stream
        const QByteArrayView zlib = QByteArrayView(packed).sliced(4);
        Begin(number);
        buf_ += "<< /Length ";
        buf_ += QByteArray::number(zlib.size());
        buf_ += " /Filter /FlateDecode";
        buf_ += extra;
        buf_ += " >>\nstream\n";
        buf_ += zlib;
        buf_ += "\nendstream\nendobj\n";
        Spill();
    }

    bool Finish(int root, int info)
    {
        const qint64 xref = written_ + buf_.size();
        buf_ += "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < offsets_.size(); ++i) {
            buf_ += QByteArray::number(std::max<qint64>(offsets_[i], 0)).rightJustified(10, '0') + " 00000 n \n";
        }
        const QByteArray id = QCryptographicHash::hash(
                                  file_.fileName().toUtf8() + QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
                                  QCryptographicHash::Md5)
                                  .toHex();
        buf_ += "trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root " + QByteArray::number(root)
                + " 0 R /Info " + QByteArray::number(info) + " 0 R /ID [<" + id + "> <" + id + ">] >>\nstartxref\n"
                + QByteArray::number(xref) + "\n%%EOF\n";
        return Spill(true) && file_.flush();
    }

    bool Failed() const { return failed_; }
    QString ErrorString() const { return file_.errorString(); }

    void Header() { buf_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

private:
    void Begin(int number)
    {
        offsets_[size_t(number)] = written_ + buf_.size();
        buf_ += QByteArray::number(number);
        buf_ += " 0 obj\n";
    }

    bool Spill(bool all = false)
    {
        if (failed_) return false;
        if (!all && buf_.size() < (1 << 20)) return true;
        if (file_.write(buf_) != buf_.size()) failed_ = true;
        written_ += buf_.size();
        buf_.clear();
        return !failed_;
    }

    QFile file_;
    QByteArray buf_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0};
    bool failed_ = false;
};

// ---------------------------------------------------------------------------
// Pages

// The characters a text put together from pieces may hold: below the
// combining marks.
constexpr char16_t kPieced = 0x300;

class PageWriter {
public:
    // Draws the document's pages into `out`; false when a font is not ours to embed.
    bool Pages(const Document& document, Writer& out, std::vector<int>& pageObjects, int pagesObject,
               int resourcesObject)
    {
        const double width = document.page.PageWidth() * 0.75;
        const double height = document.page.PageHeight() * 0.75;
        QByteArray box = "/MediaBox [0 0 ";
        Num(box, width);
        box += ' ';
        Num(box, height);
        box += "]";
        const int count = std::max(1, document.PageCount());
        // pages drawn and not handed over yet, and the batch handed over
        // before them, written once these go
        struct Numbers {
            int page, contents;
        };
        std::vector<Numbers> drawn;
        std::vector<QByteArray> contents;
        struct Handed {
            std::vector<Numbers> numbers;
            PackLater packed;
        };
        std::optional<Handed> handed;
        const auto write = [&]() {
            if (!handed) return true;
            const std::vector<QByteArray> packed = handed->packed.Get();
            for (size_t k = 0; k < packed.size(); ++k) {
                out.Object(handed->numbers[k].page,
                           "<< /Type /Page /Parent " + QByteArray::number(pagesObject) + " 0 R " + box
                               + " /Resources " + QByteArray::number(resourcesObject) + " 0 R /Contents "
                               + QByteArray::number(handed->numbers[k].contents) + " 0 R >>");
                out.Packed(handed->numbers[k].contents, packed[k]);
                if (out.Failed()) return false;
            }
            handed.reset();
            return true;
        };
        const auto handOver = [&]() {
            std::optional<Handed> next;
            if (!drawn.empty()) next.emplace(Handed{std::move(drawn), PackLater(std::move(contents))});
            drawn.clear();
            contents.clear();
            const bool ok = write();
            handed = std::move(next);
            return ok;
        };
        constexpr size_t kBatch = 16;
        for (int i = 0; i < count; ++i) {
            // emptied keeping their room: a page's texts take as much as the last one's
            graphics_.resize(0);
            text_.resize(0);
            after_.resize(0);
            ResetState();
            graphics_ += "0.75 0 0 -0.75 0 ";
            Num(graphics_, height);
            graphics_ += " cm\n2 J 2 j\n";
            if (i < document.PageCount()) {
                const std::vector<PrintedBand>& bands = document.pages[size_t(i)].bands;
                for (size_t b = 0; b < bands.size(); ++b) {
                    // a long report's page model was written well before it
                    // is drawn: the next band and this band's texts are asked
                    // for from memory before they are read
                    if (b + 1 < bands.size()) Prefetch(bands[b + 1].elements);
                    for (const Element& e : bands[b].elements) __builtin_prefetch(e.text.constData());
                    for (const Element& e : bands[b].elements)
                        if (!Draw(e)) return false;
                }
            }
            QByteArray content;
            content.reserve(graphics_.size() + text_.size() + after_.size() + 6);
            content += graphics_;
            if (!text_.isEmpty()) {
                content += "BT\n";
                content += text_;
                content += "ET\n";
            }
            content += after_;
            const int page = out.Reserve();
            const int contentsObject = out.Reserve();
            pageObjects.push_back(page);
            drawn.push_back({page, contentsObject});
            contents.push_back(std::move(content));
            if (drawn.size() == kBatch && !handOver()) return true;
        }
        if (handOver()) write();
        return true;
    }

    std::vector<std::unique_ptr<Face>>& Faces() { return faces_; }

private:
    static void Prefetch(const std::vector<Element>& elements)
    {
        const char* const end = reinterpret_cast<const char*>(elements.data() + elements.size());
        for (const char* p = reinterpret_cast<const char*>(elements.data()); p < end; p += 64) __builtin_prefetch(p);
    }

    struct Run {
        Face* face = nullptr;
        double size = 0;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        bool underline = false;
        double underlinePosition = 0;
        double lineThickness = 0;
        double descent = 0;
        QByteArray body;      // the glyph string, for a text drawn again
        double advance = 0;   // of the body
    };
    struct Shaped {
        std::vector<Run> runs;
        double ascent = 0;
        double width = 0;
    };
    struct TextHash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    // The texts drawn in a font, each with -1 while it was drawn once, else
    // where its glyphs are kept. Most of a long report's texts (dates,
    // details) are drawn once: they are looked for by their hash in a table
    // of numbers that stays in the cache, their own text read only when the
    // hash is the same.
    class TextTable {
    public:
        // The text's entry; a new one (-1) when it was not drawn before.
        int& Find(const QString& text, bool& isNew)
        {
            if ((count_ + 1) * 2 > places_.size()) Grow();
            const quint32 hash = quint32(qHash(text)) | 1;   // 0: a free place
            const size_t mask = places_.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                Place& place = places_[i];
                if (place.hash == 0) {
                    place = Place{hash, -1};
                    texts_[i] = text;
                    ++count_;
                    isNew = true;
                    return place.kept;
                }
                if (place.hash == hash && texts_[i] == text) {
                    isNew = false;
                    return place.kept;
                }
            }
        }

    private:
        struct Place {
            quint32 hash = 0;
            int kept = -1;
        };
        void Grow()
        {
            std::vector<Place> places(std::max<size_t>(1024, places_.size() * 2));
            std::vector<QString> texts(places.size());
            const size_t mask = places.size() - 1;
            for (size_t k = 0; k < places_.size(); ++k) {
                if (places_[k].hash == 0) continue;
                size_t i = places_[k].hash & mask;
                while (places[i].hash != 0) i = (i + 1) & mask;
                places[i] = places_[k];
                texts[i] = std::move(texts_[k]);
            }
            places_ = std::move(places);
            texts_ = std::move(texts);
        }
        std::vector<Place> places_;
        std::vector<QString> texts_;
        size_t count_ = 0;
    };
    // What a glyph and an adjustment of a run move the pen by in its face
    // and size (an adjustment's n thousandths of the size back), worked
    // out once for each with the same operations as for one glyph, so to
    // the same bit.
    struct Steps {
        const Face* face = nullptr;
        double size = 0;
        std::vector<double> advance;   // by glyph
        // the adjustments met, by the last bits of their thousandths: a
        // report's glyph pairs give few of them
        struct Known {
            long long n = std::numeric_limits<long long>::min();
            double back = 0;
        };
        std::vector<Known> adjustments = std::vector<Known>(1024);
        double inverse = 0;   // 1 / size
        // Thousandths(v / size). A glyph waits for the one before it, so
        // the division is a multiplication wherever the two cannot differ:
        // below 10^7 they are less than 10^-7 apart, and only a value that
        // close to where it is cut could be cut on the other side.
        long long Thousandths(double v) const
        {
            const double guess = v * inverse * 1000 + (v < 0 ? -0.5 : 0.5);
            const double cut = std::trunc(guess);
            const double apart = std::abs(guess - cut);
            if (apart > 1e-6 && apart < 1 - 1e-6 && std::abs(guess) < 1e7)
                return static_cast<long long>(cut);
            return report::Thousandths(v / size);
        }
        double Adjust(long long n)
        {
            Known& known = adjustments[size_t(n) & 1023];
            if (known.n != n) known = Known{n, double(n) / 1000 * size / 1000};
            return known.back;
        }
    };
    // Pairs of characters known to shape as each alone (1), or not (0), by
    // first and second; -1: not tried yet. A first character's row is made
    // when a text put together from pieces has it.
    using ApartRows = std::vector<std::unique_ptr<signed char[]>>;
    // What the font's pairs do depends on the font alone: it is learnt once
    // for the process, not again for each file (a report's file shapes
    // thousands of pairs). Files are written on the thread of the
    // application, as fonts are measured.
    static std::shared_ptr<ApartRows> ApartFor(const Font& f)
    {
        // estado: proceso: font and measure caches, the same for every document
        static std::vector<std::pair<Font, std::shared_ptr<ApartRows>>> known;
        for (const auto& [font, rows] : known)
            if (SameFont(font, f)) return rows;
        // a bound for a process that shrinks many texts: the oldest goes
        if (known.size() >= 64) known.erase(known.begin());
        known.emplace_back(f, std::make_shared<ApartRows>(kPieced));
        return known.back().second;
    }
    struct Slot {
        Font font;
        QFont qfont;
        std::optional<QFontMetricsF> metrics;
        double ascent = 0;
        // the texts drawn, and the glyphs of those drawn twice
        TextTable texts;
        std::deque<Shaped> kept;
        // pieces of texts shaped once (their places stay put as more come)
        std::unordered_map<QString, Shaped, TextHash> pieces;
        // the font's pairs of characters known to shape apart (ApartRows)
        std::shared_ptr<ApartRows> apart;
        // the one-character pieces by character (most pieces are one)
        std::vector<const Shaped*> single = std::vector<const Shaped*>(kPieced, nullptr);
    };

    void ResetState()
    {
        face_ = nullptr;
        size_ = -1;
        textColor_.reset();
        penColor_.reset();
        penWidth_ = -1;
    }

    bool Draw(const Element& e)
    {
        switch (e.kind) {
        case ElementKind::Text:
            return Text(e);
        case ElementKind::Line:
            Pen(e);
            Num(graphics_, e.line.x1());
            graphics_ += ' ';
            Num(graphics_, e.line.y1());
            graphics_ += " m ";
            Num(graphics_, e.line.x2());
            graphics_ += ' ';
            Num(graphics_, e.line.y2());
            graphics_ += " l S\n";
            return true;
        case ElementKind::Frame:
            Pen(e);
            Rect(graphics_, e.rect);
            graphics_ += " re S\n";
            return true;
        default:
            return false;
        }
    }

    static void Rect(QByteArray& out, const QRectF& r)
    {
        Num(out, r.x());
        out += ' ';
        Num(out, r.y());
        out += ' ';
        Num(out, r.width());
        out += ' ';
        Num(out, r.height());
    }

    void Pen(const Element& e)
    {
        if (e.penWidth != penWidth_) {
            penWidth_ = e.penWidth;
            Num(graphics_, e.penWidth);
            graphics_ += " w\n";
        }
        if (!penColor_ || *penColor_ != e.color.rgba()) {
            penColor_ = e.color.rgba();
            Color(graphics_, e.color, " RG\n");
        }
    }

    Slot& SlotFor(const Font& f)
    {
        for (const auto& s : slots_)
            if (SameFont(s->font, f)) return *s;
        slots_.push_back(std::make_unique<Slot>());
        Slot& s = *slots_.back();
        s.font = f;
        s.apart = ApartFor(f);
        s.qfont = MakeFont(f, LayoutDevice()->logicalDpiY());
        s.metrics.emplace(s.qfont, LayoutDevice());
        s.ascent = s.metrics->ascent();
        return s;
    }

    Face* FaceFor(const QRawFont& raw)
    {
        for (const auto& [font, face] : byEngine_)
            if (font == raw) return face;
        Face* found = nullptr;
        for (const auto& f : faces_)
            if (f->raw.familyName() == raw.familyName() && f->raw.styleName() == raw.styleName()
                && f->raw.weight() == raw.weight() && f->raw.style() == raw.style())
                found = f.get();
        if (!found) {
            auto face = std::make_unique<Face>();
            if (!face->Load(raw, int(faces_.size()) + 1)) return nullptr;
            faces_.push_back(std::move(face));
            found = faces_.back().get();
        }
        byEngine_.emplace_back(raw, found);
        return found;
    }

    // A Latin text (no marks, no other scripts, no control characters):
    // shaped whole it is glyphs placed one after the other with what the
    // font does between two neighbours (kerning, a joined pair).
    static bool Piecewise(const QString& text)
    {
        if (text.size() < 2) return false;
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < kPieced; });
    }

    // A piece shaped whole, once; null when it cannot be.
    const Shaped* Piece(Slot& slot, const QString& piece)
    {
        auto it = slot.pieces.find(piece);
        if (it == slot.pieces.end()) {
            Shaped shaped;
            if (!ShapeWhole(slot, piece, shaped)) return nullptr;
            it = slot.pieces.emplace(piece, std::move(shaped)).first;
        }
        return &it->second;
    }

    // Whether two characters shaped together are the two shaped alone, the
    // second where the first ends.
    bool Apart(Slot& slot, QChar a, QChar b)
    {
        std::unique_ptr<signed char[]>& row = (*slot.apart)[a.unicode()];
        if (!row) {
            row = std::make_unique<signed char[]>(kPieced);
            std::fill_n(row.get(), kPieced, -1);
        }
        signed char& known = row[b.unicode()];
        if (known >= 0) return known;
        bool apart = false;
        const Shaped* one = Piece(slot, QString(a));
        const Shaped* two = Piece(slot, QString(b));
        const Shaped* both = Piece(slot, QString(a) + b);
        if (one && two && both && one->runs.size() == 1 && two->runs.size() == 1 && both->runs.size() == 1) {
            const Run& x = one->runs[0];
            const Run& y = two->runs[0];
            const Run& xy = both->runs[0];
            apart = x.glyphs.size() == 1 && y.glyphs.size() == 1 && xy.glyphs.size() == 2 && xy.face == x.face
                    && xy.face == y.face && xy.size == x.size && xy.size == y.size && xy.underline == x.underline
                    && xy.underline == y.underline && xy.glyphs[0] == x.glyphs[0] && xy.glyphs[1] == y.glyphs[0]
                    && xy.positions[0] == x.positions[0]
                    && xy.positions[1] == y.positions[0] + QPointF(one->width, 0)
                    && both->width == one->width + two->width && both->ascent == one->ascent
                    && two->ascent == one->ascent;
        }
        known = apart;
        return apart;
    }

    // A long report's texts seen once (dates, details) are put together
    // from pieces shaped once, cut where two neighbours shape apart: the
    // same glyphs at the same places as the text shaped whole, without
    // shaping it. Anything else is shaped whole. `s` is the caller's, its
    // lists' room kept from text to text; false when it cannot be shaped.
    bool Shape(Slot& slot, const QString& text, Shaped& s)
    {
        if (!Piecewise(text)) return ShapeWhole(slot, text, s);
        s.runs.resize(1);
        Run& run = s.runs.front();
        run.glyphs.clear();
        run.positions.clear();
        run.body.clear();
        run.advance = 0;
        // most pieces are one glyph each
        run.glyphs.reserve(text.size());
        run.positions.reserve(text.size());
        double x = 0;
        qsizetype start = 0;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (i < text.size() && !Apart(slot, text[i - 1], text[i])) continue;
            if (start == 0 && i == text.size()) return ShapeWhole(slot, text, s);   // one piece: nothing to keep
            const Shaped* p = nullptr;
            if (i - start == 1) {
                const Shaped*& known = slot.single[text[start].unicode()];
                if (!known) known = Piece(slot, QString(text[start]));
                p = known;
            } else {
                p = Piece(slot, text.mid(start, i - start));
            }
            if (!p || p->runs.size() != 1) return ShapeWhole(slot, text, s);
            const Run& r = p->runs[0];
            if (start == 0) {
                run.face = r.face;
                run.size = r.size;
                run.underline = r.underline;
                run.underlinePosition = r.underlinePosition;
                run.lineThickness = r.lineThickness;
                run.descent = r.descent;
                s.ascent = p->ascent;
            } else if (r.face != run.face || r.size != run.size || r.underline != run.underline
                       || p->ascent != s.ascent) {
                return ShapeWhole(slot, text, s);
            }
            if (r.glyphs.size() == 1 && r.positions.size() == 1) {
                run.glyphs.push_back(r.glyphs.front());
                run.positions.push_back(r.positions.front() + QPointF(x, 0));
            } else {
                run.glyphs += r.glyphs;
                for (const QPointF& at : r.positions) run.positions.push_back(at + QPointF(x, 0));
            }
            x += p->width;
            start = i;
        }
        s.width = x;
        return true;
    }

    bool ShapeWhole(const Slot& slot, const QString& text, Shaped& s)
    {
        QTextLayout layout(text, slot.qfont, LayoutDevice());
        const QTextLine line = OneLineLayout(layout);
        s.runs.clear();
        s.ascent = line.isValid() ? line.ascent() : 0;
        s.width = line.isValid() ? line.horizontalAdvance() : 0;
        for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
            const QRawFont raw = glyphRun.rawFont();
            Face* face = FaceFor(raw);
            if (!face) return false;
            face->Map(text);
            Run r;
            r.face = face;
            r.size = raw.pixelSize();
            r.glyphs = glyphRun.glyphIndexes();
            r.positions = glyphRun.positions();
            for (quint32 g : r.glyphs)
                if (g >= quint32(face->glyphs)) return false;
            r.underline = glyphRun.underline();
            r.underlinePosition = raw.underlinePosition();
            r.lineThickness = raw.lineThickness();
            r.descent = raw.descent();
            s.runs.push_back(std::move(r));
        }
        return true;
    }

    bool Text(const Element& e)
    {
        if (e.text.isEmpty()) return true;
        Slot& slot = SlotFor(e.font);
        // One line from the top of its box, drawn at its baseline.
        const QString text = OneLine(e.text);
        // A report repeats most of its texts (names, codes, headings): a text
        // seen twice keeps its glyphs.
        const Shaped* shaped = nullptr;
        bool isNew = false;
        int& kept = slot.texts.Find(text, isNew);
        if (kept >= 0) {
            shaped = &slot.kept[size_t(kept)];
        } else {
            if (!Shape(slot, text, once_)) return false;
            if (!isNew) {
                Shaped& keep = slot.kept.emplace_back(once_);
                KeepBodies(keep);
                kept = int(slot.kept.size()) - 1;
                shaped = &keep;
            } else {
                shaped = &once_;
            }
        }
        double x = e.rect.left();
        if (e.align != Align::Left) {
            const double free = e.rect.width() - shaped->width;
            x += e.align == Align::Right ? free : free / 2;
        }
        const QPointF origin(x, e.rect.top() + slot.ascent - shaped->ascent);
        for (const Run& r : shaped->runs) Glyphs(r, origin, e.color);
        return true;
    }

    // The most BodyAt writes for `glyphs` glyphs: four characters each, an
    // adjustment before it at most 30 more.
    static qsizetype BodyRoom(qsizetype glyphs) { return 8 + glyphs * 34; }

    // "[<glyphs> adjustment <glyphs>] TJ" for glyphs [from, to) drawn from
    // `pen`, with the shaping's own positions where they differ from the
    // advances; gives the pen after them. `steps` are the run's.
    static char* BodyAt(char* p, const Run& r, Steps& steps, qsizetype from, qsizetype to, double& pen,
                        double shift)
    {
        const quint32* glyphs = r.glyphs.constData();
        const QPointF* positions = r.positions.constData();
        const double* advance = steps.advance.data();
        std::vector<bool>& used = r.face->used;
        p = TextAt(p, "[<");
        for (qsizetype j = from; j < to; ++j) {
            if (j > from) {
                const double gap = positions[j].x() + shift - pen;
                if (std::abs(gap) > 0.01) {
                    const long long adjust = steps.Thousandths(-gap * 1000);
                    p = TextAt(p, "> ");
                    p = ThousandthsAt(p, adjust);
                    p = TextAt(p, " <");
                    pen -= steps.Adjust(adjust);
                }
            }
            const quint32 g = glyphs[j];
            used[g] = true;
            p = Hex4At(p, g);
            pen += advance[g];
        }
        return TextAt(p, ">] TJ\n");
    }

    Steps& StepsFor(const Run& r)
    {
        if (steps_ && steps_->face == r.face && steps_->size == r.size) return *steps_;
        for (const auto& s : allSteps_)
            if (s->face == r.face && s->size == r.size) return *(steps_ = s.get());
        auto s = std::make_unique<Steps>();
        s->face = r.face;
        s->size = r.size;
        s->inverse = 1 / r.size;
        const double size = r.size;
        s->advance.reserve(r.face->widths.size());
        for (double w : r.face->widths) s->advance.push_back(w * size / 1000);
        allSteps_.push_back(std::move(s));
        return *(steps_ = allSteps_.back().get());
    }

    double Body(QByteArray& target, const Run& r, qsizetype from, qsizetype to, double pen, double shift)
    {
        const qsizetype start = target.size();
        target.resize(start + BodyRoom(to - from));
        char* const begin = target.data() + start;
        target.resize(start + (BodyAt(begin, r, StepsFor(r), from, to, pen, shift) - begin));
        return pen;
    }

    // A text kept for its next drawings keeps its glyph string too: only
    // where it starts changes.
    void KeepBodies(Shaped& s)
    {
        for (Run& r : s.runs) {
            if (r.glyphs.isEmpty()) continue;
            const double y = r.positions.first().y();
            if (std::any_of(r.positions.cbegin(), r.positions.cend(), [y](const QPointF& p) { return p.y() != y; }))
                continue;
            const double start = Rounded3(r.positions.first().x());
            r.advance = Body(r.body, r, 0, r.glyphs.size(), start, 0) - start;
        }
    }

    void Glyphs(const Run& r, const QPointF& origin, const QColor& color)
    {
        if (r.glyphs.isEmpty()) return;
        Face& face = *r.face;
        if (&face != face_ || r.size != size_) {
            face_ = &face;
            size_ = r.size;
            char buf[64];
            char* p = TextAt(buf, "/F");
            p = NumAt(p, face.id);
            *p++ = ' ';
            p = NumAt(p, r.size);
            p = TextAt(p, " Tf\n");
            text_.append(buf, p - buf);
        }
        if (!textColor_ || *textColor_ != color.rgba()) {
            textColor_ = color.rgba();
            Color(text_, color, " rg\n");
        }
        // the positions and glyph strings written straight into the page's
        // room, made once for the most they can take
        const qsizetype n = r.glyphs.size();
        const qsizetype start = text_.size();
        constexpr qsizetype kPlace = 64;   // "1 0 0 -1 x y Tm "
        // a glyph may stand on a line of its own: a place and a string each
        text_.resize(start + (r.body.isEmpty() ? n * (kPlace + BodyRoom(1)) : kPlace + r.body.size()));
        char* const begin = text_.data() + start;
        char* p = begin;
        double pen = 0;
        for (qsizetype i = 0; i < n;) {
            const double y = Rounded3(r.positions[i].y() + origin.y());
            pen = Rounded3(r.positions[i].x() + origin.x());
            p = TextAt(p, "1 0 0 -1 ");
            p = NumAt(p, pen);
            *p++ = ' ';
            p = NumAt(p, y);
            p = TextAt(p, " Tm ");
            if (!r.body.isEmpty()) {
                std::memcpy(p, r.body.constData(), size_t(r.body.size()));
                p += r.body.size();
                pen += r.advance;
                break;
            }
            // a glyph at the same height as the first is on its line
            const double first = r.positions[i].y();
            qsizetype j = i;
            while (j < n && (r.positions[j].y() == first || Rounded3(r.positions[j].y() + origin.y()) == y)) ++j;
            p = BodyAt(p, r, StepsFor(r), i, j, pen, origin.x());
            i = j;
        }
        text_.resize(start + (p - begin));
        if (r.underline && r.lineThickness > 0) {
            // where a painter puts it: a whole pixel under the glyphs, inside the descent
            double offset = std::ceil(r.underlinePosition) + 0.5;
            if (r.underlinePosition <= r.descent) offset = std::min(offset, r.descent - 0.5);
            const double left = std::floor(r.positions.first().x() + origin.x());
            const double right = std::floor(pen);
            Color(after_, color, " rg\n");
            Rect(after_, QRectF(left, r.positions.first().y() + origin.y() + offset - r.lineThickness / 2, right - left,
                                r.lineThickness));
            after_ += " re f\n";
        }
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<std::unique_ptr<Steps>> allSteps_;
    Steps* steps_ = nullptr;         // the last one asked for
    Shaped once_;                    // a text drawn once, its room kept
    std::vector<std::pair<QRawFont, Face*>> byEngine_;
    QByteArray graphics_, text_, after_;
    Face* face_ = nullptr;
    double size_ = -1;
    std::optional<QRgb> textColor_, penColor_;
    double penWidth_ = -1;
};

bool Drawable(const Document& document)
{
    for (const Page& page : document.pages)
        for (const PrintedBand& band : page.bands)
            for (const Element& e : band.elements)
                if (e.kind != ElementKind::Text && e.kind != ElementKind::Line && e.kind != ElementKind::Frame)
                    return false;
    return true;
}

} // namespace

PdfResult WritePdf(const Document& document, const QString& path, QString& error)
{
    if (!Drawable(document)) return PdfResult::NotHandled;
    Writer out(path);
    if (!out.Open()) {
        error = QStringLiteral("No se pudo escribir el archivo %1").arg(path);
        return PdfResult::Failed;
    }
    out.Header();
    const int catalog = out.Reserve();
    const int pages = out.Reserve();
    const int info = out.Reserve();
    const int resources = out.Reserve();
    PageWriter writer;
    std::vector<int> pageObjects;
    if (!writer.Pages(document, out, pageObjects, pages, resources)) return PdfResult::NotHandled;
    QByteArray fonts;
    for (const auto& face : writer.Faces()) {
        const int type0 = out.Reserve();
        const int cid = out.Reserve();
        const int descriptor = out.Reserve();
        const int file = out.Reserve();
        const int toUnicode = out.Reserve();
        const QByteArray program = face->Subset();
        const QByteArray ref = " 0 R";
        out.Object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + face->name
                              + " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) + ref
                              + "] /ToUnicode " + QByteArray::number(toUnicode) + ref + " >>");
        out.Object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + face->name
                            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                              " /FontDescriptor "
                            + QByteArray::number(descriptor) + ref + " /CIDToGIDMap /Identity /W "
                            + face->WidthArray() + " >>");
        const double unit = 1000.0 / face->unitsPerEm;
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + face->name + " /Flags ";
        d += QByteArray::number(face->italicAngle != 0 ? 4 | 64 : 4);
        d += " /FontBBox [";
        for (int k = 0; k < 4; ++k) {
            Num(d, S16(face->head, 36 + 2 * k) * unit);
            d += k < 3 ? " " : "]";
        }
        d += " /ItalicAngle ";
        Num(d, face->italicAngle);
        d += " /Ascent ";
        Num(d, S16(face->hhea, 4) * unit);
        d += " /Descent ";
        Num(d, S16(face->hhea, 6) * unit);
        d += " /CapHeight ";
        Num(d, S16(face->hhea, 4) * unit);
        d += " /StemV 80 /FontFile2 " + QByteArray::number(file) + ref + " >>";
        out.Object(descriptor, d);
        out.Stream(file, program, " /Length1 " + QByteArray::number(program.size()));
        out.Stream(toUnicode, face->ToUnicode());
        fonts += "/F" + QByteArray::number(face->id) + ' ' + QByteArray::number(type0) + ref + ' ';
    }
    out.Object(resources, "<< /Font << " + fonts + ">> /ProcSet [/PDF /Text] >>");
    QByteArray kids;
    for (int p : pageObjects) kids += QByteArray::number(p) + " 0 R ";
    out.Object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageObjects.size()) + " >>");
    out.Object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    out.Object(info, "<< /Title " + TextString(document.title) + " /Creator " + TextString(QStringLiteral("Corvanta"))
                         + " /Producer " + TextString(QStringLiteral("Corvanta"))
                         + " /CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                         + "Z) >>");
    if (!out.Finish(catalog, info) || out.Failed()) {
        error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, out.ErrorString());
        return PdfResult::Failed;
    }
    return PdfResult::Written;
}

} // namespace report
