#include "platform/data/FieldBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextCursor>
#include <climits>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/TextLimits.h"

namespace data {

namespace {
// every live binding, oldest first (widgets live on the GUI thread only)
std::vector<FieldBinding*>& Bindings()
{
    static std::vector<FieldBinding*> all;   // estado: proceso: the live bindings, each removes itself
    return all;
}

// The characters a text field's column holds; 0 when not known or no text.
int Width(const Field* f)
{
    return f && (f->DataType() == FieldType::String) && f->Size() > 0 ? f->Size() : 0;
}

const char* const kColumn = "columna";
} // namespace

void DeclareColumn(QWidget* box, const QString& table, const QString& column)
{
    box->setProperty(kColumn, table + QLatin1Char('.') + column);
}

QString DeclaredColumn(const QWidget* box) { return box->property(kColumn).toString(); }

struct FieldBinding::Private {
    struct Item {
        QPointer<QWidget> widget;
        QString field;
        QVariant checked, unchecked;
        bool unread = false;   // its typed text is no number of its field yet
        // typed into since it last showed the field, which then held `before`
        bool typing = false;
        QVariant before;
    };
    DataSet* ds = nullptr;
    int listener = 0;
    std::vector<Item> items;
    QWidget* writing = nullptr;   // the widget whose edit is being written
    bool showing = false;
    bool readOnly = false;
};

FieldBinding::FieldBinding(DataSet* dataSet, QObject* parent) : QObject(parent), d(new Private)
{
    d->ds = dataSet;
    Bindings().push_back(this);
    d->listener = dataSet->AddListener([this](DataChange change, int) {
        if (change == DataChange::Destroyed)
            d->ds = nullptr;
        // another field of the same row changed: a box whose typed text is
        // not read keeps it
        if (change == DataChange::Row) {
            for (int i = 0; i < int(d->items.size()); ++i)
                if (!d->items[size_t(i)].unread)
                    Show(i);
            return;
        }
        Refresh();
    });
}

FieldBinding::~FieldBinding()
{
    std::erase(Bindings(), this);
    if (d->ds)
        d->ds->RemoveListener(d->listener);
    delete d;
}

bool FieldBinding::Bind(QWidget* widget, const QString& field)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return BindCheckBox(box, field);
    Private::Item item{widget, field, {}, {}, false, false, {}};
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) { Write(e, t); });
        // a number left in the box is what the field holds from now on
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            for (auto& i : d->items)
                if (i.widget == e && !i.unread)
                    i.typing = false;
        });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) {
        connect(e, &QPlainTextEdit::textChanged, this, [this, e] { Write(e, e->toPlainText()); });
    } else if (auto* e = qobject_cast<QComboBox*>(widget)) {
        connect(e, &QComboBox::currentIndexChanged, this, [this, e](int i) {
            const QVariant data = i >= 0 ? e->itemData(i) : QVariant();
            Write(e, data.isValid() ? data : QVariant(e->currentText()));
        });
        if (e->isEditable())
            connect(e, &QComboBox::editTextChanged, this, [this, e](const QString& t) {
                if (e->findText(t) < 0)
                    Write(e, t);
            });
    } else if (auto* e = qobject_cast<QDateEdit*>(widget)) {
        connect(e, &QDateEdit::dateChanged, this, [this, e](const QDate& v) { Write(e, v); });
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(widget)) {
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [this, e](const QDateTime& v) { Write(e, v); });
    } else if (auto* e = qobject_cast<QSpinBox*>(widget)) {
        connect(e, &QSpinBox::valueChanged, this, [this, e](int v) { Write(e, v); });
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(widget)) {
        connect(e, &QDoubleSpinBox::valueChanged, this, [this, e](double v) { Write(e, v); });
    } else if (!qobject_cast<QLabel*>(widget)) {
        return false;
    }
    d->items.push_back(item);
    Show(int(d->items.size()) - 1);
    return true;
}

bool FieldBinding::BindCheckBox(QCheckBox* box, const QString& field, const QVariant& checked,
                                const QVariant& unchecked)
{
    connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
        for (const auto& item : d->items) {
            if (item.widget == box) {
                Write(box, on ? item.checked : item.unchecked);
                return;
            }
        }
    });
    d->items.push_back({box, field, checked, unchecked, false, false, {}});
    Show(int(d->items.size()) - 1);
    return true;
}

void FieldBinding::Refresh()
{
    for (int i = 0; i < int(d->items.size()); ++i) {
        d->items[size_t(i)].unread = false;
        Show(i);
    }
}

bool FieldBinding::Unread(const QWidget* widget) const
{
    for (const auto& item : d->items)
        if (item.widget == widget)
            return item.unread;
    return false;
}

QWidget* FieldBinding::UnreadIn(const QWidget* root)
{
    if (!root)
        return nullptr;
    for (const FieldBinding* b : Bindings())
        for (const auto& item : b->d->items) {
            QWidget* w = item.widget;
            if (item.unread && w && w->isEnabled() && (w == root || root->isAncestorOf(w)))
                return w;
        }
    return nullptr;
}

std::vector<FieldBinding::Bound> FieldBinding::BoundIn(const QWidget* root)
{
    std::vector<Bound> r;
    if (!root)
        return r;
    for (const FieldBinding* b : Bindings())
        for (const auto& item : b->d->items) {
            QWidget* w = item.widget;
            if (w && (w == root || root->isAncestorOf(w)))
                r.push_back({w, item.field, b->d->ds});
        }
    return r;
}

