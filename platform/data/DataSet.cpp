/*
 * Keeps a table of rows in memory and offers a cursor, filter, sort, editing and change notices
 * over it. The rows stay in storage order; base lists their storage indexes in natural order and
 * view lists those shown, in shown order, so filtering and sorting only rearrange indexes, and pos
 * is a place in view. Opening makes the fields, fills rows and base, and ends in FinishOpen, which
 * builds view. Edit and Insert work on a separate buffer that Post hands to ApplyInsert or
 * ApplyUpdate before storing it. Moves and filter or sort changes first settle a pending edit
 * through CheckBrowseMode.
 */
#include "platform/data/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <numeric>

#include "platform/data/Internal.h"
#include "platform/sys/Memory.h"

namespace data {

using namespace internal;

// --- DataSet: basics -----------------------------------------------------------------

DataSet::DataSet() : d(new Private)
{
    // Stands in for a field that was not found, so Fields and FieldByName can return a reference
    // in every case. Its index -1 is the one WritableValues refuses.
    d->nullField.reset(new Field(this, -1, FieldDef{}));
}

DataSet::~DataSet()
{
    // grids and bindings may outlive the dataset (members die before a
    // form's child objects): tell them, whatever DisableControls says
    const auto copy = d->listeners;
    // The loop walks a copy, so a listener may remove itself while it is being told.
    for (const auto& [id, listener] : copy)
        listener(DataChange::Destroyed, -1);
}

QString DataSet::Name() const { return d->name; }
void DataSet::SetName(const QString& name) { d->name = name; }
bool DataSet::Active() const { return d->active; }
DataSetState DataSet::State() const { return d->state; }
QString DataSet::LastError() const { return d->error; }
void DataSet::SetLastError(const QString& text) { d->error = text; }

void DataSet::AddFieldDef(const FieldDef& def)
{
    d->defs.append(def);
}

void DataSet::AddField(const QString& name, FieldType type, int size, FieldKind kind)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.kind = kind;
    d->defs.append(def);
}

void DataSet::ClearFieldDefs() { d->defs.clear(); }
const QList<FieldDef>& DataSet::FieldDefs() const { return d->defs; }

// The order matters: a row being filtered or calculated comes first, then the edit buffer, then
// the stored row. Null means there is no current row to read.
const std::vector<QVariant>* DataSet::ActiveValues() const
{
    if (d->probe)
        return d->probe;
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return &d->buffer;
    const int s = d->Storage();
    return s >= 0 ? &d->rows[s] : nullptr;
}

std::vector<QVariant>* DataSet::WritableValues(int field)
{
    if (field < 0) {
        // FieldByName has already left a text naming the field, which says more than this one, so
        // it is kept.
        if (d->error.isEmpty())
            d->error = QStringLiteral("Campo no encontrado");
        return nullptr;
    }
    const Field& f = *d->fields[field];
    // During a calculation writes go into the row being calculated instead of the edit buffer, and
    // only calculated fields accept them. Otherwise a handler could change stored data without an
    // Edit and a Post.
    if (d->calculating && d->probe) {
        if (!f.IsCalculated()) {
            d->error = QStringLiteral("No se puede modificar el campo %1 al calcular").arg(f.FieldName());
            return nullptr;
        }
        return d->probe;
    }
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert) {
        d->error = QStringLiteral("%1 no está en modo de edición o inserción").arg(d->name.isEmpty() ? QStringLiteral("El conjunto de datos") : d->name);
        return nullptr;
    }
    // A calculated field marked read-only can still be written in the buffer.
    if (f.ReadOnly() && !f.IsCalculated()) {
        d->error = QStringLiteral("El campo %1 es de sólo lectura").arg(f.FieldName());
        return nullptr;
    }
    return &d->buffer;
}

void DataSet::MakeFields(const QList<FieldDef>& defs)
{
    // Field objects are kept for the dataset's life and reused by name, so
    // a reference a caller kept never dangles (it reads null when gone).
    std::vector<bool> used(d->pool.size(), false);
    // Every field counts as absent until a definition claims it again. Close relies on this: it
    // passes an empty list, which leaves each pooled field at index -1.
    for (auto& f : d->pool)
        f->index_ = -1;
    d->fields.clear();
    d->byName.clear();
    d->byLower.clear();
    d->hasCalc = false;
    for (const FieldDef& def : defs) {
        Field* found = nullptr;
        for (size_t i = 0; i < d->pool.size(); ++i) {
            // mayúsculas: nombre de campo
            if (!used[i] && d->pool[i]->def_.name.compare(def.name, Qt::CaseInsensitive) == 0) {
                // Keeps two columns of the same name from sharing one object: with "ID" twice, the
                // second takes another pooled field or a new one.
                used[i] = true;
                found = d->pool[i].get();
                break;
            }
        }
        if (!found) {
            d->pool.emplace_back(new Field(this, -1, def));
            // Must grow together with the pool, since the search above indexes both with the same
            // counter.
            used.push_back(true);
            found = d->pool.back().get();
        }
        // The type, size or kind may differ from the last opening even when the name is the same.
        found->def_ = def;
        found->index_ = int(d->fields.size());
        d->fields.push_back(found);
        // With repeated names the first column wins; the later ones can be reached only by index.
        if (!d->byName.contains(def.name))
            d->byName.insert(def.name, found->index_);
        const QString lower = def.name.toLower();   // mayúsculas: nombre de campo
        if (!d->byLower.contains(lower))
            d->byLower.insert(lower, found->index_);
        if (def.kind == FieldKind::Calculated)
            d->hasCalc = true;
    }
}

