#include "platform/ui/Mdi.h"

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>

namespace ui {

namespace {

// A child that closes leaves its frame in sight, empty, with nothing in it to
// take a key. A child deleted on close takes its frame along once it is gone,
// not before: the frame's close closes the child again, and its going makes
// another child the active one while the closing one is still being left.
// A child only hidden is its owner's to show again: its frame hides with it
// (and shows with it), and neither is deleted. A refused close changes nothing.
class CierraMarco : public QObject {
public:
    static constexpr char kNombre[] = "cierraMarco";

    CierraMarco(QMdiSubWindow* marco, QWidget* hijo) : QObject(marco), marco_(marco), hijo_(hijo)
    {
        setObjectName(QLatin1String(kNombre));
        hijo->installEventFilter(this);
        connect(hijo, &QObject::destroyed, this, &CierraMarco::Cierra, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (objeto == hijo_ && event->type() == QEvent::Close && !hijo_->testAttribute(Qt::WA_DeleteOnClose))
            QMetaObject::invokeMethod(this, &CierraMarco::Oculta, Qt::QueuedConnection);
        return false;
    }

private:
    void Cierra()
    {
        if (!marco_->widget())
            marco_->close();
    }
    void Oculta()
    {
        if (hijo_ && hijo_->isHidden() && marco_->widget() == hijo_)
            marco_->hide();
    }

    QMdiSubWindow* marco_;   // the parent: it outlives this
    QPointer<QWidget> hijo_;
};

void Ajusta(QMdiArea* area, QMdiSubWindow* sub);

// Ctrl+F4 closes the active child, as in every work area of the desktop;
// the child's own close rules still hold (a refused close keeps it).
void CierraConCtrlF4(QMdiArea* area)
{
    static constexpr char kNombre[] = "cierraConCtrlF4";
    if (area->findChild<QShortcut*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly))
        return;
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), area);
    atajo->setObjectName(QLatin1String(kNombre));
    atajo->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(atajo, &QShortcut::activated, area, &QMdiArea::closeActiveSubWindow);
}

} // namespace

void MuestraSubventana(QMdiArea* area, QMdiSubWindow* sub)
{
    CierraConCtrlF4(area);
    if (sub->widget() && !sub->findChild<QObject*>(QLatin1String(CierraMarco::kNombre), Qt::FindDirectChildrenOnly))
        new CierraMarco(sub, sub->widget());
    sub->show();
    Ajusta(area, sub);
}

void AjustaSubventana(QWidget* hijo)
{
    for (QWidget* w = hijo; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea())
                Ajusta(area, sub);
            return;
        }
}

namespace {

void Ajusta(QMdiArea* area, QMdiSubWindow* sub)
{
    // a child opened while the others are maximized stays maximized
    if (sub->isMaximized() || sub->isMinimized())
        return;
    // an area not on screen yet has no size to fit in
    const QSize zona = area->viewport()->size();
    if (!area->isVisible() || zona.isEmpty())
        return;
    if (sub->widget() && sub->widget()->layout())
        sub->widget()->layout()->activate();
    const QSize tam = sub->sizeHint().expandedTo(sub->size()).boundedTo(zona);
    if (tam != sub->size())
        sub->resize(tam);
    const int x = qBound(0, sub->x(), zona.width() - sub->width());
    const int y = qBound(0, sub->y(), zona.height() - sub->height());
    if (x != sub->x() || y != sub->y())
        sub->move(x, y);
}

} // namespace

} // namespace ui
