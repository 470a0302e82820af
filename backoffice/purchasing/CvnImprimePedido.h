#pragma once
// Printing of the order held by DMPedidos: the entry that checks the till's
// order printer and picks the layout (the movement type's template, or the
// fixed 132-column layout), the fixed layout, and what both layouts share.
// DMComun->DataTipoMov must stand on the order's movement type.
#include <QString>

// F8 "Imprimir" of the order form (after right 406). Messages are shown.
void ImprimePedido();

// The fixed layout; true when every line was written.
bool ImprimePedidoFijo();

// The printer an order prints on: the till's order printer, or the pair of
// columns the movement type's puerto_impresion_factura names (C, E, L, P, R,
// T); gImpresora is loaded with its definition. Mode: the definition's
// tipo_impresora, "M" when empty.
struct TImpresoraPedido {
    QString nombre;
    QString id;
    QString modo;
};
TImpresoraPedido EligeImpresoraPedido();

// gDirectorioTrabajo + "Pedido_Caja" + till + ".txt".
QString ArchivoImpresionPedido();

// The amount-in-words currency of an order: "PESOS" and "M.N." without
// currency, else the tender's description and `sufijoExtranjera`.
void MonedaLetrasPedido(const QString& moneda, const QString& sufijoExtranjera, QString& palabra,
                        QString& sufijo);

// Whether DMPedidos->DataPedidoMaestro stands on the order held for the
// window (the order browser moves that set while the window stays open).
bool MaestroEsPedidoActual();

// How many characters the code column grows (0 to 20) with the longest
// article code and attributes in use.
int AnchoExtraCodigoPedido();
