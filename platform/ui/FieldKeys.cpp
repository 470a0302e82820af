#include "platform/ui/FieldKeys.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QWidget>

namespace ui {
namespace {

bool IsField(const QObject* o)
{
    if (auto* combo = qobject_cast<const QComboBox*>(o))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

QDateTimeEdit* DateBox(QObject* o)
{
    if (auto* box = qobject_cast<QDateTimeEdit*>(o))
        return box;
    // its own editor, should it ever hold the focus
    return qobject_cast<QLineEdit*>(o) ? qobject_cast<QDateTimeEdit*>(o->parent()) : nullptr;
}

// The line a field types into: its own, or its combo's or spin box's
// editor. A date box has none here: its selected part is where it types,
// not a text to copy, so the clipboard keys there stay the window's.
const QLineEdit* LineOf(const QObject* o)
{
    if (!o || qobject_cast<const QDateTimeEdit*>(o) || qobject_cast<const QDateTimeEdit*>(o->parent()))
        return nullptr;
    if (auto* line = qobject_cast<const QLineEdit*>(o))
        return line;
    if (auto* combo = qobject_cast<const QComboBox*>(o))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(o))
        return box->findChild<const QLineEdit*>();
    return nullptr;
}

// Shift with a movement key, or Ctrl+A that reached the field: the user
// selects.
bool SelectsText(const QKeyEvent& k)
{
    static const QKeySequence::StandardKey selecting[] = {
        QKeySequence::SelectAll,          QKeySequence::SelectNextChar,     QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,     QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,    QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument, QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine, QKeySequence::SelectNextPage,     QKeySequence::SelectPreviousPage,
    };
    for (const QKeySequence::StandardKey s : selecting)
        if (k.matches(s))
            return true;
    switch (k.key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return k.modifiers() & Qt::ShiftModifier;
    default:
        return false;
    }
}

bool ModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The line whose selected text its user selected, by the keys or the mouse,
// since the focus last arrived. A selection the focus brings (Tab selects a
// box's text, a cell's editor opens with its text selected) is not the
// user's: the window's Copy or Cut runs on it, and a box reached by Tab is
// neither emptied nor copied by a command's key.
// estado: proceso: the keyboard filter and its selection, one per application
QPointer<const QLineEdit> userSelection;

class FieldKeys : public QObject {
public:
    using QObject::QObject;

    const QEvent* held = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride)
            return Override(o, static_cast<QKeyEvent*>(e));
        // a command runs only on a date its box shows whole (Esc still
        // leaves)
        if (e->type() == QEvent::Shortcut &&
            static_cast<QShortcutEvent*>(e)->key() != QKeySequence(Qt::Key_Escape) && RefuseUnreadDate())
            return true;
        if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->isAmbiguous())
            return Nearest(static_cast<QShortcutEvent*>(e)->key());
        if (e->type() == QEvent::FocusIn && o != arriving_ && DateFromItsStart(o, static_cast<QFocusEvent*>(e)))
            return true;
        if (e->type() == QEvent::Shortcut)
            FocusDefaultButton(o);
        decided_ = nullptr;
        if (e->type() == QEvent::KeyPress) {
            if (o == swallow_ && static_cast<QKeyEvent*>(e)->keyCombination() == swallowKey_) {
                swallow_ = nullptr;
                return true;
            }
            // the window system's window has the press before the field
            if (o->isWidgetType())
                swallow_ = nullptr;
            if (DateKey(o, *static_cast<QKeyEvent*>(e)))
                return true;
            LeaveDateOnTab(o, static_cast<QKeyEvent*>(e));
            NoteKey(o, *static_cast<QKeyEvent*>(e));
        }
        NoteSelection(o, e);
        return false;
    }

