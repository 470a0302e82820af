#include "platform/report/Barcode.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace report {

int ModuleCount(const std::vector<BarcodeRun>& runs)
{
    int n = 0;
    for (const BarcodeRun& r : runs)
        n += r.modules;
    return n;
}

QString ModuleString(const std::vector<BarcodeRun>& runs)
{
    QString s;
    for (const BarcodeRun& r : runs)
        s += QString(r.modules, r.bar ? QLatin1Char('1') : QLatin1Char('0'));
    return s;
}

double PixelsPerMM(double dpi) { return dpi / 2.53 / 10; }

int ModulePixels(double barWidthMM, int density, double dpi)
{
    // halves go to the even neighbour (the default rounding mode)
    return int(std::nearbyint(barWidthMM * PixelsPerMM(dpi))) + density;
}

QFont BarcodeFont(const Font& font, double dpi)
{
    QFont f(DrawingFamily(font.family));
    f.setPixelSize(std::max(1, int(std::lround(font.pointSize * dpi / 72.0))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

BarcodeMetrics MeasureBarcode(const QFont& font, int module, int guardDivisor)
{
    BarcodeMetrics m;
    m.module = module;
    m.addOnGap = 2 * module;
    const QFontMetrics fm(font);
    m.charWidth = fm.horizontalAdvance(QLatin1Char('X'));
    m.textHeight = fm.height();
    m.guardExtension = guardDivisor > 0 ? m.textHeight / guardDivisor : 0;
    return m;
}

int BarcodeWidth(const BarcodeSymbol& symbol, const BarcodeMetrics& m)
{
    const int bars = ModuleCount(symbol.runs) * m.module;
    if (bars == 0)
        return 0;
    int width = bars;
    if (!symbol.addOnRuns.empty())
        width += ModuleCount(symbol.addOnRuns) * m.module + m.charWidth + m.addOnGap;
    return width + 20;
}

int ReadableModulePixels(double dpi)
{
    return std::max(1, int(std::ceil(kReadableModuleMM * PixelsPerMM(dpi) - 1e-9)));
}

namespace {

// The module a symbol is drawn at when it is narrowed the most.
int NarrowestModule(const BarcodeSymbol& s, double dpi)
{
    return std::max(1, std::min(ModulePixels(s.barWidthMM, s.density, dpi), ReadableModulePixels(dpi)));
}

} // namespace

bool BarcodeFits(const BarcodeSymbol& symbol, const QSizeF& size, double dpi)
{
    const double room = (symbol.quarterTurns % 2 != 0 ? size.height() : size.width()) * dpi / 96.0;
    const int width =
        BarcodeWidth(symbol, MeasureBarcode(BarcodeFont(symbol.font, dpi), NarrowestModule(symbol, dpi), 3));
    // the drawing's room is the item's box widened to whole pixels
    return width <= int(std::floor(room + 1e-6));
}

namespace {

// Paints the runs from x between top and bottom; returns where they end.
int PaintRuns(QPainter& p, const std::vector<BarcodeRun>& runs, int x, int top, int bottom,
              const BarcodeSymbol& s, const BarcodeMetrics& m, bool guards)
{
    for (const BarcodeRun& r : runs) {
        const int w = r.modules * m.module;
        if (r.bar && w > 0) {
            int b = bottom;
            if (guards) {
                if (s.showText)
                    b = r.guard ? bottom + 2 * m.guardExtension : bottom;
                else
                    b = r.guard ? bottom + m.guardExtension : bottom - m.guardExtension;
            }
            if (b > top)
                p.fillRect(QRect(x, top, w, b - top), s.bar);
        }
        x += w;
    }
    return x;
}

} // namespace

void PaintBarcode(QPainter& painter, const QRect& rect, const BarcodeSymbol& s, const BarcodeMetrics& m)
{
    if (s.runs.empty())
        return;
    const bool odd = s.quarterTurns % 2 != 0;
    const int W = odd ? rect.height() : rect.width();
    const int H = odd ? rect.width() : rect.height();
    const int R = rect.x() + rect.width(), B = rect.y() + rect.height();
    QTransform t;
    switch (((s.quarterTurns % 4) + 4) % 4) {
    case 1:
        t.translate(rect.x(), B).rotate(-90);
        break;
    case 2:
        t.translate(R, B).rotate(180);
        break;
    case 3:
        t.translate(R, rect.y()).rotate(90);
        break;
    default:
        t.translate(rect.x(), rect.y());
        break;
    }
    painter.save();
    painter.setTransform(t, true);

    int left = 10, right = W - 10, top = 10, bottom = H - 10;
    const bool eanUpc = s.EanUpc();
    if (s.showText) {
        bottom -= m.textHeight;
        if (eanUpc) {
            left += m.charWidth + m.addOnGap;
            right -= m.charWidth + m.addOnGap;
        }
    }
    const int addOnWidth = ModuleCount(s.addOnRuns) * m.module;
    if (!s.addOnRuns.empty())
        right -= addOnWidth + m.charWidth;
    const int end = PaintRuns(painter, s.runs, left, top, bottom, s, m, eanUpc);

    if (s.showText) {
        painter.setPen(Qt::black);
        const QFontMetrics fm(painter.font());
        const auto at = [&](int x, const QString& text) {
            painter.drawText(QRect(x, bottom, fm.horizontalAdvance(text) + 1, m.textHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        };
        const auto centred = [&](int a, int b, const QString& text) {
            at(a + ((b - a) - fm.horizontalAdvance(text)) / 2, text);
        };
        const int ssEnd = left + s.startGuardModules * m.module;
        const int mid = left + (end - left) / 2;
        const QString& c = s.text;
        switch (s.layout) {
        case BarcodeText::Ean8:
            centred(ssEnd, mid, c.mid(0, 4));
            centred(mid, end, c.mid(4, 4));
            break;
        case BarcodeText::Ean13:
            at(left - m.addOnGap - fm.horizontalAdvance(c.left(1)), c.left(1));
            centred(ssEnd, mid, c.mid(1, 6));
            centred(mid, end, c.mid(7, 6));
            break;
        case BarcodeText::UpcA:
            at(left - m.addOnGap - fm.horizontalAdvance(c.left(1)), c.left(1));
            centred(ssEnd, mid, c.mid(1, 5));
            centred(mid, end, c.mid(6, 5));
            at(end + m.addOnGap, c.mid(11, 1));
            break;
        case BarcodeText::UpcE:
            centred(ssEnd, end - s.endGuardModules * m.module, c);
            break;
        case BarcodeText::Left:
            at(left, c);
            break;
        case BarcodeText::Right:
            at(end - fm.horizontalAdvance(c), c);
            break;
        case BarcodeText::Center:
            centred(left, end, c);
            break;
        }
    }

    if (!s.addOnRuns.empty()) {
        const int x = right + m.charWidth;
        const int addTop = top + m.textHeight;
        const int addBottom = s.showText ? bottom + 2 * m.guardExtension
                                         : bottom + m.guardExtension + m.addOnGap;
        PaintRuns(painter, s.addOnRuns, x, addTop, addBottom, s, m, false);
        if (s.showText) {
            const QFontMetrics fm(painter.font());
            const int w = fm.horizontalAdvance(s.addOnText);
            painter.drawText(QRect(x + (addOnWidth - w) / 2, top, w + 1, m.textHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s.addOnText);
        }
    }
    painter.restore();
}

void PaintBarcodeElement(QPainter& painter, const QRectF& rect, const BarcodeSymbol& s, double printDpi)
{
    const QTransform t = painter.worldTransform();
    const bool odd = s.quarterTurns % 2 != 0;
    // pixels per 1/96 inch along the bars' direction
    const double scale = odd ? std::hypot(t.m21(), t.m22()) : std::hypot(t.m11(), t.m12());
    const QRectF mapped = t.mapRect(rect);
    // a coarser device (a screen) shows the symbol as the printer lays it
    // out, brought down to its own size: laid out at its own grain, its
    // whole modules would be wider than the printed ones and the symbol
    // longer than its label
    double dpi = 96 * scale;
    double shrink = 1;
    if (printDpi > dpi && dpi > 0) {
        shrink = dpi / printDpi;
        dpi = printDpi;
    }
    const QRect device = QRectF(mapped.topLeft() / shrink, mapped.size() / shrink).toAlignedRect();
    painter.save();
    painter.resetTransform();
    if (shrink != 1) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(shrink, shrink);
    }
    painter.setFont(BarcodeFont(s.font, dpi));
    // a symbol wider than its room is drawn narrower, down to the narrowest
    // module a scanner still reads: cut at the room's edge, its stop
    // character would be lost and no scanner would read it either
    int module = ModulePixels(s.barWidthMM, s.density, dpi);
    const int narrowest = NarrowestModule(s, dpi);
    const int room = odd ? device.height() : device.width();
    while (module > narrowest && BarcodeWidth(s, MeasureBarcode(painter.font(), module, 3)) > room)
        --module;
    const BarcodeMetrics m = MeasureBarcode(painter.font(), module, 3);
    PaintBarcode(painter, device, s, m);
    painter.restore();
}

} // namespace report
