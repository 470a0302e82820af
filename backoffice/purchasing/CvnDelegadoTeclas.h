#pragma once
// An editable grid's delegate for the order screens: the keys that leave a
// cell (Enter, arrows, Tab, page keys, F-keys) end its edit, store the text
// and go on to the grid, which decides what they do.
#include <QStyledItemDelegate>

class QAbstractItemView;

class TDelegadoTeclas : public QStyledItemDelegate {
public:
    explicit TDelegadoTeclas(QAbstractItemView* vista);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QAbstractItemView* vista_;
};
