#include "platform/report/Report.h"

#include "platform/data/DataSet.h"

namespace report {

DataSetSource::DataSetSource(data::DataSet& dataSet) : dataSet_(dataSet) {}
bool DataSetSource::First() { return dataSet_.First(); }
bool DataSetSource::Next() { return dataSet_.Next(); }
bool DataSetSource::Eof() const { return dataSet_.Eof(); }
QVariant DataSetSource::Value(const QString& field) const
{
    const data::Field* f = dataSet_.FindField(field);
    return f ? f->AsVariant() : QVariant();
}
bool DataSetSource::HasField(const QString& field) const { return dataSet_.FindField(field) != nullptr; }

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

Report::Report() = default;
Report::~Report() = default;

Band& Report::AddBand(BandKind kind, double height, const QString& name, int groupLevel)
{
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->height = height;
    band->name = name;
    band->groupLevel = groupLevel;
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
    groups_[level] = Group{enabled, keyField, {}};
}
void Report::SetGroup(int level, Expression key, bool enabled)
{
    groups_[level] = Group{enabled, {}, std::move(key)};
}
void Report::SetGroupEnabled(int level, bool enabled) { groups_[level].enabled = enabled; }
const Group& Report::GroupAt(int level) const { return groups_[level]; }
void Report::SetFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
void Report::SetClock(Clock clock) { clock_ = std::move(clock); }
Document Report::Run(DataSource&) { return {}; }
Document Report::Run() { return {}; }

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

bool LoadFonts() { return false; }
QString DrawingFamily(const QString& family) { return family; }

} // namespace report
