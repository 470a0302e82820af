/*
 * Reads old binary Excel books through freexl, after walking the raw records to refuse a book that
 * would cost too much. Compound opens the file's container and yields the workbook stream; Walk
 * goes through its records, adding up the area each sheet would reserve and the days in its date
 * cells. XlsRows::Open runs Walk first and opens the freexl handle after it, and ReadRows then
 * selects a sheet and hands its filled rows to a callback. ReadXlsWorkbook collects those rows
 * into a Workbook, putting back the empty ones.
 */
#include "platform/files/WorkbookXls.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <vector>

namespace files {

namespace {

// Opens the text of a refusal for size, which is how Workbook.h tells callers to know it from a
// damaged file.
const QString kTooLarge = QStringLiteral("Libro demasiado grande");

// "yyyy-MM-dd", "HH:mm:ss" or both as freexl spells them, read by hand
// (QDateTime::fromString took most of the time of a book of dates).
int Digits(const char* p, int n)
{
    // Builds the number from the left: "2024" gives 2, 20, 202, 2024. A character that is no
    // digit, the closing zero included, ends it at once with -1.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

QDate DateOf(const char* p)
{
    // The length is tested first because offsets 5 and 8 are read directly. In "2024-03-05" they
    // hold the month and the day; what follows the tenth character is ignored, so a date-time can
    // be passed whole.
    return std::strlen(p) >= 10 ? QDate(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2)) : QDate();
}

QTime TimeOf(const char* p)
{
    return std::strlen(p) >= 8 ? QTime(Digits(p, 2), Digits(p + 3, 2), Digits(p + 6, 2)) : QTime();
}

// Turns a freexl value into a cell of ours. Dates and times come from freexl as text, so they are
// parsed here; a type not listed becomes an empty cell that still takes its place in the row.
Cell CellOf(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return Cell::Number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Cell::Number(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return Cell::Text(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return Cell::Date(QDateTime(DateOf(v.value.text_value), QTime(0, 0)));
    case FREEXL_CELL_DATETIME:
        // In "2024-03-05 14:30:00" the time starts at offset 11 and the text is 19 long. With a
        // shorter text the time is invalid, and QDateTime then takes midnight for a valid date.
        return Cell::Date(QDateTime(DateOf(v.value.text_value),
                                    std::strlen(v.value.text_value) >= 19 ? TimeOf(v.value.text_value + 11) : QTime()));
    case FREEXL_CELL_TIME:
        return Cell::Date(QDateTime(QDate(1899, 12, 30), TimeOf(v.value.text_value)));
    default:
        return Cell::Empty();
    }
}

// Fields of records fall at any offset, so they are read through Qt's unaligned little-endian
// readers and not by casting the pointer.
quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// The workbook stream of a compound file (the container of BIFF5 and
// BIFF8), read a piece at a time: nothing but the sector lists is held. A
// chain that loops or points outside the file makes it unreadable.
class Compound {
public:
    // Goes from the header to the table of sectors, the directory and the stream's own chain, each
    // step needing the one before. On false, `why` holds the reason. An object serves one file:
    // the tables and the read position are not cleared for a second call.
    bool Open(const QString& path, QString& why)
    {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("no se puede abrir");
            return false;
        }
        char h[512];
        if (file_.read(h, 512) != 512 || std::memcmp(h, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) {
            why = QStringLiteral("no es un libro de Excel 5 a 2003");
            // Excel 2 to 4 files start directly with a BOF record, whose type tells them apart;
            // Walk uses this to give the user a more useful message.
            old_ = file_.size() >= 4 && (U16(h) == 0x0009 || U16(h) == 0x0209 || U16(h) == 0x0409);
            return false;
        }
        // The header gives the sector size as a power of two: 9 means 512 bytes, 12 means 4096.
        // Other values are refused before the shift sizes any buffer.
        const int shift = U16(h + 30);
        if (shift != 9 && shift != 12) {
            why = QStringLiteral("sectores de tamaño no válido");
            return false;
        }
        sector_ = 1 << shift;
        // Rounds up, so a last sector cut short counts: 5000 bytes in sectors of 512 make 10. The
        // cap keeps the count within 32 bits, and every sector number is later checked against it.
        sectors_ = quint32(std::min<qint64>((file_.size() + sector_ - 1) / sector_, 0x7FFFFFFF));
        const quint32 fatSectors = U32(h + 44), firstDir = U32(h + 48), cutoff = U32(h + 56);
        const quint32 firstMiniFat = U32(h + 60), firstDifat = U32(h + 68);
        // the sectors of the table of sectors: 109 in the header, the rest in a chain
        std::vector<quint32> fatList;
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(h + 76 + 4 * i));
        QByteArray s(sector_, Qt::Uninitialized);
        // Each sector of this chain holds sector numbers and, in its last four bytes, the number
        // of the next: 127 and one link in 512 bytes. Counting the steps in `n` ends a chain that
        // loops.
        for (quint32 d = firstDifat, n = 0; fatList.size() < fatSectors && d < sectors_; ++n) {
            if (n > sectors_ || !Sector(d, s.data())) {
                why = QStringLiteral("tabla de sectores ilegible");
                return false;
            }
            const int per = sector_ / 4 - 1;
            for (int i = 0; i < per && fatList.size() < fatSectors; ++i)
                fatList.push_back(U32(s.constData() + 4 * i));
            d = U32(s.constData() + 4 * per);
        }
        // Must come before Table, which allocates by the length of this list: a table cannot take
        // more sectors than the file has, so a false count in the header does not reserve memory.
        if (fatList.size() != fatSectors || fatSectors > sectors_) {
            why = QStringLiteral("tabla de sectores ilegible");
            return false;
        }
        if (!Table(fatList, fat_)) {
            why = QStringLiteral("tabla de sectores ilegible");
            return false;
        }
        // the directory: the workbook stream, and the root's small-stream store
        std::vector<quint32> dir;
        if (!Chain(firstDir, fat_, dir)) {
            why = QStringLiteral("directorio ilegible");
            return false;
        }
        quint32 start = 0, rootStart = kEndOfChain;
        quint64 size = 0, rootSize = 0;
        bool found = false;
        for (quint32 d : dir) {
            if (!Sector(d, s.data())) {
                why = QStringLiteral("directorio ilegible");
                return false;
            }
            // Directory entries take 128 bytes, four to a sector of 512. Type 5 is the root, whose
            // chain stores the small streams, and type 2 is a stream.
            for (int e = 0; e + 128 <= sector_; e += 128) {
                const char* p = s.constData() + e;
                const int type = uchar(p[66]);
                const int bytes = std::min<int>(U16(p + 64), 64);
                // The byte count includes the closing zero, hence the minus one: "Workbook" is
                // stored as 18 bytes and gives 8 characters. The count is held to the 64 bytes of
                // the name field.
                const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(p), std::max(bytes / 2 - 1, 0));
                // The upper half of the length is taken only with sectors of 4096 bytes; in the
                // 512-byte form those bytes are not relied on.
                const quint64 length = U32(p + 120) | (sector_ == 4096 ? quint64(U32(p + 124)) << 32 : 0);
                if (type == 5) {
                    rootStart = U32(p + 116);
                    rootSize = length;
                } else if (type == 2 && !found
                           && (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0
                               || name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)) {
                    found = true;
                    start = U32(p + 116);
                    size = length;
                }
            }
        }
        if (!found) {
            why = QStringLiteral("no trae hojas de Excel");
            return false;
        }
        size_ = size;
        // Streams from the cutoff up have whole sectors of their own. The chain must cover the
        // declared size, because Read indexes chain_ by position without checking again.
        if (size >= cutoff) {
            if (!Chain(start, fat_, chain_) || quint64(chain_.size()) * sector_ < size) {
                why = QStringLiteral("datos ilegibles");
                return false;
            }
            return true;
        }
        // a small stream lives in 64-byte pieces of the root's store
        std::vector<quint32> miniFatChain, rootChain, miniChain;
        std::vector<quint32> miniFat;
        if (!Chain(firstMiniFat, fat_, miniFatChain) || !Chain(rootStart, fat_, rootChain)) {
            why = QStringLiteral("datos ilegibles");
            return false;
        }
        if (!Table(miniFatChain, miniFat)) {
            why = QStringLiteral("datos ilegibles");
            return false;
        }
        if (!Chain(start, miniFat, miniChain) || quint64(miniChain.size()) * 64 < size) {
            why = QStringLiteral("datos ilegibles");
            return false;
        }
        // A small stream is copied whole into memory here, so Read needs no second level of
        // chains.
        small_.resize(qsizetype(size));
        for (size_t i = 0; i < miniChain.size() && qint64(i) * 64 < small_.size(); ++i) {
            const quint64 at = quint64(miniChain[i]) * 64;
            const quint64 sector = at / sector_;
            // A piece's number is a position in the root's store, not in the file. Piece 9 with
            // sectors of 512 is at byte 576: the second sector of the root's chain, 64 bytes in.
            // The last piece is read only as far as the stream's size.
            if (sector >= rootChain.size() || at + 64 > rootSize || !file_.seek(qint64(rootChain[sector] + 1) * sector_ + at % sector_)
                || file_.read(small_.data() + i * 64, std::min<qint64>(64, small_.size() - qint64(i) * 64)) < 0) {
                why = QStringLiteral("datos ilegibles");
                return false;
            }
        }
        isSmall_ = true;
        return true;
    }

