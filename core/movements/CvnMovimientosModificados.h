#pragma once
// The head-office change log of movements and articles, on a connection:
// the rows the exchange reads to send what changed. A row already there is
// the change logged before; a row that cannot be written is told to
// bitacora (when given) and nothing fails.
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Connection;
}

namespace movimientos {

using TBitacora = std::function<void(const QString&)>;

// Runs one insert of the change log; existe counts the row (as "cuantos")
// when the insert is refused, so a repeat of a logged change is no fault.
void InsertaCambio(data::Connection& conexion, const QString& sql, const QString& existe,
                   const TBitacora& bitacora);

// The id_sucursal of the rows sql selects; told to bitacora and empty when
// they cannot be read.
QStringList SucursalesDestino(data::Connection& conexion, const QString& sql, int tiempoEspera,
                              const TBitacora& bitacora);

// One concentrador_modificados_movimientos row of the branch.
void RegistraMovimientoModificado(data::Connection& conexion, const QString& sucursal,
                                  int idMovimiento, const QString& accion,
                                  const TBitacora& bitacora);

// One concentrador_modificados_articulos row per branch that receives the
// change: this branch from another one, every other linked branch from the
// head office (sucursalMatriz).
void RegistraArticuloModificado(data::Connection& conexion, const QString& sucursal,
                                const QString& sucursalMatriz, const QString& articulo,
                                const QString& accion, int tiempoEspera,
                                const TBitacora& bitacora);

} // namespace movimientos
