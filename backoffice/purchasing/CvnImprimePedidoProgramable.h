#pragma once
// The order held by DMPedidos printed through its movement type's document
// format (gArchivoImpresionPedido): one job per page, each with its own
// header, totals and, for closed orders of a type with a billing series, its
// own folio; the folio range taken is stored on the order and its movement.
#include <QString>

// The format file the template print reads (set by its callers).
extern QString gArchivoImpresionPedido;

// Pages := the pages the order takes; unless soloCuenta, prints them. False
// (and the text in mensaje) when a line's values or the writing failed, or
// the format can't be read or has no detail rows. The second flag is not used.
bool ImprimePedidoProgramable(bool soloCuenta, bool ignorado, int& paginas, QString& mensaje);
