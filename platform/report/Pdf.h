#pragma once
// A PDF writer of our own for the pages most reports print: texts, lines
// and frames. Qt's writer spends a long report's time writing and
// compressing a positioning command for every glyph; here a text is one
// string of glyphs with the few adjustments its shaping asks for. Fonts are
// embedded as TrueType subsets (the glyphs the document uses), with their
// Unicode map, so the text can be searched and copied.
#include "platform/report/Report.h"

#include <QString>

namespace report {

enum class PdfResult {
    Written,
    Failed,      // `error` says why; the file may be left incomplete
    NotHandled,  // images, barcodes, rich text or a font without TrueType outlines: Qt's writer draws it
};

PdfResult WritePdf(const Document& document, const QString& path, QString& error);

} // namespace report