// --- fields --------------------------------------------------------------------------

int DataSet::FieldCount() const { return int(d->fields.size()); }

Field& DataSet::Fields(int index)
{
    if (index < 0 || index >= int(d->fields.size()))
        return *d->nullField;
    return *d->fields[index];
}

const Field& DataSet::Fields(int index) const
{
    return const_cast<DataSet*>(this)->Fields(index);
}

Field* DataSet::FindField(const QString& name)
{
    // The exact spelling goes first, so with columns "Id" and "ID" each is found by its own name.
    // Any other spelling, such as "id", falls to the lower-case table and gets the first of them.
    auto it = d->byName.constFind(name);
    if (it != d->byName.constEnd())
        return d->fields[it.value()];
    it = d->byLower.constFind(name.toLower());   // mayúsculas: nombre de campo
    if (it != d->byLower.constEnd())
        return d->fields[it.value()];
    return nullptr;
}

const Field* DataSet::FindField(const QString& name) const
{
    return const_cast<DataSet*>(this)->FindField(name);
}

Field& DataSet::FieldByName(const QString& name)
{
    if (Field* f = FindField(name))
        return *f;
    // The caller gets the null field, so a wrong name shows up only in the error text and the log.
    d->error = QStringLiteral("%1: campo '%2' no encontrado")
                   .arg(d->name.isEmpty() ? QStringLiteral("Conjunto de datos") : d->name, name);
    qWarning("data: %s", qPrintable(d->error));
    return *d->nullField;
}

const Field& DataSet::FieldByName(const QString& name) const
{
    return const_cast<DataSet*>(this)->FieldByName(name);
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const Field* f : d->fields)
        names << f->FieldName();
    return names;
}

// --- events and notifications --------------------------------------------------------------

bool DataSet::RunBefore(const Event& event)
{
    if (!event)
        return true;
    // Clears a flag left by an Abort called outside a before event, which would otherwise cancel
    // this operation.
    d->aborted = false;
    event(*this);
    if (d->aborted) {
        d->aborted = false;
        // Used when the handler aborted with an empty reason and no text is waiting.
        if (d->error.isEmpty())
            d->error = QStringLiteral("Operación cancelada");
        return false;
    }
    return true;
}

void DataSet::RunEvent(const Event& event)
{
    if (event)
        event(*this);
}

// Takes effect only from a handler run by RunBefore, which reads the flag as soon as the handler
// returns. From any other event it merely leaves the error text.
void DataSet::Abort(const QString& reason)
{
    d->aborted = true;
    d->error = reason;
}

void DataSet::DisableControls() { ++d->disabled; }

void DataSet::EnableControls()
{
    // Calls nest: after two DisableControls the first EnableControls leaves the count at 1 and
    // nothing is sent. When the count reaches 0, the notices held back arrive as a single Reset.
    // An extra EnableControls does nothing.
    if (d->disabled > 0 && --d->disabled == 0 && d->pending) {
        d->pending = false;
        Notify(DataChange::Reset);
    }
}

bool DataSet::ControlsDisabled() const { return d->disabled > 0; }

int DataSet::AddListener(Listener listener)
{
    const int id = d->nextListener++;
    d->listeners.emplace(id, std::move(listener));
    return id;
}

void DataSet::RemoveListener(int id) { d->listeners.erase(id); }

void DataSet::Notify(DataChange change, int row)
{
    // The kind of change and the row are not kept, which is why EnableControls can only send a
    // Reset.
    if (d->disabled > 0) {
        d->pending = true;
        return;
    }
    if (d->listeners.empty())
        return;
    const auto copy = d->listeners;   // a listener may remove itself
    for (const auto& [id, listener] : copy) {
        // The copy may hold a listener that an earlier one in this same round removed; it must not
        // be called any more.
        if (d->listeners.count(id))
            listener(change, row);
    }
}

