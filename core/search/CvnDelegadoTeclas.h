#pragma once
// An editable grid's delegate: the keys that leave a cell (Enter, arrows,
// Tab, page keys, F-keys) end its edit, store the text and go on to the
// grid, which decides what they do. A screen may name further keys. A text
// the cell refuses stops the key: the cell opens again on it.
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QKeyEvent;

class TDelegadoTeclas : public QStyledItemDelegate {
public:
    explicit TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra = {});

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QAbstractItemView* vista_;
    QList<int> extra_;
};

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
