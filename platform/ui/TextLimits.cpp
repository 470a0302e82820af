#include "platform/ui/TextLimits.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

namespace ui {
namespace {

const char* const kWatched = "cvnLimiteVigilado";
const char* const kBefore = "cvnTextoPrevio";
const char* const kCell = "cvnTituloCelda";   // a cell editor: its column's title

// A box's length limit, when it has one the user can reach.
bool Limited(const QLineEdit* line)
{
    return line && !line->isReadOnly() && line->maxLength() < 32767;
}

// The widget the user knows by its caption: a combo for its own line.
const QWidget* Named(const QLineEdit* line)
{
    if (auto* combo = qobject_cast<const QComboBox*>(line->parentWidget()); combo && combo->lineEdit() == line)
        return combo;
    return line;
}

// What a paste would leave in the box.
int LengthAfterPaste(const QLineEdit& line, const QString& clip)
{
    QString pasted = clip;
    // a line box takes a pasted text up to its first line break
    if (const qsizetype salto = pasted.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))); salto >= 0)
        pasted.truncate(salto);
    return int(line.text().size() - line.selectedText().size() + pasted.size());
}

bool PasteFits(QLineEdit& line)
{
    const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    const int largo = LengthAfterPaste(line, clip);
    if (largo <= line.maxLength())
        return true;
    RefuseTooLong(Named(&line), line.maxLength(), largo);
    return false;
}

// The grid a cell editor (a line, or an editable combo's line) is open in,
// and the editor the grid holds for it.
QAbstractItemView* GridOf(QLineEdit* line, QWidget*& editor)
{
    editor = Named(line) == line ? static_cast<QWidget*>(line) : line->parentWidget();
    QWidget* viewport = editor->parentWidget();
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport ? view : nullptr;
}

// A cell editor takes what its column holds, as a bound box does: the
// width of the dataset's text field under the grid's model, and the
// column's title names it when it refuses.
void LimitCell(QLineEdit* line)
{
    if (line->property(kCell).isValid())
        return;
    QWidget* editor = nullptr;
    QAbstractItemView* view = GridOf(line, editor);
    if (!view || !view->model())
        return;
    // the cell under the editor; not yet the grid's while it is being made
    // (found again when shown)
    QModelIndex index = view->currentIndex();
    if (view->indexWidget(index) != editor)
        index = view->indexAt(editor->geometry().center());
    if (!index.isValid() || view->indexWidget(index) != editor)
        return;
    const QString title = CleanCaption(view->model()->headerData(index.column(), Qt::Horizontal).toString());
    line->setProperty(kCell, title);
    editor->setProperty(kCell, title);
    QModelIndex source = index;
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    auto* model = qobject_cast<const data::DataSetModel*>(source.model());
    if (!model || !model->GetDataSet())
        return;
    const int field = model->FieldIndex(source.column());
    if (field < 0)
        return;
    const data::Field& f = model->GetDataSet()->Fields(field);
    const int width = f.DataType() == data::FieldType::String ? f.Size() : 0;
    // a list whose entries stand for codes (longer than the column) is the
    // list's to read
    if (auto* list = qobject_cast<QComboBox*>(editor))
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).size() > width)
                return;
    // a stored text already longer (a column widened by hand) is shown whole
    if (width <= 0 || line->maxLength() <= width || line->text().size() > width)
        return;
    // the limit sets the text again: what the grid selected for the first
    // key to replace stays selected
    const int start = line->selectionStart(), length = int(line->selectedText().size());
    const int cursor = line->cursorPosition();
    line->setMaxLength(width);
    if (start >= 0 && length > 0)
        line->setSelection(start, length);
    else
        line->setCursorPosition(cursor);
}

class TextLimits : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::Show:
            if (auto* line = qobject_cast<QLineEdit*>(o)) {
                LimitCell(line);
                Watch(line);
            }
            break;
        case QEvent::KeyPress: {
            auto* line = qobject_cast<QLineEdit*>(o);
            if (Limited(line) && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
                Watch(line);
                if (!PasteFits(*line))
                    return true;
            }
            break;
        }
        case QEvent::ContextMenu: {
            auto* line = qobject_cast<QLineEdit*>(o);
            if (!Limited(line))
                break;
            // the box's own menu, its paste asking first
            QMenu* menu = line->createStandardContextMenu();
            if (!menu)
                break;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste")) {
                    a->disconnect();
                    QPointer<QLineEdit> caja(line);
                    connect(a, &QAction::triggered, line, [caja] {
                        if (caja && PasteFits(*caja))
                            caja->paste();
                    });
                }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    static void Watch(QLineEdit* line)
    {
        if (line->property(kWatched).toBool())
            return;
        line->setProperty(kWatched, true);
        line->setProperty(kBefore, line->text());
        connect(line, &QLineEdit::textChanged, line, [line](const QString& t) { line->setProperty(kBefore, t); });
        connect(line, &QLineEdit::inputRejected, line, [line] { Rejected(line); });
    }

    // The limit refused a key or a text (a validator's refusal, below the
    // limit, is the validator's own).
    static void Rejected(QLineEdit* line)
    {
        if (!Limited(line) || line->text().size() < line->maxLength())
            return;
        const QString antes = line->property(kBefore).toString();
        const int limite = line->maxLength();
        // a key past the limit adds one; a text partly taken goes back whole
        // once the box has finished taking it
        const bool entro = line->text() != antes;
        QPointer<QLineEdit> caja(line);
        QMetaObject::invokeMethod(
            line,
            [caja, antes, limite, entro] {
                if (!caja)
                    return;
                if (entro && caja->text() != antes) {
                    if (caja->isUndoAvailable())
                        caja->undo();
                    if (caja->text() != antes) {
                        caja->setText(antes);
                        Q_EMIT caja->textEdited(antes);
                    }
                }
                RefuseTooLong(Named(caja), limite, entro ? 0 : limite + 1);
            },
            Qt::QueuedConnection);
    }
};