    // A file of Excel 2 to 4, which has no container.
    bool Old() const { return old_; }

    // The next `n` bytes of the stream; false at its end.
    bool Read(char* data, qint64 n)
    {
        // Asking for more than is left fails without moving the position, so a partial record is
        // not handed over.
        if (quint64(at_) + quint64(n) > size_)
            return false;
        if (isSmall_) {
            std::memcpy(data, small_.constData() + at_, size_t(n));
            at_ += n;
            return true;
        }
        // A record may cross sectors that are far apart in the file, so it is gathered in pieces
        // that stop at each sector's end. With sectors of 512, 100 bytes from position 500 are
        // read as 12 and then 88.
        while (n > 0) {
            const qint64 index = at_ / sector_, offset = at_ % sector_;
            const qint64 take = std::min<qint64>(n, sector_ - offset);
            if (!file_.seek(qint64(chain_[size_t(index)] + 1) * sector_ + offset) || file_.read(data, take) != take)
                return false;
            data += take;
            n -= take;
            at_ += take;
        }
        return true;
    }

private:
    // a table of sector numbers held in the given sectors, in their order
    bool Table(const std::vector<quint32>& sectors, std::vector<quint32>& table)
    {
        QByteArray s(sector_, Qt::Uninitialized);
        table.reserve(table.size() + sectors.size() * size_t(sector_ / 4));
        for (quint32 f : sectors) {
            if (!Sector(f, s.data()))
                return false;
            for (int i = 0; i < sector_ / 4; ++i)
                table.push_back(U32(s.constData() + 4 * i));
        }
        return true;
    }
    // Sector 0 comes after the header, which fills one sector's room, hence `n + 1`: with 512-byte
    // sectors, sector 0 starts at byte 512.
    bool Sector(quint32 n, char* data)
    {
        return n < sectors_ && file_.seek(qint64(n + 1) * sector_) && file_.read(data, sector_) >= 0;
    }

