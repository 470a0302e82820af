#pragma once
// Titles shown whole: a grid's column titles and a window's own title; and
// the texts of a grid's cells, whole where their column cuts them.
class QAbstractItemView;
class QTableView;
class QWidget;

namespace ui {

// Widens each shown column of the view that is narrower than its title.
void AnchoParaTitulos(QTableView* vista);
// The same now and whenever the view's model resets or changes a title (a
// grid whose columns come from its query, reopened with other columns).
void MantieneAnchoParaTitulos(QTableView* vista);

// The width a window needs for its title bar to show its title whole: the
// text in the bar's bold letter beside the window's icon and its buttons.
int AnchoDeTitulo(const QWidget& ventana);
// Widens a window (not past its screen) that is narrower than its title;
// a window not sized yet takes its layout's size first.
void AnchoParaTitulo(QWidget* ventana);

// A cell whose text its column cuts (a long name in a list at 1024x768)
// shows it whole in a tooltip while the pointer rests on it; one whose
// text fits shows none. A tooltip the model gives a cell stays its own.
void TextoCompletoEnCeldas(QAbstractItemView* vista);

} // namespace ui