void DataSet::Scrolled()
{
    // Listeners hear of the move before the handler runs. DisableControls silences only the
    // listeners; AfterScroll still runs.
    Notify(DataChange::Scroll, d->pos);
    RunEvent(AfterScroll);
}

// --- opening and closing ----------------------------------------------------------------------

bool DataSet::Open()
{
    // A dataset already open is left as it is, with no reload.
    if (d->active)
        return true;
    return CreateDataSet();
}

namespace {

// the rows of a big result let go (a broad search read again with one row)
void FilasSoltadas(size_t filas)
{
    // Small results are not worth the call. EndLoad uses the same limit of 10000 rows, so both
    // must change together.
    if (filas >= 10000)
        sys::GiveBackFreedMemory();
}

} // namespace

// First step of a load from outside: BeginLoad, perhaps ReserveRows, LoadRow once per row, then
// EndLoad. Calculated fields go after the data columns, so the values of a loaded row match the
// first field indexes without any mapping.
void DataSet::BeginLoad(const QList<FieldDef>& dataFields)
{
    QList<FieldDef> all = dataFields;
    for (const FieldDef& def : d->defs) {
        if (def.kind == FieldKind::Calculated)
            all.append(def);
    }
    // Makes Post skip its check of required fields, which is done only for datasets built in
    // memory.
    d->memory = false;
    MakeFields(all);
    // Counted before the rows are cleared, because the memory can be given back only once they are
    // gone.
    const size_t soltadas = d->rows.size();
    d->rows.clear();
    d->base.clear();
    d->view.clear();
    d->buffer.clear();
    d->original.clear();
    d->pos = -1;
    FilasSoltadas(soltadas);
}

void DataSet::ReserveRows(qsizetype count)
{
    // A count of zero or less is ignored; -1 turned into size_t would ask for an enormous block.
    if (count > 0)
        d->rows.reserve(size_t(count));
}

void DataSet::LoadRow(std::vector<QVariant>&& values)
{
    // With 3 data columns and 2 calculated ones, a row of 3 values grows to 5 and the last two get
    // the null of their type. Without calculated fields the row is stored with the length it came
    // with, which is why RowValue checks the size.
    if (d->hasCalc) {
        if (values.size() < d->fields.size()) {
            const size_t from = values.size();
            values.resize(d->fields.size());
            for (size_t i = from; i < values.size(); ++i)
                values[i] = NullOf(d->fields[i]->DataType());
        }
        if (OnCalcFields)
            Calculate(values);
    }
    d->rows.push_back(std::move(values));
}

void DataSet::EndLoad()
{
    // a catalogue closed and opened again frees and reads its rows whole
    if (d->rows.size() >= 10000)
        sys::KeepFreedMemory();
    // Natural order is the loading order: three rows give 0, 1, 2.
    d->base.resize(d->rows.size());
    std::iota(d->base.begin(), d->base.end(), 0);
    FinishOpen();
}

// Common end of each way of opening. The fields, rows and base must be ready, because view is
// built here from base. It returns true even when the kept filter or sort no longer fits; that
// shows only in the error text.
bool DataSet::FinishOpen()
{
    d->active = true;
    d->state = DataSetState::Browse;
    d->modified = false;
    // Filter and sort survive a reopen, resolved against the new fields; a
    // filter that no longer fits shows no rows, a sort that no longer fits
    // is left out.
    d->filterExpr.reset();
    if (!d->filterText.isEmpty()) {
        QString error;
        d->filterExpr = ParseFilterText(*this, d->filterText, error);
        if (!d->filterExpr)
            d->error = QStringLiteral("Filtro no válido (%1): %2").arg(error, d->filterText);
    }
    // The keys hold field indexes, and those belong to the fields of the previous opening.
    d->sortKeys.clear();
    if (!d->sortText.isEmpty()) {
        QString error;
        if (!ParseSortText(*this, d->sortText, d->sortKeys, error))
            d->error = error;
    }
    // AfterOpen runs when the first row is current and the listeners have been told, and before
    // AfterScroll.
    RebuildAtFirst(&AfterOpen);
    return true;
}

void DataSet::Close()
{
    if (!d->active)
        return;
    // The handler can refuse, and then the dataset stays open; OpenMemoryRows checks for this
    // after calling Close.
    if (!RunBefore(BeforeClose))
        return;
    DoClose();
    d->active = false;
    // An edit in progress is dropped here, not posted; its buffer is cleared below.
    d->state = DataSetState::Inactive;
    const size_t soltadas = d->rows.size();
    d->ClearRows();
    // Clearing a vector keeps its capacity, so this asks for the block of the row list to be freed
    // as well.
    d->rows.shrink_to_fit();
    d->buffer.clear();
    d->original.clear();
    FilasSoltadas(soltadas);
    d->modified = false;
    // From here the fields still held by callers have index -1, and they do so before the
    // listeners are told.
    MakeFields({});
    Notify(DataChange::Reset);
    RunEvent(AfterClose);
}

