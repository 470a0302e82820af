#pragma once
// Attribute matrix and serial numbers of order lines, as the order data
// module and the order form call them. The matrix (CvnCapturaAtributos.h)
// is built in memory from the module's attribute rows and the article's
// stock rows; the serial numbers (CvnCapturaSeries.h) live in
// DMPedidos->DataGridSeries until the order's save writes them.
#include <QString>

// The matrix dialog of the line DMPedidos->DataGridPedido stands on (its
// IdAtributo names the attribute group); modo 1 ordered, 2 received or
// supplied. False only when the user left without saving; when saved the
// pieces go into `recibida` (receive mode 'R' and modo 2) or `pedida`.
bool CapturaAtributosPedido(const QString& articulo, const QString& subcategoria1,
                            const QString& subcategoria2, int modo, double& pedida,
                            double& recibida);
// Builds the capture matrix (DMPedidos->DataCapturaAtributos) and, with
// `compara`, the comparison matrix (DataConsultaAtributos); true when the
// capture matrix has rows (else the notice that there is nothing to show).
bool PreparaMatrizAtributos(const QString& articulo, const QString& subcategoria, int modo,
                            bool compara);
// The serial-number work set of the order's lines that ask for them.
bool PreparaSeriesPedido();
// The capture dialog; true when every row has a number.
bool CapturaSeriesPedido();
