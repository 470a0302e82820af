#pragma once
// Rows of the movement and stock tables received from another branch or the
// head office (the exchange files): written as the sender has them, in the
// caller's transaction, with no stock computed from them (the sender already
// did). The one place besides EscribeMovimiento that writes these tables.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/data/Sql.h"

namespace data {
class Connection;
}

namespace movimientos {

// The tables written here: movimientos_maestro, movimientos_detalle,
// movimientos_monedero, movimientos_facturas, movimientos_control_recetas
// and articulos_existencias (any case).
bool EsTablaRecibida(const QString& tabla);

// Values and assignments are SQL literals made by the quoting helper;
// columnas and tabla plain identifiers. prefijo is the date prefix of the
// kind. False and the server's text when the statement is refused (or the
// table is not one of those above).
bool InsertaRecibidas(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                      const QStringList& columnas, const QList<QStringList>& filas,
                      QString& error);
bool ActualizaRecibida(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                       const QStringList& asignaciones, const data::Fragment& condicion,
                       QString& error);
bool BorraRecibida(data::Connection& conexion, const QString& prefijo, const QString& tabla,
                   const data::Fragment& condicion, QString& error);

// The statements above as text (for the message of a refusal, and for the
// exchange's rows of other tables, written the same way).
QString SqlInsertaRecibidas(const QString& prefijo, const QString& tabla,
                            const QStringList& columnas, const QList<QStringList>& filas);
QString SqlActualizaRecibida(const QString& prefijo, const QString& tabla,
                             const QStringList& asignaciones, const data::Fragment& condicion);
QString SqlBorraRecibida(const QString& prefijo, const QString& tabla,
                         const data::Fragment& condicion);

} // namespace movimientos
