#pragma once
// A linear barcode already encoded: its elements in modules and its
// human-readable text, drawn on any painter at that device's own
// resolution so that every module is a whole number of device pixels.
// The encoding itself belongs to the caller; this unit only lays out and
// paints what it is given.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <vector>

#include "platform/report/Report.h"
#include "platform/sys/ParaPruebas.h"

class QPainter;

namespace report {

// One bar or space of the symbol, `modules` wide. A guard element runs
// further down than the others under EAN/UPC text.
struct BarcodeRun {
    int modules = 1;
    bool bar = true;
    bool guard = false;
    bool operator==(const BarcodeRun&) const = default;
};

// Where the human-readable text goes.
enum class BarcodeText { Left, Right, Center, Ean8, Ean13, UpcA, UpcE };

struct BarcodeSymbol {
    std::vector<BarcodeRun> runs;        // the main symbol, left to right
    std::vector<BarcodeRun> addOnRuns;   // the EAN/UPC supplement, if any
    int startGuardModules = 0;           // width of the start guard (EAN/UPC)
    int endGuardModules = 0;             // width of the end guard (UPC-E text)
    QString text;                        // human-readable text
    QString addOnText;
    BarcodeText layout = BarcodeText::Center;
    bool showText = true;
    int quarterTurns = 0;                // 0, 1 (90 counter-clockwise), 2, 3
    QColor bar = Qt::black;
    QColor background = Qt::white;
    Font font{QStringLiteral("Times New Roman"), 9};
    double barWidthMM = 0.2;             // module width on a device
    int density = 1;                     // pixels added to the module

    bool EanUpc() const { return layout == BarcodeText::Ean8 || layout == BarcodeText::Ean13 ||
                                 layout == BarcodeText::UpcA || layout == BarcodeText::UpcE; }
};

// The sizes in device pixels one drawing works with.
struct BarcodeMetrics {
    int module = 1;       // pixels per module
    int addOnGap = 2;     // between the symbol and its supplement
    int guardExtension = 0;
    int charWidth = 0;    // width of "X"
    int textHeight = 0;   // height of a text line
};

// Sum of the runs' modules.
int ModuleCount(const std::vector<BarcodeRun>& runs);
// The runs as a string of '1' (bar) and '0' (space), one per module.
CVN_PARA_PRUEBAS QString ModuleString(const std::vector<BarcodeRun>& runs);
// Pixels per millimetre at `dpi` as the barcode measures them (dpi / 25.3).
double PixelsPerMM(double dpi);
// round-half-even(barWidthMM x pixels per mm) + density.
int ModulePixels(double barWidthMM, int density, double dpi);
// The font of the human-readable text in pixels of a `dpi` device.
QFont BarcodeFont(const Font& font, double dpi);
// The text measures of `font` for a module of `module` pixels: the
// supplement gap is two modules, the guard extension the text height
// divided by guardDivisor.
BarcodeMetrics MeasureBarcode(const QFont& font, int module, int guardDivisor);
// Width in pixels of the symbol with its supplement and 10 pixels each side;
// 0 when the symbol has no runs.
int BarcodeWidth(const BarcodeSymbol& symbol, const BarcodeMetrics& m);

// The narrowest module a till's scanner reads, in millimetres.
constexpr double kReadableModuleMM = 0.15;
// The narrowest module a symbol is brought down to on a `dpi` device: the
// fewest whole pixels no narrower than kReadableModuleMM, and at least one
// (a coarse device's dot is wider than that already).
int ReadableModulePixels(double dpi);
// Whether the symbol, its quiet zones included, fits an item of `size`
// (1/96 inch) on a `dpi` device at the narrowest module ever drawn there:
// the readable one, or the symbol's own when that is narrower. One that
// does not is cut or unreadable however it is drawn.
bool BarcodeFits(const BarcodeSymbol& symbol, const QSizeF& size, double dpi);

// Lays the symbol out in `rect` (device pixels, painter without transform
// beyond a translation) and paints bars and text.
void PaintBarcode(QPainter& painter, const QRect& rect, const BarcodeSymbol& symbol,
                  const BarcodeMetrics& m);
// The symbol as a page element is painted: the painter maps 1/96 inch to
// its units; the drawing goes back to device pixels, measures the module at
// the device's resolution and paints inside `rect` (1/96 inch). On a device
// coarser than `printDpi` (a preview of that printer) it is laid out at
// `printDpi` and drawn scaled down, as the printer will print it.
void PaintBarcodeElement(QPainter& painter, const QRectF& rect, const BarcodeSymbol& symbol,
                         double printDpi = 0);

} // namespace report
