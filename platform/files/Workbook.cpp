#include "platform/files/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <xlsxwriter.h>

#include "platform/files/WorkbookXls.h"
#include "platform/files/Zip.h"

namespace files {

Cell Cell::Number(double value, const QString& format)
{
    Cell c;
    c.kind = CellKind::Number;
    c.number = value;
    c.format = format;
    return c;
}

Cell Cell::Text(const QString& value)
{
    Cell c;
    c.kind = CellKind::Text;
    c.text = value;
    return c;
}

Cell Cell::Date(const QDateTime& value, const QString& format)
{
    Cell c;
    c.kind = CellKind::Date;
    c.date = value;
    c.format = format;
    return c;
}

Cell Cell::Boolean(bool value)
{
    Cell c;
    c.kind = CellKind::Boolean;
    c.number = value ? 1 : 0;
    return c;
}

Sheet* Workbook::Find(const QString& name)
{
    for (Sheet& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de hoja
            return &s;
    return nullptr;
}

const Sheet* Workbook::Find(const QString& name) const
{
    return const_cast<Workbook*>(this)->Find(name);
}

QStringList Workbook::Names() const
{
    QStringList names;
    for (const Sheet& s : sheets)
        names << s.name;
    return names;
}

namespace {

const QDate kBase(1899, 12, 30);

// Excel's day number: it counts a 29 February 1900 that never was, so days
// before March 1900 are one less than the days since its base.
double SerialOf(const QDateTime& value)
{
    if (!value.isValid() || value.date() < kBase)
        return 0;
    double days = double(kBase.daysTo(value.date()));
    if (value.date() < QDate(1900, 3, 1) && value.date() >= QDate(1900, 1, 1))
        days -= 1;
    return days + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DateOfSerial(double serial)
{
    if (serial < 0)
        serial = 0;
    double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms >= 86400000) {
        days += 1;
        ms = 0;
    }
    if (days >= 1 && days < 60)
        days += 1;
    return QDateTime(kBase.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace

bool WriteWorkbook(const QString& path, const Workbook& book, QString& error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) {
        error = QStringLiteral("No se pudo crear el archivo %1").arg(path);
        return false;
    }
    QMap<QString, lxw_format*> formats;
    auto formatOf = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty())
            return nullptr;
        auto it = formats.find(f);
        if (it == formats.end()) {
            lxw_format* fmt = workbook_add_format(workbook);
            format_set_num_format(fmt, f.toUtf8().constData());
            it = formats.insert(f, fmt);
        }
        return *it;
    };
    bool ok = true;
    for (const Sheet& sheet : book.sheets) {
        const QByteArray name = sheet.name.left(kMaxSheetName).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.constData());
        if (!ws) {
            ok = false;
            error = QStringLiteral("Nombre de hoja no válido: %1").arg(sheet.name);
            break;
        }
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QList<Cell>& row = sheet.rows[r];
            for (int c = 0; c < row.size(); ++c) {
                const Cell& cell = row[c];
                lxw_error rc = LXW_NO_ERROR;
                switch (cell.kind) {
                case CellKind::Empty:
                    break;
                case CellKind::Number:
                    rc = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number, formatOf(cell.format));
                    break;
                case CellKind::Text:
                    rc = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
                    break;
                case CellKind::Boolean:
                    rc = worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), cell.number != 0, nullptr);
                    break;
                case CellKind::Date:
                    rc = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), SerialOf(cell.date),
                                                formatOf(cell.format.isEmpty() ? QStringLiteral("yyyy/mm/dd hh:mm:ss") : cell.format));
                    break;
                }
                if (rc != LXW_NO_ERROR && ok) {
                    ok = false;
                    error = QStringLiteral("No se pudo escribir la celda %1,%2 de %3: %4")
                                .arg(r + 1).arg(c + 1).arg(sheet.name, QString::fromUtf8(lxw_strerror(rc)));
                }
            }
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (ok && closed != LXW_NO_ERROR) {
        ok = false;
        error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                    .arg(path, QString::fromUtf8(lxw_strerror(closed)));
    }
    return ok;
}

