#pragma once
// The printer definition every text print reads (gImpresora).
#include <QString>

// Loads impresoras row idImpresora into gImpresora (cleared first); true when
// exactly one row was found. A database error is shown.
bool CargaImpresora(const QString& idImpresora);

// The printer this till names in a column of its own cajas row
// (impresora_catalogos, impresora_reportes, impresora_pedidos ...), trimmed;
// empty when it names none or the row cannot be read.
QString ImpresoraDeEstaCaja(const char* columna);
