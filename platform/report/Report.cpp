#include "platform/report/Report.h"

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/report/Metrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace report {

// ---------------------------------------------------------------------------
// Data source over a DataSet

DataSetSource::DataSetSource(data::DataSet& dataSet) : dataSet_(dataSet) {}
bool DataSetSource::First()
{
    fields_.clear();   // the data set may have been opened again
    return dataSet_.First();
}
bool DataSetSource::Next() { return dataSet_.Next(); }
bool DataSetSource::Eof() const { return dataSet_.Eof(); }

const data::Field* DataSetSource::Find(const QString& field) const
{
    // the same text object (its data) as a name asked before: no hashing;
    // the copy kept holds that data, so its address names only that text
    for (const auto& [name, f] : fields_)
        if (name.constData() == field.constData() && name.size() == field.size())
            return f;
    // a name made anew (each row) is compared as text
    for (const auto& [name, f] : fields_)
        if (name == field)
            return f;
    const data::Field* f = dataSet_.FindField(field);
    if (fields_.size() < 64)
        fields_.emplace_back(field, f);
    return f;
}

QVariant DataSetSource::Value(const QString& field) const
{
    const data::Field* f = Find(field);
    return f ? f->AsVariant() : QVariant();
}
bool DataSetSource::HasField(const QString& field) const { return Find(field) != nullptr; }
QStringList DataSetSource::FieldNames() const { return dataSet_.FieldNames(); }

namespace {

// The values of one row, kept after the walk moved on.
class RowCopy : public DataSource {
public:
    void Take(const DataSource& source, const QStringList& names)
    {
        names_ = names;
        values_.resize(names.size());
        for (int i = 0; i < names.size(); ++i)
            values_[i] = source.Value(names[i]);
        valid_ = true;
    }
    bool Valid() const { return valid_; }
    bool First() override { return valid_; }
    bool Next() override { return false; }
    bool Eof() const override { return !valid_; }
    QVariant Value(const QString& field) const override
    {
        for (int i = 0; i < names_.size(); ++i)
            if (names_[i].compare(field, Qt::CaseInsensitive) == 0) return values_[i];   // mayúsculas: nombre de campo
        return {};
    }
    bool HasField(const QString& field) const override
    {
        return names_.contains(field, Qt::CaseInsensitive);   // mayúsculas: nombre de campo
    }
    QStringList FieldNames() const override { return names_; }

private:
    QStringList names_;
    std::vector<QVariant> values_;
    bool valid_ = false;
};

class NoRows : public DataSource {
public:
    bool First() override { return false; }
    bool Next() override { return false; }
    bool Eof() const override { return true; }
    QVariant Value(const QString&) const override { return {}; }
    bool HasField(const QString&) const override { return false; }
};

} // namespace

// ---------------------------------------------------------------------------
// Layout

double PageSetup::PageWidth() const
{
    return orientation == Orientation::Portrait ? paperWidth : paperHeight;
}
double PageSetup::PageHeight() const
{
    return orientation == Orientation::Portrait ? paperHeight : paperWidth;
}

Item& Band::Add(const Item& item)
{
    items.push_back(item);
    return items.back();
}

bool IsNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

namespace {

// A text may be cut to its room; a number, a date or a text of no letters
// (amounts, dates and codes already written as text) may not.
bool Cuttable(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return false;
    const QString text = value.toString();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// How far a field's text may print: never past the page's printable edge
// (`page`, from the left margin); a clipped one also stops before the
// nearest item of its band that starts to its right on its line (`next`),
// a blank of the size it is drawn at before it, so the two never read as
// one. page 0: no limit.
struct Room {
    double page = 0;
    double next = std::numeric_limits<double>::infinity();
    double At(const Font& font) const
    {
        const double blank = std::isinf(next) ? 0 : BlankWidth(font);
        return std::min(page, next - blank);
    }
};

Room RoomOf(const Band& band, const Item& item, double pageRight)
{
    if (item.align != Align::Left) return Room{item.clip ? item.width : 0};
    Room room{pageRight - item.left};
    if (item.clip)
        for (const Item& other : band.items) {
            if (&other == &item || !other.visible || other.left <= item.left) continue;
            if (other.kind == ItemKind::Line || other.kind == ItemKind::Frame || other.kind == ItemKind::Image) continue;
            if (other.top >= item.top + item.height || item.top >= other.top + other.height) continue;
            room.next = std::min(room.next, other.left - item.left);
        }
    // an item that starts within a blank of its neighbour is left as drawn
    Font smallest = item.font;
    smallest.pointSize = std::min(smallest.pointSize, 6.0);
    if (room.page <= 0 || room.At(smallest) <= 0) return Room{};
    return room;
}

// The size, half a point at a time down to the smallest, at which a text
// too wide for its room fits, as measuring every step from the top would
// find it. Unhinted widths go with the size, so a step is measured only
// when its width by proportion is within kerning and the rounding of the
// glyphs' advances of its room: a detail shrunk on every row of a long
// report is measured once or twice, not at every half point.
Font Shrunk(const QString& text, Font font, const Room& room)
{
    const double size = font.pointSize;
    const double wide = RoughWidth(text, font);
    const double slack = 2.0 + text.size() / 64.0 + wide * 0.03;
    while (font.pointSize > kSmallestFitted) {
        font.pointSize = std::max(kSmallestFitted, font.pointSize - 0.5);
        const double limit = room.At(font);
        const double guess = wide * font.pointSize / size;
        if (guess > limit + slack)
            continue;
        if (guess <= limit - slack || Fits(text, font, limit))
            return font;
    }
    return font;
}

// A text wider than its room prints smaller until it fits; one that does
// not fit even so shows, when it may be cut, the start that does with the
// mark of a cut text, and keeps its whole value for the exports.
void FitInto(Element& e, const Room& room, bool cut)
{
    if (room.page <= 0 || Fits(e.text, e.font, room.At(e.font))) return;
    e.font = Shrunk(e.text, e.font, room);
    if (!cut) return;
    const QString shown = ClipTextMarked(e.text, e.font, std::max(0.0, room.At(e.font)));
    if (shown == e.text) return;
    e.whole = e.text;
    e.text = shown;
}

} // namespace

QString DefaultFormat(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        break;
    }
    if (IsNumeric(value)) {
        if (!mask.isEmpty()) return data::FormatFloat(mask, value.toDouble());
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'f', 2);
        return value.toString();
    }
    return value.toString();
}

