#include "platform/files/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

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

Sheet* Workbook::Find(const QString& name)
{
    for (Sheet& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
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

// One part of the archive, counted against what the workbook may inflate to.
bool Entry(const QString& path, const QString& name, QByteArray& data, QString& error, bool required,
           qint64& budget)
{
    QString e;
    if (ReadZipEntry(path, name, data, e, std::max<qint64>(budget, 0))) {
        budget -= data.size();
        return true;
    }
    data.clear();
    if (e.contains(QStringLiteral("pasa del tamaño permitido"))) {
        // the zip reader stops at the bytes left to the whole workbook
        error = QStringLiteral("%1: %2 (%3)").arg(kTooLarge, path, name);
        return false;
    }
    if (required)
        error = QStringLiteral("%1 no es un libro de Excel: %2").arg(path, e);
    return !required;
}

// "AB12" -> column 27 (0-based). The row is the <row> element's. false
// when the reference has no column of letters A..XFD in front.
bool ParseColumn(const QString& ref, int& column)
{
    column = 0;
    int i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t u = QChar(ref[i]).toUpper().unicode();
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
    return true;
}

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

// Text of an <si> or <is> element: its <t> pieces, rich runs included,
// phonetic runs left out.
QString TextOf(QXmlStreamReader& x)
{
    const QString end = x.name().toString();
    QString text;
    int skip = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++skip;
            else if (x.name() == QLatin1String("t") && !skip)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --skip;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

} // namespace

bool ReadWorkbook(const QString& path, Workbook& book, QString& error, const WorkbookLimits& limits)
{
    book.sheets.clear();
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No existe el archivo %1").arg(path);
        return false;
    }
    qint64 budget = limits.maxBytes;
    QByteArray workbookXml, relsXml, stringsXml, stylesXml;
    if (!Entry(path, QStringLiteral("xl/workbook.xml"), workbookXml, error, true, budget)
        || !Entry(path, QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml, error, true, budget)
        || !Entry(path, QStringLiteral("xl/sharedStrings.xml"), stringsXml, error, false, budget)
        || !Entry(path, QStringLiteral("xl/styles.xml"), stylesXml, error, false, budget))
        return false;

    QHash<QString, QString> targets;
    for (QXmlStreamReader x(relsXml); !x.atEnd();) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                           x.attributes().value(QLatin1String("Target")).toString());
    }
    QStringList strings;
    for (QXmlStreamReader x(stringsXml); !x.atEnd();) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            strings << TextOf(x);
    }
    stringsXml.clear();
    // styles: which cell formats show dates
    QHash<int, QString> codes;
    QList<bool> dateStyle;
    {
        QXmlStreamReader x(stylesXml);
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt"))
                    codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                 x.attributes().value(QLatin1String("formatCode")).toString());
                else if (x.name() == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inXfs && x.name() == QLatin1String("xf")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    dateStyle << IsDateFormat(id, codes.value(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inXfs = false;
            }
        }
    }

    QXmlStreamReader wx(workbookXml);
    QList<std::pair<QString, QString>> sheetFiles;
    while (!wx.atEnd()) {
        if (wx.readNext() == QXmlStreamReader::StartElement && wx.name() == QLatin1String("sheet")) {
            QString rid;
            for (const QXmlStreamAttribute& a : wx.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            QString target = targets.value(rid);
            if (target.startsWith(QLatin1Char('/')))
                target = target.mid(1);
            else
                target = QStringLiteral("xl/") + target;
            sheetFiles.append({wx.attributes().value(QLatin1String("name")).toString(), target});
        }
    }
    // each part is read once: sheets naming the same one share its rows
    QHash<QString, QList<QList<Cell>>> parts;
    qint64 cellsOfBook = 0;
    for (const auto& [name, file] : sheetFiles) {
        Sheet sheet;
        sheet.name = name;
        if (auto read = parts.constFind(file); read != parts.constEnd()) {
            sheet.rows = *read;
            book.sheets.append(sheet);
            continue;
        }
        QByteArray xml;
        if (!Entry(path, file, xml, error, true, budget)) {
            book.sheets.clear();
            return false;
        }
        auto tooLarge = [&](const QString& why) {
            error = QStringLiteral("%1: %2, hoja %3: %4").arg(kTooLarge, path, name, why);
            book.sheets.clear();
            return false;
        };
        qint64 cells = 0;
        // rows and cells, empty ones included, before they are made
        auto room = [&](qint64 more) {
            cells += more;
            cellsOfBook += more;
            return cells <= limits.maxCellsPerSheet && cellsOfBook <= limits.maxCells;
        };
        QXmlStreamReader x(xml);
        QList<Cell>* row = nullptr;
        qint64 nextRow = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                const QStringView number = x.attributes().value(QLatin1String("r"));
                qint64 r = nextRow;
                if (!number.isEmpty()) {
                    bool ok = false;
                    r = number.toLongLong(&ok) - 1;
                    if (!ok || r < 0)
                        return tooLarge(QStringLiteral("renglón no válido %1").arg(number.left(20)));
                }
                if (r >= kMaxRows)
                    return tooLarge(QStringLiteral("el renglón %1 pasa de %2").arg(r + 1).arg(kMaxRows));
                if (sheet.rows.size() <= r) {
                    if (!room(r + 1 - sheet.rows.size()))
                        return tooLarge(QStringLiteral("más de %1 celdas").arg(limits.maxCellsPerSheet));
                    sheet.rows.resize(r + 1);
                }
                row = &sheet.rows[r];
                nextRow = r + 1;
            } else if (x.name() == QLatin1String("c") && row) {
                int column = int(row->size());
                const QString ref = x.attributes().value(QLatin1String("r")).toString();
                if (!ref.isEmpty() && !ParseColumn(ref, column))
                    return tooLarge(QStringLiteral("la celda %1 no está entre las columnas A y XFD").arg(ref.left(20)));
                if (column >= kMaxColumns)
                    return tooLarge(QStringLiteral("más de %1 columnas").arg(kMaxColumns));
                if (row->size() <= column) {
                    if (!room(column + 1 - row->size()))
                        return tooLarge(QStringLiteral("más de %1 celdas").arg(limits.maxCellsPerSheet));
                    row->resize(column + 1);
                }
                const QString type = x.attributes().value(QLatin1String("t")).toString();
                const int style = x.attributes().value(QLatin1String("s")).toInt();
                QString value;
                bool inlineText = false;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("v"))
                        value = x.readElementText();
                    else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                        value = TextOf(x);
                        inlineText = true;
                    } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                        break;
                }
                Cell cell;
                if (type == QLatin1String("s")) {
                    cell = Cell::Text(strings.value(value.toInt()));
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || inlineText) {
                    cell = Cell::Text(value);
                } else if (type == QLatin1String("b")) {
                    cell = Cell::Number(value.toDouble());
                } else if (type == QLatin1String("e")) {
                    cell = Cell::Text(value);
                } else if (!value.isEmpty()) {
                    bool ok = false;
                    const double n = value.toDouble(&ok);
                    if (!ok)
                        cell = Cell::Text(value);
                    else if (style >= 0 && style < dateStyle.size() && dateStyle[style])
                        cell = Cell::Date(DateOfSerial(n));
                    else
                        cell = Cell::Number(n);
                }
                (*row)[column] = cell;
            }
        }
        if (x.hasError()) {
            error = QStringLiteral("%1: hoja %2 ilegible: %3").arg(path, name, x.errorString());
            book.sheets.clear();
            return false;
        }
        parts.insert(file, sheet.rows);
        book.sheets.append(sheet);
    }
    return true;
}

} // namespace files
