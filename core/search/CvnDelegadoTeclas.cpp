#include "core/search/CvnDelegadoTeclas.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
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

// Waits for a window over the grid's to go (hidden or destroyed), then
// has `sigue` run once, at the next turn of the events: a check waiting on
// a notice runs as it closes, never at some later moment the clock picks
// (inside the next cell's typing).
class EsperaVentana final : public QObject {
public:
    static constexpr const char* kNombre = "EsperaVentana";

    EsperaVentana(QObject* dueno, QWidget* ventana, std::function<void()> sigue)
        : QObject(dueno), ventana_(ventana), sigue_(std::move(sigue))
    {
        setObjectName(QLatin1String(kNombre));
        ventana->installEventFilter(this);
        connect(ventana, &QObject::destroyed, this, &EsperaVentana::Termina);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == ventana_ && evento->type() == QEvent::Hide)
            Termina();
        return false;
    }

private:
    void Termina()
    {
        if (hecha_)
            return;
        hecha_ = true;
        // a new wait of the same grid is another one
        setObjectName(QString());
        if (ventana_)
            ventana_->removeEventFilter(this);
        QTimer::singleShot(0, parent(), sigue_);
        deleteLater();
    }

    QPointer<QWidget> ventana_;
    std::function<void()> sigue_;
    bool hecha_ = false;
};

// The widget of `w`'s window the focus is in; while another window holds
// the activation (a notice that has not given it back yet), the one the
// focus goes back to as it does.
QWidget* FocoEn(const QWidget* w)
{
    if (!w)
        return nullptr;
    QWidget* ventana = w->window();
    return ventana->isActiveWindow() ? QApplication::focusWidget() : ventana->focusWidget();
}

// Whether `foco` is the box (or its combo, for an editable one's box).
bool EsLaCaja(const QWidget* foco, const QWidget* caja)
{
    return foco && caja && (foco == caja || foco == caja->focusProxy() || caja->isAncestorOf(foco));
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
    QTimer::singleShot(0, propio, [propio] { propio->RevisaAlQuedarLibre(); });
}

void TDelegadoTeclas::RevisaAlQuedarLibre()
{
    // not inside the run of another window over the grid's (a notice its
    // own rule opened while posting a row): the check waits until it goes
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && vista_ && modal != vista_->window() && !modal->isAncestorOf(vista_)) {
        if (!findChild<QObject*>(QLatin1String(EsperaVentana::kNombre), Qt::FindDirectChildrenOnly))
            new EsperaVentana(this, modal, [this] { RevisaAlQuedarLibre(); });
        return;
    }
    RevisaPendientes();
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

TRevisionCaja::TRevisionCaja(const QList<QLineEdit*>& cajas, Revision revisa)
    : QObject(cajas.value(0)), revisa_(std::move(revisa))
{
    for (QLineEdit* caja : cajas) {
        if (!caja)
            continue;
        cajas_ << caja;
        caja->installEventFilter(this);
        // an editable combo's box has its focus and keys through the combo
        if (auto* combo = qobject_cast<QComboBox*>(caja->parentWidget()); combo && combo->lineEdit() == caja) {
            combo->installEventFilter(this);
            // an entry chosen from its list is the user's change too: the
            // list's own focus moves may have run the check on the old text
            connect(combo, &QComboBox::activated, this, [this] {
                pendiente_ = true;
                rehusadaAlSalir_ = false;
            });
        }
        // the user's typing only: a text the program writes needs no check
        connect(caja, &QLineEdit::textEdited, this, [this] {
            pendiente_ = true;
            rehusadaAlSalir_ = false;
        });
    }
}

bool TRevisionCaja::Revisa()
{
    if (!pendiente_ || revisando_ || !revisa_)
        return !pendiente_;
    // refused as the box was left by the click that now saves: told once
    if (rehusadaAlSalir_)
        return false;
    revisando_ = true;
    const QPointer<TRevisionCaja> vivo = this;
    const bool ok = revisa_();
    if (!vivo)
        return ok;
    revisando_ = false;
    if (ok)
        pendiente_ = false;
    else
        SeleccionaRehusado();
    return ok;
}

void TRevisionCaja::SeleccionaRehusado()
{
    QWidget* foco = cajas_.isEmpty() ? nullptr : FocoEn(cajas_.first());
    for (const QPointer<QLineEdit>& caja : cajas_)
        if (EsLaCaja(foco, caja)) {
            caja->selectAll();
            break;
        }
}