Report::Report() = default;
Report::~Report() = default;

Band& Report::AddBand(BandKind kind, double height, const QString& name, int groupLevel)
{
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->height = height;
    band->name = name;
    band->groupLevel = groupLevel == 1 ? 1 : 0;
    bands_.push_back(std::move(band));
    return *bands_.back();
}
Band* Report::FindBand(const QString& name)
{
    for (auto& b : bands_)
        if (b->name == name) return b.get();
    return nullptr;
}
Item* Report::FindItem(const QString& name)
{
    for (auto& b : bands_)
        for (Item& i : b->items)
            if (i.name == name) return &i;
    return nullptr;
}
void Report::SetGroup(int level, const QString& keyField, bool enabled)
{
    groups_[level == 1 ? 1 : 0] = Group{enabled, keyField, {}};
}
void Report::SetGroup(int level, Expression key, bool enabled)
{
    groups_[level == 1 ? 1 : 0] = Group{enabled, {}, std::move(key)};
}
void Report::SetGroupEnabled(int level, bool enabled) { groups_[level == 1 ? 1 : 0].enabled = enabled; }
void Report::SetFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
void Report::SetClock(Clock clock) { clock_ = std::move(clock); }

Item* PrintContext::Item(const QString& name)
{
    for (report::Item& i : band.items)
        if (i.name == name) return &i;
    return nullptr;
}
QVariant PrintContext::Value(const QString& field) const
{
    return source ? source->Value(field) : QVariant();
}
double PrintContext::SumValue(const QString& itemName) const
{
    return sums_ ? sums_(itemName) : 0.0;
}

// ---------------------------------------------------------------------------
// Rendering