namespace {

const QString kTooLarge = QStringLiteral("Libro demasiado grande");
const QString kOutOfOrder = QStringLiteral("Libro con renglones fuera de orden");

// The longest text a cell of Excel holds.
constexpr qsizetype kMaxCellText = 32767;
// How deep the elements of a part may nest; a sheet needs six or so.
constexpr int kMaxDepth = 64;
// One piece of markup (a tag with its attributes, the text between two
// tags, a comment): the XML reader holds a piece whole before it reports it.
constexpr qint64 kMaxMarkup = qint64(1) << 20;

// A name read from the XML against an ASCII text: the sizes first, as most
// names of a sheet differ in size, and no call per comparison.
template <qsizetype N>
bool Es(QStringView name, const char (&text)[N])
{
    if (name.size() != N - 1)
        return false;
    for (qsizetype i = 0; i < N - 1; ++i)
        if (name[i].unicode() != uchar(text[i]))
            return false;
    return true;
}
// What the heap adds to each block it hands out.
constexpr qint64 kBlock = 32;

// What a read has inflated and what it keeps, against the limits.
struct Budget {
    const WorkbookLimits& limits;
    qint64 inflated = 0;
    qint64 held = 0;
    bool Hold(qint64 bytes)
    {
        held += bytes;
        return held <= limits.maxHeldBytes;
    }
    bool Fits(qint64 bytes) const { return held + bytes <= limits.maxHeldBytes; }
};

qint64 TextBytes(const QString& s) { return s.isEmpty() ? 0 : 2 * (s.size() + 1) + 16 + kBlock; }

// The storage of a list, as the heap gives it.
template <typename T>
qint64 ListBytes(const QList<T>& list)
{
    return list.capacity() ? qint64(list.capacity()) * qint64(sizeof(T)) + 16 + kBlock : 0;
}

// Resizes a list, its storage counted: false, and nothing allocated, when
// the new size would pass the budget.
template <typename T>
bool Resize(QList<T>& list, qsizetype size, Budget& budget)
{
    const qint64 before = ListBytes(list);
    if (size > list.capacity() && !budget.Fits(qint64(size) * qint64(sizeof(T)) + 16 + kBlock - before))
        return false;
    list.resize(size);
    return budget.Hold(ListBytes(list) - before);
}

template <typename T>
bool Append(QList<T>& list, T value, Budget& budget, qint64 more = 0)
{
    const qint64 before = ListBytes(list);
    list.append(std::move(value));
    return budget.Hold(ListBytes(list) - before + more);
}

// One part of the archive as a stream for the XML reader. It stops, and says
// why, at a piece of markup longer than kMaxMarkup or at a DTD (which a
// workbook never has, and whose entities could multiply the text). The
// bytes are looked at before the reader decodes them, so they must spell
// markup as UTF-8 does: a part that starts with the mark of UTF-16 or
// UTF-32, or holds a NUL (which those write for every ASCII character and
// no XML text holds), is refused, and the reader refuses a declaration of
// any other encoding (Part::Next).
class PartDevice : public QIODevice {
public:
    bool Open(const QString& path, const QString& name, qint64 maxBytes, QString& error)
    {
        if (!reader_.Open(path, name, maxBytes, error))
            return false;
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    const ZipEntryReader& Reader() const { return reader_; }
    // Why the stream stopped early (empty when it did not).
    QString why;
    bool tooLarge = false;

protected:
    qint64 readData(char* data, qint64 size) override
    {
        if (!why.isEmpty())
            return -1;
        const qint64 n = reader_.Read(data, size);
        if (n < 0) {
            why = reader_.Error();
            tooLarge = reader_.TooLarge();
            return -1;
        }
        if (!ScanPiece(data, n))
            return -1;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class Mode { Markup, Comment, CData, Instruction };

    // A text of at most eight bytes as the last bytes seen hold it, made
    // when compiling: the scan runs over every byte of a sheet.
    struct Tail {
        quint64 value, mask;
    };
    static consteval Tail Bytes(const char* text)
    {
        quint64 value = 0;
        int n = 0;
        for (; text[n]; ++n)
            value = (value << 8) | quint8(text[n]);
        return {value, n >= 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1};
    }
    // Whether the bytes seen last are `text`.
    bool Ends(Tail text) const { return (tail_ & text.mask) == text.value; }

    // Byte by byte where a byte may tell something (the first two, a '<'
    // and the eight after it, a '>' that may end a comment, CDATA or
    // instruction); the run between in one step, as Scan would take it.
    bool ScanPiece(const char* data, qint64 n)
    {
        for (qint64 i = 0; i < n;) {
            if (at_ >= 2 && (mode_ != Mode::Markup || run_ >= 9)) {
                const char* const from = data + i;
                const char* const stop = static_cast<const char*>(
                    std::memchr(from, mode_ == Mode::Markup ? '<' : '>', size_t(n - i)));
                const qint64 k = (stop ? stop : data + n) - from;
                if (k > 0) {
                    // a NUL or the markup's limit inside the run: byte by
                    // byte, which names the place and stops there
                    if (run_ + k > kMaxMarkup || std::memchr(from, 0, size_t(k))) {
                        for (qint64 j = 0; j < k; ++j)
                            if (!Scan(uchar(from[j])))
                                return false;
                    } else {
                        run_ += k;
                        at_ += k;
                        for (qint64 j = std::max<qint64>(0, k - 8); j < k; ++j)
                            tail_ = (tail_ << 8) | uchar(from[j]);
                    }
                    i += k;
                    continue;
                }
            }
            if (!Scan(uchar(data[i])))
                return false;
            ++i;
        }
        return true;
    }

    bool Scan(uchar c)
    {
        tail_ = (tail_ << 8) | c;
        ++run_;
        if (++at_ == 2 && (Ends(Bytes("\xFE\xFF")) || Ends(Bytes("\xFF\xFE")))) {
            why = QStringLiteral("está escrita en UTF-16 o UTF-32");
            return false;
        }
        if (c == 0) {
            why = QStringLiteral("trae un byte nulo en la posición %1 (UTF-16 o UTF-32)").arg(at_);
            return false;
        }
        switch (mode_) {
        case Mode::Markup:
            // a tag or a text ends where the next one begins: '<' is allowed
            // in neither a text nor a value, only in the pieces below
            if (c == '<')
                run_ = 1;
            else if (run_ == 4 && Ends(Bytes("<!--")))
                mode_ = Mode::Comment;
            else if (run_ == 2 && Ends(Bytes("<?")))
                mode_ = Mode::Instruction;
            else if (run_ == 9 && Ends(Bytes("![CDATA[")))
                mode_ = Mode::CData;
            else if (run_ == 9 && Ends(Bytes("!DOCTYPE"))) {
                why = QStringLiteral("trae una declaración DTD");
                return false;
            }
            break;
        case Mode::Comment:
            if (Ends(Bytes("-->")))
                mode_ = Mode::Markup;
            break;
        case Mode::CData:
            if (Ends(Bytes("]]>")))
                mode_ = Mode::Markup;
            break;
        case Mode::Instruction:
            if (Ends(Bytes("?>")))
                mode_ = Mode::Markup;
            break;
        }
        if (run_ > kMaxMarkup) {
            why = QStringLiteral("una marca de más de %1 bytes").arg(kMaxMarkup);
            tooLarge = true;
            return false;
        }
        return true;
    }

    ZipEntryReader reader_;
    Mode mode_ = Mode::Markup;
    quint64 tail_ = 0;
    qint64 run_ = 0;
    qint64 at_ = 0;   // bytes scanned
};

// The tokens of one part, nested no deeper than kMaxDepth, its inflated
// bytes counted against the whole workbook's.
class Part {
public:
    Part(const QString& path, const QString& name, Budget& budget) : path_(path), name_(name), budget_(budget) {}

    // false and the text when the part cannot be opened; a missing part that
    // is not required reads as an empty one.
    bool Open(bool required, QString& error)
    {
        QString e;
        if (device_.Open(path_, name_, std::max<qint64>(budget_.limits.maxBytes - budget_.inflated, 0), e)) {
            x.setDevice(&device_);
            return true;
        }
        if (device_.Reader().TooLarge())
            error = QStringLiteral("%1: %2 (%3)").arg(kTooLarge, path_, name_);
        else if (!required && device_.Reader().Missing())
            return true;
        else
            error = QStringLiteral("%1 no es un libro de Excel: %2").arg(path_, e);
        return false;
    }

    // The next token; false at the end, on an error or past a limit.
    bool Next()
    {
        if (!x.device() || x.atEnd() || !stop_.isEmpty())
            return false;
        x.readNext();
        if (x.hasError())
            return false;
        if (x.tokenType() == QXmlStreamReader::StartDocument && !x.documentEncoding().isEmpty()
            && x.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
            Refuse(QStringLiteral("declara la codificación %1; un libro se escribe en UTF-8")
                       .arg(x.documentEncoding().left(40)),
                   true);
            return false;
        }
        // what the byte guard let through in another spelling: whatever
        // follows could use its entities
        if (x.tokenType() == QXmlStreamReader::DTD) {
            Refuse(QStringLiteral("trae una declaración DTD"), true);
            return false;
        }
        if (x.isStartElement() && ++depth_ > kMaxDepth) {
            Stop(QStringLiteral("elementos anidados a más de %1 niveles").arg(kMaxDepth));
            return false;
        }
        if (x.isEndElement())
            --depth_;
        return !x.atEnd();
    }

    // Ends the reading: the workbook passes a limit.
    void Stop(const QString& why) { stop_ = why; }
    // Ends the reading: the part holds what no workbook may. `where`: the
    // text names the line of the part's XML (it names no cell).
    void Refuse(const QString& why, bool where = false)
    {
        stop_ = where ? QStringLiteral("línea %1 de su XML: %2").arg(std::max<qint64>(x.lineNumber(), 1)).arg(why) : why;
        refused_ = true;
    }
    // Ends the reading: rows that come out of order (a row met again would
    // be applied twice), which is no matter of size.
    void OutOfOrder(qint64 row, qint64 next)
    {
        Refuse(QStringLiteral("el renglón %1 viene después del %2").arg(row).arg(next));
        heading_ = kOutOfOrder;
    }
    bool Stopped() const { return !stop_.isEmpty(); }
    // Whether the element Text() last read had a <v>, and a formula (<f>).
    bool HadValue() const { return hadValue_; }
    bool HadFormula() const { return hadFormula_; }

    // The text of the element just started, up to its end: what its <v>
    // and <t> children hold (the pieces of a rich text), phonetic runs
    // (<rPh>) left out. The view lasts until the next call.
    QStringView Text()
    {
        text_.resize(0);   // keeps its room: most cells are short numbers
        hadValue_ = hadFormula_ = false;
        const int depth = depth_;
        int inside = 0, skipped = 0;   // depths of the open <v> or <t> and <rPh>; 0 = none
        while (Next()) {
            if (x.isStartElement()) {
                if (depth_ == depth + 1 && Es(x.name(), "v"))
                    hadValue_ = true;
                else if (depth_ == depth + 1 && Es(x.name(), "f"))
                    hadFormula_ = true;
                if (!skipped && Es(x.name(), "rPh"))
                    skipped = depth_;
                else if (!inside && (Es(x.name(), "t") || Es(x.name(), "v")))
                    inside = depth_;
            } else if (x.isEndElement()) {
                if (depth_ < depth)
                    break;
                if (depth_ < skipped)
                    skipped = 0;
                if (depth_ < inside)
                    inside = 0;
            } else if (x.isCharacters() && inside && !skipped) {
                if (text_.size() + x.text().size() > kMaxCellText) {
                    Stop(QStringLiteral("una celda de más de %1 caracteres").arg(kMaxCellText));
                    break;
                }
                text_ += x.text();
            }
        }
        return text_;
    }

    // After the last token: false and the text when the part was cut, is
    // not XML or passed a limit. `where` names the part in the text.
    bool Finish(const QString& where, QString& error)
    {
        budget_.inflated += device_.Reader().BytesRead();
        QString why = stop_.isEmpty() ? device_.why : stop_;
        if (refused_) {
            error = heading_.isEmpty() ? QStringLiteral("%1: %2: %3").arg(path_, where, why)
                                       : QStringLiteral("%1: %2, %3: %4").arg(heading_, path_, where, why);
            return false;
        }
        if (!why.isEmpty() && (!stop_.isEmpty() || device_.tooLarge)) {
            if (device_.Reader().TooLarge())
                why = QStringLiteral("pasa de %1 bytes de XML").arg(budget_.limits.maxBytes);
            error = QStringLiteral("%1: %2, %3: %4").arg(kTooLarge, path_, where, why);
            return false;
        }
        if (!why.isEmpty() || x.hasError()) {
            error = QStringLiteral("%1: %2 ilegible (línea %3 de su XML): %4")
                        .arg(path_, where)
                        .arg(std::max<qint64>(x.lineNumber(), 1))
                        .arg(why.isEmpty() ? x.errorString() : why);
            return false;
        }
        return true;
    }

    QXmlStreamReader x;

private:
    QString path_, name_, stop_, text_;
    Budget& budget_;
    PartDevice device_;
    int depth_ = 0;
    QString heading_;
    bool refused_ = false, hadValue_ = false, hadFormula_ = false;
};

// "AB12" -> column 27 (0-based) and row 11; a reference of letters alone
// (some writers leave the row to the <row> element) gives row -1, a row
// part past the sheet -2, which no <row> matches. false when the
// reference has no column of letters A..XFD in front, or what follows them
// is not digits.
bool ParseCell(QStringView ref, int& column, qint64& row)
{
    column = 0;
    row = -1;
    int i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t u = QChar(ref[i]).toUpper().unicode();   // mayúsculas: referencia de celda
        if (u < 'A' || u > 'Z')
            break;
        // three letters at most: the value is checked before it can grow
        if (i == 3)
            return false;
        column = column * 26 + (u - 'A' + 1);
    }
    if (i == 0 || column > kMaxColumns)
        return false;
    column -= 1;
    if (i == ref.size())
        return true;
    qint64 number = 0;
    for (int j = i; j < ref.size(); ++j) {
        const char16_t u = ref[j].unicode();
        if (u < '0' || u > '9')
            return false;
        // the value is checked before it can grow: past the last row it
        // matches no row, whatever its digits
        if (number <= kMaxRows)
            number = number * 10 + (u - '0');
    }
    row = number >= 1 && number <= kMaxRows ? number - 1 : -2;
    return true;
}

// Column 27 (0-based), row 4 -> "AB5".
QString CellName(int column, qint64 row)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace

bool IsDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
        else if (!quoted && c == QLatin1Char('['))
            while (i < code.size() && code[i] != QLatin1Char(']'))
                ++i;
    }
    return false;
}

