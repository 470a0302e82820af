#include "core/search/CvnDelegadoTeclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

TDelegadoTeclas::TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra)
    : QStyledItemDelegate(vista), vista_(vista), extra_(std::move(teclasExtra))
{
}

bool TDelegadoTeclas::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int tecla = extra_.contains(k->key()) ? Qt::Key_Return : k->key();
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Tab:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_F1:
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F8:
        case Qt::Key_F10: {
            auto* w = static_cast<QWidget*>(editor);
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QApplication::sendEvent(vista_, &copia);
            return true;
        }
        default: break;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