void FieldBinding::SetReadOnly(bool on)
{
    d->readOnly = on;
    for (const auto& item : d->items) {
        QWidget* w = item.widget;
        if (!w)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(on);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            e->setReadOnly(on);
        else if (auto* e = qobject_cast<QAbstractSpinBox*>(w))
            e->setReadOnly(on);
        else if (!qobject_cast<QLabel*>(w))
            w->setEnabled(!on);
    }
}

void ShowDate(QDateEdit& box, const QDate& value)
{
    if (value.isValid() && !IsZeroDate(value)) {
        box.setDate(value);
        return;
    }
    // the box's least date reads as nothing: a zero date becomes it, and
    // the box keeps that very date
    const QDate cero = value.isValid() ? value : box.minimumDate();
    if (box.minimumDate() != cero)
        box.setMinimumDate(cero);
    box.setSpecialValueText(QStringLiteral(" "));
    box.setDate(cero);
}

void FieldBinding::Show(int index)
{
    Private::Item& item = d->items[size_t(index)];
    QWidget* w = item.widget;
    if (!w || w == d->writing)
        return;
    item.typing = false;
    const Field* f = d->ds && d->ds->Active() ? d->ds->FindField(item.field) : nullptr;
    const bool has = f && d->ds->CurrentRow() >= 0;
    const QVariant value = has ? f->AsVariant() : QVariant();
    // a zero date is how a date that never happened is stored
    const bool fechaCero = has && !value.isNull() &&
                           (f->DataType() == FieldType::Date || f->DataType() == FieldType::DateTime) &&
                           IsZeroDateTime(f->AsDateTime());
    const QString text = has && !fechaCero ? f->AsString() : QString();
    d->showing = true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (const int ancho = Width(f); ancho > 0 && e->maxLength() > ancho)
            e->setMaxLength(ancho);
        if (e->text() != text)
            e->setText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        if (e->toPlainText() != text)
            e->setPlainText(text);
    } else if (auto* e = qobject_cast<QLabel*>(w)) {
        e->setText(text);
    } else if (auto* e = qobject_cast<QCheckBox*>(w)) {
        e->setChecked(has && !value.isNull() &&
                      // mayúsculas: valor de una casilla
                      value.toString().compare(item.checked.toString(), Qt::CaseInsensitive) == 0);
    } else if (auto* e = qobject_cast<QComboBox*>(w)) {
        int i = value.isNull() ? -1 : e->findData(value);
        if (i < 0 && !value.isNull())
            i = e->findText(text);
        if (i >= 0)
            e->setCurrentIndex(i);
        else if (e->isEditable())
            e->setEditText(text);
        else
            e->setCurrentIndex(-1);
    } else if (auto* e = qobject_cast<QDateEdit*>(w)) {
        ShowDate(*e, has && !value.isNull() ? f->AsDate() : QDate());
    } else if (auto* e = qobject_cast<QDateTimeEdit*>(w)) {
        e->setDateTime(has && !value.isNull() ? f->AsDateTime() : e->minimumDateTime());
    } else if (auto* e = qobject_cast<QSpinBox*>(w)) {
        e->setValue(has ? f->AsInteger() : 0);
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) {
        e->setValue(has ? f->AsFloat() : 0.0);
    }
    d->showing = false;
}

void FieldBinding::Write(QWidget* widget, const QVariant& value)
{
    if (d->showing || d->readOnly || d->writing || !d->ds)
        return;
    Private::Item* item = nullptr;
    for (auto& i : d->items)
        if (i.widget == widget)
            item = &i;
    Field* f = item && d->ds->Active() ? d->ds->FindField(item->field) : nullptr;
    if (!f)
        return;
    if (auto* e = qobject_cast<QPlainTextEdit*>(widget); e && Width(f) > 0 && value.toString().size() > Width(f)) {
        // more than the column holds: the edit is refused whole, as a line
        // box refuses a key past its limit
        d->showing = true;
        e->setPlainText(f->AsString());
        e->moveCursor(QTextCursor::End);
        d->showing = false;
        ui::RefuseTooLong(e, Width(f), int(value.toString().size()));
        return;
    }
    QVariant valor = value;
    const FieldType tipo = f->DataType();
    const bool entero = tipo == FieldType::Integer || tipo == FieldType::LargeInt;
    const bool numero = item && qobject_cast<QLineEdit*>(widget) && value.metaType().id() == QMetaType::QString &&
                        (entero || tipo == FieldType::Float || tipo == FieldType::Currency);
    if (numero && !item->typing) {
        item->typing = true;
        item->before = f->AsVariant();
    }
    if (numero && !value.toString().trimmed().isEmpty()) {
        // A number typed as a shop in Mexico writes it ('.' the point, ','
        // grouping thousands); a text that is none (yet) stays in the box as
        // typed, never read as another number nor taken back, and the
        // field goes back to the value it held before this typing began:
        // "12" on the way to "12,5" is no number the user meant.
        const std::optional<double> n = ParseTypedNumber(value.toString(), entero ? 0 : -1);
        if (!n || (tipo == FieldType::Integer && (*n < INT_MIN || *n > INT_MAX))) {
            item->unread = true;
            const QVariant antes = item->before;
            if (f->AsVariant() != antes) {
                d->writing = widget;
                f->SetAsVariant(antes);
                d->writing = nullptr;
            }
            return;
        }
        valor = entero ? QVariant(qlonglong(*n)) : QVariant(*n);
    }
    if (item)
        item->unread = false;
    d->writing = widget;
    bool ok = d->ds->Edit() && f->SetAsVariant(valor);
    d->writing = nullptr;
    if (!ok)
        Refresh();   // the dataset refused: show what it holds
}

} // namespace data
