#include "platform/data/DataSetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <algorithm>
#include <climits>
#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

namespace data {

namespace {

bool IsDate(FieldType type) { return type == FieldType::Date || type == FieldType::DateTime; }

bool IsNumber(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float ||
           type == FieldType::Currency;
}

bool IsWhole(FieldType type) { return type == FieldType::Integer || type == FieldType::LargeInt; }

// A number cell opens as plain text (no thousands separators): a whole
// number as it is, a fraction with what it holds and at least the decimals
// its mask shows.
QString NumberEditText(const QVariant& value, FieldType type, const QString& mask)
{
    if (value.isNull())
        return {};
    if (IsWhole(type))
        return QString::number(value.toLongLong());
    QString text = QString::number(value.toDouble(), 'f', 10);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    const int decimals = MaskDecimals(mask);
    if (decimals > 0) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const qsizetype shown = point < 0 ? 0 : text.size() - point - 1;
        if (point < 0)
            text += QLatin1Char('.');
        text += QString(decimals - shown > 0 ? decimals - shown : 0, QLatin1Char('0'));
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// What a number cell stores for a typed text: null for an empty text, the
// value read by the cell's mask, or invalid when the text is refused. A
// whole-number field takes no point whatever its mask shows.
QVariant TypedNumber(const QString& typed, FieldType type, const QString& mask)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    if (IsWhole(type)) {
        const std::optional<double> whole = ParseTypedNumber(text, 0);
        if (!whole)
            return {};
        const qlonglong n = std::llround(*whole);   // 15 digits at most: exact
        if (type == FieldType::Integer && (n < INT_MIN || n > INT_MAX))
            return {};
        return type == FieldType::Integer ? QVariant(int(n)) : QVariant(n);
    }
    const std::optional<double> n = ParseTypedNumber(text, MaskDecimals(mask));
    return n ? QVariant(*n) : QVariant();
}

// A date cell is typed as the short date "dd/mm/yyyy", with its time of day
// when a date-time holds one, whatever format the column shows it in.
QString DateEditText(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return {};
    if (type == FieldType::Date)
        return IsZeroDate(value.toDate()) ? QString() : value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime dt = value.toDateTime();
    if (IsZeroDateTime(dt))
        return {};
    return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The typed text as a date (a date-time may carry "hh:mm[:ss]"); invalid
// when it is none.
QDateTime ParseTypedDate(const QString& text, FieldType type)
{
    const QDate date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (date.isValid() || type == FieldType::Date)
        return QDateTime(date, QTime(0, 0));
    for (const char* format : {"d/M/yyyy H:mm", "d/M/yyyy H:mm:ss"})
        if (const QDateTime dt = QDateTime::fromString(text, QLatin1String(format)); dt.isValid())
            return dt;
    return {};
}

} // namespace

struct DataSetModel::Private {
    DataSet* ds = nullptr;
    int listener = 0;
    QList<Column> given;       // as set by the caller
    QList<Column> columns;     // resolved
    std::vector<int> fieldIndex;
    bool readOnly = true;
    QPointer<QAbstractItemView> view;
    bool syncing = false;
    int rows = 0;
};

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), d(new Private)
{
    d->ds = dataSet;
    d->listener = dataSet->AddListener([this](DataChange change, int row) { Changed(int(change), row); });
    Changed(int(DataChange::Reset), -1);
}

DataSetModel::~DataSetModel()
{
    if (d->ds)
        d->ds->RemoveListener(d->listener);
    delete d;
}

DataSet* DataSetModel::GetDataSet() const { return d->ds; }

void DataSetModel::SetColumns(const QList<Column>& columns)
{
    d->given = columns;
    Changed(int(DataChange::Reset), -1);
}

void DataSetModel::AddColumn(const QString& field, const QString& title, int width, const QString& format)
{
    Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.format = format;
    d->given.append(c);
    Changed(int(DataChange::Reset), -1);
}

QList<DataSetModel::Column> DataSetModel::Columns() const { return d->columns; }
void DataSetModel::SetReadOnly(bool on) { d->readOnly = on; }
bool DataSetModel::ReadOnly() const { return d->readOnly; }
int DataSetModel::FieldIndex(int column) const
{
    return column >= 0 && column < int(d->fieldIndex.size()) ? d->fieldIndex[column] : -1;
}

void DataSetModel::Changed(int change, int row)
{
    if (DataChange(change) == DataChange::Destroyed) {
        beginResetModel();
        d->ds = nullptr;
        d->columns.clear();
        d->fieldIndex.clear();
        d->rows = 0;
        endResetModel();
        return;
    }
    if (!d->ds)
        return;
    switch (DataChange(change)) {
    case DataChange::Destroyed:
        break;
    case DataChange::Reset: {
        beginResetModel();
        d->columns.clear();
        d->fieldIndex.clear();
        if (d->given.isEmpty()) {
            for (int i = 0; i < d->ds->FieldCount(); ++i) {
                Column c;
                c.field = d->ds->Fields(i).FieldName();
                d->columns.append(c);
                d->fieldIndex.push_back(i);
            }
        } else {
            for (const Column& c : d->given) {
                d->columns.append(c);
                const Field* f = d->ds->FindField(c.field);
                d->fieldIndex.push_back(f ? f->Index() : -1);
            }
        }
        d->rows = d->ds->RecordCount();
        endResetModel();
        if (d->view) {
            if (auto* table = qobject_cast<QTableView*>(d->view.data())) {
                const QFontMetrics fm(table->font());
                // a title is never clipped, even when marked in bold
                QFont negrita = table->horizontalHeader()->font();
                negrita.setBold(true);
                const QFontMetrics titulo(negrita);
                for (int c = 0; c < d->columns.size(); ++c) {
                    if (d->columns[c].width <= 0)
                        continue;
                    // digits are wider than the average letter: a date of the widest ones fits whole
                    int fecha = 0;
                    const int f = d->fieldIndex[size_t(c)];
                    const FieldType tipo = f >= 0 && d->ds ? d->ds->Fields(f).DataType() : FieldType::String;
                    const QString& formato = d->columns[c].format;
                    const QDateTime muestra(QDate(2028, 12, 28), QTime(23, 58, 58));
                    if (tipo == FieldType::Date)
                        fecha = fm.horizontalAdvance(FormatDate(
                                    formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato, muestra.date())) + 8;
                    else if (tipo == FieldType::DateTime)
                        fecha = fm.horizontalAdvance(
                                    formato.isEmpty() ? muestra.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                                      : FormatDateTime(formato, muestra)) + 8;
                    table->setColumnWidth(
                        c, std::max({d->columns[c].width * fm.averageCharWidth() + 8,
                                     titulo.horizontalAdvance(d->columns[c].title) + 12, fecha}));
                }
            }
        }
        SyncView();
        break;
    }
    case DataChange::Scroll:
        SyncView();
        break;
    case DataChange::Row:
    case DataChange::State:
        if (row >= 0 && row < d->rows && !d->columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(d->columns.size()) - 1));
        break;
    case DataChange::RowInserted:
        beginInsertRows({}, row, row);
        d->rows = d->ds->RecordCount();
        endInsertRows();
        SyncView();
        break;
    case DataChange::RowRemoved:
        beginRemoveRows({}, row, row);
        d->rows = d->ds->RecordCount();
        endRemoveRows();
        SyncView();
        break;
    }
}

