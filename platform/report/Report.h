#pragma once
// Banded page reports.
//
// A Report is a layout: a page setup, bands holding items, two optional
// group levels and handlers. Run() walks a data source once and renders
// every page into a Document (the page model: positioned text runs, lines,
// frames, images and rich text). Preview, printing and every export read
// that Document and never run the report again, so a total is computed
// once, by Run(), over the rows that print.
//
// Units: every coordinate and size is in 1/96 inch (a Letter page is
// 816 x 1056 in portrait). Item positions are relative to their band's top
// left corner inside the margins.
//
// Band order on a page: page header, title (first page only), column
// header, then the group headers / detail / group footers of the rows,
// the summary after the last row, and the page footer at the bottom of
// every page (also the last one, unless switched off).
//
// Groups: level 0 is the outer group, level 1 the inner one. A group whose
// key (field or function) changes from one row to the next prints its
// footer (inner levels first) and then its header (outer levels first);
// the first row opens every group and the end closes them all. A group can
// be switched on or off before Run().
//
// Sums: an Item of kind Sum adds its field (or expression) over the detail
// rows that print, that is every row whose detail before-print handler did
// not refuse the band (with several detail bands a row counts once, when
// any of them prints; a report without a detail band counts every row). A sum placed in a group header or footer restarts
// when that group opens; a sum in the page footer restarts on every page;
// anywhere else it covers the whole run.
//
// Handlers: a band's beforePrint runs just before each printing of it on a
// copy of the band's design: it may change any item (text, font, mask, left,
// width, visible), the band height, and whether the band prints. The
// changes last for that printing only; to change the design itself (for
// example heading labels filled before the run) edit the Report's items
// through FindItem() before Run(). afterPrint runs after the band was laid
// out (or refused).
//
// Text run values: a text run keeps the value it came from (a number for a
// numeric Field, Sum or Expression item), so the xlsx export writes numeric
// cells and the text export places the formatted text.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QLineF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class DataSet;
class Field;
}

namespace report {

// ---------------------------------------------------------------------------
// Data source

// What a report reads: a forward walk over rows and field values by name.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual bool First() = 0;
    virtual bool Next() = 0;
    virtual bool Eof() const = 0;
    // Value of a field on the current row; an invalid QVariant when the
    // source has no such field.
    virtual QVariant Value(const QString& field) const = 0;
    virtual bool HasField(const QString& field) const = 0;
    // The fields of a row. Group footers and the summary are printed after
    // the walk has moved past their last row; they read a copy of that row
    // made from these names (a source that lists none gives them no row).
    virtual QStringList FieldNames() const { return {}; }
};

// A data::DataSet as a source (walks it from its first row; the dataset's
// cursor is left on its last row).
class DataSetSource : public DataSource {
public:
    explicit DataSetSource(data::DataSet& dataSet);
    bool First() override;
    bool Next() override;
    bool Eof() const override;
    QVariant Value(const QString& field) const override;
    bool HasField(const QString& field) const override;
    QStringList FieldNames() const override;

private:
    const data::Field* Find(const QString& field) const;
    data::DataSet& dataSet_;
    // the fields of the names asked, known by the name's text: a report
    // asks the same few names of every row
    mutable std::vector<std::pair<QString, const data::Field*>> fields_;
};

// ---------------------------------------------------------------------------
// Layout

enum class Orientation { Portrait, Landscape };

// Millimetres in the layout's unit (1/96 inch): pages and boxes given in
// millimetres are written through it.
constexpr double Millimetres(double mm) { return mm * 96.0 / 25.4; }

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    // Letter; swapped for landscape.
    double paperWidth = 816;
    double paperHeight = 1056;
    double leftMargin = 48;
    double topMargin = 48;
    double rightMargin = 48;
    double bottomMargin = 48;

    double PageWidth() const;   // of the oriented page
    double PageHeight() const;
    double ContentWidth() const { return PageWidth() - leftMargin - rightMargin; }
};

// "Arial" (the default family) is drawn with Liberation Sans, which the
// engine loads itself (see LoadFonts), so output does not depend on the
// machine's fonts.
struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

enum class Align { Left, Right, Center };

