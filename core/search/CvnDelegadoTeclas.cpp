#include "core/search/CvnDelegadoTeclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include "core/util/CvnUtilsFormas.h"

TDelegadoTeclas::TDelegadoTeclas(QAbstractItemView* vista, QList<int> teclasExtra)
    : QStyledItemDelegate(vista), vista_(vista), extra_(std::move(teclasExtra))
{
}

bool TDelegadoTeclas::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int tecla = extra_.contains(k->key()) ? Qt::Key_Return : k->key();
        const bool funcion = tecla == Qt::Key_F1 || tecla == Qt::Key_F2 || tecla == Qt::Key_F3 ||
                             tecla == Qt::Key_F8 || tecla == Qt::Key_F10;
        if (EsTeclaDeAvance(tecla) || funcion) {
            auto* w = static_cast<QWidget*>(editor);
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QApplication::sendEvent(vista_, &copia);
            return true;
        }
    }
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
