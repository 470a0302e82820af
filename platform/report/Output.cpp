#include "platform/report/Output.h"

#include <algorithm>
#include <map>

#include "platform/files/Workbook.h"
#include "platform/sys/Memory.h"
#include "platform/report/Barcode.h"
#include "platform/report/Metrics.h"
#include "platform/report/Pdf.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QResizeEvent>
#include <cmath>
#include <optional>

namespace report {

// ---------------------------------------------------------------------------
// Painting

namespace {

// The texts of the pages of one output. Setting the painter's font resolves
// it for the device again, so it is set only when it changes; and a report
// repeats most of its texts (names, codes, headings) while shaping is the
// dearest part of drawing them, so a text seen twice keeps its glyphs.
class TextPainter {
public:
    explicit TextPainter(QPainter& painter)
        : p_(painter), dpi_(painter.device() ? painter.device()->logicalDpiY() : 96)
    {
    }

    // The painter's state went back (a page's restore): its font is unknown.
    void Forget() { current_ = nullptr; }

    void Draw(const Element& e)
    {
        if (e.text.isEmpty()) return;
        Slot& font = Use(e.font);
        p_.setPen(e.color);
        // One line from the top of its box, drawn at its baseline.
        const QString text = OneLine(e.text);
        auto shaped = font.shaped.find(text);
        if (shaped == font.shaped.end()) {
            int& seen = font.seen[text];
            if (++seen < 2) {
                // Most texts seen once (dates, details) are drawn directly.
                const double x = Left(e, text, -1);
                p_.drawText(QPointF(x, e.rect.top() + font.ascent), text);
                return;
            }
            font.seen.remove(text);
            shaped = font.shaped.insert(text, Shape(text));
        }
        const double x = Left(e, text, shaped->width);
        const QPointF origin(x, e.rect.top() + font.ascent - shaped->ascent);
        for (const QGlyphRun& run : shaped->runs) Keep(run, origin, e.color);
    }

    // Draws the kept glyphs: one text per font and colour (the page's end).
    void Flush()
    {
        for (const Kept& k : kept_) {
            QGlyphRun run;
            run.setRawFont(k.font);
            run.setGlyphIndexes(k.glyphs);
            run.setPositions(k.positions);
            p_.setPen(k.color);
            p_.drawGlyphRun(QPointF(0, 0), run);
        }
        kept_.clear();
    }

private:
    // Glyphs of one font and colour gathered over a page: each text drawn
    // costs the PDF its own state, the glyphs do not.
    struct Kept {
        QRawFont font;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    void Keep(const QGlyphRun& run, const QPointF& origin, const QColor& color)
    {
        // a line under or through the text spans its whole run: drawn alone
        if (run.underline() || run.overline() || run.strikeOut()) {
            p_.setPen(color);
            p_.drawGlyphRun(origin, run);
            return;
        }
        Kept* k = nullptr;
        for (Kept& c : kept_)
            if (c.color == color && c.font == run.rawFont()) k = &c;
        if (!k) {
            kept_.push_back(Kept{run.rawFont(), color, {}, {}});
            k = &kept_.back();
        }
        k->glyphs += run.glyphIndexes();
        for (const QPointF& p : run.positions()) k->positions.push_back(p + origin);
    }

    struct Shaped {
        QList<QGlyphRun> runs;
        double ascent = 0;
        double width = 0;
    };
    struct Slot {
        Font font;
        QFont qfont;
        double ascent = 0;
        std::optional<QFontMetricsF> metrics;
        QHash<QString, int> seen;
        QHash<QString, Shaped> shaped;
    };

    Slot& Use(const Font& f)
    {
        Slot* slot = nullptr;
        for (const auto& s : fonts_)
            if (s->font == f) slot = s.get();
        if (!slot) {
            fonts_.push_back(std::make_unique<Slot>());
            slot = fonts_.back().get();
            slot->font = f;
            slot->qfont = MakeFont(f, dpi_);
        }
        if (slot != current_) {
            p_.setFont(slot->qfont);
            // the painter's font of a slot is always the same: measured once
            if (!slot->metrics) slot->metrics.emplace(p_.font());
            slot->ascent = slot->metrics->ascent();
            current_ = slot;
        }
        return *slot;
    }