void DataSet::DoClose() {}

bool DataSet::CreateDataSet()
{
    if (d->active)
        Close();
    d->error.clear();
    if (d->defs.isEmpty()) {
        d->error = QStringLiteral("El conjunto de datos no tiene campos definidos");
        return false;
    }
    if (!RunBefore(BeforeOpen))
        return false;
    // Turns on the check of required fields in Post.
    d->memory = true;
    MakeFields(d->defs);
    d->rows.clear();
    d->base.clear();
    d->view.clear();
    return FinishOpen();
}

void DataSet::EmptyDataSet()
{
    if (!d->active)
        return;
    // The edit is dropped by hand, without Cancel, so a BeforeCancel handler cannot stop the
    // emptying. The delete events and ApplyDelete are not run for the rows either.
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert) {
        d->state = DataSetState::Browse;
        d->buffer.clear();
    }
    d->ClearRows();
    Notify(DataChange::Reset);
    RunEvent(AfterScroll);
}

// Copies the rows the other dataset shows, in the order it shows them: a view of storage 4, 0
// becomes rows 0 and 1 here. Values still in its edit buffer are not included, only the stored
// ones.
bool DataSet::CopyFrom(const DataSet& other)
{
    if (&other == this)
        return true;
    if (!other.d->active) {
        d->error = QStringLiteral("El conjunto de datos de origen no está abierto");
        return false;
    }
    QList<FieldDef> defs;
    for (const Field* f : other.d->fields)
        defs.append(f->Def());
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(other.d->view.size());
    for (int s : other.d->view)
        rows.push_back(other.d->rows[s]);
    return OpenMemoryRows(defs, std::move(rows), true);
}

bool DataSet::OpenMemoryRows(const QList<FieldDef>& defs, std::vector<std::vector<QVariant>> rows,
                             bool calculate)
{
    Close();
    // BeforeClose refused, so the old rows must stay in place.
    if (d->active)
        return false;
    if (!RunBefore(BeforeOpen))
        return false;
    // Replaces the definitions for good: a later CreateDataSet starts from these.
    d->defs = defs;
    d->memory = true;
    MakeFields(defs);
    d->rows = std::move(rows);
    // Done before FinishOpen, so that a kept filter or sort on a calculated field sees its values.
    if (calculate && d->hasCalc && OnCalcFields) {
        for (auto& r : d->rows)
            Calculate(r);
    }
    d->base.resize(d->rows.size());
    std::iota(d->base.begin(), d->base.end(), 0);
    d->view.clear();
    return FinishOpen();
}

// --- cursor ----------------------------------------------------------------------------

int DataSet::RecordCount() const { return int(d->view.size()); }
// Speaks of the rows shown: a filter that hides every row makes this true although rows are
// stored.
bool DataSet::IsEmpty() const { return d->view.empty(); }
bool DataSet::Eof() const { return d->eof; }
bool DataSet::Bof() const { return d->bof; }
// Counts from 1; with no current row pos is -1 and this gives 0.
int DataSet::RecNo() const { return d->pos + 1; }

bool DataSet::MoveTo(int position, bool runScroll)
{
    if (!d->active)
        return false;
    // Settles the edit before the position is checked, because cancelling an insert takes its row
    // out of view and shortens it. When the edit cannot be settled the cursor stays.
    if (!CheckBrowseMode())
        return false;
    if (d->view.empty()) {
        d->pos = -1;
        d->bof = d->eof = true;
        return false;
    }
    // A position outside the view goes to the nearest end instead of failing.
    position = std::clamp(position, 0, int(d->view.size()) - 1);
    // Landing on the same row raises no scroll notice or event.
    const bool moved = position != d->pos;
    d->pos = position;
    d->bof = d->eof = false;
    if (moved && runScroll)
        Scrolled();
    return true;
}

bool DataSet::First()
{
    if (!MoveTo(0))
        return false;
    // Set after the move, since MoveTo clears both flags.
    d->bof = true;
    return true;
}

bool DataSet::Last()
{
    if (!MoveTo(int(d->view.size()) - 1))
        return false;
    d->eof = true;
    return true;
}

bool DataSet::Next()
{
    if (!d->active || !CheckBrowseMode())
        return false;
    // On the last row the position stays and only eof is raised, so after a loop up to Eof the
    // last row is still current.
    if (d->pos + 1 >= int(d->view.size())) {
        d->eof = true;
        d->bof = d->view.empty();
        return false;
    }
    MoveTo(d->pos + 1);
    return true;
}

