#include "platform/report/Metrics.h"

#include <algorithm>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

QPaintDevice* LayoutDevice()
{
    // 96 dpi = 3779.5 dots per metre.
    static QImage device = [] {   // estado: proceso: font and measure caches, the same for every document
        QImage image(8, 8, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QTextLine OneLineLayout(QTextLayout& layout)
{
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

namespace {

// Whether any of the n characters at c breaks a line. Asked of every text
// of every row: eight characters are looked at a time where the processor
// can.
bool HasLineBreak(const char16_t* c, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i ls = _mm_set1_epi16(short(QChar::LineSeparator));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)),
                                         _mm_cmpeq_epi16(v, ls));
        if (_mm_movemask_epi8(any)) return true;
    }
#endif
    for (; i < n; ++i)
        if (c[i] == u'\n' || c[i] == u'\r' || c[i] == char16_t(QChar::LineSeparator)) return true;
    return false;
}

} // namespace

QString OneLine(const QString& text)
{
    const auto breaks = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator;
    };
    if (!HasLineBreak(reinterpret_cast<const char16_t*>(text.constData()), text.size())) return text;
    QString line = text;
    for (QChar& c : line)
        if (breaks(c)) c = QLatin1Char(' ');
    return line;
}

QFont MakeFont(const Font& font, double dpi)
{
    QFont f(DrawingFamily(font.family));
    // A painter scaled to 1/96 inch multiplies the device's own font size.
    f.setPointSizeF(font.pointSize * 96.0 / (dpi > 0 ? dpi : 96.0));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// The characters whose advances make a guess: below the combining marks.
constexpr char16_t kGuessed = 0x0300;

// A report font at the layout's resolution and its metrics. Making them
// resolves the font again; a report measures the same few fonts on every
// row, so each is made once.
struct Medida {
    Font font;
    QFont qfont;
    QFontMetricsF metrics;
    // widths measured (measuring shapes the text): a report asks again
    // for the same names and descriptions row after row
    QHash<QString, double> widths;
    // each character's own advance, for a first guess that shapes nothing
    // (the Latin ones, the only ones guessed, in a table: a guess reads
    // every character of a text on every row); negative: not measured yet
    std::vector<double> advances = std::vector<double>(kGuessed, -1);
    // asked of every text and field of every row
    double ascent = metrics.ascent();
    double height = metrics.height();
    double blank = -1;
};

Medida& MedidaDe(const Font& font)
{
    // estado: proceso: font and measure caches, the same for every document
    static std::vector<std::unique_ptr<Medida>> hechas;
    // most fonts kept differ from the one asked in size or weight
    for (const auto& m : hechas)
        if (SameFont(m->font, font)) return *m;
    // a bound for a run that shrinks many texts: the oldest goes
    if (hechas.size() >= 128) hechas.erase(hechas.begin());
    const QFont f = MakeFont(font, LayoutDevice()->logicalDpiY());
    hechas.push_back(std::make_unique<Medida>(Medida{font, f, QFontMetricsF(f, LayoutDevice()), {}}));
    return *hechas.back();
}

} // namespace

double LineHeight(const Font& font)
{
    return MedidaDe(font).height;
}

double Ascent(const Font& font)
{
    return MedidaDe(font).ascent;
}

QStringList WrapLines(const QString& text, const Font& font, double width)
{
    QStringList out;
    const QFont f = MedidaDe(font).qfont;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normal.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty() || width <= 0) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, f, LayoutDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

Font ShrinkToFit(Font font, const std::function<bool(const Font&)>& fits)
{
    while (font.pointSize > kSmallestFitted && !fits(font))
        font.pointSize = std::max(kSmallestFitted, font.pointSize - 0.5);
    return font;
}