    Shaped Shape(const QString& text) const
    {
        Shaped s;
        QTextLayout layout(text, p_.font(), p_.device());
        const QTextLine line = OneLineLayout(layout);
        s.ascent = line.isValid() ? line.ascent() : 0;
        s.runs = layout.glyphRuns();
        s.width = current_->metrics->horizontalAdvance(text);
        return s;
    }

    // Where a text starts in its box; `width` below zero is measured here.
    double Left(const Element& e, const QString& text, double width) const
    {
        if (e.align == Align::Left) return e.rect.left();
        if (width < 0) width = current_->metrics->horizontalAdvance(text);
        const double free = e.rect.width() - width;
        return e.rect.left() + (e.align == Align::Right ? free : free / 2);
    }

    QPainter& p_;
    double dpi_;
    std::vector<std::unique_ptr<Slot>> fonts_;
    Slot* current_ = nullptr;
    std::vector<Kept> kept_;
};

void PaintPageWith(const Document& document, int pageIndex, QPainter& painter, TextPainter& texts,
                   double barcodeDpi = 0)
{
    if (pageIndex < 0 || pageIndex >= document.PageCount()) return;
    for (const PrintedBand& band : document.pages[pageIndex].bands) {
        for (const Element& e : band.elements) {
            switch (e.kind) {
            case ElementKind::Text:
                texts.Draw(e);
                break;
            case ElementKind::Line:
                painter.setPen(QPen(e.color, e.penWidth));
                painter.drawLine(e.line);
                break;
            case ElementKind::Frame:
                painter.setPen(QPen(e.color, e.penWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(e.rect);
                break;
            case ElementKind::Image: {
                if (e.image.isNull()) break;
                QSizeF size = e.image.size();
                size.scale(e.rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(e.rect.topLeft(), size), e.image);
                break;
            }
            case ElementKind::Barcode:
                if (e.barcode) PaintBarcodeElement(painter, e.rect, *e.barcode, barcodeDpi);
                break;
            case ElementKind::RichText: {
                QTextDocument doc;
                doc.documentLayout()->setPaintDevice(LayoutDevice());
                doc.setDefaultFont(MakeFont(e.font, LayoutDevice()->logicalDpiY()));
                doc.setDocumentMargin(0);
                if (Qt::mightBeRichText(e.text)) doc.setHtml(e.text);
                else doc.setPlainText(e.text);
                doc.setTextWidth(e.rect.width());
                painter.save();
                painter.translate(e.rect.topLeft());
                doc.drawContents(&painter);
                painter.restore();
                break;
            }
            }
        }
    }
    texts.Flush();
}

} // namespace

void PaintPage(const Document& document, int pageIndex, QPainter& painter, double barcodeDpi)
{
    TextPainter texts(painter);
    PaintPageWith(document, pageIndex, painter, texts, barcodeDpi);
}

namespace {

bool PaintDocument(const Document& document, QPagedPaintDevice& device, QPainter& painter, QString& error,
                   int copies = 1)
{
    // Qt's PDF engine takes two buffers of 10 MB for every page it ends:
    // handed back and taken anew 500 times, they were half a long report's time
    sys::KeepFreedMemory();
    const double scale = device.logicalDpiX() / 96.0;
    TextPainter texts(painter);
    // copies one after the other, each whole
    for (int n = 0; n < copies * document.PageCount(); ++n) {
        const int i = n % document.PageCount();
        if (n > 0 && !device.newPage()) {
            error = QStringLiteral("No se pudo iniciar una hoja nueva");
            return false;
        }
        painter.save();
        painter.scale(scale, scale);
        texts.Forget();
        PaintPageWith(document, i, painter, texts);
        painter.restore();
    }
    return true;
}

QPageLayout LayoutOf(const Document& document)
{
    return QPageLayout(QPageSize(QSizeF(document.page.paperWidth / 96.0, document.page.paperHeight / 96.0),
                                 QPageSize::Inch),
                       document.page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace {
bool TieneCodigoBarras(const Document& document)
{
    for (const Page& page : document.pages)
        for (const PrintedBand& band : page.bands)
            for (const Element& e : band.elements)
                if (e.kind == ElementKind::Barcode)
                    return true;
    return false;
}
} // namespace

bool ExportPdf(const Document& document, const QString& path, QString& error)
{
    LoadFonts();
    // texts, lines and frames are written by our own writer; Qt's draws the rest
    switch (WritePdf(document, path, error)) {
    case PdfResult::Written:
        return true;
    case PdfResult::Failed:
        return false;
    case PdfResult::NotHandled:
        break;
    }
    QPdfWriter writer(path);
    // The layout's own unit (1/96 inch): the page is vector text and lines,
    // and no scale has to be written before every text. Barcode modules are
    // whole device pixels, so a page with a barcode keeps a printer's grain.
    writer.setResolution(TieneCodigoBarras(document) ? 600 : 96);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Corvanta"));
    writer.setPageLayout(LayoutOf(document));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("No se pudo escribir el archivo %1").arg(path);
        return false;
    }
    const bool ok = PaintDocument(document, writer, painter, error);
    painter.end();
    if (ok && !QFileInfo::exists(path)) {
        error = QStringLiteral("No se pudo escribir el archivo %1").arg(path);
        return false;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Printing

QString ResolvePrinter(const QString& name)
{
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty() && !QPrinterInfo::printerInfo(wanted).isNull()) return wanted;
    return QPrinterInfo::defaultPrinterName();
}

bool PrintOn(const Document& document, QPrinter& printer, QString& error)
{
    LoadFonts();
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(document));
    if (printer.docName().isEmpty()) printer.setDocName(document.title);
    // a printer that makes no copies itself (a PDF file) gets every copy's pages
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("No se pudo imprimir en la impresora %1").arg(printer.printerName());
        return false;
    }
    const bool ok = PaintDocument(document, printer, painter, error, copies);
    painter.end();
    return ok;
}

bool Print(const Document& document, const QString& printerName, QString& error)
{
    const QString name = ResolvePrinter(printerName);
    if (name.isEmpty()) {
        error = QStringLiteral("No hay impresoras instaladas");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    return PrintOn(document, printer, error);
}

// ---------------------------------------------------------------------------
// Text grid (see Output.h)

namespace {

struct Run {
    double top;
    bool wrapped;   // a wrapped text's line after its first
    double left;
    double right;
    Align align;
    QString text;
    QVariant value;
    QString mask;
};

// The lines of a printed band: runs grouped by their tops, left to right.
std::vector<std::vector<Run>> LinesOf(const PrintedBand& band)
{
    std::vector<Run> runs;
    for (const Element& e : band.elements) {
        if (e.kind == ElementKind::Text) {
            if (e.text.isEmpty()) continue;
            // a text cut on the page goes whole: the file is not the page
            runs.push_back(Run{e.rect.top(), e.wrappedLine > 0, e.rect.left(), e.rect.right(), e.align,
                               e.whole.isEmpty() ? e.text : e.whole, e.value, e.mask});
        } else if (e.kind == ElementKind::RichText) {
            const double lh = LineHeight(e.font);
            for (int i = 0; i < e.plainLines.size(); ++i)
                runs.push_back(Run{e.rect.top() + i * lh, false, e.rect.left(), e.rect.right(), Align::Left,
                                   e.plainLines[i], e.plainLines[i], {}});
        }
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.top < b.top; });
    std::vector<std::vector<Run>> lines;
    double lineTop = 0;
    for (Run& r : runs) {
        if (lines.empty() || r.top - lineTop > 8) {
            lines.emplace_back();
            lineTop = r.top;
        }
        lines.back().push_back(std::move(r));
    }
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
    return lines;
}

constexpr double kColumnWidth = 9.6;   // 10 columns per inch

} // namespace

QString TextOf(const Document& document)
{
    QString out;
    const double origin = document.page.leftMargin;
    for (int p = 0; p < document.PageCount(); ++p) {
        if (p > 0) out += QLatin1String("\f\n");
        for (const PrintedBand& band : document.pages[p].bands) {
            // how far a run was pushed right, by its edges: the next lines of
            // a wrapped text go as far, under their first line
            std::map<std::pair<long, long>, int> pushed;
            for (const auto& line : LinesOf(band)) {
                QString text;
                for (const Run& r : line) {
                    const std::pair<long, long> edges{std::lround(r.left), std::lround(r.right)};
                    const int len = int(r.text.size());
                    const int colL = int(std::lround((r.left - origin) / kColumnWidth));
                    const int colR = int(std::lround((r.right - origin) / kColumnWidth));
                    int start = colL;
                    if (r.align == Align::Right) start = colR - len;
                    else if (r.align == Align::Center) start = (colL + colR - len) / 2;
                    start = std::max(start, 0);
                    const int natural = start;
                    if (auto it = pushed.find(edges); r.wrapped && it != pushed.end()) start += it->second;
                    if (!text.isEmpty() && start <= text.size()) {
                        // Never over the run before: one blank after it.
                        if (start < text.size() || (start == text.size() && !text.endsWith(QLatin1Char(' '))))
                            start = int(text.size()) + 1;
                    }
                    pushed[edges] = start - natural;
                    if (text.size() < start) text += QString(start - text.size(), QLatin1Char(' '));
                    text += r.text;
                }
                while (text.endsWith(QLatin1Char(' '))) text.chop(1);
                out += text;
                out += QLatin1Char('\n');
            }
        }
    }
    return out;
}

bool ExportText(const Document& document, const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = TextOf(document).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Excel

namespace {

// An Excel number format for a display mask made of digits placeholders,
// separators and signs; other masks give the general format.
QByteArray ExcelFormat(const QString& mask)
{
    if (mask.isEmpty()) return {};
    for (QChar c : mask)
        if (!QStringLiteral("#0,.;-()$ ").contains(c)) return {};
    return mask.toUtf8();
}

// Decimals of a number format's first section ("#,##0.00" -> 2).
int DecimalsOf(const QString& format)
{
    const QString first = format.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = first.indexOf(QLatin1Char('.'));
    if (point < 0) return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < first.size(); ++i)
        if (first[i] == QLatin1Char('0') || first[i] == QLatin1Char('#')) ++n;
    return n;
}

// A figure as the report printed it: "1,234.50", "-7", "(12.00)", "40.00%". A
// leading zero ("007") marks a code, which stays text.
struct Printed {
    double value = 0;
    int decimals = 0;
    bool grouped = false;
    bool percent = false;   // "27.69%": the number 27.69 shown with its sign
};

std::optional<Printed> PrintedFigure(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^(-|\\()?(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?(\\))?(%)?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = figure.match(t);
    if (!m.hasMatch() || (m.capturedLength(1) && m.captured(1) == QLatin1String("(")) != m.hasCaptured(4))
        return std::nullopt;
    const QString whole = m.captured(2);
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) return std::nullopt;
    Printed p;
    p.grouped = whole.contains(QLatin1Char(','));
    p.percent = m.hasCaptured(5);
    p.decimals = int(m.capturedLength(3));
    QString digits = whole;
    digits.remove(QLatin1Char(','));
    if (p.decimals) digits += QLatin1Char('.') + m.captured(3);
    bool ok = false;
    p.value = digits.toDouble(&ok);
    if (!ok || digits.size() > 17) return std::nullopt;
    if (m.capturedLength(1)) p.value = -p.value;
    return p;
}

QString FormatFor(const Printed& p)
{
    QString f = p.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (p.decimals > 0) f += QLatin1Char('.') + QString(p.decimals, QLatin1Char('0'));
    if (p.percent) f += QStringLiteral("\"%\"");
    return f;
}

double Rounded(double value, int decimals)
{
    if (decimals > 10 || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    return r == 0 ? 0 : r;   // no "-0"
}

// The cell of a text run: a number (with the decimals the report shows, so
// that a float read from the database carries no noise past them) when the
// run came from a number, or printed a figure in a column of figures (a
// right-aligned text a hook or a text column formatted); text otherwise.
files::Cell CellOf(const Run& r)
{
    if (IsNumeric(r.value)) {
        const QString format = QString::fromUtf8(ExcelFormat(r.mask));
        if (!format.isEmpty()) return files::Cell::Number(Rounded(r.value.toDouble(), DecimalsOf(format)), format);
        if (const std::optional<Printed> p = PrintedFigure(r.text))
            return files::Cell::Number(Rounded(r.value.toDouble(), p->decimals), FormatFor(*p));
        return files::Cell::Number(r.value.toDouble());
    }
    if (r.align == Align::Right)
        if (const std::optional<Printed> p = PrintedFigure(r.text))
            return files::Cell::Number(p->value, FormatFor(*p));
    return files::Cell::Text(r.text);
}

} // namespace

bool ExportXlsx(const Document& document, const QString& path, QString& error)
{
    files::Workbook book;
    book.sheets.append(files::Sheet());
    files::Sheet& sheet = book.sheets.first();
    const double origin = document.page.leftMargin;
    // One column per left edge, for the whole document: a line with few runs
    // (a title's second line, a row with an empty field) puts each in the
    // same column as the fuller lines do. Edges within one inch of each
    // other take the next free column.
    std::map<long, int> columns;
    for (const Page& page : document.pages)
        for (const PrintedBand& band : page.bands)
            for (const Element& e : band.elements)
                if (e.kind == ElementKind::Text || e.kind == ElementKind::RichText)
                    columns.emplace(std::lround(e.rect.left() - origin), 0);
    int next = 0;
    for (auto& [left, col] : columns) {
        col = std::max(int(std::max(left, 0L) / 96), next);
        next = col + 1;
    }
    for (const Page& page : document.pages) {
        for (const PrintedBand& band : page.bands) {
            for (const auto& line : LinesOf(band)) {
                QList<files::Cell> row;
                for (const Run& r : line) {
                    const int col = std::max(columns[std::lround(r.left - origin)], int(row.size()));
                    while (row.size() < col)
                        row.append(files::Cell::Empty());
                    row.append(CellOf(r));
                }
                sheet.rows.append(row);
            }
        }
    }
    return files::WriteWorkbook(path, book, error);
}

// ---------------------------------------------------------------------------
// Preview

namespace {

// The pages one below the other, each as wide as the view.
class PagesView : public QWidget {
public:
    PagesView(const Document& document, double barcodeDpi, QWidget* parent)
        : QWidget(parent), doc_(document), barcodeDpi_(barcodeDpi)
    {
    }

    void FitWidth(int width)
    {
        width_ = std::max(width, 100);
        setFixedHeight(int(HeightFor(width_)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scale = Scale();
        const double pageH = doc_.page.PageHeight() * scale;
        for (int i = 0; i < doc_.PageCount(); ++i) {
            const double top = kGap + i * (pageH + kGap);
            const QRectF pageRect(kGap, top, doc_.page.PageWidth() * scale, pageH);
            if (!pageRect.intersects(QRectF(rect()))) continue;
            painter.fillRect(pageRect, Qt::white);
            painter.save();
            painter.translate(pageRect.topLeft());
            // 1/96 inch becomes `scale` pixels; PaintPage sizes fonts for the device.
            painter.scale(scale, scale);
            PaintPage(doc_, i, painter, barcodeDpi_);
            painter.restore();
        }
    }

private:
    static constexpr double kGap = 8;
    double Scale() const { return (width_ - 2 * kGap) / doc_.page.PageWidth(); }
    double HeightFor(int width) const
    {
        const double scale = (width - 2 * kGap) / doc_.page.PageWidth();
        return kGap + doc_.PageCount() * (doc_.page.PageHeight() * scale + kGap);
    }

    const Document& doc_;
    double barcodeDpi_;
    int width_ = 800;
};

// The resolution the preview's printer prints barcodes at.
double BarcodeDpi(const Document& document, const QString& printerName)
{
    if (!TieneCodigoBarras(document)) return 0;
    QPrinter printer(QPrinter::HighResolution);
    const QString name = ResolvePrinter(printerName);
    if (!name.isEmpty()) printer.setPrinterName(name);
    return printer.resolution();
}

class PreviewDialog : public QDialog {
public:
    PreviewDialog(const Document& document, const QString& printerName, QWidget* parent,
                  std::function<Document()> forPrint = {}, int copies = 1)
        : QDialog(parent), doc_(document), printerName_(printerName), forPrint_(std::move(forPrint)),
          copies_(std::max(1, copies))
    {
        setObjectName(QStringLiteral("dlgVistaPrevia"));
        setWindowTitle(document.title.isEmpty() ? QStringLiteral("Vista previa") : document.title);
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        auto* print = new QPushButton(QStringLiteral("&Imprimir"), this);
        print->setObjectName(QStringLiteral("btnImprimir"));
        auto* save = new QPushButton(QStringLiteral("&Guardar"), this);
        save->setObjectName(QStringLiteral("btnGuardar"));
        auto* close = new QPushButton(QStringLiteral("&Cerrar"), this);
        close->setObjectName(QStringLiteral("btnCerrar"));
        buttons->addWidget(print);
        buttons->addWidget(save);
        buttons->addStretch();
        buttons->addWidget(close);
        layout->addLayout(buttons);
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("scrPaginas"));
        view_ = new PagesView(document, BarcodeDpi(document, printerName), scroll_);
        scroll_->setWidget(view_);
        scroll_->setWidgetResizable(false);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(scroll_, 1);
        connect(print, &QPushButton::clicked, this, [this] { PrintClicked(); });
        connect(save, &QPushButton::clicked, this, [this] { SaveClicked(); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        resize(900, 700);
        setWindowState(Qt::WindowMaximized);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        Fit();
    }
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        Fit();
    }

private:
    void Fit()
    {
        const int width = scroll_->viewport()->width() - 1;
        view_->setFixedWidth(std::max(width, 100));
        view_->FitWidth(std::max(width, 100));
    }

    void PrintClicked()
    {
        QPrinter printer(QPrinter::HighResolution);
        const QString name = ResolvePrinter(printerName_);
        if (!name.isEmpty()) printer.setPrinterName(name);
        printer.setFromTo(1, doc_.PageCount());
        printer.setCopyCount(copies_);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("dlgImprimir"));
        if (ui::RunModal(dialog) != QDialog::Accepted) return;
        QString error;
        const Document printed = forPrint_ ? forPrint_() : Document();
        if (!PrintOn(forPrint_ ? printed : doc_, printer, error)) ui::Message(error, QString(), ui::Icon::Error);
    }

    void SaveClicked()
    {
        const QString text = QStringLiteral("Archivo de texto (*.txt)");
        const QString excel = QStringLiteral("Libro de Excel (*.xlsx)");
        const QString pdf = QStringLiteral("Documento PDF (*.pdf)");
        QFileDialog dialog(this, QStringLiteral("Guardar reporte"));
        dialog.setObjectName(QStringLiteral("dlgGuardarReporte"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({pdf, excel, text});
        if (ui::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        QString path = dialog.selectedFiles().first();
        if (path.isEmpty() || QFileInfo(path).isDir()) return;
        QString suffix = QFileInfo(path).suffix().toLower();   // mayúsculas: extensión de archivo
        if (suffix != QLatin1String("txt") && suffix != QLatin1String("xlsx") && suffix != QLatin1String("pdf")) {
            const QString filter = dialog.selectedNameFilter();
            suffix = filter == text ? QStringLiteral("txt")
                     : filter == excel ? QStringLiteral("xlsx")
                                       : QStringLiteral("pdf");
            path += QLatin1Char('.') + suffix;
        }
        QString error;
        bool ok;
        if (suffix == QLatin1String("txt")) ok = ExportText(doc_, path, error);
        else if (suffix == QLatin1String("xlsx")) ok = ExportXlsx(doc_, path, error);
        else ok = ExportPdf(doc_, path, error);
        if (!ok) ui::Message(error, QString(), ui::Icon::Error);
    }

    const Document& doc_;
    QString printerName_;
    std::function<Document()> forPrint_;
    int copies_;
    QScrollArea* scroll_;
    PagesView* view_;
};

} // namespace

int Preview(const Document& document, const QString& printerName, QWidget* parent, int copies)
{
    LoadFonts();
    PreviewDialog dialog(document, printerName, parent ? parent : ui::Parent(), {}, copies);
    return ui::RunModal(dialog);
}

int Preview(const Document& document, const QString& printerName, QWidget* parent,
            std::function<Document()> forPrint)
{
    LoadFonts();
    PreviewDialog dialog(document, printerName, parent ? parent : ui::Parent(), std::move(forPrint));
    return ui::RunModal(dialog);
}

} // namespace report