bool DataSet::Prior()
{
    if (!d->active || !CheckBrowseMode())
        return false;
    if (d->pos <= 0) {
        d->bof = true;
        // Both ends are flagged together only when no rows are shown.
        d->eof = d->view.empty();
        return false;
    }
    MoveTo(d->pos - 1);
    return true;
}

int DataSet::MoveBy(int distance)
{
    if (!d->active || d->view.empty() || !CheckBrowseMode())
        return 0;
    const int from = d->pos;
    // With 10 rows and the cursor at position 7, a distance of 5 aims at 12, stops at 9, raises
    // eof and returns 2, the rows really moved.
    const int target = std::clamp(from + distance, 0, int(d->view.size()) - 1);
    MoveTo(target);
    if (from + distance >= int(d->view.size()))
        d->eof = true;
    if (from + distance < 0)
        d->bof = true;
    return target - from;
}

// Reads a shown row without moving the cursor, and gives a null variant outside the range. The row
// being edited comes from the buffer, so a reader sees what has been typed before Post.
QVariant DataSet::RowValue(int row, int field) const
{
    if (row < 0 || row >= int(d->view.size()) || field < 0 || field >= int(d->fields.size()))
        return {};
    if (row == d->pos && (d->state == DataSetState::Edit || d->state == DataSetState::Insert))
        return d->buffer[field];
    const auto& values = d->rows[d->view[row]];
    return field < int(values.size()) ? values[field] : QVariant();
}

int DataSet::CurrentRow() const { return d->pos; }

bool DataSet::SetRecNo(int recNo)
{
    if (recNo < 1 || recNo > int(d->view.size()))
        return false;
    return MoveTo(recNo - 1);
}

DataSet::Bookmark DataSet::GetBookmark() const
{
    // The bookmark is the storage index plus 1, so storage 4 gives 5 and 0 means no row. Rebuild
    // leaves storage indexes alone, so a bookmark survives sorting and filtering.
    const int s = d->Storage();
    return s < 0 ? 0 : Bookmark(s) + 1;
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    if (bookmark <= 0 || bookmark > Bookmark(d->rows.size()))
        return false;
    // A row the filter hides is still stored but counts as not valid. The search is linear in the
    // rows shown.
    return std::find(d->view.begin(), d->view.end(), int(bookmark - 1)) != d->view.end();
}

bool DataSet::GotoBookmark(Bookmark bookmark)
{
    if (bookmark <= 0)
        return false;
    const auto it = std::find(d->view.begin(), d->view.end(), int(bookmark - 1));
    // The row was removed or is hidden by the filter; the cursor stays where it was.
    if (it == d->view.end()) {
        d->error = QStringLiteral("El registro ya no está disponible");
        return false;
    }
    return MoveTo(int(it - d->view.begin()));
}

// Finds the first shown row, from the top and not from the cursor, whose fields equal the values.
// "A;B" needs a list of two values; a single field also takes a bare value. When nothing matches,
// the cursor does not move to another row.
bool DataSet::Locate(const QString& fields, const QVariant& values, LocateOptions options)
{
    if (!d->active)
        return false;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return false;
    QVariantList wanted;
    if (names.size() == 1 && values.metaType().id() != QMetaType::QVariantList)
        wanted << values;
    else
        wanted = values.toList();
    if (wanted.size() != names.size()) {
        d->error = QStringLiteral("Locate: %1 campos y %2 valores").arg(names.size()).arg(wanted.size());
        return false;
    }
    std::vector<int> idx;
    std::vector<QVariant> target;
    for (int i = 0; i < names.size(); ++i) {
        const Field* f = FindField(names[i].trimmed());
        if (!f) {
            d->error = QStringLiteral("Locate: campo '%1' no encontrado").arg(names[i].trimmed());
            return false;
        }
        idx.push_back(f->Index());
        const FieldType t = f->DataType();
        QVariant v;
        // Values for text fields stay as given because they are compared as text. For other types
        // the value is converted once here instead of at each row; one that cannot be converted is
        // compared as it came.
        if (t == FieldType::String || t == FieldType::Memo || wanted[i].isNull() || !Coerce(t, wanted[i], v))
            v = wanted[i];
        target.push_back(v);
    }
    // Has to precede the search: posting or cancelling may change or remove a row, and the loop
    // reads stored rows, not the buffer.
    if (!CheckBrowseMode())
        return false;
    // mayúsculas: búsqueda tecleada por el principio (sus usos), no una llave
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int p = 0; p < int(d->view.size()); ++p) {
        const std::vector<QVariant>& row = d->rows[d->view[p]];
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const QVariant& have = row[idx[k]];
            const QVariant& want = target[k];
            // A null matches only another null, so an empty text does not find a null field.
            if (have.isNull() || want.isNull()) {
                match = have.isNull() && want.isNull();
                continue;
            }
            const FieldType t = d->fields[idx[k]]->DataType();
            if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
                const QString h = have.toString(), w = want.toString();
                // The partial key applies to text only; numbers and times must match whole.
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else if (t == FieldType::Date) {
                // The time of day is left out, so a wanted value of 14:30 on some day finds the
                // row of that day.
                match = ToDateTime(have).date() == ToDateTime(want).date();
            } else {
                match = CompareValues(t, have, want, cs) == 0;
            }
        }
        if (match) {
            MoveTo(p);
            return true;
        }
    }
    return false;
}