namespace {

QString TooMuch(const QString& path, const WorkbookLimits& limits)
{
    return QStringLiteral("%1: %2: sus datos pasan de %3 MB").arg(kTooLarge, path).arg(limits.maxHeldBytes >> 20);
}

// What the sheets need from the rest of the workbook.
struct Shared {
    // the shared texts one after another, and where each begins: a text of
    // its own each would cost some 50 bytes more, and a book of articles
    // has hundreds of thousands
    QString pool;
    QList<qint64> starts;
    QList<bool> dateStyle;   // by cell format: whether it shows a date

    QStringView Text(qsizetype i) const
    {
        if (i < 0 || i >= starts.size())
            return {};
        const qint64 end = i + 1 < starts.size() ? starts[i + 1] : pool.size();
        return QStringView(pool).mid(starts[i], end - starts[i]);
    }
    bool Add(QStringView text, Budget& budget)
    {
        const qint64 before = 2 * qint64(pool.capacity()) + ListBytes(starts);
        starts.append(pool.size());
        pool.append(text);
        return budget.Hold(2 * qint64(pool.capacity()) + ListBytes(starts) - before);
    }
};

// The rows of one sheet part into `rows` or, with a sink, handed to it one
// at a time (each row's bytes let go once handed; only the empty cells held
// to reach a cell are counted then, the file's own are bounded by its XML,
// and a row the file skips or leaves without a value is not handed). false
// and the text on failure; a sink that answers false ends the read, which
// then succeeds. `declared`: the rows of the sheet's dimension, once met.
bool ReadSheet(Part& part, const QString& path, const QString& name, const Shared& shared, Budget& budget, qint64& cellsOfBook,
               QList<QList<Cell>>& rows, QString& error, const WorkbookRows::Row* sink = nullptr,
               qint64* declared = nullptr)
{
    const WorkbookLimits& limits = budget.limits;
    qint64 cells = 0;
    QList<Cell> current;
    qint64 number = -1, heldAtOpen = 0;
    bool handedAll = true;
    // rows and cells, empty ones included, before they are made
    auto room = [&](qint64 more) {
        cells += more;
        cellsOfBook += more;
        return cells <= limits.maxCellsPerSheet && cellsOfBook <= limits.maxCells;
    };
    const QString many = QStringLiteral("más de %1 celdas").arg(limits.maxCellsPerSheet);
    QXmlStreamReader& x = part.x;
    QList<Cell>* row = nullptr;
    qint64 nextRow = 0, rowNumberOpen = 0;
    // the columns the open row has written, to find a cell written twice
    std::vector<quint64> written(kMaxColumns / 64);
    std::vector<int> writtenList;
    int lastColumn = -1;
    auto openRow = [&](qint64 r) {
        for (const int c : writtenList)
            written[size_t(c) / 64] = 0;
        writtenList.clear();
        lastColumn = -1;
        rowNumberOpen = r;
    };
    // "la celda B3 (renglón 3)": what names a cell in a refusal
    auto cellText = [&](int column) {
        return QStringLiteral("la celda %1 (renglón %2)").arg(CellName(column, rowNumberOpen)).arg(rowNumberOpen + 1);
    };
    qsizetype last = 0;   // cells of the row before, up to a bound
    bool held = true;
    // a row's number, its "r" or the one after the last, within the bound
    auto rowNumber = [&](qint64& r) {
        const QStringView attribute = x.attributes().value(QLatin1String("r"));
        r = nextRow;
        if (!attribute.isEmpty()) {
            bool ok = false;
            r = attribute.toLongLong(&ok) - 1;
            if (!ok || r < 0) {
                part.Stop(QStringLiteral("renglón no válido %1").arg(attribute.left(20)));
                return false;
            }
        }
        if (r >= kMaxRows) {
            part.Stop(QStringLiteral("el renglón %1 pasa de %2").arg(r + 1).arg(kMaxRows));
            return false;
        }
        return true;
    };
    // a row keeps no room beyond its cells
    auto closeRow = [&] {
        if (row && sink) {
            last = std::min<qsizetype>(row->size(), 1024);
            // a row without a value is not handed: the file writes nothing there
            const bool written = std::any_of(current.cbegin(), current.cend(),
                                             [](const Cell& k) { return k.kind != CellKind::Empty; });
            if (written)
                handedAll = (*sink)(number, current);
            current = QList<Cell>();
            budget.held = heldAtOpen;
            row = nullptr;
            return;
        }
        if (row && row->capacity() > row->size()) {
            const qint64 before = ListBytes(*row);
            row->squeeze();
            budget.held += ListBytes(*row) - before;
        }
        if (row)
            last = std::min<qsizetype>(row->size(), 1024);
        row = nullptr;
    };
    while (held && handedAll && part.Next()) {
        if (x.isEndElement() && Es(x.name(), "row"))
            closeRow();
        if (!x.isStartElement())
            continue;
        if (Es(x.name(), "dimension") && declared) {
            // "A1:BZ100001": the rows of the last reference
            const QStringView ref = x.attributes().value(QLatin1String("ref"));
            const qsizetype colon = ref.lastIndexOf(QLatin1Char(':'));
            QStringView end = ref.mid(colon + 1);
            while (!end.isEmpty() && !end.front().isDigit())
                end = end.mid(1);
            *declared = std::clamp<qint64>(end.left(8).toLongLong(), 0, kMaxRows);
        } else if (Es(x.name(), "row") && sink) {
            closeRow();
            if (!handedAll)
                break;
            qint64 r = 0;
            if (!rowNumber(r))
                break;
            // handed once each, in order: a row met again would be applied
            // twice; the rows skipped to reach it are neither made nor handed
            if (r < nextRow) {
                part.OutOfOrder(r + 1, nextRow);
                break;
            }
            openRow(r);
            number = r;
            heldAtOpen = budget.held;
            row = &current;
            if (row->capacity() < last) {
                row->reserve(last);
                held = budget.Hold(ListBytes(*row));
            }
            nextRow = r + 1;
        } else if (Es(x.name(), "row")) {
            closeRow();
            qint64 r = 0;
            if (!rowNumber(r))
                break;
            // a row met again would write its cells over those of before
            if (r < nextRow) {
                part.OutOfOrder(r + 1, nextRow);
                break;
            }
            openRow(r);
            if (rows.size() <= r) {
                if (!room(r + 1 - rows.size())) {
                    part.Stop(many);
                    break;
                }
                held = Resize(rows, r + 1, budget);
                if (!held)
                    break;
            }
            row = &rows[r];
            // rows of a sheet are mostly as wide as the one before
            if (row->capacity() < last) {
                const qint64 before = ListBytes(*row);
                row->reserve(last);
                held = budget.Hold(ListBytes(*row) - before);
            }
            nextRow = r + 1;
        } else if (Es(x.name(), "c") && row) {
            int column = int(row->size());
            // the attributes are read before the cell's children replace them
            enum class Type { Number, Shared, Text, Boolean } type = Type::Number;
            int style = 0;
            {
                // one pass over the attributes, by their qualified names, the
                // first of a name as QXmlStreamAttributes::value() takes it
                const QXmlStreamAttributes attributes = x.attributes();
                QStringView ref, t, s;
                bool hasRef = false, hasT = false, hasS = false;
                for (const QXmlStreamAttribute& a : attributes) {
                    const QStringView n = a.qualifiedName();
                    if (!hasRef && Es(n, "r")) {
                        ref = a.value();
                        hasRef = true;
                    } else if (!hasT && Es(n, "t")) {
                        t = a.value();
                        hasT = true;
                    } else if (!hasS && Es(n, "s")) {
                        s = a.value();
                        hasS = true;
                    }
                }
                qint64 refRow = -1;
                if (!ref.isEmpty() && !ParseCell(ref, column, refRow)) {
                    part.Stop(QStringLiteral("la celda %1 no está entre las columnas A y XFD").arg(ref.left(20)));
                    break;
                }
                // a cell that names another row than the one it is in would
                // be applied to the wrong record
                if (refRow != -1 && refRow != rowNumberOpen) {
                    part.Refuse(QStringLiteral("la celda %1 está en el renglón %2").arg(ref.left(20)).arg(rowNumberOpen + 1));
                    break;
                }
                if (Es(t, "s"))
                    type = Type::Shared;
                else if (Es(t, "str") || Es(t, "inlineStr") || Es(t, "e"))
                    type = Type::Text;
                else if (Es(t, "b"))
                    type = Type::Boolean;
                style = s.toInt();
            }
            if (column >= kMaxColumns) {
                part.Stop(QStringLiteral("más de %1 columnas").arg(kMaxColumns));
                break;
            }
            // the cells of a row come in order; one written twice would
            // leave the last of the two, unseen
            quint64& word = written[size_t(column) / 64];
            const quint64 bit = quint64(1) << (column % 64);
            if (column <= lastColumn && (word & bit)) {
                part.Refuse(cellText(column) + QStringLiteral(" viene dos veces"));
                break;
            }
            word |= bit;
            writtenList.push_back(column);
            lastColumn = std::max(lastColumn, column);
            if (row->size() <= column) {
                // with a sink the cell itself is bounded by its XML
                if (!room(column + (sink ? 0 : 1) - row->size())) {
                    part.Stop(many);
                    break;
                }
                held = Resize(*row, column + 1, budget);
                if (!held)
                    break;
            }
            const QStringView value = part.Text();
            if (part.Stopped())
                break;
            // what the file left to be calculated is not known here: read
            // as empty it would keep the value of before
            if (part.HadFormula() && !part.HadValue()) {
                part.Refuse(cellText(column) + QStringLiteral(" tiene una fórmula sin su valor calculado"));
                break;
            }
            Cell& cell = (*row)[column];
            auto text = [&] {
                cell = Cell::Text(value.toString());
                held = budget.Hold(TextBytes(cell.text));
            };
            if (type == Type::Shared && !value.isEmpty()) {
                bool ok = false;
                const qint64 index = value.toLongLong(&ok);
                if (!ok || index < 0 || index >= shared.starts.size()) {
                    part.Refuse(cellText(column) + QStringLiteral(" nombra la cadena compartida %1 y el libro tiene %2")
                                                       .arg(value.left(20))
                                                       .arg(shared.starts.size()));
                    break;
                }
                cell = Cell::Text(shared.Text(index).toString());
                held = budget.Hold(TextBytes(cell.text));
            } else if (type == Type::Shared) {
                cell = Cell();
            } else if (type == Type::Text) {
                text();
            } else if (type == Type::Boolean) {
                // kept apart from numbers: TRUE is no price of 1
                if (!Es(value, "0") && !Es(value, "1")) {
                    part.Refuse(cellText(column) + QStringLiteral(" es lógica y tiene %1").arg(value.left(20)));
                    break;
                }
                cell = Cell::Boolean(Es(value, "1"));
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double n = value.toDouble(&ok);
                const bool date = style >= 0 && style < shared.dateStyle.size() && shared.dateStyle[style];
                if (ok && !std::isfinite(n)) {
                    part.Refuse(cellText(column) + QStringLiteral(" tiene %1, que no es un número").arg(value.left(20)));
                    break;
                }
                if (ok && date && (n < 0 || n >= kMaxSerialDate)) {
                    // no day of the calendar Excel shows: dropped, the row
                    // would be applied without its date
                    part.Refuse(cellText(column) + QStringLiteral(" tiene la fecha %1, fuera de 0 a %2")
                                                       .arg(value.left(20))
                                                       .arg(qint64(kMaxSerialDate) - 1));
                    break;
                }
                if (!ok)
                    text();
                else if (date)
                    cell = Cell::Date(DateOfSerial(n));
                else
                    cell = Cell::Number(n);
            } else {
                cell = Cell();
            }
        }
    }
    if (!held) {
        error = TooMuch(path, limits);
        return false;
    }
    return part.Finish(QStringLiteral("hoja %1").arg(name), error);
}

} // namespace