void DataSetModel::AttachView(QAbstractItemView* view)
{
    d->view = view;
    view->setModel(this);
    // a value its column cuts is shown whole under the pointer
    ui::TextoCompletoEnCeldas(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (d->syncing || !current.isValid() || !d->ds)
                    return;
                if (current.row() != d->ds->CurrentRow() && !d->ds->SetRecNo(current.row() + 1))
                    SyncView();   // the dataset refused (a post failed): back to its row
            });
    Changed(int(DataChange::Reset), -1);
}

void DataSetModel::SyncView()
{
    if (!d->ds || !d->view || !d->view->selectionModel())
        return;
    const int row = d->ds->CurrentRow();
    if (row < 0 || d->columns.isEmpty())
        return;
    const QModelIndex cur = d->view->currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    d->syncing = true;
    d->view->setCurrentIndex(index(row, cur.isValid() ? cur.column() : 0));
    d->syncing = false;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(d->columns.size());
}

QString DataSetModel::DisplayText(int row, int column) const
{
    const int f = FieldIndex(column);
    if (f < 0 || !d->ds)
        return {};
    const QVariant v = d->ds->RowValue(row, f);
    if (v.isNull())
        return {};
    const QString& format = d->columns[column].format;
    switch (d->ds->Fields(f).DataType()) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (!format.isEmpty())
            return FormatFloat(format, v.toDouble());
        return d->ds->Fields(f).DataType() == FieldType::Float || d->ds->Fields(f).DataType() == FieldType::Currency
                   ? QString::number(v.toDouble(), 'g', 15)
                   : v.toString();
    case FieldType::Date:
        if (IsZeroDate(v.toDate()))
            return {};
        return FormatDate(format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format, v.toDate());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // a column of times of day shows midnight; one of dates, no date
        const bool hora = !format.isEmpty() && !format.contains(QLatin1Char('d')) &&
                          !format.contains(QLatin1Char('M')) && !format.contains(QLatin1Char('y'));
        if (!hora && IsZeroDateTime(dt))
            return {};
        if (!format.isEmpty())
            return FormatDateTime(format, dt);
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case FieldType::Time:
        return v.toTime().toString(format.isEmpty() ? QStringLiteral("hh:mm:ss") : format);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    default:
        return v.toString();
    }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !d->ds)
        return {};
    const int f = FieldIndex(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::EditRole: {
        if (f < 0)
            return {};
        const QVariant value = d->ds->RowValue(index.row(), f);
        const FieldType type = d->ds->Fields(f).DataType();
        // dates and numbers are typed as text: the toolkit's own editors
        // for them drop what they cannot hold and take the grid's arrows
        if (IsDate(type))
            return DateEditText(value, type);
        if (IsNumber(type))
            return NumberEditText(value, type, d->columns[index.column()].format);
        return value;
    }
    case Qt::TextAlignmentRole: {
        const Column& c = d->columns[index.column()];
        if (c.alignment)
            return int(c.alignment);
        if (f < 0)
            return {};
        switch (d->ds->Fields(f).DataType()) {
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Integer:
        case FieldType::LargeInt: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= d->columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const Column& c = d->columns[section];
        return c.title.isEmpty() ? c.field : c.title;
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !d->ds)
        return f;
    const int field = FieldIndex(index.column());
    if (!d->readOnly && field >= 0 && !d->columns[index.column()].readOnly && d->ds->CanModify() &&
        !d->ds->Fields(field).ReadOnly() && !d->ds->Fields(field).IsCalculated())
        f |= Qt::ItemIsEditable;
    return f;
}

// A date cell is typed as "dd/mm/yyyy" text (a date-time's time of day after
// it, "hh:mm[:ss]"), whatever format the column shows: a text that is no
// date is refused with "Fecha no válida: <text>" and the cell keeps its
// value; an empty text clears a column that may be empty. A number cell
// takes the decimals its mask shows (see ParseTypedNumber: a whole-number
// field or mask refuses a point, more decimals are rounded to the mask) and
// refuses a text that is no number with "Valor numerico invalido en " and
// the column's title.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !d->ds || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = FieldIndex(index.column());
    const Field& f = d->ds->Fields(field);
    QVariant written = value;
    if (IsDate(f.DataType()) && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text == DateEditText(d->ds->RowValue(index.row(), field), f.DataType()))
            return true;   // opened and left as it was: nothing written
        if (!text.isEmpty() || f.Required()) {
            const QDateTime date = ParseTypedDate(text, f.DataType());
            if (!date.isValid()) {
                Refuse(index, value, QStringLiteral("Fecha no válida: ") + text);
                return false;
            }
            written = f.DataType() == FieldType::Date ? QVariant(date.date()) : QVariant(date);
        } else {
            written = QVariant();   // null
        }
    } else if (IsNumber(f.DataType()) && value.typeId() == QMetaType::QString) {
        const QString& mask = d->columns[index.column()].format;
        const QVariant stored = d->ds->RowValue(index.row(), field);
        // opened and left as it was: the value stays exactly as stored
        if (value.toString().trimmed() == NumberEditText(stored, f.DataType(), mask)) {
            written = stored;
        } else {
            written = TypedNumber(value.toString(), f.DataType(), mask);
            if (!written.isValid()) {
                Refuse(index, value,
                       InvalidNumberText(headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString()));
                return false;
            }
        }
    }
    if (index.row() != d->ds->CurrentRow() && !d->ds->SetRecNo(index.row() + 1))
        return false;
    if (!d->ds->Edit())
        return false;
    return d->ds->Fields(field).SetAsVariant(written);
}

