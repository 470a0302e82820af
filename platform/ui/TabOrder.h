#pragma once
// Tab order by what the user sees, not by creation order.
#include <QList>

class QLayout;
class QTabWidget;
class QWidget;

namespace ui {

// The widgets that take Tab under `layout`, in screen order: a grid's items
// by row then column, a box's in their order, a widget without a layout by
// its children's position. A list or table among them lets Tab leave it.
QList<QWidget*> VisualOrder(QLayout* layout);

// Chains `widgets` in that order for Tab.
void SetTabOrder(const QList<QWidget*>& widgets);

// Shows or hides `page` of `tabs`. A hidden page is disabled too: the tab
// bar's arrows skip only disabled tabs, so they never land on one unseen.
void ShowPage(QTabWidget* tabs, QWidget* page, bool shown);

} // namespace ui