class Renderer {
public:
    Renderer(Report& report, DataSource& source) : r_(report), src_(source)
    {
        LoadFonts();
        now_ = r_.clock_ ? r_.clock_() : QDateTime::currentDateTime();
        doc_.title = r_.title;
        doc_.page = r_.page;
        const PageSetup& p = r_.page;
        double footer = 0;
        for (auto& b : r_.bands_) {
            if (b->kind == BandKind::PageFooter && b->enabled) footer += b->height;
            if (b->kind == BandKind::Detail && b->enabled) hasDetail_ = true;
        }
        bodyBottom_ = p.PageHeight() - p.bottomMargin - footer;
        // Sum slots and the scope that restarts them.
        for (auto& b : r_.bands_)
            for (int i = 0; i < int(b->items.size()); ++i)
                if (b->items[i].kind == ItemKind::Sum) sums_.push_back(SumSlot{b.get(), i, b->items[i].name, 0});
    }

    Document Run()
    {
        src_.First();
        const bool empty = src_.Eof();
        if (empty && !r_.printIfEmpty) return std::move(doc_);
        const QStringList names = src_.FieldNames();
        const bool grouped = r_.groups_[0].enabled || r_.groups_[1].enabled;
        NewPage();
        QVariant keys[2];
        bool first = true;
        RowCopy last;
        while (!src_.Eof()) {
            QVariant now[2];
            for (int l = 0; l < 2; ++l)
                if (r_.groups_[l].enabled) now[l] = KeyOf(r_.groups_[l], src_);
            int changed = first ? 0 : -1;
            if (!first)
                for (int l = 0; l < 2 && changed < 0; ++l)
                    if (r_.groups_[l].enabled && !(now[l] == keys[l])) changed = l;
            if (changed >= 0) {
                if (!first)
                    for (int l = 1; l >= changed; --l)
                        if (r_.groups_[l].enabled) PrintBands(BandKind::GroupFooter, l, &last);
                for (int l = changed; l < 2; ++l) {
                    if (!r_.groups_[l].enabled) continue;
                    RestartSums(l);
                    PrintBands(BandKind::GroupHeader, l, &src_);
                }
            }
            keys[0] = now[0];
            keys[1] = now[1];
            first = false;
            rowCounted_ = false;
            PrintBands(BandKind::Detail, 0, &src_);
            // Without a detail band every row counts.
            if (!hasDetail_) Accumulate(src_);
            if (grouped || !names.isEmpty()) last.Take(src_, names);
            // a row that cannot be left (its pending change refused) ends
            // the rows here: it would otherwise be printed for ever
            if (!src_.Next() && !src_.Eof()) break;
        }
        const DataSource* tail = last.Valid() ? &last : nullptr;
        if (!first)
            for (int l = 1; l >= 0; --l)
                if (r_.groups_[l].enabled) PrintBands(BandKind::GroupFooter, l, tail);
        PrintBands(BandKind::Summary, 0, tail);
        EndPage(true);
        return std::move(doc_);
    }

private:
    struct SumSlot {
        const Band* band;
        int item;
        QString name;
        double value;
    };

    static QVariant KeyOf(const Group& g, const DataSource& s)
    {
        return g.key ? g.key(s) : s.Value(g.keyField);
    }

    QVariant ValueOf(const Item& item, const DataSource* s) const
    {
        if (!s) return {};
        return item.expression ? item.expression(*s) : s->Value(item.field);
    }

    QString Format(const QVariant& v, const QString& mask) const
    {
        return r_.formatter_ ? r_.formatter_(v, mask) : DefaultFormat(v, mask);
    }

    double SumByName(const QString& name) const
    {
        for (const SumSlot& s : sums_)
            if (s.name == name) return s.value;
        return 0;
    }

    void RestartSums(int level)
    {
        for (SumSlot& s : sums_)
            if ((s.band->kind == BandKind::GroupHeader || s.band->kind == BandKind::GroupFooter)
                && s.band->groupLevel == level)
                s.value = 0;
    }

    void Accumulate(const DataSource& s)
    {
        for (SumSlot& slot : sums_) {
            const QVariant v = ValueOf(slot.band->items[slot.item], &s);
            if (v.isValid() && !v.isNull()) slot.value += v.toDouble();
        }
    }

