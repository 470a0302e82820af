#pragma once
// The sale document's invoice links and customer-document views (declared
// on TDMVenta) and the guards of its document sets.
#include <QChar>
#include <QString>

#include "pos/sale/CvnDMVentas.h"

// The guards of DataTerminaOrden (quantity and price limits, its Total and
// the header's TotalOrdenTerminada) and of DataDevolucionManual (the most
// that may be returned); the module gives them when it is created.
void PreparaGuardasDocumentos(TDMVenta& dm);

// The calculated texts and scroll links of the customer-document views
// (given once): a browser that opens a view with its own statement calls it first.
void PreparaVistasDocumentos(TDMVenta& dm);
