#pragma once
// An editable grid's delegate: the keys that leave a cell (Enter, arrows,
// Tab, page keys, F-keys) end its edit, store the text and go on to the
// grid, which decides what they do. A screen may name further keys. A text
// the cell refuses stops the key: the cell opens again on it.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace data {
class DataSet;
}

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

class TDelegadoTeclas : public QStyledItemDelegate {
public:
    explicit TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra = {});

    // `revisa` runs on the cell of each editor the grid lets go, however it
    // was left (a key, a click on another cell or row, the focus going to
    // another box), once the grid is done with it: a cell's check reads the
    // cell it was made for, not the one current by then. Only a text
    // written into its cell is checked: one the cell refused opens again,
    // one dropped by Esc changed nothing. False from `revisa`: the cell was
    // refused. `antes` is what the cell held when its editor opened.
    using Revision = std::function<bool(const QModelIndex& celda, const QVariant& antes)>;
    void RevisaAlSalir(Revision revisa);
    // The checks of the cells left and not checked yet, now (a key or
    // command acting on the cell before the grid's turn comes): false when
    // one was refused.
    bool RevisaPendientes();
    bool HayPendientes() const { return !pendientes_.isEmpty(); }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
    // Whether the editor's text was written into its cell (as it closes).
    bool Escrito(const QWidget* editor) const { return editor && editor == escrito_; }

private:
    void RevisaAlQuedarLibre();
    QAbstractItemView* vista_;
    QList<int> extra_;
    Revision revisa_;
    struct Pendiente {
        QPersistentModelIndex celda;
        QVariant antes;
    };
    mutable QList<Pendiente> pendientes_;   // cells left, not checked yet
    mutable QHash<const QWidget*, QVariant> abiertos_;   // each editor open: its cell's value then
    mutable const QWidget* escrito_ = nullptr;   // the editor whose text was just written
};

// A cell of `vista` being typed in (its editor open) whose text differs
// from what the cell holds: what closing its window would drop.
bool CeldaTecleada(const QAbstractItemView* vista);

// A row's check run for a row the user left by a click: on that row, then
// the dataset back on the row the click chose; a row refused stays
// current. True when it passed (or the row is gone).
bool RevisaFilaDejada(data::DataSet& d, int fila, const std::function<bool()>& revisa);

// The commands that act on what a cell holds (save, look up, print, F1 to
// F3, F8, F10, Ctrl+Return): a window's enabled command on such a key, pressed while
// `editor` is open in `vista`, takes the cell's text first. Call it from a
// delegate's filter on the editor's shortcut override: true when the
// override was handled (the text kept, the command goes on; or refused, and
// the command is held so that it does not run without it).
bool GuardaCeldaAntesDelComando(QAbstractItemView* vista, QWidget* editor, QKeyEvent& override,
                                const QList<int>& teclasExtra = {});

// The focus coming into `rejilla` (or one of its cell editors) from another
// widget of its window calls entra; going from it to another one calls
// sale. A window or menu coming up over it, or its own editors opening and
// closing, is no move.
void SigueFocoRejilla(QAbstractItemView* rejilla, std::function<void()> entra,
                      std::function<void()> sale = {});

// A box's check (or one check several boxes share, as a dose read from three
// of them), run however the box is left: Enter (before the window acts on
// it; a refusal keeps the key), Tab or a click on another control (as the
// focus goes), or not left at all, by the window's save through
// RevisaPendientesVentana. It is pending from the moment the focus comes
// into one of its boxes or the user changes a box's text until it passes:
// one refused stays pending, so no save goes on past a text its box
// refuses (a save by the very click that left the box and was refused is
// refused without telling it twice). A notice, a menu or another window
// taking the focus is no leaving. A value it refuses is selected in the box
// that has the focus, to be mended. It belongs to its first box.
class TRevisionCaja : public QObject {
    Q_OBJECT
public:
    using Revision = std::function<bool()>;
    TRevisionCaja(const QList<QLineEdit*>& cajas, Revision revisa);

    bool Pendiente() const { return pendiente_; }
    // The check now, when pending: true when nothing is pending after it.
    bool Revisa();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void SeleccionaRehusado();
    QList<QPointer<QLineEdit>> cajas_;
    Revision revisa_;
    bool pendiente_ = false;
    bool revisando_ = false;
    bool rehusadaAlSalir_ = false;   // until the event loop turns
};

// Every check still pending in the window of `w`, as its save runs them
// first: each grid's cell still open is taken and its cells left are
// checked (TDelegadoTeclas), then each box's (TRevisionCaja). False when
// one was refused: the save goes no further, and the checks after it wait.
bool RevisaPendientesVentana(QWidget* w);
// The same for the grids and boxes inside `raiz` only (a window of a work
// area, whose top window holds others).
bool RevisaPendientesEn(QWidget* raiz);
// True while a save runs the checks of the boxes not left (above): a check
// may leave to the save's own rules what only a leaving asks.
bool RevisandoAlGuardar();