// The view commits its editor through setData: a message box opened there
// runs while the view still holds that editor, and the focus it takes makes
// the view close and free it underneath. So the refusal is told once the
// commit is over, and the cell that was being typed opens again on its text.
// The view whose editor is committing the cell: the one attached, else the
// one holding an editor open on it (a grid that sets the model itself).
static QAbstractItemView* EditingView(QAbstractItemView* attached, const QModelIndex& index)
{
    if (attached)
        return attached;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() == index.model() && CellEditing(v, index))
            return v;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() == index.model() && CellEditing(v, index))
            return v;
    return nullptr;
}

void DataSetModel::Refuse(const QModelIndex& index, const QVariant& typed, const QString& message)
{
    RefuseTypedCell(EditingView(d->view, index), index, typed, message);
}

bool DataSetModel::Editing(const QModelIndex& index) const
{
    return CellEditing(EditingView(d->view, index), index);
}

void DataSetModel::AfterCommit(const QModelIndex& index, const QVariant& typed, bool editing,
                               std::function<bool()> action)
{
    AfterCellCommit(EditingView(d->view, index), index, typed, editing, std::move(action));
}

void DataSetModel::RefuseCell(const QModelIndex& index, const QVariant& typed, std::function<void()> tell)
{
    RefuseTypedCell(EditingView(d->view, index), index, typed, std::move(tell));
}

