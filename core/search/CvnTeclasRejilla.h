#pragma once
// The keys of an editable grid of lines (kits, returns, counts, price
// changes): Insert does nothing, Del without Shift or Ctrl deletes the
// line, F11 and F12 change its quantity, and a key that leaves the line
// (Enter, the arrows, Tab, the page keys and the screen's own) stores it
// first: a refused line, or one without its article, keeps the cursor where
// it is (Up still leaves a line without article). Only then does the
// screen move the cursor its own way: to the next column that takes
// typing, the next line, a new one.
#include <QList>
#include <Qt>
#include <functional>

class TTeclasRejilla {
public:
    // --- what the screen gives (a step left empty: its key is not taken) -------
    std::function<void()> Borra;               // Del: the current line goes
    std::function<void(int tecla)> Cantidad;   // F11 / F12
    std::function<bool()> Guarda;              // stores the line; false keeps the cursor
    std::function<bool()> TieneArticulo;       // the current line has its article
    // After a stored line: moves for the key; false leaves the key to the grid.
    std::function<bool(int tecla)> Mueve;
    // Keys that leave a line, besides Enter, the arrows, Tab and the page keys.
    QList<int> TeclasExtra;
    // Down on a line without article does nothing, not even store it.
    bool AbajoSinArticuloQuieto = false;

    // Whether the key is one of the grid's (Insert, Del, F11/F12 with a
    // quantity, a key that leaves a line).
    bool Toma(int tecla) const;
    // One key of the grid: true when it was taken.
    bool Tecla(int tecla, Qt::KeyboardModifiers modificadores) const;

    // The first column after columna, up to ultima, that takes typing
    // (editable says); -1 when there is none.
    static int SiguienteColumna(int columna, int ultima, const std::function<bool(int)>& editable);
};