QPointer<TextLimits> instance;   // estado: proceso: installed once at start, for every box of the program

} // namespace

QString TooLongText(const QString& field, int limit, int length)
{
    if (length <= 0)
        return QString::fromUtf8("%1 admite %2 caracteres y el texto tiene más: acórtelo.").arg(field).arg(limit);
    return QString::fromUtf8("%1 admite %2 caracteres y el texto tiene %3: acórtelo.")
        .arg(field)
        .arg(limit)
        .arg(length);
}

QString CleanCaption(QString text)
{
    // a lone '&' marks the letter of the shortcut; "&&" shows one '&'
    QString leido;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != QLatin1Char('&'))
            leido += text[i];
        else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            leido += text[++i];
    text = leido.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('?'))) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

QString LabelOf(const QWidget* box)
{
    if (!box)
        return {};
    if (auto* casilla = qobject_cast<const QCheckBox*>(box))
        if (const QString titulo = CleanCaption(casilla->text()); !titulo.isEmpty())
            return titulo;
    const QWidget* padre = box->parentWidget();
    if (!padre)
        return {};
    auto leida = [](const QWidget* w) {
        auto* l = qobject_cast<const QLabel*>(w);
        return l ? CleanCaption(l->text()) : QString();
    };
    for (const QLabel* l : padre->findChildren<const QLabel*>())
        if (l->buddy() == box)
            if (const QString titulo = CleanCaption(l->text()); !titulo.isEmpty())
                return titulo;
    // the layout that holds the box: its own row says what it is
    QList<const QLayout*> acomodos;
    if (padre->layout())
        acomodos.append(padre->layout());
    acomodos.append(padre->findChildren<const QLayout*>());
    QWidget* caja = const_cast<QWidget*>(box);
    for (const QLayout* acomodo : acomodos) {
        const int i = acomodo->indexOf(caja);
        if (i < 0)
            continue;
        if (auto* forma = qobject_cast<const QFormLayout*>(acomodo))
            return leida(forma->labelForField(caja));
        if (auto* rejilla = qobject_cast<const QGridLayout*>(acomodo)) {
            int renglon = 0, columna = 0, alto = 0, ancho = 0;
            rejilla->getItemPosition(i, &renglon, &columna, &alto, &ancho);
            for (int c = columna - 1; c >= 0; --c)
                if (QLayoutItem* item = rejilla->itemAtPosition(renglon, c))
                    if (const QString titulo = leida(item->widget()); !titulo.isEmpty())
                        return titulo;
            return {};
        }
        if (qobject_cast<const QBoxLayout*>(acomodo) && i > 0)
            return leida(acomodo->itemAt(i - 1)->widget());
        return {};
    }
    return {};
}

namespace {

// What the user reads for a box, empty when nothing names it: a cell
// editor's column title, its label, else its tooltip or its hint.
QString Caption(const QWidget* box)
{
    if (!box)
        return {};
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        box = Named(line);
    if (const QString celda = box->property(kCell).toString(); !celda.isEmpty())
        return celda;
    if (const QString titulo = LabelOf(box); !titulo.isEmpty())
        return titulo;
    if (const QString ayuda = CleanCaption(box->toolTip()); !ayuda.isEmpty())
        return ayuda;
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return CleanCaption(line->placeholderText());
    return {};
}

} // namespace

QString FieldCaption(const QWidget* box)
{
    if (!box)
        return {};
    if (const QString titulo = Caption(box); !titulo.isEmpty())
        return titulo;
    return box->objectName().isEmpty() ? QStringLiteral("El campo") : box->objectName();
}

QString InvalidNumberIn(const QWidget* box)
{
    return data::InvalidNumberText(Caption(box));
}

void RefuseTooLong(const QWidget* box, int limit, int length)
{
    QApplication::beep();
    Message(TooLongText(FieldCaption(box), limit, length), {}, Icon::Warning);
}

void InstallTextLimits(QCoreApplication& app)
{
    if (instance && instance->parent() == &app)
        return;
    instance = new TextLimits(&app);
    app.installEventFilter(instance);
}

} // namespace ui