bool CellEditing(const QAbstractItemView* view, const QModelIndex& index)
{
    return view && view->indexWidget(index) != nullptr;
}

void AfterCellCommit(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed, bool editing,
                     std::function<bool()> action)
{
    const QPointer<QAbstractItemView> vista = view;
    const QPointer<QAbstractItemModel> model = const_cast<QAbstractItemModel*>(index.model());
    // by row and column: a row given back as stored may reset the model
    const int row = index.row(), column = index.column();
    if (!model)
        return;
    QTimer::singleShot(0, model.data(), [vista, model, editing, row, column, typed, action = std::move(action)] {
        if (action() || !editing || !model)
            return;
        const QModelIndex cell = model->index(row, column);
        if (!vista || vista->model() != model || !cell.isValid() || !vista->isVisible() || !vista->isEnabled())
            return;
        // a notice's window gave the activation back to the grid's
        vista->activateWindow();
        vista->setCurrentIndex(cell);
        vista->setFocus();
        vista->edit(cell);
        if (QWidget* editor = vista->indexWidget(cell)) {
            // what was typed, in whatever editor the cell takes
            if (const QMetaProperty valor = editor->metaObject()->userProperty(); valor.isValid())
                valor.write(editor, typed);
            editor->setFocus();
        }
    });
}

namespace {

// Refusals told so far: a commit that adds one was refused.
quint64 refusals = 0;   // estado: proceso: a counter that only grows

// Drops the keys sent to a view whose cell was just refused: the copy of
// the key its delegate passes on after the commit, or the key of a command
// held for it. Gone once control is back in the event loop.
class HeldKeys : public QObject {
public:
    static constexpr const char* kName = "heldKeys";

    explicit HeldKeys(QAbstractItemView* view) : QObject(view)
    {
        setObjectName(QLatin1String(kName));
        view->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { delete this; });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        event->accept();
        return true;
    }
};

} // namespace

void RefuseTypedCell(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed,
                     std::function<void()> tell)
{
    ++refusals;
    if (view && !view->findChild<QObject*>(QLatin1String(HeldKeys::kName), Qt::FindDirectChildrenOnly))
        new HeldKeys(view);
    AfterCellCommit(view, index, typed, CellEditing(view, index), [tell = std::move(tell)] {
        tell();
        return false;
    });
}

void RefuseTypedCell(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed,
                     const QString& message)
{
    RefuseTypedCell(view, index, typed, [message] { ui::Message(message); });
}

// marks an editor whose cell refused what it held
constexpr const char* kRefusedEditor = "celdaRehusada";

bool CommitTypedCell(QAbstractItemView* view, QWidget* editor)
{
    if (!view || !editor)
        return true;
    const quint64 before = refusals;
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    if (refusals == before)
        return true;
    editor->setProperty(kRefusedEditor, true);
    return false;
}

bool EditorRefused(const QWidget* editor)
{
    return editor && editor->property(kRefusedEditor).toBool();
}

quint64 TypedCellRefusals()
{
    return refusals;
}

} // namespace data
