#pragma once
// The coloured titles of a grid. Through the header's palette, set once: a
// style sheet rule for the sections gives every painting a palette of its
// own, and the style keeps a cached picture of each one for as long as the
// program runs (a till's memory grew with every sale).
#include <QColor>

class QHeaderView;

void ColoreaEncabezado(QHeaderView* encabezado, const QColor& color);