bool TRevisionCaja::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && pendiente_) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !Revisa())
            return true;   // refused: the window does not act on Enter
    } else if (evento->type() == QEvent::FocusIn && !revisando_) {
        // a box entered is left later: its check runs then, typed or not
        // (the focus a window gives a box as it comes up is an entering too:
        // a window that opens on its first box checks it as it is left)
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::PopupFocusReason && razon != Qt::MenuBarFocusReason)
            pendiente_ = true;
    } else if (evento->type() == QEvent::FocusOut && pendiente_ && !revisando_) {
        // a notice, a menu or another window taking the focus is no leaving,
        // nor the window going away, nor the check's own move of the focus
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        auto* caja = static_cast<QWidget*>(objeto);
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
            razon != Qt::MenuBarFocusReason && caja->isVisible()) {
            // where the leaving put the focus (the box clicked, the next one)
            const QPointer<QWidget> destino = FocoEn(caja);
            const QPointer<TRevisionCaja> vivo = this;
            if (Revisa() || !vivo)
                return vivo ? QObject::eventFilter(objeto, evento) : false;
            rehusadaAlSalir_ = true;
            QTimer::singleShot(0, this, [this] { rehusadaAlSalir_ = false; });
            // a check that left the focus where the leaving put it: it comes
            // back to the box, the refused text selected to be mended (a check
            // that chose another box of its own is followed)
            QWidget* foco = FocoEn(caja);
            const bool propia = std::any_of(cajas_.cbegin(), cajas_.cend(),
                                            [foco](const QPointer<QLineEdit>& c) { return EsLaCaja(foco, c); });
            if (!propia && foco == destino.data()) {
                auto* linea = qobject_cast<QLineEdit*>(caja);
                if (!linea)
                    if (auto* combo = qobject_cast<QComboBox*>(caja))
                        linea = combo->lineEdit();
                revisando_ = true;
                caja->setFocus(Qt::OtherFocusReason);
                revisando_ = false;
                if (linea)
                    linea->selectAll();
                foco = FocoEn(caja);
            }
            // the box was never left: the focus is back in it (or goes back
            // to it with the activation a notice took), and its own leaving
            // (the selection dropped, editingFinished) does not run
            if (EsLaCaja(foco, caja))
                return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

bool CeldaTecleada(const QAbstractItemView* vista)
{
    const QModelIndex celda = vista ? vista->currentIndex() : QModelIndex();
    QWidget* editor = celda.isValid() ? vista->indexWidget(celda) : nullptr;
    // an editor the view does not keep by its cell is the one with the keys
    if (QWidget* foco = QApplication::focusWidget(); !editor && celda.isValid() && foco &&
                                                     vista->viewport()->isAncestorOf(foco))
        editor = foco;
    const QString guardado = celda.data(Qt::EditRole).toString().trimmed();
    if (auto* lista = qobject_cast<QComboBox*>(editor))
        return lista->currentText().trimmed() != guardado;
    if (auto* caja = qobject_cast<QLineEdit*>(editor))
        return caja->text().trimmed() != guardado;
    return false;
}

bool RevisaPendientesVentana(QWidget* w)
{
    return RevisaPendientesEn(w ? w->window() : nullptr);
}

namespace {
// estado: proceso: counts the saves running their boxes' checks, back to 0 as each ends
int guardando = 0;
struct Guardando {
    Guardando() { ++guardando; }
    ~Guardando() { --guardando; }
    Guardando(const Guardando&) = delete;
    Guardando& operator=(const Guardando&) = delete;
};
} // namespace

bool RevisandoAlGuardar()
{
    return guardando > 0;
}

bool RevisaPendientesEn(QWidget* ventana)
{
    if (!ventana)
        return true;
    const Guardando guarda;
    // a dialog over it is a window of its own
    const auto propio = [ventana](const QWidget* x) { return x->window() == ventana->window(); };
    for (QAbstractItemView* vista : ventana->findChildren<QAbstractItemView*>()) {
        auto* delegado = dynamic_cast<TDelegadoTeclas*>(vista->itemDelegate());
        if (!delegado || !propio(vista))
            continue;
        // a cell still being typed in is taken first (a refused text holds the save)
        const QModelIndex celda = vista->currentIndex();
        if (QWidget* editor = celda.isValid() ? vista->indexWidget(celda) : nullptr)
            if (!data::CommitTypedCell(vista, editor))
                return false;
        if (!delegado->RevisaPendientes())
            return false;
    }
    for (TRevisionCaja* revision : ventana->findChildren<TRevisionCaja*>()) {
        const auto* caja = qobject_cast<const QWidget*>(revision->parent());
        if (caja && propio(caja) && !revision->Revisa())
            return false;
    }
    return true;
}
