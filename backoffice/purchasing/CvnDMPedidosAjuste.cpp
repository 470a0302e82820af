// A closed entry order moved to another day, and the stock and costs that
// follow from it rebuilt by the one recomputation of the movements.
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace pedidos;

bool TDMPedidos::AjustaPedidoCerrado(int idPedido, const QString& sucursal, int idMovimiento,
                                     const QDateTime& anterior, const QDateTime& fecha,
                                     const QString& articulo, bool existencias, bool costos,
                                     const std::function<void(const QString&, int, int)>& avance,
                                     QString& error)
{
    error.clear();
    data::Connection& con = Conexion();
    movimientos::Transaccion t(con);
    if (!t.Inicia(error))
        return false;
    // the dates move inside the transaction: a failure leaves them too
    if (fecha != anterior) {
        if (!movimientos::FijaFechaMovimiento(con, sucursal, idMovimiento, fecha, error) ||
            !Ejecuta(con,
                     Prefijo() + "UPDATE pedidos_maestro set fecha_hora_pedido=" +
                         data::Quote(fecha) + ", fecha_hora_captura=" + data::Quote(fecha) +
                         " WHERE id_pedido=" + data::Quote(idPedido) + " AND sucursal=" +
                         data::QuoteTrimmed(sucursal),
                     error))
            return false;
    }
    data::Query& q = *QryPedidos;
    q.SetConnection(&con);
    q.SetSQL(Prefijo() + "SELECT * FROM pedidos_detalle " + " WHERE id_pedido=" +
             data::Quote(idPedido) + " AND sucursal=" + data::QuoteTrimmed(sucursal) +
             (articulo.isEmpty() ? QString() : " AND codigo_articulo=" + data::QuoteTrimmed(articulo)));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // an article walks once, whatever attribute lines the order has of it
    QStringList codigos;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString codigo = Txt(q, "codigo_articulo").trimmed();
        if (!codigo.isEmpty() && !codigos.contains(codigo))
            codigos << codigo;
    }
    q.Close();
    movimientos::TOpcionesMovimiento o = OpcionesMovimiento();
    o.recalculaExistencia = existencias;
    o.recalculaCostos = costos;
    o.avanceRecalculo = avance;
    // moved later, the lines in between lose the receipt: the walk starts
    // at the earlier of the two dates
    const QDateTime desde = std::min(anterior, fecha);
    for (const QString& codigo : codigos)
        if (!movimientos::RecalculaExistencias(con, sucursal, codigo, desde, error, o))
            return false;
    return t.Confirma(error);
}