    // Follows the links from `start`: with table[3] = 4 and table[4] the end mark, starting at 3
    // gives 3, 4. A start that is the end mark or a free sector gives an empty chain and succeeds,
    // so callers compare the length with the size they need.
    bool Chain(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& chain) const
    {
        chain.clear();
        for (quint32 s = start; s != kEndOfChain; s = table[s]) {
            if (s == kFreeSector && chain.empty())
                return true;
            // A chain longer than the table must have passed some sector twice, which is how a
            // loop is found without marking sectors.
            if (s >= table.size() || chain.size() > table.size())
                return false;
            chain.push_back(s);
        }
        return true;
    }

    QFile file_;
    int sector_ = 512;
    quint32 sectors_ = 0;
    // fat_[n] is the sector that follows n; chain_ lists the stream's sectors in order, so the one
    // holding byte at_ is found by division.
    std::vector<quint32> fat_, chain_;
    QByteArray small_;
    bool isSmall_ = false, old_ = false;
    quint64 size_ = 0;
    qint64 at_ = 0;
};

// Unpacks the short form of a number. Bit 1 says the upper 30 bits are a signed integer, otherwise
// they are the top of a double; bit 0 divides by 100. So 0xC0E7 is 12345 / 100 = 123.45, and
// 0x3FF00000 is 1.
double Rk(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

// What the records say before any cell is read: the sheets and the rows and
// columns each declares or its cells reach (freexl reserves them all, and
// sizes a sheet without DIMENSIONS by its farthest cell), and whether a date
// cell lies beyond what freexl can turn into a text in reasonable time.
bool Walk(const QString& path, const WorkbookLimits& limits, QStringList& names, QList<qint64>& rows, QString& error)
{
    auto tooLarge = [&](const QString& why) {
        error = QStringLiteral("%1: %2: %3").arg(kTooLarge, path, why);
        return false;
    };
    Compound c;
    QString why;
    if (!c.Open(path, why)) {
        error = c.Old() ? QStringLiteral("El archivo %1 es de Excel 2 a 4; guárdelo como libro de Excel 97-2003 o posterior")
                              .arg(path)
                        : QStringLiteral("El archivo %1 no es un libro de Excel: %2").arg(path, why);
        return false;
    }
    bool biff8 = true;
    int depth = 0;   // substreams open (globals, sheets)
    // Sheets are matched to their names by order: the end of the globals makes this 0, and the end
    // of each outer substream after it adds one.
    int sheet = -1;  // the sheet whose records these are (-1: the globals)
    QHash<int, bool> dateFormat;
    QList<bool> xfDate;
    // what freexl reserves of each sheet: up to the last row and column
    // declared or met in a cell record, whether a DIMENSIONS record exists
    QList<qint64> lastRow, lastColumn;
    qint64 reservedBook = 0;
    double days = 0;
    char head[4];
    QByteArray data;
    // rows x columns of the current sheet reach at least r x k
    auto reach = [&](qint64 r, qint64 k) {
        if (sheet < 0 || sheet >= names.size())
            return true;
        const qint64 before = lastRow[sheet] * lastColumn[sheet];
        lastRow[sheet] = std::max(lastRow[sheet], r);
        lastColumn[sheet] = std::max(lastColumn[sheet], k);
        rows[sheet] = lastRow[sheet];
        const qint64 cells = lastRow[sheet] * lastColumn[sheet];
        // Only the growth is added, so a sheet that widens step by step is not counted twice:
        // going from 10 x 3 to 20 x 5 adds 70.
        reservedBook += cells - before;
        // With the default limit of 4,000,000, a sheet of 65536 rows passes with 61 columns
        // (3,997,696 cells) and is refused with 62.
        if (cells > limits.maxCellsPerSheet)
            return tooLarge(QStringLiteral("la hoja %1 llega a %2 renglones por %3 columnas, más de %4 celdas")
                                .arg(names[sheet]).arg(lastRow[sheet]).arg(lastColumn[sheet]).arg(limits.maxCellsPerSheet));
        if (reservedBook > limits.maxCells)
            return tooLarge(QStringLiteral("sus hojas llegan a más de %1 celdas").arg(limits.maxCells));
        return true;
    };
    auto isDate = [&](int xf) { return xf >= 0 && xf < xfDate.size() && xfDate[xf]; };
    // a date freexl would spell out: refused beyond Excel's last day
    auto date = [&](int xf, double value) {
        if (!isDate(xf))
            return true;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(value >= 0 && value < kMaxSerialDate))
            return tooLarge(QStringLiteral("la hoja %1 tiene una fecha fuera de rango (%2)")
                                .arg(names.value(sheet), QString::number(value, 'g', 12)));
        // The sum matters because freexl's work grows with the days in a date: at about 45,000
        // days a date (the year 2023), some 444,000 date cells reach the bound.
        days += value;
        if (days > kMaxXlsDateDays)
            return tooLarge(QStringLiteral("sus fechas pasan de %1 días en total").arg(kMaxXlsDateDays, 0, 'g', 3));
        return true;
    };
    // The end of the stream and a record cut short both end the walk without an error; freexl_open
    // then decides on the file. A record's length has 16 bits, so the buffer stays under 64 KB.
    while (c.Read(head, 4)) {
        const int type = U16(head), length = U16(head + 2);
        data.resize(length);
        if (!c.Read(data.data(), length))
            break;
        const char* p = data.constData();
        // a cell record's row and column (0-based, at those offsets)
        auto cell = [&](int rowAt, int columnAt) {
            // A record too short to hold its row and column is passed over. This also covers the
            // callers that give `length - 2`, which can be negative.
            if (columnAt < 2 || columnAt + 2 > length || rowAt + 2 > length)
                return true;
            return reach(qint64(U16(p + rowAt)) + 1, qint64(U16(p + columnAt)) + 1);
        };
        switch (type) {
        case 0x0809:   // BOF
            // The version is taken from the first BOF, that of the globals; the sheets' own do not
            // change it. It decides how names, formats and dimensions are laid out below.
            if (length >= 2 && depth == 0 && sheet < 0)
                biff8 = U16(p) >= 0x0600;
            ++depth;
            break;
        case 0x000A:   // EOF
            // A chart inside a sheet has its own BOF and EOF, so the sheet ends only when the
            // depth is back to 0. Counting every EOF would give later cells to the wrong sheet.
            if (--depth <= 0) {
                depth = 0;
                ++sheet;
            }
            break;
        case 0x0085:   // BOUNDSHEET
            if (sheet < 0) {
                if (names.size() >= kMaxXlsSheets)
                    return tooLarge(QStringLiteral("más de %1 hojas").arg(kMaxXlsSheets));
                QString name;
                if (length >= 8) {
                    const int cch = uchar(p[6]);
                    if (biff8) {
                        const bool wide = uchar(p[7]) & 1;
                        // The declared length is cut to what the record holds, halved for 16-bit
                        // characters: a name of 20 in a record of 28 bytes keeps 20 narrow
                        // characters or 10 wide ones.
                        const int n = std::min(cch, (length - 8) / (wide ? 2 : 1));
                        name = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(p + 8), n)
                                    : QString::fromLatin1(p + 8, n);
                    } else {
                        name = QString::fromLatin1(p + 7, std::min(cch, length - 7));
                    }
                }
                // The four lists grow together, whatever the name, because `sheet` indexes them
                // all.
                names << name;
                rows << 0;
                lastRow << 0;
                lastColumn << 0;
            }
            break;
        case 0x041E:   // FORMAT
            if (length >= 4) {
                const int id = U16(p);
                QString code;
                if (biff8 && length >= 5) {
                    const int cch = U16(p + 2);
                    const bool wide = uchar(p[4]) & 1;
                    const int n = std::min(cch, (length - 5) / (wide ? 2 : 1));
                    code = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(p + 5), n)
                                : QString::fromLatin1(p + 5, n);
                } else if (!biff8) {
                    code = QString::fromLatin1(p + 3, std::min<int>(uchar(p[2]), length - 3));
                }
                dateFormat.insert(id, IsDateFormat(id, code));
            }
            break;
        case 0x00E0:   // XF
            if (length >= 4) {
                const int id = U16(p + 2);
                // Cells name their format by its position among the XF records, so the order of
                // appending is the key. FORMAT records are looked up as they stand here; an id
                // without one is judged by its number alone.
                xfDate << dateFormat.value(id, IsDateFormat(id, QString()));
            }
            break;
        case 0x0200: {   // DIMENSIONS
            if (sheet < 0 || sheet >= names.size())
                break;
            // freexl reserves from row and column 0 up to the last ones declared
            const bool wide = biff8 && length >= 14;
            if (!wide && length < 8)
                break;
            // The ends declared are already one past the last row and column, so they go to
            // `reach` as they are, while `cell` adds one to its 0-based numbers.
            const qint64 r = wide ? qint64(U32(p + 4)) : qint64(U16(p + 2));
            const qint64 k = wide ? qint64(U16(p + 10)) : qint64(U16(p + 6));
            if (!reach(r, k))
                return false;
            break;
        }
        case 0x0203:   // NUMBER
            if (!cell(0, 2))
                return false;
            if (length >= 14) {
                double v;
                std::memcpy(&v, p + 6, sizeof v);
                if (!date(U16(p + 4), v))
                    return false;
            }
            break;
        case 0x027E:   // RK
            if (!cell(0, 2) || (length >= 10 && !date(U16(p + 4), Rk(U32(p + 6)))))
                return false;
            break;
        case 0x00BD:   // MULRK: its last column at its end
            if (!cell(0, length - 2))
                return false;
            // After the row and first column come six bytes a cell, format and number, and then
            // the last column. Three cells make 24 bytes: the loop stops at 4, 10 and 16, and the
            // last column is at 22.
            for (int at = 4; at + 6 <= length - 2; at += 6)
                if (!date(U16(p + at), Rk(U32(p + at + 2))))
                    return false;
            break;
        case 0x0006:   // FORMULA: its cached number
            if (!cell(0, 2))
                return false;
            // 0xFFFF in the top two bytes of the result marks a text, logical value or error,
            // which must not be judged as a date.
            if (length >= 14 && U16(p + 12) != 0xFFFF) {
                double v;
                std::memcpy(&v, p + 6, sizeof v);
                if (!date(U16(p + 4), v))
                    return false;
            }
            break;
        case 0x00BE:   // MULBLANK
            if (!cell(0, length - 2))
                return false;
            break;
        case 0x0201:   // BLANK
        case 0x0204:   // LABEL
        case 0x0205:   // BOOLERR
        case 0x00D6:   // RSTRING
        case 0x00FD:   // LABELSST
            if (!cell(0, 2))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

XlsRows::~XlsRows()
{
    if (handle_)
        freexl_close(handle_);
}

// Walk must pass before freexl_open, since freexl reserves the sheets' whole areas. On a failure
// after the handle is open, the destructor closes it.
bool XlsRows::Open(const QString& path, const WorkbookLimits& limits, QString& error)
{
    path_ = path;
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No existe el archivo ") + path;
        return false;
    }
    if (!Walk(path, limits, names_, rows_, error))
        return false;
    const QByteArray nombre = QFile::encodeName(path);
    if (freexl_open(nombre.constData(), &handle_) != FREEXL_OK) {
        if (handle_)
            freexl_close(handle_);
        // Cleared after closing, so that the destructor does not close it again and ReadRows
        // refuses to work.
        handle_ = nullptr;
        error = QStringLiteral("El archivo ") + path + QStringLiteral(" no es un libro de Excel");
        return false;
    }
    unsigned int hojas = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK) {
        error = QStringLiteral("No se pudo leer el libro ") + path;
        return false;
    }
    // the names as freexl has them (in UTF-8, whatever the book's code page)
    names_.clear();
    // The row counts from Walk are kept and matched to freexl's sheets by position; a sheet Walk
    // did not list gets 0.
    rows_.resize(int(hojas));
    for (unsigned short h = 0; h < hojas; ++h) {
        const char* texto = nullptr;
        if (freexl_get_worksheet_name(handle_, h, &texto) != FREEXL_OK) {
            error = QStringLiteral("No se pudo leer el libro ") + path;
            return false;
        }
        names_ << QString::fromUtf8(texto);
    }
    return true;
}