    double SlotValue(const Band* design, int item) const
    {
        for (const SumSlot& s : sums_)
            if (s.band == design && s.item == item) return s.value;
        return 0;
    }

    void NewPage()
    {
        Page page;
        page.number = int(doc_.pages.size()) + 1;
        doc_.pages.push_back(std::move(page));
        y_ = r_.page.topMargin;
        const bool firstPage = doc_.pages.size() == 1;
        if (!firstPage || r_.pageHeaderOnFirstPage) PrintBands(BandKind::PageHeader, 0, nullptr);
        if (firstPage) PrintBands(BandKind::Title, 0, nullptr);
        PrintBands(BandKind::ColumnHeader, 0, nullptr);
    }

    void EndPage(bool lastPage)
    {
        if (lastPage && !r_.pageFooterOnLastPage) return;
        // The page footer sits at the bottom of the page.
        double footer = 0;
        for (auto& b : r_.bands_)
            if (b->kind == BandKind::PageFooter && b->enabled) footer += b->height;
        y_ = r_.page.PageHeight() - r_.page.bottomMargin - footer;
        inFooter_ = true;
        PrintBands(BandKind::PageFooter, 0, nullptr);
        inFooter_ = false;
        for (SumSlot& s : sums_)
            if (s.band->kind == BandKind::PageFooter) s.value = 0;
    }

    void PrintBands(BandKind kind, int level, const DataSource* s)
    {
        for (auto& b : r_.bands_)
            if (b->kind == kind && b->enabled
                && ((kind != BandKind::GroupHeader && kind != BandKind::GroupFooter) || b->groupLevel == level))
                PrintBand(*b, s);
    }

    // Height of a stretching item laid out at its width; room: where a
    // clipped field's text stops.
    void Measure(const Item& item, const DataSource* s, std::vector<Element>& out, double& bottom, const Room& room)
    {
        if (!item.visible) return;
        const double x = r_.page.leftMargin + item.left;
        Element e;
        e.font = item.font;
        e.align = item.align;
        e.color = item.color;
        e.penWidth = item.penWidth;
        e.rect = QRectF(x, item.top, item.width, item.height);
        double itemBottom = item.top + item.height;
        switch (item.kind) {
        case ItemKind::Label:
            e.text = item.text;
            e.value = item.text;
            // a heading filled with names, or a handler's text, keeps to
            // the page (and to its column when clipped) as a field's does
            FitInto(e, room, Cuttable(e.value));
            break;
        case ItemKind::Field: {
            const QVariant v = ValueOf(item, s);
            e.text = Format(v, item.mask);
            if (!IsNumeric(v)) FitInto(e, room, Cuttable(v));
            e.value = v;
            e.mask = item.mask;
            break;
        }
        case ItemKind::Sum:
            break; // filled after the page break is decided (see PrintBand)
        case ItemKind::SystemData:
            e.text = item.text + SystemText(item.system);
            e.value = e.text;
            break;
        case ItemKind::Memo: {
            QString text = item.text;
            if (!item.field.isEmpty() || item.expression) text = Format(ValueOf(item, s), item.mask);
            const QStringList lines = WrapLines(text, item.font, item.width);
            const double lh = LineHeight(item.font);
            for (int i = 0; i < lines.size(); ++i) {
                Element line = e;
                line.rect = QRectF(x, item.top + i * lh, item.width, lh);
                line.text = lines[i];
                line.value = lines[i];
                line.wrappedLine = i;
                out.push_back(line);
            }
            itemBottom = std::max(itemBottom, item.top + lines.size() * lh);
            bottom = std::max(bottom, itemBottom);
            return;
        }
        case ItemKind::RichText: {
            e.kind = ElementKind::RichText;
            e.text = item.text;
            const RichLayout layout = LayoutRichText(item.text, item.font, item.width);
            e.plainLines = layout.lines;
            e.rect.setHeight(std::max(item.height, layout.height));
            itemBottom = item.top + e.rect.height();
            break;
        }
        case ItemKind::Image:
            e.kind = ElementKind::Image;
            e.image = item.image;
            break;
        case ItemKind::Line:
            e.kind = ElementKind::Line;
            e.line = QLineF(x, item.top, x + item.width, item.top + item.height);
            break;
        case ItemKind::Frame:
            e.kind = ElementKind::Frame;
            break;
        case ItemKind::Barcode: {
            // the field's value, or the item's sample text without a field
            QVariant v;
            if (!item.field.isEmpty() && s && s->HasField(item.field)) v = s->Value(item.field);
            const QString text = v.isValid() ? v.toString() : item.text;
            e.kind = ElementKind::Barcode;
            e.text = text;
            if (item.encode) e.barcode = item.encode(text);
            // a text that cannot be encoded prints nothing in its place
            if (!e.barcode) return;
            break;
        }
        }
        out.push_back(std::move(e));
        bottom = std::max(bottom, itemBottom);
    }