namespace {

// Excel tells sheets apart by their names without case, on their first 31
// characters: a book where two share one would have the one found first
// stand for both. false and the text naming the sheet (and the line of
// xl/workbook.xml, when `lines` holds each sheet's).
bool DistinctNames(const QString& path, const QStringList& names, QString& error, const QList<qint64>& lines = {})
{
    QSet<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
        const QString key = names[i].left(kMaxSheetName).toCaseFolded();   // mayúsculas: nombre de hoja
        if (seen.contains(key)) {
            error = QStringLiteral("%1: el libro tiene dos hojas de nombre %2").arg(path, names[i].left(kMaxSheetName));
            if (i < lines.size())
                error += QStringLiteral(" (xl/workbook.xml, línea %1)").arg(lines[i]);
            return false;
        }
        seen.insert(key);
    }
    return true;
}

// What every sheet needs: the sheets' names and parts, the shared texts and
// which formats show dates. false and the text on failure.
bool ReadBook(const QString& path, Budget& budget, QList<std::pair<QString, QString>>& sheetFiles, Shared& shared,
              QString& error)
{
    const WorkbookLimits& limits = budget.limits;
    auto fail = [&](const QString& text) {
        error = text;
        return false;
    };
    auto tooMuch = [&] { return fail(TooMuch(path, limits)); };

    // relationships: the part of each sheet
    QHash<QString, QString> targets;
    {
        Part part(path, QStringLiteral("xl/_rels/workbook.xml.rels"), budget);
        if (!part.Open(true, error))
            return fail(error);
        while (part.Next())
            if (part.x.isStartElement() && part.x.name() == QLatin1String("Relationship")) {
                const QString id = part.x.attributes().value(QLatin1String("Id")).toString();
                const QString target = part.x.attributes().value(QLatin1String("Target")).toString();
                if (!budget.Hold(TextBytes(id) + TextBytes(target) + 64))
                    return tooMuch();
                targets.insert(id, target);
            }
        if (!part.Finish(QStringLiteral("xl/_rels/workbook.xml.rels"), error))
            return fail(error);
    }
    {
        Part part(path, QStringLiteral("xl/workbook.xml"), budget);
        if (!part.Open(true, error))
            return fail(error);
        QXmlStreamReader& x = part.x;
        QList<qint64> lines;
        while (part.Next()) {
            if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
                continue;
            if (!Append(lines, x.lineNumber(), budget))
                return tooMuch();
            QString rid;
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            QString target = targets.value(rid);
            if (target.startsWith(QLatin1Char('/')))
                target = target.mid(1);
            else
                target = QStringLiteral("xl/") + target;
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            if (!Append(sheetFiles, {name, target}, budget, TextBytes(name) + TextBytes(target)))
                return tooMuch();
        }
        if (!part.Finish(QStringLiteral("xl/workbook.xml"), error))
            return fail(error);
        QStringList names;
        for (const auto& sheet : std::as_const(sheetFiles))
            names << sheet.first;
        if (!DistinctNames(path, names, error, lines))
            return false;
    }
    targets.clear();
    {
        Part part(path, QStringLiteral("xl/sharedStrings.xml"), budget);
        if (!part.Open(false, error))
            return fail(error);
        while (part.Next())
            if (part.x.isStartElement() && part.x.name() == QLatin1String("si")) {
                const QStringView text = part.Text();
                if (part.Stopped())
                    break;
                if (!shared.Add(text, budget))
                    return tooMuch();
            }
        if (!part.Finish(QStringLiteral("xl/sharedStrings.xml"), error))
            return fail(error);
    }
    // styles: which cell formats show dates
    {
        QHash<int, QString> codes;
        Part part(path, QStringLiteral("xl/styles.xml"), budget);
        if (!part.Open(false, error))
            return fail(error);
        QXmlStreamReader& x = part.x;
        bool inXfs = false;
        while (part.Next()) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    const QString code = x.attributes().value(QLatin1String("formatCode")).toString();
                    if (!budget.Hold(TextBytes(code) + 64))
                        return tooMuch();
                    codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), code);
                } else if (x.name() == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inXfs && x.name() == QLatin1String("xf")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    if (!Append(shared.dateStyle, IsDateFormat(id, codes.value(id)), budget))
                        return tooMuch();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inXfs = false;
            }
        }
        if (!part.Finish(QStringLiteral("xl/styles.xml"), error))
            return fail(error);
    }

    return true;
}

} // namespace