// Reads one sheet by walking its full area, so the time follows rows x columns even when few cells
// are filled. Selecting the sheet comes first because the dimensions and cell calls act on the
// active one.
bool XlsRows::ReadRows(int index, const WorkbookRows::Row& row, QString& error)
{
    unsigned int renglones = 0;
    unsigned short columnas = 0;
    if (!handle_ || freexl_select_active_worksheet(handle_, (unsigned short)index) != FREEXL_OK
        || freexl_worksheet_dimensions(handle_, &renglones, &columnas) != FREEXL_OK) {
        error = QStringLiteral("No se pudo leer el libro ") + path_;
        return false;
    }
    QList<Cell> renglon;
    for (unsigned int r = 0; r < renglones; ++r) {
        renglon.clear();
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) {
                error = QStringLiteral("No se pudo leer el libro ") + path_;
                return false;
            }
            // only what is used: an empty cell is made only to reach a later one
            if (v.type == FREEXL_CELL_NULL)
                continue;
            // Keeps a cell's position in the list equal to its column: with values in columns 0
            // and 3, two empty cells go between them. Empty cells after the last value are not
            // held.
            while (renglon.size() < c)
                renglon << Cell::Empty();
            renglon << CellOf(v);
        }
        // a row the file does not write is not handed
        if (!renglon.isEmpty() && !row(r, renglon))
            break;
    }
    return true;
}

bool ReadXlsWorkbook(const QString& path, Workbook& book, QString& error, const WorkbookLimits& limits)
{
    // Emptied at the start and again when a sheet fails, so a caller that gets false does not find
    // half a book.
    book = Workbook();
    XlsRows libro;
    if (!libro.Open(path, limits, error))
        return false;
    for (int h = 0; h < libro.Names().size(); ++h) {
        Sheet hoja;
        hoja.name = libro.Names()[h];
        // the rows in their places: a row the sheet skips is an empty one
        if (!libro.ReadRows(h, [&](qint64 numero, const QList<Cell>& celdas) {
                // Restores the rows that ReadRows left out, so that the index is the row's number:
                // after row 0, receiving row 4 first adds three empty rows. Empty rows after the
                // last filled one are not added.
                while (hoja.rows.size() < numero)
                    hoja.rows << QList<Cell>();
                hoja.rows << celdas;
                return true;
            }, error)) {
            book = Workbook();
            return false;
        }
        book.sheets << hoja;
    }
    return true;
}

} // namespace files