// --- filter and sort --------------------------------------------------------------------

void DataSet::RebuildAtFirst(const Event* before)
{
    Rebuild();
    // The former row is not looked for; SetSort, which keeps it, does its own positioning.
    d->pos = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    Notify(DataChange::Reset);
    // Lets FinishOpen put AfterOpen between the Reset notice and AfterScroll.
    if (before)
        RunEvent(*before);
    RunEvent(AfterScroll);
}

// Builds view again from base, first filtering and then sorting. It leaves pos, the end flags and
// the notices to the caller, which must set them because the old position may now be another row
// or none.
void DataSet::Rebuild()
{
    d->view.clear();
    const bool useExpr = d->filtered && d->filterExpr;
    const bool usePred = d->filtered && d->predicate;
    if (!useExpr && !usePred && d->filtered && !d->filterText.isEmpty()) {
        // a filter text that no longer fits the fields hides every row
    } else if (!useExpr && !usePred) {
        d->view = d->base;
    } else {
        d->view.reserve(d->base.size());
        for (int s : d->base) {
            std::vector<QVariant>& row = d->rows[s];
            // When both filters are set a row must pass both, and the predicate is not run for
            // rows the text already rejects.
            if (useExpr && !d->filterExpr->Eval(row))
                continue;
            if (usePred) {
                // Makes field reads inside the predicate return this row instead of the current
                // one. It must be cleared right after, or later reads would stay on this row.
                d->probe = &row;
                const bool keep = d->predicate(*this);
                d->probe = nullptr;
                if (!keep)
                    continue;
            }
            d->view.push_back(s);
        }
    }
    // Equal rows keep their order from base, because the sort is stable.
    if (!d->sortKeys.empty()) {
        const auto& keys = d->sortKeys;
        const auto antes = [&](int a, int b) {
            const auto& ra = d->rows[a];
            const auto& rb = d->rows[b];
            for (const auto& [f, desc] : keys) {
                // mayúsculas: orden de las filas mostradas, no igualdad
                const int c = CompareValues(d->fields[f]->DataType(), ra[f], rb[f], Qt::CaseInsensitive);
                // The first key that differs decides, turned round when descending. Rows equal in
                // every key must give false in both directions, as the standard sort requires.
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        };
        // rows the statement already ordered so stay as they are: one pass
        // tells, where sorting them again compares each many times
        if (!std::is_sorted(d->view.begin(), d->view.end(), antes))
            std::stable_sort(d->view.begin(), d->view.end(), antes);
    }
}

bool DataSet::SetFilter(const QString& text)
{
    const QString trimmed = text.trimmed();
    std::shared_ptr<internal::FilterNode> expr;
    // Before opening the text is only kept; it is checked when the fields exist.
    if (!trimmed.isEmpty() && d->active) {
        QString error;
        // Parsed before anything is changed, so an invalid text leaves the previous filter and the
        // pending edit as they were.
        expr = ParseFilterText(*this, trimmed, error);
        if (!expr) {
            d->error = QStringLiteral("Filtro no válido (%1): %2").arg(error, trimmed);
            return false;
        }
    }
    if (d->active && !CheckBrowseMode())
        return false;
    d->filterText = trimmed;
    d->filterExpr = expr;
    // While filtering is off the text is only stored; SetFiltered(true) applies it.
    if (d->active && d->filtered) {
        RebuildAtFirst();
    }
    return true;
}

QString DataSet::Filter() const { return d->filterText; }

void DataSet::SetFilterPredicate(Predicate predicate)
{
    if (d->active)
        CheckBrowseMode();
    // An empty predicate removes this filter; the filter text goes on working by itself.
    d->predicate = std::move(predicate);
    if (d->active && d->filtered) {
        RebuildAtFirst();
    }
}

bool DataSet::SetFiltered(bool on)
{
    // Setting the same value again does not rebuild, so the current row is kept.
    if (on == d->filtered)
        return true;
    if (d->active && !CheckBrowseMode())
        return false;
    d->filtered = on;
    if (d->active) {
        RebuildAtFirst();
    }
    return true;
}

bool DataSet::Filtered() const { return d->filtered; }

bool DataSet::SetSort(const QString& text)
{
    std::vector<std::pair<int, bool>> keys;
    // On a closed dataset the text is kept unchecked and FinishOpen resolves it.
    if (d->active) {
        QString error;
        if (!ParseSortText(*this, text, keys, error)) {
            d->error = error;
            return false;
        }
    }
    if (d->active && !CheckBrowseMode())
        return false;
    d->sortText = text.trimmed();
    d->sortKeys = keys;
    if (d->active) {
        // Taken after the edit is settled and before view is rebuilt, so the cursor can follow its
        // row: if the row at position 0 sorts to position 7, pos becomes 7.
        const Bookmark b = GetBookmark();
        Rebuild();
        const auto it = std::find(d->view.begin(), d->view.end(), int(b - 1));
        // Falls back to the first row when the bookmarked one is no longer shown, or when there
        // was none: bookmark 0 looks for -1, which is not in view.
        d->pos = d->view.empty() ? -1 : (it != d->view.end() ? int(it - d->view.begin()) : 0);
        d->bof = d->pos <= 0;
        d->eof = d->view.empty();
        Notify(DataChange::Reset);
        RunEvent(AfterScroll);
    }
    return true;
}

QString DataSet::Sort() const { return d->sortText; }

// --- editing -------------------------------------------------------------------------------

bool DataSet::CanModify() const { return d->active && !d->readOnly; }
void DataSet::SetReadOnly(bool on) { d->readOnly = on; }
bool DataSet::ReadOnly() const { return d->readOnly; }
bool DataSet::Modified() const { return d->modified; }

// Ends a pending edit: a changed row is posted, an untouched one cancelled, so an inserted row
// nobody filled in disappears. False means the edit is still open, and callers give up their move.
bool DataSet::CheckBrowseMode()
{
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return d->modified ? Post() : Cancel();
    return true;
}

void DataSet::Calculate(std::vector<QVariant>& values)
{
    if (!d->hasCalc || !OnCalcFields)
        return;
    if (values.size() < d->fields.size())
        values.resize(d->fields.size());
    // Emptied first, so a field the handler does not set ends as null and not with the value of an
    // earlier calculation.
    for (const Field* f : d->fields) {
        if (f->IsCalculated())
            values[f->Index()] = NullOf(f->DataType());
    }
    // Post calls this while the state is still Edit or Insert, so the state, the probe and the
    // flag are saved and put back afterwards.
    std::vector<QVariant>* saveProbe = d->probe;
    const bool saveCalc = d->calculating;
    const DataSetState saveState = d->state;
    // Field reads and writes in the handler now go to this row, whichever row the cursor is on.
    d->probe = &values;
    d->calculating = true;
    d->state = DataSetState::CalcFields;
    OnCalcFields(*this);
    d->state = saveState;
    d->calculating = saveCalc;
    d->probe = saveProbe;
}

// Calculates the stored rows again, hidden ones included. View is not rebuilt, so a filter or sort
// on a calculated field keeps its earlier result until the next rebuild.
void DataSet::RefreshCalcFields()
{
    if (!d->active || !d->hasCalc || !OnCalcFields)
        return;
    for (auto& r : d->rows) {
        // An empty row must stay empty; Calculate would stretch it to the full number of fields.
        if (!r.empty())
            Calculate(r);
    }
    Notify(DataChange::Reset);
}

bool DataSet::Edit()
{
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return true;
    // With no row to edit, a new one is started and the state becomes Insert.
    if (d->view.empty())
        return Insert();
    if (!CanModify()) {
        d->error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    if (!RunBefore(BeforeEdit))
        return false;
    // Two copies: one keeps the values as they were, for ApplyUpdate, and the other takes the
    // changes. The stored row is untouched until Post.
    d->original = d->rows[d->Storage()];
    d->buffer = d->original;
    d->modified = false;
    d->state = DataSetState::Edit;
    Notify(DataChange::State, d->pos);
    RunEvent(AfterEdit);
    return true;
}

// Starts a new row, at the end or before the current one. A blank row enters rows, base and view
// at once, so it has a position while it is typed; Cancel takes it out again. It stays where it
// was put, whatever the filter or sort, until the next rebuild.
bool DataSet::Private::NewRow(DataSet& self, bool append)
{
    if (!active) {
        error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (!self.CheckBrowseMode())
        return false;
    if (!self.CanModify()) {
        error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    if (!self.RunBefore(self.BeforeInsert))
        return false;
    const int storage = int(rows.size());
    std::vector<QVariant> blank(fields.size());
    for (size_t i = 0; i < blank.size(); ++i)
        blank[i] = NullOf(fields[i]->DataType());
    rows.push_back(blank);
    int at;
    if (append) {
        base.push_back(storage);
        view.push_back(storage);
        at = int(view.size()) - 1;
    } else {
        // Example: with base and view 0, 1, 2 and pos 1, the new row gets storage 3, both lists
        // become 0, 3, 1, 2 and pos stays 1.
        at = pos < 0 ? 0 : pos;
        if (pos < 0 || base.empty()) {
            base.push_back(storage);
        } else {
            // The place in base is searched by storage index, because a filter or sort makes
            // positions in view differ from those in base.
            auto it = std::find(base.begin(), base.end(), view[pos]);
            base.insert(it, storage);
        }
        view.insert(view.begin() + at, storage);
    }
    pos = at;
    bof = eof = false;
    buffer = std::move(blank);
    original.clear();
    state = DataSetState::Insert;
    modified = false;
    // The listeners learn of the row before OnNewRecord fills it, and of the new state after that.
    self.Notify(DataChange::RowInserted, at);
    self.RunEvent(self.OnNewRecord);
    self.Notify(DataChange::State, at);
    self.RunEvent(self.AfterInsert);
    self.Scrolled();
    return true;
}

bool DataSet::Insert()
{
    return d->NewRow(*this, false);
}

bool DataSet::Append()
{
    return d->NewRow(*this, true);
}

bool DataSet::Post()
{
    // Nothing is pending, so this succeeds on an open dataset and fails only on a closed one.
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return d->active;
    d->error.clear();
    if (!RunBefore(BeforePost))
        return false;
    if (d->memory) {
        for (const Field* f : d->fields) {
            if (f->Required() && !f->IsCalculated() && d->buffer[f->Index()].isNull()) {
                d->error = QStringLiteral("El campo %1 debe tener un valor").arg(f->FieldName());
                return false;
            }
        }
    }
    // Copied after BeforePost, so changes made by the handler are included. On failure the buffer
    // and the state remain, and the user can correct the row and post again.
    std::vector<QVariant> values = d->buffer;
    bool ok;
    if (d->state == DataSetState::Insert)
        ok = ApplyInsert(values);
    else
        ok = ApplyUpdate(d->original, values);
    if (!ok) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("No se pudo guardar el registro");
        return false;
    }
    // Follows the saving step, so the calculated fields are based on the values that step left.
    Calculate(values);
    // The row keeps its position even if a sort key changed or the filter would now hide it; only
    // a rebuild moves it.
    d->rows[d->Storage()] = std::move(values);
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    d->state = DataSetState::Browse;
    Notify(DataChange::Row, d->pos);
    Notify(DataChange::State, d->pos);
    RunEvent(AfterPost);
    return true;
}

bool DataSet::Cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return true;
    if (!RunBefore(BeforeCancel))
        return false;
    const bool wasInsert = d->state == DataSetState::Insert;
    // Set before the notices, so that listeners reading the row get the stored values and not the
    // cleared buffer.
    d->state = DataSetState::Browse;
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    if (wasInsert) {
        const int at = d->RemoveCurrent();
        d->bof = d->eof = d->view.empty();
        Notify(DataChange::RowRemoved, at);
    } else {
        Notify(DataChange::Row, d->pos);
    }
    Notify(DataChange::State, d->pos);
    RunEvent(AfterCancel);
    // Removing the inserted row makes another row current, which counts as a move; cancelling an
    // edit stays on the same row.
    if (wasInsert)
        Scrolled();
    return true;
}

bool DataSet::Delete()
{
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    // The row was not saved yet, so cancelling is enough; neither BeforeDelete nor ApplyDelete
    // runs.
    if (d->state == DataSetState::Insert)
        return Cancel();
    if (d->view.empty()) {
        d->error = QStringLiteral("No hay registros para borrar");
        return false;
    }
    if (!CanModify()) {
        d->error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    // Pending changes are dropped, not posted, before the row is deleted.
    if (d->state == DataSetState::Edit && !Cancel())
        return false;
    d->error.clear();
    if (!RunBefore(BeforeDelete))
        return false;
    const int s = d->Storage();
    // The row leaves the lists only when this succeeds; after a failure it is still shown and
    // current.
    if (!ApplyDelete(d->rows[s])) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("No se pudo borrar el registro");
        return false;
    }
    const int at = d->RemoveCurrent();
    d->bof = d->pos <= 0;
    d->eof = d->view.empty();
    Notify(DataChange::RowRemoved, at);
    RunEvent(AfterDelete);
    Scrolled();
    return true;
}

// Accepts the row as it is. The values come by reference, here and in ApplyUpdate, because Post
// stores them as this step leaves them.
bool DataSet::ApplyInsert(std::vector<QVariant>&) { return true; }
bool DataSet::ApplyUpdate(const std::vector<QVariant>&, std::vector<QVariant>&) { return true; }
bool DataSet::ApplyDelete(const std::vector<QVariant>&) { return true; }

} // namespace data
