#include "platform/ui/Mdi.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

void MuestraSubventana(QMdiArea* area, QMdiSubWindow* sub)
{
    sub->show();
    // a child opened while the others are maximized stays maximized
    if (sub->isMaximized() || sub->isMinimized())
        return;
    // an area not on screen yet has no size to fit in
    const QSize zona = area->viewport()->size();
    if (!area->isVisible() || zona.isEmpty())
        return;
    const QSize tam = sub->sizeHint().expandedTo(sub->size()).boundedTo(zona);
    if (tam != sub->size())
        sub->resize(tam);
    const int x = qBound(0, sub->x(), zona.width() - sub->width());
    const int y = qBound(0, sub->y(), zona.height() - sub->height());
    if (x != sub->x() || y != sub->y())
        sub->move(x, y);
}

} // namespace ui
