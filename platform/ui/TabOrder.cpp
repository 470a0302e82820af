#include "platform/ui/TabOrder.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

void Collect(QWidget* w, QList<QWidget*>& list);

void Collect(QLayout* layout, QList<QWidget*>& list)
{
    QList<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = i, column = 0, rows = 1, columns = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rows, &columns);
        items.append({{row, column}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, item] : items) {
        if (QWidget* w = item->widget())
            Collect(w, list);
        else if (QLayout* inner = item->layout())
            Collect(inner, list);
    }
}

void Collect(QWidget* w, QList<QWidget*>& list)
{
    if (w->isWindow())
        return;
    if (w->focusPolicy() & Qt::TabFocus) {
        list.append(w);
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            view->setTabKeyNavigation(false);
        // a group box holds the choices the user tabs through
        if (!qobject_cast<QGroupBox*>(w))
            return;
    }
    if (w->layout()) {
        Collect(w->layout(), list);
        return;
    }
    QList<QWidget*> children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (QWidget* child : children)
        Collect(child, list);
}

} // namespace

QList<QWidget*> VisualOrder(QLayout* layout)
{
    QList<QWidget*> list;
    if (layout)
        Collect(layout, list);
    return list;
}

void SetTabOrder(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void ShowPage(QTabWidget* tabs, QWidget* page, bool shown)
{
    // the tab alone: the page's own controls keep their state
    const int i = tabs->indexOf(page);
    // an unchanged tab is left alone: setting it lays the tab bar out again
    if (tabs->isTabVisible(i) == shown && tabs->tabBar()->isTabEnabled(i) == shown)
        return;
    tabs->setTabVisible(i, shown);
    tabs->tabBar()->setTabEnabled(i, shown);
}

} // namespace ui
