#pragma once
// An editable grid's delegate: the keys that leave a cell (Enter, arrows,
// Tab, page keys, F-keys) end its edit, store the text and go on to the
// grid, which decides what they do. A screen may name further keys.
#include <QList>
#include <QStyledItemDelegate>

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
