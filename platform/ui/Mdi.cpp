#include "platform/ui/Mdi.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

namespace {

// Closing a child hides it (or deletes it) but leaves the frame around it
// empty, with nothing left in it to take a key. Once the child's close has
// gone through, the frame follows; a close the child refused changes nothing.
class CierraMarco : public QObject {
public:
    static constexpr char kNombre[] = "cierraMarco";

    CierraMarco(QMdiSubWindow* marco, QWidget* hijo) : QObject(marco), marco_(marco), hijo_(hijo)
    {
        setObjectName(QLatin1String(kNombre));
        hijo->installEventFilter(this);
        connect(hijo, &QObject::destroyed, this, &CierraMarco::Revisa, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (objeto == hijo_ && event->type() == QEvent::Close)
            QMetaObject::invokeMethod(this, &CierraMarco::Revisa, Qt::QueuedConnection);
        return false;
    }

private:
    void Revisa()
    {
        if (hijo_ && !hijo_->isHidden())
            return;
        if (marco_->isVisible())
            marco_->close();
    }

    QMdiSubWindow* marco_;   // the parent: it outlives this
    QPointer<QWidget> hijo_;
};

} // namespace

void MuestraSubventana(QMdiArea* area, QMdiSubWindow* sub)
{
    if (sub->widget() && !sub->findChild<QObject*>(QLatin1String(CierraMarco::kNombre), Qt::FindDirectChildrenOnly))
        new CierraMarco(sub, sub->widget());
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
