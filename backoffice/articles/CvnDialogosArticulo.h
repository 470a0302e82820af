#pragma once
// Small dialogs of one article that other windows open: its suppliers with
// their costs and its active flag. Not built yet: each says so and answers
// false.
#include <QString>

// The suppliers of the article `codigo` (described by `descripcion`).
bool MuestraProvedoresArticulo(const QString& codigo, const QString& descripcion);
// The active flag of the article of that key.
bool CambiaEstatusArticulo(const QString& llaveArticulo);