bool ReadWorkbook(const QString& path, Workbook& book, QString& error, const WorkbookLimits& limits)
{
    book.sheets.clear();
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No existe el archivo %1").arg(path);
        return false;
    }
    Budget budget{limits};
    auto fail = [&](const QString& text) {
        error = text;
        book.sheets.clear();
        return false;
    };
    auto tooMuch = [&] { return fail(TooMuch(path, limits)); };
    QList<std::pair<QString, QString>> sheetFiles;
    Shared shared;
    if (!ReadBook(path, budget, sheetFiles, shared, error))
        return fail(error);

    // each part is read once: sheets naming the same one share its rows
    QHash<QString, QList<QList<Cell>>> parts;
    qint64 cellsOfBook = 0;
    for (const auto& [name, file] : sheetFiles) {
        Sheet sheet;
        sheet.name = name;
        if (auto read = parts.constFind(file); read != parts.constEnd())
            sheet.rows = *read;
        else {
            Part part(path, file, budget);
            if (!part.Open(true, error))
                return fail(error);
            if (!ReadSheet(part, path, name, shared, budget, cellsOfBook, sheet.rows, error))
                return fail(error);
            parts.insert(file, sheet.rows);
        }
        if (!Append(book.sheets, sheet, budget))
            return tooMuch();
    }
    return true;
}

