#pragma once
// A saved order back into the order module's line grid: its detail rows
// (components are rebuilt by their kit line), its attribute rows, each line
// validated quietly, the order's discount and bonus. The order window calls
// it when it opens an order and after every application.
#include <QString>

class TDMPedidos;

// The order (idPedido, sucursal): DataGridPedido, DataAtributosPedido and the
// discounts of DataPedido. The exchange rate is the order's tipo_cambio (one
// when it holds 0), the currency the operation's (DataTipoMov). Totalling is
// off while the lines go in and on again at the end, with the subtotal.
// False when the lines could not be read (the message is shown).
bool CargaPedidoEnRejilla(TDMPedidos& pedidos, int idPedido, const QString& sucursal,
                          double tipoCambio);