enum class ItemKind {
    Label,       // fixed text (`text`)
    Field,       // value of `field` (or of `expression`) through the mask
    Sum,         // sum of `field` (or `expression`) over the rows that print
    SystemData,  // `text` followed by the data named by `system`
    RichText,    // `text`: HTML when it looks like HTML (Qt::mightBeRichText),
                 // else plain text whose line breaks and blanks are kept;
                 // the item stretches to its content
    Memo,        // `text` (or the value of `field`) wrapped at the width;
                 // the item stretches to its lines
    Image,       // `image` scaled into the rectangle, keeping its aspect
    Line,        // from (left, top) to (left + width, top + height)
    Frame,       // rectangle outline
    Barcode,     // the value of `field` (else `text`) encoded by `encode`
                 // and drawn at the output's own resolution
};

struct BarcodeSymbol;
// Encodes a barcode item's text; null when it cannot be drawn.
using BarcodeEncoder = std::function<std::shared_ptr<const BarcodeSymbol>(const QString& text)>;

enum class SystemData {
    PageNumber,  // "1", "2" ...
    DateTime,    // now() as "dd/MM/yyyy hh:mm:ss"
    Date,        // "dd/MM/yyyy"
    Time,        // "hh:mm:ss"
};

using Expression = std::function<QVariant(const DataSource&)>;

struct Item {
    QString name;                 // for FindItem / PrintContext::Item
    ItemKind kind = ItemKind::Label;
    double left = 0;
    double top = 0;
    double width = 100;
    double height = 16;
    QString text;
    QString field;                // Field, Sum, Memo
    Expression expression;        // Field, Sum: used instead of `field` when set
    QString mask;                 // display mask handed to the Formatter
    SystemData system = SystemData::PageNumber;
    Font font;
    Align align = Align::Left;
    QColor color = Qt::black;
    QImage image;
    double penWidth = 1;          // Line, Frame
    bool visible = true;
    // Field and Label: a text stops where the next item of its band on its line
    // starts (a right-aligned or centred one at its own width), so that it
    // never runs into the next column; the last one of its line runs free.
    // A wider text prints smaller (down to 6 points) and, if still wider, is
    // cut on the page, ending in "…" so that what is left never reads as a
    // whole value (the text and workbook exports keep the whole); a number
    // is left as it is, and a date or a text without letters (an amount, a
    // date or a code already made text) is never cut.
    bool clip = false;
    BarcodeEncoder encode;        // Barcode
};

enum class BandKind {
    Title,         // once, at the top of the first page
    PageHeader,    // every page
    ColumnHeader,  // every page, below the title on the first
    GroupHeader,
    Detail,        // one per row
    GroupFooter,
    Summary,       // once, after the last row
    PageFooter,    // bottom of every page
};

class PrintContext;
using BeforePrint = std::function<void(PrintContext&)>;
using AfterPrint = std::function<void(PrintContext&, bool printed)>;

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    double height = 16;
    int groupLevel = 0;           // GroupHeader / GroupFooter: 0 outer, 1 inner
    bool enabled = true;          // a disabled band never prints
    // Starts on a page of its own: the page in progress is ended first,
    // unless nothing but its heading stands on it yet.
    bool newPageBefore = false;
    // A band that must start a new page takes the last row printed before
    // it along (its detail with the group headers just above it), so that
    // a closing band such as a legend never stands alone on a page under
    // nothing but the headings.
    bool keepWithLastRow = false;
    // The one-line texts that start at the same top share the baseline of
    // the largest of them: a text printed smaller than its row (by its own
    // font or by fitting) stands on the row's line, not raised above it.
    bool sharedBaseline = false;
    // A group header printed again at the top of a page that its group's
    // rows go on to, so that they still show whose they are there.
    bool reprintOnNewPage = false;
    std::vector<Item> items;
    BeforePrint beforePrint;
    AfterPrint afterPrint;

    Item& Add(const Item& item);  // returns the stored item
};

struct Group {
    bool enabled = false;         // set by Report::SetGroup
    QString keyField;
    Expression key;               // used instead of keyField when set
};

// Turns a value into its display text under a mask ("##,###,##0.00",
// "dd/mm/yyyy hh:nn:ss" ...). The masks belong to the caller: the engine
// only hands them over. Without a formatter: numbers under a mask go
// through data::FormatFloat, dates as "dd/MM/yyyy", date-times as
// "dd/MM/yyyy hh:mm:ss", the rest as text.
using Formatter = std::function<QString(const QVariant& value, const QString& mask)>;
// What the engine does without a formatter (a formatter may fall back on it).
QString DefaultFormat(const QVariant& value, const QString& mask);
bool IsNumeric(const QVariant& value);
using Clock = std::function<QDateTime()>;