// --- one row at a time ------------------------------------------------------------------

namespace {

// What a sheet part is made of, from its inflated bytes, before a row is
// handed: the rows it writes (its <row> elements, with or without a
// prefix), counted up to one past `bound`, and the bytes that make no row:
// comments, processing instructions, CDATA outside a cell, elements that
// the reader skips between the rows or inside one, and what a tag inside
// <sheetData> carries past kLongTag bytes. The rows a part's compressed bytes allow leave those out,
// so that padding of random text inside the sheet buys no rows.
struct PartMake {
    qint64 rows = 0;
    qint64 padding = 0;
};

class PartScanner {
public:
    // a tag of a row or a cell is far shorter; what is past this is padding
    static constexpr qint64 kLongTag = 256;

    // Byte by byte only inside a tag, and there without a call per byte: a
    // sheet is mostly the tags of its cells, scanned before a row is read.
    void Feed(const char* p, qint64 n)
    {
        const char* const end = p + n;
        while (p < end) {
            switch (state_) {
            case State::Text: {
                const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
                const qint64 k = (lt ? lt : end) - p;
                if (inSheet_ && unknown_)
                    made.padding += k;
                else if (inSheet_ && depth_ == 0)
                    // blanks between rows cost next to nothing compressed
                    made.padding += std::count_if(p, p + k, [](char c) { return !Blank(c); });
                else if (inSheet_ && width_ > 0) {
                    // a cell's text past the widest column it may go to
                    // fills no column: it buys no row either
                    const qint64 antes = cellText_;
                    cellText_ += k;
                    if (cellText_ > width_)
                        made.padding += cellText_ - std::max(antes, width_);
                }
                if (!lt)
                    return;
                p = lt + 1;
                state_ = State::Open;
                tag_ = 1;
                leadSize_ = 0;
                break;
            }
            case State::Open: {
                const char c = *p++;
                ++tag_;
                if (leadSize_ == 0 && c != '!' && c != '?') {
                    StartTag(c);   // an element's tag, as nearly every one is
                    break;
                }
                // the first bytes tell a comment, CDATA, instruction or tag
                if (leadSize_ < qsizetype(sizeof lead_))
                    lead_[leadSize_] = c;
                ++leadSize_;
                if (Lead("?")) {
                    state_ = State::Pi;
                    padding_ = tag_;
                } else if (Lead("!--")) {
                    state_ = State::Comment;
                    padding_ = tag_;
                } else if (Lead("![CDATA[")) {
                    state_ = State::CData;
                    padding_ = tag_;
                } else if (lead_[0] == '!' && leadSize_ < 8 && std::memcmp(lead_, "![CDATA[", size_t(leadSize_)) == 0) {
                } else if (lead_[0] == '!' && !Lead("!-")) {
                    // a declaration: the XML reader refuses it
                    state_ = State::Tag;
                    nameSize_ = 0;
                    naming_ = false;
                    closing_ = false;
                } else if (lead_[0] != '!') {
                    StartTag(c);
                }
                break;
            }
            case State::Tag: {
                while (p < end) {
                    const char c = *p++;
                    ++tag_;
                    if (quote_) {
                        if (c == quote_)
                            quote_ = 0;
                    } else if (c == '"' || c == '\'') {
                        quote_ = c;
                        naming_ = false;
                    } else if (c == '>') {
                        EndTag();
                        break;
                    } else if (naming_) {
                        Name(c);
                    }
                    if (!Blank(c))
                        last_ = c;
                }
                break;
            }
            case State::Comment:
            case State::Pi:
            case State::CData: {
                // each of them ends with a '>': only there can it end
                const char* gt = static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
                const char* const stop = gt ? gt + 1 : end;
                padding_ += stop - p;
                for (const char* q = std::max(p, stop - 3); q < stop; ++q)
                    tail_ = (tail_ << 8 | quint8(*q)) & 0xFFFFFF;
                p = stop;
                if (!gt)
                    break;
                const bool ends = state_ == State::Comment ? tail_ == 0x2D2D3E               // "-->"
                                  : state_ == State::Pi    ? (tail_ & 0xFFFF) == 0x3F3E       // "?>"
                                                           : tail_ == 0x5D5D3E;               // "]]>"
                if (ends) {
                    // CDATA inside a cell is the cell's text
                    if (state_ != State::CData || !inSheet_ || depth_ == 0 || unknown_)
                        made.padding += padding_;
                    state_ = State::Text;
                    tail_ = 0;
                }
                break;
            }
            }
        }
    }

