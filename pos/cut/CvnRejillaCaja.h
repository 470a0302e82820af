#pragma once
// The entry grids of the cash dialogs (the cut's declaration, a cash
// movement, the delivery breakdown): a row being typed is taken before the
// window acts on a key.
#include <functional>

class QTableView;
class QWidget;

// Takes the cell still being typed in (foco: the window's focus widget) into
// the grid's row: an F-key reaches the window before the editor lets go of
// its text. False when the cell refused the text (it opens again on it):
// the key or command goes no further.
bool TomaCeldaEnEdicion(QTableView* grid, QWidget* foco);

// The keys that leave the row being typed in the cut's and the movement's
// grids: Enter, up and down, Tab, the page and end keys and F1-F12.
bool TeclaDejaRenglon(int tecla);

// The keys the cash grids take alike: rows are neither inserted nor
// deleted, and Esc leaves through salir. True: the key was taken.
bool TeclaFijaRejilla(int tecla, const std::function<void()>& salir);
