#pragma once
// An editable grid's delegate: the keys that leave a cell (Enter, arrows,
// Tab, page keys, F-keys) end its edit, store the text and go on to the
// grid, which decides what they do. A screen may name further keys.
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

class TDelegadoTeclas : public QStyledItemDelegate {
public:
    explicit TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra = {});

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QAbstractItemView* vista_;
    QList<int> extra_;
};

// The focus coming into `rejilla` (or one of its cell editors) from another
// widget of its window calls entra; going from it to another one calls
// sale. A window or menu coming up over it, or its own editors opening and
// closing, is no move.
void SigueFocoRejilla(QAbstractItemView* rejilla, std::function<void()> entra,
                      std::function<void()> sale = {});
