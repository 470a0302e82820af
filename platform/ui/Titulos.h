#pragma once
// Column titles shown whole.
class QTableView;

namespace ui {

// Widens each shown column of the view that is narrower than its title.
void AnchoParaTitulos(QTableView* vista);

} // namespace ui