    QString SystemText(SystemData d) const
    {
        switch (d) {
        case SystemData::PageNumber:
            return QString::number(doc_.pages.size());
        case SystemData::DateTime:
            return now_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case SystemData::Date:
            return now_.toString(QStringLiteral("dd/MM/yyyy"));
        case SystemData::Time:
            return now_.toString(QStringLiteral("hh:mm:ss"));
        }
        return {};
    }

    void PrintBand(const Band& design, const DataSource* s)
    {
        // handlers change a copy of the design; a band without them prints
        // its design as it stands
        std::optional<Band> copy;
        std::optional<PrintContext> ctx;
        if (design.beforePrint || design.afterPrint) {
            copy.emplace(design);
            ctx.emplace(*copy, s, int(doc_.pages.size()), [this](const QString& n) { return SumByName(n); });
        }
        if (design.beforePrint) design.beforePrint(*ctx);
        if (ctx && !ctx->PrintBand()) {
            if (design.afterPrint) design.afterPrint(*ctx, false);
            return;
        }
        const Band& band = copy ? *copy : design;
        std::vector<Element> elements;
        elements.reserve(band.items.size());
        std::vector<int> sumItems;  // item index of each Sum element, in order
        // texts whose first baselines are shared: each its first element
        // and how many lines it printed
        std::vector<std::pair<size_t, size_t>> oneLine;
        if (band.sharedBaseline) oneLine.reserve(band.items.size());
        double bottom = band.height;
        for (int i = 0; i < int(band.items.size()); ++i) {
            const size_t before = elements.size();
            const ItemKind kind = band.items[i].kind;
            Measure(band.items[i], s, elements, bottom,
                    kind == ItemKind::Field || kind == ItemKind::Label
                        ? RoomOf(band, band.items[i], r_.page.ContentWidth())
                        : Room{});
            if (band.items[i].kind == ItemKind::Sum && elements.size() > before) sumItems.push_back(int(before));
            if (band.sharedBaseline && elements.size() == before + 1
                && (kind == ItemKind::Label || kind == ItemKind::Field || kind == ItemKind::Sum
                    || kind == ItemKind::SystemData))
                oneLine.emplace_back(before, 1);
            // a wrapped title shrunk to fit starts on the line of the others,
            // its next lines under its first
            else if (band.sharedBaseline && kind == ItemKind::Memo && elements.size() > before)
                oneLine.emplace_back(before, elements.size() - before);
        }
        double height = std::max(band.height, bottom);
        // A band that does not fit goes to a new page (a page holding nothing
        // but its heading takes it anyway).
        if (!inFooter_ && design.kind != BandKind::PageHeader && design.kind != BandKind::Title
            && design.kind != BandKind::ColumnHeader && (y_ + height > bodyBottom_ || design.newPageBefore)
            && !PageHoldsOnlyHeading()) {
            std::vector<PrintedBand> carried;
            if (design.keepWithLastRow) carried = TakeLastRow(height);
            EndPage(false);
            NewPage();
            // a row going on to the new page (this one, or the last one
            // carried along) under the headers of its groups that repeat
            const bool row = carried.empty() ? design.kind == BandKind::Detail
                                             : carried.front().kind == BandKind::Detail;
            if (row && s) ReprintGroupHeaders(*s);
            for (PrintedBand& b : carried) {
                const double dy = y_ - b.rect.top();
                b.rect.translate(0, dy);
                for (Element& e : b.elements) {
                    e.rect.translate(0, dy);
                    e.line.translate(0, dy);
                }
                y_ += b.rect.height();
                doc_.pages.back().bands.push_back(std::move(b));
            }
        }
        if (design.kind == BandKind::Detail && s && !rowCounted_) {
            Accumulate(*s);
            rowCounted_ = true;
        }
        // Sum texts, now that this row counts.
        {
            size_t k = 0;
            for (int i = 0; i < int(band.items.size()); ++i) {
                if (band.items[i].kind != ItemKind::Sum || !band.items[i].visible) continue;
                if (k >= sumItems.size()) break;
                Element& e = elements[sumItems[k++]];
                const double v = SlotValue(&design, i);
                e.value = v;
                e.mask = band.items[i].mask;
                e.text = Format(QVariant(v), band.items[i].mask);
            }
        }
        // a wrapped text taken down to the line grows its band, so the
        // band after it does not print over its last line
        if (band.sharedBaseline) height = std::max(height, AlignBaselines(elements, oneLine));
        PrintedBand printed;
        printed.kind = design.kind;
        printed.name = design.name;
        printed.rect = QRectF(r_.page.leftMargin, y_, r_.page.ContentWidth(), height);
        for (Element& e : elements) {
            e.rect.translate(0, y_);
            e.line.translate(0, y_);
        }
        printed.elements = std::move(elements);
        doc_.pages.back().bands.push_back(std::move(printed));
        y_ += height;
        if (design.afterPrint) design.afterPrint(*ctx, true);
    }