class Document;

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;                // document title (PDF, print job, preview)
    PageSetup page;
    bool printIfEmpty = false;    // with no rows: an empty Document unless set
    bool pageFooterOnLastPage = true;
    bool pageHeaderOnFirstPage = true;

    // Adds a band (the reference stays valid for the report's life).
    Band& AddBand(BandKind kind, double height, const QString& name = {}, int groupLevel = 0);
    Band* FindBand(const QString& name);
    // The first item of that name in any band (design, before Run).
    Item* FindItem(const QString& name);

    // Group level 0 or 1: its key and whether it is on.
    void SetGroup(int level, const QString& keyField, bool enabled = true);
    void SetGroup(int level, Expression key, bool enabled = true);
    void SetGroupEnabled(int level, bool enabled);

    void SetFormatter(Formatter formatter);
    // The clock of SystemData items ("Fecha emisión:  "); the default is
    // QDateTime::currentDateTime.
    void SetClock(Clock clock);

    // Renders every page once. With no rows (and printIfEmpty off) the
    // Document has no pages.
    Document Run(DataSource& source);
    // Title, summary and the page bands only (no data).
    Document Run();

    const std::vector<std::unique_ptr<Band>>& Bands() const { return bands_; }

private:
    friend class Renderer;
    std::vector<std::unique_ptr<Band>> bands_;
    Group groups_[2];
    Formatter formatter_;
    Clock clock_;
};

// What a handler sees and changes while a band prints.
class PrintContext {
public:
    Band& band;                   // the copy being printed
    const DataSource* source;     // current row (null in bands printed without one)
    int pageNumber;

    // The item of that name in this band (null when none).
    report::Item* Item(const QString& name);
    QVariant Value(const QString& field) const;   // invalid without a row
    // Current value of a Sum item of the report, by name.
    double SumValue(const QString& itemName) const;
    void SetPrintBand(bool print) { print_ = print; }
    bool PrintBand() const { return print_; }
    void SetHeight(double height) { band.height = height; }

    PrintContext(Band& b, const DataSource* s, int page,
                 std::function<double(const QString&)> sums)
        : band(b), source(s), pageNumber(page), sums_(std::move(sums)) {}

private:
    bool print_ = true;
    std::function<double(const QString&)> sums_;
};

// ---------------------------------------------------------------------------
// Page model

enum class ElementKind { Text, Line, Frame, Image, RichText, Barcode };

struct Element {
    ElementKind kind = ElementKind::Text;
    QRectF rect;                  // page coordinates, 1/96 inch
    QLineF line;                  // Line
    QString text;                 // Text: the shown text; RichText: HTML
    // Text: the whole value when the page shows it cut to its room (empty
    // otherwise); the text and workbook exports take it
    QString whole;
    QStringList plainLines;       // RichText: its lines as plain text
    QVariant value;               // Text: the value it came from (numbers stay numbers)
    QString mask;                 // Text: the mask it was formatted with
    Font font;
    Align align = Align::Left;
    QColor color = Qt::black;
    QImage image;
    double penWidth = 1;
    std::shared_ptr<const BarcodeSymbol> barcode;   // Barcode (platform/report/Barcode.h)
    int wrappedLine = 0;          // Text: 0, or the line of a wrapped text after its first
};

// One printing of a band on a page.
struct PrintedBand {
    BandKind kind = BandKind::Detail;
    QString name;
    QRectF rect;                  // page coordinates
    std::vector<Element> elements;
};

struct Page {
    int number = 1;
    std::vector<PrintedBand> bands;
};

class Document {
public:
    QString title;
    PageSetup page;
    std::vector<Page> pages;

    bool IsEmpty() const { return pages.empty(); }
    int PageCount() const { return int(pages.size()); }
};

// Registers Liberation Sans (regular, bold, italic, bold italic) from the
// system's fonts-liberation2 files once per process. False when the files
// are missing (text then falls back on the platform's sans serif).
bool LoadFonts();
// The family to draw with for a report font family ("Arial" -> the loaded
// Liberation Sans).
QString DrawingFamily(const QString& family);

} // namespace report
