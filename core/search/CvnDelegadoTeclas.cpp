#include "core/search/CvnDelegadoTeclas.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "core/util/CvnUtilsFormas.h"
#include "platform/data/DataSet.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/FieldKeys.h"

namespace {

// The commands that act on what the cell shows; Ctrl+Return saves as F3 does.
bool TeclaDeComandoSobreCelda(const QKeyEvent& k)
{
    const int tecla = k.key();
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && (k.modifiers() & Qt::ControlModifier))
        return true;
    return tecla == Qt::Key_F1 || tecla == Qt::Key_F2 || tecla == Qt::Key_F3 || tecla == Qt::Key_F8 ||
           tecla == Qt::Key_F10;
}

// An enabled command of the editor's window (or of a widget between) on the key.
bool EsComandoDeVentana(QWidget* editor, const QKeySequence& tecla)
{
    for (QWidget* w = editor; w; w = w->parentWidget()) {
        for (QAction* a : w->actions())
            if (a->isEnabled() && a->shortcuts().contains(tecla) &&
                (a->shortcutContext() != Qt::WidgetShortcut || w == editor))
                return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

bool GuardaCeldaAntesDelComando(QAbstractItemView* vista, QWidget* editor, QKeyEvent& override,
                                const QList<int>& teclasExtra)
{
    const int tecla = override.key();
    if (!vista || !editor || (!TeclaDeComandoSobreCelda(override) && !teclasExtra.contains(tecla)) ||
        !EsComandoDeVentana(editor, QKeySequence(override.keyCombination())))
        return false;
    if (data::CommitTypedCell(vista, editor)) {
        override.ignore();   // the command runs on the value kept
    } else {
        override.accept();
        ui::HoldCommand(override);
    }
    return true;
}

TDelegadoTeclas::TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra)
    : QStyledItemDelegate(vista), vista_(vista), extra_(std::move(teclasExtra))
{
}

void TDelegadoTeclas::RevisaAlSalir(Revision revisa)
{
    revisa_ = std::move(revisa);
}

bool TDelegadoTeclas::RevisaPendientes()
{
    bool ok = true;
    while (!pendientes_.isEmpty()) {
        const Pendiente p = pendientes_.takeFirst();
        if (p.celda.isValid() && revisa_ && !revisa_(p.celda, p.antes))
            ok = false;
    }
    return ok;
}

void TDelegadoTeclas::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // the first time only: the cell's value changed under an open editor
    // is no value it had before the edit
    if (revisa_ && !abiertos_.contains(editor))
        abiertos_.insert(editor, index.data(Qt::EditRole));
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDelegadoTeclas::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const quint64 antes = data::TypedCellRefusals();
    QStyledItemDelegate::setModelData(editor, model, index);
    escrito_ = data::TypedCellRefusals() == antes ? editor : nullptr;
}

void TDelegadoTeclas::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    const bool escrito = editor == escrito_;
    escrito_ = nullptr;
    const QVariant antes = abiertos_.take(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
    if (!revisa_ || !escrito || !index.isValid())
        return;
    // after the grid's own steps (the row it moves to, the commit's end):
    // nothing that opens a window may run inside them
    const bool yaPendiente = std::any_of(pendientes_.cbegin(), pendientes_.cend(),
                                         [&index](const Pendiente& p) { return p.celda == index; });
    if (!yaPendiente)
        pendientes_.append({QPersistentModelIndex(index), antes});
    auto* propio = const_cast<TDelegadoTeclas*>(this);
    QTimer::singleShot(0, propio, [propio] { propio->RevisaPendientes(); });
}

bool RevisaFilaDejada(data::DataSet& d, int fila, const std::function<bool()>& revisa)
{
    if (fila < 0 || fila >= d.RecordCount())
        return true;
    if (d.CurrentRow() == fila)
        return revisa();
    if (!d.CheckBrowseMode())
        return false;
    const auto destino = d.GetBookmark();
    d.SetRecNo(fila + 1);
    if (!revisa())
        return false;
    if (d.BookmarkValid(destino))
        d.GotoBookmark(destino);
    return true;
}

bool TDelegadoTeclas::eventFilter(QObject* editor, QEvent* event)
{
    // a key that comes to an editor already closed (its cell refused the
    // text, and opens again) goes nowhere
    if (event->type() == QEvent::KeyPress && data::EditorRefused(static_cast<QWidget*>(editor)))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int tecla = extra_.contains(k->key()) ? Qt::Key_Return : k->key();
        const bool funcion = tecla == Qt::Key_F1 || tecla == Qt::Key_F2 || tecla == Qt::Key_F3 ||
                             tecla == Qt::Key_F8 || tecla == Qt::Key_F10;
        if (EsTeclaDeAvance(tecla) || funcion) {
            // a refused text keeps the key from moving past it
            if (!data::CommitTypedCell(vista_, static_cast<QWidget*>(editor)))
                return true;
            QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QApplication::sendEvent(vista_, &copia);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride &&
        GuardaCeldaAntesDelComando(vista_, static_cast<QWidget*>(editor), *static_cast<QKeyEvent*>(event), extra_))
        return true;
    return QStyledItemDelegate::eventFilter(editor, event);
}

void SigueFocoRejilla(QAbstractItemView* rejilla, std::function<void()> entra,
                      std::function<void()> sale)
{
    QObject::connect(qApp, &QApplication::focusChanged, rejilla,
                     [rejilla, entra = std::move(entra), sale = std::move(sale)](QWidget* antes,
                                                                                QWidget* ahora) {
                         const auto propio = [rejilla](QWidget* w) {
                             return w && (w == rejilla || rejilla->isAncestorOf(w));
                         };
                         const auto vecino = [rejilla, &propio](QWidget* w) {
                             return w && !propio(w) && w->window() == rejilla->window();
                         };
                         if (entra && propio(ahora) && vecino(antes))
                             entra();
                         else if (sale && propio(antes) && vecino(ahora))
                             sale();
                     });
}