    void ReprintGroupHeaders(const DataSource& s)
    {
        for (int l = 0; l < 2; ++l) {
            if (!r_.groups_[l].enabled) continue;
            for (auto& b : r_.bands_)
                if (b->kind == BandKind::GroupHeader && b->enabled && b->groupLevel == l && b->reprintOnNewPage)
                    PrintBand(*b, &s);
        }
    }

    // Each text goes down by what its font's ascent falls short of the
    // largest among the texts that start at its top (a wrapped one with all
    // its lines).
    // The lowest bottom of the texts moved.
    static double AlignBaselines(std::vector<Element>& elements,
                                 const std::vector<std::pair<size_t, size_t>>& texts)
    {
        double bottom = 0;
        // top -> largest ascent; a band holds a line or two
        std::vector<std::pair<double, double>> highest;
        highest.reserve(texts.size());
        const auto highestAt = [&highest](double top) -> double& {
            for (auto& [t, a] : highest)
                if (t == top) return a;
            return highest.emplace_back(top, 0.0).second;
        };
        for (const auto& [i, n] : texts)
            if (!elements[i].text.isEmpty()) {
                double& a = highestAt(elements[i].rect.top());
                a = std::max(a, Ascent(elements[i].font));
            }
        for (const auto& [i, n] : texts)
            if (!elements[i].text.isEmpty()) {
                const double dy = highestAt(elements[i].rect.top()) - Ascent(elements[i].font);
                for (size_t k = i; k < i + n; ++k) {
                    elements[k].rect.translate(0, dy);
                    if (dy > 0) bottom = std::max(bottom, elements[k].rect.bottom());
                }
            }
        return bottom;
    }