    PartMake made;
    // the widest text a cell may carry (0: any)
    qint64 width_ = 0;

private:
    enum class State { Text, Open, Tag, Comment, Pi, CData };

    // XML's blanks (and the two more of the C library's)
    static bool Blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f'; }

    bool Lead(const char* text) const
    {
        const auto n = qsizetype(std::strlen(text));
        return leadSize_ == n && std::memcmp(lead_, text, size_t(n)) == 0;
    }
    bool Named(const char* text) const
    {
        const auto n = qsizetype(std::strlen(text));
        return nameSize_ == n && std::memcmp(name_, text, size_t(n)) == 0;
    }

    void StartTag(char c)
    {
        state_ = State::Tag;
        closing_ = c == '/';
        naming_ = true;
        nameSize_ = 0;
        if (!closing_)
            Name(c);
        quote_ = 0;
        last_ = c;
        if (c == '>')
            EndTag();
    }

    void Name(char c)
    {
        if (c == ':') {
            nameSize_ = 0;   // the prefix is not the name
            return;
        }
        if (Blank(c) || c == '/' || c == '>') {
            naming_ = false;
            return;
        }
        if (nameSize_ < 16) {
            name_[nameSize_++] = c;
        } else {
            name_[0] = '?';   // longer than any name looked for
            nameSize_ = 1;
        }
    }

    void EndTag()
    {
        state_ = State::Text;
        const bool empty = !closing_ && last_ == '/';
        if (!inSheet_) {
            if (!closing_ && !empty && Named("sheetData")) {
                inSheet_ = true;
                depth_ = 0;
                unknown_ = 0;
            }
            return;
        }
        if (tag_ > kLongTag && !unknown_)
            made.padding += tag_ - kLongTag;
        if (closing_) {
            if (depth_ == 0) {
                // </sheetData>: what follows holds no rows
                inSheet_ = false;
                return;
            }
            if (unknown_) {
                made.padding += tag_;
                if (depth_ == unknown_)
                    unknown_ = 0;
            }
            if (depth_ == format_)
                format_ = 0;
            --depth_;
            return;
        }
        if (unknown_) {
            made.padding += tag_;
        } else if (depth_ == 0 ? Named("row") : Known()) {
            if (depth_ == 0)
                ++made.rows;
            if (Named("c"))
                cellText_ = 0;
            if (!empty && Named("rPr"))
                format_ = depth_ + 1;
        } else {
            // what the reader skips, between the rows or inside one: none
            // of it is a row
            made.padding += tag_;
            if (!empty)
                unknown_ = depth_ + 1;
        }
        if (!empty)
            ++depth_;
    }

    // the elements a row is made of; inside a run's format (<rPr>) any
    bool Known() const
    {
        if (format_ && depth_ >= format_)
            return true;
        for (const char* known : {"c", "v", "f", "is", "t", "r", "rPr", "rPh", "phoneticPr"})
            if (Named(known))
                return true;
        return false;
    }

    State state_ = State::Text;
    char lead_[8] = {}, name_[16] = {};
    qsizetype leadSize_ = 0, nameSize_ = 0;
    qint64 tag_ = 0, padding_ = 0;
    quint32 tail_ = 0;
    char quote_ = 0, last_ = 0;
    bool closing_ = false, naming_ = false, inSheet_ = false;
    int depth_ = 0;       // inside <sheetData>: 0 between rows
    int unknown_ = 0;     // the depth of an element no row is made of, 0 = none
    int format_ = 0;      // the depth of an open <rPr>, 0 = none
    qint64 cellText_ = 0; // the text of the cell being scanned
};

// Scans the part (`reader`, opened) until its end or until more rows than
// `bound` are seen; a part that cannot be read counts 0 here, the read
// names its fault.
PartMake ScanPart(ZipEntryReader& reader, qint64 bound, qint64 width)
{
    PartScanner scanner;
    scanner.width_ = width;
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (qint64 n; scanner.made.rows <= bound && (n = reader.Read(piece.data(), piece.size())) > 0;)
        scanner.Feed(piece.constData(), n);
    return scanner.made;
}

} // namespace