private:
    // The override goes through the field's own filters and the field first
    // (a cell editor writes its value there); then, unless held, it is
    // ignored, so that Qt runs the window's shortcut when there is one, or
    // gives the key to the field when there is none.
    bool Override(QObject* o, QKeyEvent* k)
    {
        if (k == delivering_)
            return false;
        if (FieldTakesKey(o, *k)) {
            // nothing of the window's sees it: the field copies or cuts
            k->accept();
            return true;
        }
        if (k == decided_) {
            // the same override on its way up the field's parents, which
            // already had it inside the delivery
            k->setAccepted(decidedAccepted_);
            return true;
        }
        if (!(k->modifiers() & Qt::ControlModifier) || !IsField(o))
            return false;
        const QEvent* before = delivering_;
        delivering_ = k;
        QCoreApplication::sendEvent(o, k);
        delivering_ = before;
        decidedAccepted_ = held == k;
        held = nullptr;
        if (!decidedAccepted_ && !k->matches(QKeySequence::SelectAll) && OwnedOff(k->keyCombination())) {
            // the window's command is off (an order not yet saved): the key
            // stays the window's and does nothing, it never cuts or pastes
            // in the field. Select all changes neither the text nor the
            // clipboard: it stays the field's, as a record being edited (its
            // catalogue's refresh off) needs it to retype a box or a cell.
            swallow_ = o;
            swallowKey_ = k->keyCombination();
            decidedAccepted_ = true;
        }
        k->setAccepted(decidedAccepted_);
        decided_ = k;
        return true;
    }

    // True when the nearest widget up from the focus with a shown command
    // (an action, by any of its keys, or a standalone shortcut) on the key
    // has none of them enabled.
    static bool OwnedOff(QKeyCombination key)
    {
        const QKeySequence sequence(key);
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            bool owned = false;
            for (QAction* a : w->actions()) {
                if (!a->isVisible() || !a->shortcuts().contains(sequence))
                    continue;
                if (a->shortcutContext() == Qt::WidgetShortcut && w != focus)
                    continue;
                if (a->isEnabled())
                    return false;
                owned = true;
            }
            // a standalone shortcut has no hidden state: off, it still owns its key
            for (QShortcut* s : w->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
                if (!s->keys().contains(sequence) || (s->context() == Qt::WidgetShortcut && w != focus))
                    continue;
                if (s->isEnabled())
                    return false;
                owned = true;
            }
            if (owned || w->isWindow())
                return owned;
        }
        return false;
    }

    // A dialog whose Enter walks the fields accepts only from its OK button
    // (the default one): its letter is a press of that button, so the
    // button takes the focus before it clicks, as a Tab to it would.
    static void FocusDefaultButton(QObject* o)
    {
        auto* button = qobject_cast<QPushButton*>(o);
        if (button && button->isDefault() && button->isEnabled() && button->isVisible() &&
            (button->focusPolicy() & Qt::TabFocus) && !button->hasFocus())
            button->setFocus(Qt::ShortcutFocusReason);
    }

    // A key that two commands claim (a window's and its main window's)
    // runs the one nearest the focus: the first widget up from the focus
    // with exactly one enabled command on the key. Two on one widget stay
    // ambiguous.
    static bool Nearest(const QKeySequence& key)
    {
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            QAction* found = nullptr;
            int count = 0;
            for (QAction* a : w->actions()) {
                if (!a->isEnabled() || !a->isVisible() || !a->shortcuts().contains(key))
                    continue;
                if (a->shortcutContext() == Qt::WidgetShortcut && w != focus)
                    continue;
                found = a;
                ++count;
            }
            if (count > 1)
                return false;
            if (found) {
                found->trigger();
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }

    // The selection a key leaves is the user's when the key selects; any
    // other key typed there (a letter, Enter, Delete) ends it. Copy and Cut
    // leave it as it was.
    static void NoteKey(const QObject* o, const QKeyEvent& k)
    {
        const QLineEdit* line = LineOf(o);
        if (!line || ModifierOnly(k.key()) || k.matches(QKeySequence::Copy) || k.matches(QKeySequence::Cut))
            return;
        if (SelectsText(k))
            userSelection = line;
        else if (userSelection == line)
            userSelection = nullptr;
    }

    // The focus arriving anywhere starts without a selection of the user's
    // (it is given before the click that brought it is delivered); the
    // mouse pressed, dragged or double-clicked on a line selects by hand.
    static void NoteSelection(const QObject* o, const QEvent* e)
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            userSelection = nullptr;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (auto* line = qobject_cast<const QLineEdit*>(o);
                line && LineOf(line) && (e->type() != QEvent::MouseMove ||
                                         static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton))
                userSelection = line;
            break;
        default:
            break;
        }
    }

    // A date box is typed from its start: the focus arriving by the keys
    // (Shift+Tab too) selects its first part, so "15122026" is the 15th of
    // December 2026 whichever way the box was reached. The box has the
    // focus event first (it selects the part its reason asks).
    bool DateFromItsStart(QObject* o, QFocusEvent* e)
    {
        QDateTimeEdit* box = qobject_cast<QDateTimeEdit*>(o);
        if (!box || e->reason() == Qt::MouseFocusReason || box->sectionCount() == 0)
            return false;
        NoteSelection(o, e);
        const QObject* before = arriving_;
        arriving_ = o;
        QCoreApplication::sendEvent(o, e);
        arriving_ = before;
        SelectSection(box, 0);
        return true;
    }

    static void SelectSection(QDateTimeEdit* box, int index)
    {
        box->setCurrentSectionIndex(index);
        box->setSelectedSection(box->currentSection());
    }

    // Home and End in a date box select its first and last part, so the
    // digits typed next replace it instead of typing nothing into a full
    // part. Tab, Enter or a command never leave a part typed halfway: the
    // date it would read is not the one it shows.
    static bool DateKey(QObject* o, const QKeyEvent& k)
    {
        QDateTimeEdit* box = DateBox(o);
        if (box && box->sectionCount() > 0 && k.matches(QKeySequence::Paste))
            return PasteDate(box);
        if (!box || box->sectionCount() == 0 ||
            (k.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
            return false;
        const bool shift = k.modifiers() & Qt::ShiftModifier;
        switch (k.key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
            if (shift)
                return false;
            SelectSection(box, k.key() == Qt::Key_Home ? 0 : box->sectionCount() - 1);
            return true;
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
            return RefuseUnreadDate();
        default:
            return false;
        }
    }

    // A paste into a date box replaces its selected part when the box then
    // shows a date, or the whole date when the clipboard holds one in the
    // box's form; anything else is refused with a beep and the box keeps
    // its date (it never shows a part emptied, "/12/2026").
    static bool PasteDate(QDateTimeEdit* box)
    {
        if (box->isReadOnly())
            return true;
        QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        if (const qsizetype salto = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))); salto >= 0)
            clip.truncate(salto);
        clip = clip.trimmed();
        const QLineEdit* line = box->findChild<QLineEdit*>();
        QDateTime fecha;
        if (line && !clip.isEmpty()) {
            const QString texto = line->text();
            const int desde = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const int largo = int(line->selectedText().size());
            fecha = QDateTime::fromString(texto.left(desde) + clip + texto.mid(desde + largo), box->displayFormat());
        }
        if (!fecha.isValid() && !clip.isEmpty())
            fecha = QDateTime::fromString(clip, box->displayFormat());
        if (!fecha.isValid() || fecha < box->minimumDateTime() || fecha > box->maximumDateTime()) {
            QApplication::beep();
            return true;
        }
        const int parte = box->currentSectionIndex();
        box->setDateTime(fecha);
        SelectSection(box, parte);
        return true;
    }

    // The date box that holds the focus with a part typed halfway ("1" of
    // a year) is refused: "Fecha invalida", the focus and the text stay.
    static bool RefuseUnreadDate()
    {
        QDateTimeEdit* box = DateBox(QApplication::focusWidget());
        if (!box || box->hasAcceptableInput() || refusing_)
            return false;
        refusing_ = true;
        Message(QStringLiteral("Fecha invalida"), QString(), Icon::Warning);
        refusing_ = false;
        if (box->isVisible())
            box->setFocus();
        return true;
    }

    // Tab from the last part (Shift+Tab from the first) leaves the box: the
    // box is put there before it sees the key.
    static void LeaveDateOnTab(QObject* o, const QKeyEvent* k)
    {
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            return;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return;
        QDateTimeEdit* box = DateBox(o);
        if (!box || box->sectionCount() == 0)
            return;
        const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        box->setCurrentSectionIndex(back ? 0 : box->sectionCount() - 1);
    }

    const QEvent* delivering_ = nullptr;
    const QEvent* decided_ = nullptr;
    QPointer<const QObject> swallow_;
    const QObject* arriving_ = nullptr;
    // estado: proceso: the keyboard filter and its selection, one per application
    static inline bool refusing_ = false;
    QKeyCombination swallowKey_;
    bool decidedAccepted_ = false;
};

QPointer<FieldKeys> instance;   // estado: proceso: the keyboard filter and its selection, one per application

} // namespace

bool FieldTakesKey(const QObject* focus, const QKeyEvent& key)
{
    const bool copy = key.matches(QKeySequence::Copy);
    if (!copy && !key.matches(QKeySequence::Cut))
        return false;
    if (const QLineEdit* line = LineOf(focus)) {
        // a hidden text is never copied: the key stays the window's
        if (!line->hasSelectedText() || line->echoMode() != QLineEdit::Normal || line != userSelection)
            return false;
        return copy || !line->isReadOnly();
    }
    if (auto* text = qobject_cast<const QTextEdit*>(focus))
        return text->textCursor().hasSelection() && (copy || !text->isReadOnly());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(focus))
        return text->textCursor().hasSelection() && (copy || !text->isReadOnly());
    return false;
}

void InstallFieldKeys(QCoreApplication& app)
{
    if (instance && instance->parent() == &app)
        return;
    instance = new FieldKeys(&app);
    app.installEventFilter(instance);
    // a text past a box's limit is refused aloud, with the same start
    InstallTextLimits(app);
}

void HoldCommand(QKeyEvent& override)
{
    if (instance)
        instance->held = &override;
}

} // namespace ui
