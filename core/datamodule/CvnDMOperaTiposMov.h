#pragma once
// Movement types.
#include <QString>

// "Tipo de movimiento X no existente" (shown when muestraMensaje) when not
// found; the outputs are emptied first.
bool LeeTipoMovimiento(bool muestraMensaje, const QString& codigo, QString& tipoOperacion,
                       QString& descripcion, QString& tipoMovim);
// On the current movement type (DMComun->DataTipoMov).
bool OperacionConEntrada();
bool PermiteSalirSinPagar();