struct WorkbookRows::Private {
    QString path;
    WorkbookLimits limits;
    bool xls = false;
    QStringList names;
    QList<qint64> declared;
    // .xlsx
    std::unique_ptr<Budget> budget;
    QList<std::pair<QString, QString>> sheetFiles;
    Shared shared;
    qint64 cellsOfBook = 0;
    // rows handed of every sheet, and how many the bytes of the sheets'
    // parts allow (of the file, for an .xls)
    qint64 handed = 0, maxRows = 0, sheetBytes = 0;
    // what the sheets' parts hold that makes no row (PartMake)
    qint64 padding = 0;
    QSet<QString> partsCounted;
    // .xls
    std::unique_ptr<XlsRows> old;
};

WorkbookRows::WorkbookRows() : d(std::make_unique<Private>()) {}
WorkbookRows::~WorkbookRows() = default;

bool WorkbookRows::Open(const QString& path, QString& error, const WorkbookLimits& limits)
{
    d = std::make_unique<Private>();
    d->path = path;
    d->limits = limits;
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No existe el archivo %1").arg(path);
        return false;
    }
    d->xls = QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    d->maxRows = kMinRowBound;
    if (d->xls) {
        d->maxRows += QFileInfo(path).size() / kBytesPerRow;
        if (limits.maxRows > 0)
            d->maxRows = std::min(d->maxRows, limits.maxRows);
        d->old = std::make_unique<XlsRows>();
        if (!d->old->Open(path, d->limits, error))
            return false;
        d->names = d->old->Names();
        if (!DistinctNames(path, d->names, error))
            return false;
        for (int i = 0; i < d->names.size(); ++i)
            d->declared << d->old->DeclaredRows(i);
        return true;
    }
    d->budget = std::make_unique<Budget>(Budget{d->limits});
    if (!ReadBook(path, *d->budget, d->sheetFiles, d->shared, error))
        return false;
    for (const auto& [name, file] : d->sheetFiles) {
        d->names << name;
        d->declared << 0;
    }
    return true;
}

QStringList WorkbookRows::Names() const { return d->names; }

int WorkbookRows::Find(const QString& name) const
{
    const QString wanted = name.left(kMaxSheetName);
    for (int i = 0; i < d->names.size(); ++i)
        if (d->names[i].left(kMaxSheetName).compare(wanted, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de hoja
            return i;
    return -1;
}

qint64 WorkbookRows::DeclaredRows(int index) const { return d->declared.value(index); }

void WorkbookRows::SetCellWidth(qint64 width) { d->limits.maxCellText = width; }

bool WorkbookRows::ReadRows(int index, const Row& row, QString& error)
{
    if (index < 0 || index >= d->names.size()) {
        error = QStringLiteral("No existe la hoja %1 en %2").arg(index).arg(d->path);
        return false;
    }
    bool over = false;
    const Row counted = [&](qint64 number, const QList<Cell>& cells) {
        if (++d->handed > d->maxRows) {
            over = true;
            return false;
        }
        return row(number, cells);
    };
    bool ok = false;
    if (d->xls) {
        ok = d->old->ReadRows(index, counted, error);
    } else {
        // the part's own bytes in the archive: what else the archive
        // carries (an entry nothing reads) allows no row
        const QString& file = d->sheetFiles[index].second;
        ZipEntryReader counter;
        QString unread;
        if (counter.Open(d->path, file, d->limits.maxBytes, unread)) {
            const bool first = !d->partsCounted.contains(file);
            if (first) {
                d->partsCounted.insert(file);
                d->sheetBytes += std::max<qint64>(counter.CompressedSize(), 0);
                d->maxRows = kMinRowBound + d->sheetBytes / kBytesPerRow;
            }
            const PartMake made = ScanPart(counter, d->maxRows - d->handed, d->limits.maxCellText);
            const qint64 rows = made.rows;
            if (first) {
                d->padding += made.padding;
                d->maxRows = kMinRowBound + std::max<qint64>(d->sheetBytes - d->padding, 0) / kBytesPerRow;
                if (d->limits.maxRows > 0)
                    d->maxRows = std::min(d->maxRows, d->limits.maxRows);
            }
            if (d->handed + rows > d->maxRows)
                over = true;
            // rows past the floor are allowed by the size the part states:
            // it must be the size its data takes
            bool ends = true;
            if (!over && first && d->handed + rows > kMinRowBound
                && ZipEntryEndsAtItsSize(d->path, file, d->limits.maxBytes, ends, unread) && !ends) {
                error = QStringLiteral("%1: %2: los datos de %3 terminan antes de los %4 bytes que declara")
                            .arg(kTooLarge, d->path, file)
                            .arg(counter.CompressedSize());
                return false;
            }
        }
        Part part(d->path, d->sheetFiles[index].second, *d->budget);
        if (!over && !part.Open(true, error))
            return false;
        QList<QList<Cell>> unused;
        ok = over || ReadSheet(part, d->path, d->names[index], d->shared, *d->budget, d->cellsOfBook, unused, error, &counted,
                       &d->declared[index]);
    }
    if (ok && over && d->limits.maxRows > 0 && d->maxRows == d->limits.maxRows) {
        error = QStringLiteral("%1: %2: más de %3 renglones").arg(kTooLarge, d->path).arg(d->maxRows);
        return false;
    }
    if (ok && over) {
        error = d->xls ? QStringLiteral("%1: %2: más de %3 renglones para un archivo de %4 bytes")
                             .arg(kTooLarge, d->path).arg(d->maxRows).arg(QFileInfo(d->path).size())
                       : QStringLiteral("%1: %2: más de %3 renglones para hojas de %4 bytes comprimidos%5")
                             .arg(kTooLarge, d->path).arg(d->maxRows)
                             .arg(d->sheetBytes)
                             .arg(d->padding > 0 ? QStringLiteral(", %1 de ellos en lo que no son renglones "
                                                                  "(comentarios, marcas, elementos entre renglones)")
                                                       .arg(std::min(d->padding, d->sheetBytes))
                                                 : QString());
        return false;
    }
    return ok;
}

} // namespace files