    // The last row on the page (its detail band, the group headers just
    // above it and what printed after it), taken off the page to go on the
    // next one with a band of `height`; nothing when that would leave the
    // page with only its headings, when the row and the band would not fit
    // a page together, or when a page footer sums the page's rows.
    std::vector<PrintedBand> TakeLastRow(double height)
    {
        for (const SumSlot& s : sums_)
            if (s.band->kind == BandKind::PageFooter) return {};
        std::vector<PrintedBand>& bands = doc_.pages.back().bands;
        size_t from = bands.size();
        while (from > 0 && bands[from - 1].kind != BandKind::Detail) {
            const BandKind k = bands[from - 1].kind;
            if (k != BandKind::GroupFooter && k != BandKind::Summary) return {};
            --from;
        }
        if (from == 0) return {};
        --from;
        while (from > 0 && bands[from - 1].kind == BandKind::GroupHeader) --from;
        if (from == 0) return {};
        const BandKind before = bands[from - 1].kind;
        if (before == BandKind::PageHeader || before == BandKind::Title || before == BandKind::ColumnHeader)
            return {};
        double needed = height;
        for (size_t i = from; i < bands.size(); ++i) needed += bands[i].rect.height();
        double headings = 0;
        for (auto& b : r_.bands_)
            if (b->enabled && (b->kind == BandKind::PageHeader || b->kind == BandKind::ColumnHeader))
                headings += b->height;
        if (r_.page.topMargin + headings + needed > bodyBottom_) return {};
        std::vector<PrintedBand> taken(std::make_move_iterator(bands.begin() + std::ptrdiff_t(from)),
                                       std::make_move_iterator(bands.end()));
        bands.erase(bands.begin() + std::ptrdiff_t(from), bands.end());
        return taken;
    }

    bool PageHoldsOnlyHeading() const
    {
        for (const PrintedBand& b : doc_.pages.back().bands)
            if (b.kind != BandKind::PageHeader && b.kind != BandKind::Title && b.kind != BandKind::ColumnHeader)
                return false;
        return true;
    }

    Report& r_;
    DataSource& src_;
    Document doc_;
    QDateTime now_;
    double y_ = 0;
    double bodyBottom_ = 0;
    bool inFooter_ = false;
    bool rowCounted_ = false;
    bool hasDetail_ = false;
    std::vector<SumSlot> sums_;
};

Document Report::Run(DataSource& source)
{
    return Renderer(*this, source).Run();
}

Document Report::Run()
{
    NoRows none;
    const bool keep = printIfEmpty;
    printIfEmpty = true;
    Document d = Renderer(*this, none).Run();
    printIfEmpty = keep;
    return d;
}

// ---------------------------------------------------------------------------
// Fonts

namespace {
QString gSansFamily;   // estado: proceso: font and measure caches, the same for every document
QString gSerifFamily;   // estado: proceso: font and measure caches, the same for every document
bool gFontsTried = false;   // estado: proceso: font and measure caches, the same for every document
bool gFontsLoaded = false;   // estado: proceso: font and measure caches, the same for every document
} // namespace

bool LoadFonts()
{
    if (gFontsTried) return gFontsLoaded;
    gFontsTried = true;
    const QStringList folders = {QStringLiteral("/usr/share/fonts/truetype/liberation2/"),
                                 QStringLiteral("/usr/share/fonts/truetype/liberation/")};
    const QStringList files = {QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("LiberationSans-Bold.ttf"),
                               QStringLiteral("LiberationSans-Italic.ttf"),
                               QStringLiteral("LiberationSans-BoldItalic.ttf")};
    for (const QString& folder : folders) {
        bool any = false;
        for (const QString& f : files) {
            const int id = QFontDatabase::addApplicationFont(folder + f);
            if (id < 0) continue;
            any = true;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty() && gSansFamily.isEmpty()) gSansFamily = families.first();
        }
        if (any) break;
    }
    // "Times New Roman" (the barcodes' text) is drawn as Liberation Serif
    for (const QString& folder : folders) {
        const int id = QFontDatabase::addApplicationFont(folder + QStringLiteral("LiberationSerif-Regular.ttf"));
        if (id < 0) continue;
        QFontDatabase::addApplicationFont(folder + QStringLiteral("LiberationSerif-Bold.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) gSerifFamily = families.first();
        break;
    }
    gFontsLoaded = !gSansFamily.isEmpty();
    return gFontsLoaded;
}

QString DrawingFamily(const QString& family)
{
    if (family.isEmpty() || family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        LoadFonts();
        return gSansFamily.isEmpty() ? QStringLiteral("Sans Serif") : gSansFamily;
    }
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) {
        LoadFonts();
        return gSerifFamily.isEmpty() ? QStringLiteral("Serif") : gSerifFamily;
    }
    return family;
}

} // namespace report