namespace {

// A character's own advance in the font, measured once (those the table keeps).
double Advance(Medida& m, QChar c)
{
    if (c.unicode() >= kGuessed)
        return m.metrics.horizontalAdvance(c);
    double& known = m.advances[c.unicode()];
    if (known < 0)
        known = m.metrics.horizontalAdvance(c);
    return known;
}

// How far kerning may take a text's shaped width from the sum of its
// characters' own advances, as a share of that sum.
constexpr double kKerning = 0.03;

// The sum of a text's characters' own advances, or -1 for a text with marks
// or characters of other scripts, whose shaping may join or move glyphs.
double AdvanceSum(const QString& text, const Font& font)
{
    Medida& m = MedidaDe(font);
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= kGuessed)
            return -1;
        sum += Advance(m, c);
    }
    return sum;
}

// The longest start of text that fits width followed by tail, without its
// trailing blanks.
QString LongestStart(const QString& text, Medida& m, double width, const QString& tail)
{
    const QFontMetricsF& metrics = m.metrics;
    qsizetype low = 0, high = text.size();
    // The characters' own advances point at the start that ends nearest
    // the width; that start and the next one are measured, so a detail cut
    // on every row is not searched by halves (the search below runs only
    // when the guess was off).
    {
        const double room = width - metrics.horizontalAdvance(tail);
        double x = 0;
        qsizetype guess = 0;
        for (; guess < text.size(); ++guess) {
            const double advance = Advance(m, text.at(guess));
            if (x + advance > room)
                break;
            x += advance;
        }
        const bool fits = guess == 0 || metrics.horizontalAdvance(text.left(guess) + tail) <= width;
        const bool nextFits = guess < text.size() && metrics.horizontalAdvance(text.left(guess + 1) + tail) <= width;
        if (fits && !nextFits)
            low = high = guess;
        else if (fits)
            low = guess + 1;
        else
            high = guess - 1;
    }
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle) + tail) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    QString start = text.left(low);
    while (start.endsWith(QLatin1Char(' ')))
        start.chop(1);
    return start;
}

} // namespace

double BlankWidth(const Font& font)
{
    Medida& m = MedidaDe(font);
    if (m.blank < 0)
        m.blank = TextWidth(QStringLiteral(" "), font);
    return m.blank;
}

double TextWidth(const QString& text, const Font& font)
{
    Medida& m = MedidaDe(font);
    auto known = m.widths.constFind(text);
    if (known == m.widths.cend()) {
        // a bound for texts seen once (dates, details)
        if (m.widths.size() >= 4096) m.widths.clear();
        known = m.widths.insert(text, m.metrics.horizontalAdvance(text));
    }
    return *known;
}

bool Fits(const QString& text, const Font& font, double width)
{
    // no glyph is wider than the font's size (its em): most texts need no measuring
    if (text.size() * font.pointSize * 96.0 / 72.0 <= width)
        return true;
    // The characters' own advances, with room for kerning either way, bound
    // a Latin text's shaped width: a field that plainly fits its room, or
    // plainly does not, is not shaped on every row to learn it.
    const double sum = AdvanceSum(text, font);
    if (sum >= 0 && sum * (1 + kKerning) + 1 <= width)
        return true;
    if (sum >= 0 && sum * (1 - kKerning) - 1 > width)
        return false;
    return TextWidth(text, font) <= width;
}

double RoughWidth(const QString& text, const Font& font)
{
    const double sum = AdvanceSum(text, font);
    return sum >= 0 ? sum : TextWidth(text, font);
}

QString ClipTextMarked(const QString& text, const Font& font, double width)
{
    if (Fits(text, font, width))
        return text;
    const QString mark = QString(QChar(0x2026));
    return LongestStart(text, MedidaDe(font), width, mark) + mark;
}

RichLayout LayoutRichText(const QString& html, const Font& font, double width)
{
    RichLayout result;
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(LayoutDevice());
    doc.setDefaultFont(MakeFont(font, LayoutDevice()->logicalDpiY()));
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(html)) doc.setHtml(html);
    else doc.setPlainText(html);
    doc.setTextWidth(width);
    result.height = doc.size().height();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            result.lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString piece = text.mid(line.textStart(), line.textLength());
            piece.replace(QChar::LineSeparator, QLatin1Char(' '));
            result.lines << piece.trimmed();
        }
    }
    return result;
}

} // namespace report
