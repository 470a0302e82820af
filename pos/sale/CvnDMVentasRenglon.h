#pragma once
// Plain routines of the line validation of the sale document (TDMVenta):
// quantities of an article key over the sale, and the hook through which the
// sale window shows the article picture of the current line.
#include <QString>
#include <functional>

// Sum of Cantidad over the lines of DMVenta->DataGridVenta whose Codigo is
// the key. The current line stays current.
double SumaCantidadArticuloVenta(const QString& llave);

// Sum of Cantidad over the kit-component rows of that article and
// attributes (DMComun->DataGridComponentes). When the current line has a
// previous code, the rows of its own kit count in proportion to its new
// quantity (quantity / previous quantity x current quantity).
double SumaCantidadComponentesVenta(const QString& llave);

// Set by the sale window: called with an empty text to hide the article
// picture, then with the picture file to show. Empty: nothing is shown.
extern std::function<void(const QString& archivo)> gImagenArticuloVenta;
// Empty again (InicializaVariablesGlobales calls it).
void InicializaGlobalesRenglonVenta();
