#pragma once
// Excel workbooks (.xlsx) as plain data: sheets by name, rows of typed
// cells. Written with libxlsxwriter; read back from the archive's XML (libzip
// and QXmlStreamReader), which is enough for what this suite writes and for
// ordinary workbooks of other programs: shared and inline strings, numbers,
// booleans, dates by their number format. A workbook is rewritten whole, so
// adding to one is reading it, changing the data and writing it again.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include "platform/sys/ParaPruebas.h"

namespace files {

// A logical cell (TRUE/FALSE) is a kind of its own, its `number` 1 or 0:
// read as a number it would pass where a figure is due.
enum class CellKind { Empty, Number, Text, Date, Boolean };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
    QDateTime date;     // a time alone has the date 1899-12-30
    QString format;     // number or date format when writing; "" = general / yyyy/mm/dd hh:mm:ss

    static Cell Empty() { return {}; }
    static Cell Number(double value, const QString& format = {});
    static Cell Text(const QString& value);
    static Cell Date(const QDateTime& value, const QString& format = {});
    static Cell Boolean(bool value);
};

struct Sheet {
    QString name;
    QList<QList<Cell>> rows;
};

struct Workbook {
    QList<Sheet> sheets;
    // The sheet of that name (Excel compares names without case), or null.
    Sheet* Find(const QString& name);
    CVN_PARA_PRUEBAS const Sheet* Find(const QString& name) const;
    CVN_PARA_PRUEBAS QStringList Names() const;
};

// Sheet names hold at most 31 characters.
constexpr int kMaxSheetName = 31;

// The largest sheet Excel itself makes: rows 1..1048576, columns A..XFD.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// What reading a workbook may take. A few hundred bytes of XML can name a
// cell far away or inflate to gigabytes, so the reader streams each part
// (nothing holds a part whole) and counts before it allocates. Cells count
// the empty ones held to reach a cell, and every row; the bytes held are
// what the rows, cells, texts and tables of the result take, so that an
// import of any file stays within a few hundred megabytes.
struct WorkbookLimits {
    qint64 maxBytes = qint64(256) << 20;      // inflated XML of the whole workbook
    qint64 maxHeldBytes = qint64(160) << 20;  // what the read keeps
    qint64 maxCellsPerSheet = 4000000;
    qint64 maxCells = 8000000;                // every sheet part of the workbook
    // rows a read row by row may hand, its sheets together, whatever the
    // file's bytes allow; 0: only the bound of the bytes
    qint64 maxRows = 0;
    // read row by row: the widest text a cell of the sheet may carry (the
    // widest column it may go to); what a cell carries past it fills no
    // column and allows no row (0: any)
    qint64 maxCellText = 0;
};

// The most sheets an old binary workbook (.xls) may have.
constexpr int kMaxXlsSheets = 256;
// The last day Excel shows, 9999-12-31: a date cell beyond it (or before
// its base) is refused, and so is a book whose date cells add up to more
// days than kMaxXlsDateDays (freexl turns each into a text counting them
// one by one: 20 cells of two thousand million days took half a minute).
constexpr double kMaxSerialDate = 2958466;
constexpr double kMaxXlsDateDays = 2e10;

// Writes the workbook (replacing the file). false + error on failure.
bool WriteWorkbook(const QString& path, const Workbook& book, QString& error);
// Reads every sheet. false + error when the file is missing or no workbook,
// or holds what no workbook does (see WorkbookRows::ReadRows);
// a workbook beyond the limits is refused with a text that begins "Libro
// demasiado grande". Sheets that name the same part share its rows.
bool ReadWorkbook(const QString& path, Workbook& book, QString& error, const WorkbookLimits& limits = {});
// Reads every sheet of an old binary workbook (.xls, BIFF5 and BIFF8)
// through freexl: texts, numbers, dates and date-times by their cell kinds.
// Before freexl reads a cell the records are walked: the sheets, each
// sheet's declared rows x columns (what freexl reserves) against the
// limits' cells, and the date cells; BIFF2-4 books are refused.
CVN_PARA_PRUEBAS bool ReadXlsWorkbook(const QString& path, Workbook& book, QString& error, const WorkbookLimits& limits = {});

// The rows a book read row by row may hand, all its sheets together: a
// floor, and one row for every kBytesPerRow bytes that the parts of the
// sheets read take in the archive (for an .xls, of the file). A sheet of
// this system's own writing takes eight bytes or more a row, even of a
// column or two of the same value; a million identical rows packed into a
// few megabytes are refused before they reach an import, and so are rows
// packed small beside an entry of padding that no sheet reads.
constexpr qint64 kMinRowBound = 100000;
constexpr qint64 kBytesPerRow = 4;

// A workbook read one row at a time (.xlsx, or .xls by its extension), for
// an import: what it keeps is the sheet names, the shared texts and the
// formats, and the row being handed, so the held-bytes limit bounds a row
// and not the book. The cell limits count only the empty cells that the
// file does not write (a far reference makes them); the inflated XML
// bounds the rest, and the rows handed are bounded by the file's bytes.
class WorkbookRows {
public:
    WorkbookRows();
    ~WorkbookRows();
    // Read row by row, the inflated XML bounds only the time (the
    // export's own book of 100,000 articles inflates past 256 MB).
    static WorkbookLimits RowLimits()
    {
        WorkbookLimits limits;
        limits.maxBytes = qint64(2) << 30;
        return limits;
    }
    bool Open(const QString& path, QString& error, const WorkbookLimits& limits = RowLimits());
    QStringList Names() const;
    // The index of the sheet of that name (Excel compares names without
    // case, on their first 31 characters), or -1.
    int Find(const QString& name) const;
    // The rows sheet `index` says it has (its dimension), 0 when it does not say.
    qint64 DeclaredRows(int index) const;
    // The widest text a cell of the next sheet read may carry
    // (WorkbookLimits::maxCellText).
    void SetCellWidth(qint64 width);
    // Hands the sheet's rows in order: each row's 0-based number and its
    // cells; rows that the file skips or writes without a value are not
    // handed. `row` returns false to stop (the read then succeeds). false +
    // error on a bad sheet, or one out of the limits (the text begins
    // "Libro demasiado grande"), or when the book hands more rows than
    // kMinRowBound + its sheets' bytes / kBytesPerRow; a refusal of what
    // no workbook holds (a DTD, another encoding than UTF-8, two sheets of
    // one name, a cell written twice, a shared text that is not there, a
    // formula without its value) names the part, and the cell and row.
    using Row = std::function<bool(qint64 number, const QList<Cell>& cells)>;
    bool ReadRows(int index, const Row& row, QString& error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace files
