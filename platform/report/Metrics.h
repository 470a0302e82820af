#pragma once
// Font measures of the engine, at 96 dots per inch (the layout's unit), and
// the fonts to draw with on a device of any resolution. Internal to
// platform/report.
#include "platform/report/Report.h"

#include <functional>

#include <QFont>
#include <QTextLayout>
#include <QStringList>

class QPaintDevice;

namespace report {

// Font's ==, a different size found without comparing the families' names.
inline bool SameFont(const Font& a, const Font& b)
{
    return a.pointSize == b.pointSize && a.bold == b.bold && a == b;
}

// The drawing font of a report font for a device of `dpi` dots per inch
// whose painter maps 1/96 inch to one unit.
QFont MakeFont(const Font& font, double dpi = 96);
// Height of one text line of the font, in 1/96 inch.
double LineHeight(const Font& font);
// Height of the font above its baseline, in 1/96 inch.
double Ascent(const Font& font);
// The text cut into lines no wider than `width` (at blanks when it can);
// explicit line breaks are kept.
QStringList WrapLines(const QString& text, const Font& font, double width);
// Width of a one-line text in the font (measured once per font and text).
double TextWidth(const QString& text, const Font& font);
// TextWidth of one blank, kept with the font.
double BlankWidth(const Font& font);
// A one-line text's width from its characters' own advances, within a few
// hundredths of its shaped width (shaped for other scripts); for guesses.
double RoughWidth(const QString& text, const Font& font);
// Whether a one-line text is no wider than `width`.
bool Fits(const QString& text, const Font& font, double width);
// The text when it fits; else the longest start that fits with the mark of
// a cut text ("…") after it.
QString ClipTextMarked(const QString& text, const Font& font, double width);
// The smallest letter a text is brought down to so that it fits.
constexpr double kSmallestFitted = 6;
// The font made smaller, half a point at a time down to kSmallestFitted,
// until `fits` holds for it (the last one tried when it never does).
Font ShrinkToFit(Font font, const std::function<bool(const Font&)>& fits);

struct RichLayout {
    QStringList lines;   // plain text, one per laid-out line
    double height = 0;
};
RichLayout LayoutRichText(const QString& html, const Font& font, double width);
// The 96-dpi device the layout is measured on.
QPaintDevice* LayoutDevice();

// Lays the layout's text out on one line, never wrapped, keeping its
// shaping for the glyphs read after; the line is invalid for no text.
QTextLine OneLineLayout(QTextLayout& layout);

// A text as it is drawn from the top of its box: on one line, its line
// breaks made blanks (the text itself when it has none, without a copy).
QString OneLine(const QString& text);

} // namespace report
