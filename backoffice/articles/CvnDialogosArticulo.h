#pragma once
// Small dialogs of one article that other windows open: its suppliers with
// their costs, its active flag and its dates.
#include <QString>

// The suppliers of the article `codigo` (described by `descripcion`).
bool MuestraProvedoresArticulo(const QString& codigo, const QString& descripcion);
// The active flag of the article of that key: asked, then written under
// right 223 with its change-log row in one transaction; true when changed.
bool CambiaEstatusArticulo(const QString& llaveArticulo);
// The last movement dates and the price of the stock row DMComun's stock
// set holds (the one the calling line located), for the article of that key.
void MuestraFechasArticulo(const QString& llaveArticulo);
