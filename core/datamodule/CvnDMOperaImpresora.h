#pragma once
// The printer definition every text print reads (gImpresora).
#include <QString>

// Loads impresoras row idImpresora into gImpresora (cleared first); true when
// exactly one row was found. A database error is shown.
bool CargaImpresora(const QString& idImpresora);
