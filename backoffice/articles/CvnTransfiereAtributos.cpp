/*
 * Moves stock between two attribute rows of one article by writing an exit and an entry movement
 * as one unit. Both movements are built from the same transfer data by one helper, which swaps the
 * attributes, quantity, type and sign according to the direction. They are then written and
 * confirmed inside a single transaction, so a failure in either half undoes both.
 */
#include "backoffice/articles/CvnTransfiereAtributos.h"

#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"

namespace {

QString Par(const QString& a, const QString& b) { return a + " " + b; }

movimientos::TMovimiento Movimiento(const TTransferenciaAtributos& t, bool entrada)
{
    movimientos::TMovimiento m;
    m.sucursal = t.sucursal;
    m.tipoOpera = QStringLiteral("M");
    m.fechaHora = t.fechaHora;
    m.caja = t.caja;
    m.codigoMovimiento = entrada ? t.tipoEntrada : t.tipoSalida;
    m.sucursalOrigen = t.sucursal;
    m.sucursalDestino = t.sucursal;
    m.tipoCambio = 1;
    m.cajeroCorte = t.usuario;
    m.observacionesFactura = entrada ? DescripcionEntradaTransferencia(t) : DescripcionSalidaTransferencia(t);
    movimientos::TRenglonMovimiento l;
    l.articulo = t.articulo;
    l.atributo1 = entrada ? t.destino1 : t.origen1;
    l.atributo2 = entrada ? t.destino2 : t.origen2;
    l.articuloBase = t.articulo;
    l.datosDelArticulo = true;
    const double cantidad = entrada ? t.cantidadDestino : t.cantidadOrigen;
    // The row's quantity carries the sign, while cantidadExistencia stays as given and efecto
    // tells the direction. With cantidadOrigen 1 and cantidadDestino 12, the exit has -1 and 1,
    // the entry 12 and 12.
    l.cantidad = entrada ? cantidad : -cantidad;
    l.cantidadExistencia = cantidad;
    l.efecto = entrada ? movimientos::TEfectoExistencia::Entrada : movimientos::TEfectoExistencia::Salida;
    l.observaciones = m.observacionesFactura;
    m.renglones.push_back(l);
    return m;
}

} // namespace

QString DescripcionSalidaTransferencia(const TTransferenciaAtributos& t)
{
    return "Transferencia hacia atributo " + Par(t.destino1, t.destino2) + " desde atributo " +
           Par(t.origen1, t.origen2);
}

QString DescripcionEntradaTransferencia(const TTransferenciaAtributos& t)
{
    return "Transferencia desde atributo " + Par(t.origen1, t.origen2) + " hacia atributo " +
           Par(t.destino1, t.destino2);
}

bool TransfiereAtributos(data::Connection& conexion, const TTransferenciaAtributos& t,
                         movimientos::TOpcionesMovimiento opciones, QString& error)
{
    error.clear();
    movimientos::Transaccion transaccion(conexion);
    if (!transaccion.Inicia(error))
        return false;
    // The options are a copy, so setting these fields does not touch the caller's object.
    opciones.campoFechaSalida = QStringLiteral("fecha_ultima_salida");
    opciones.campoFechaEntrada = QStringLiteral("fecha_ultima_entrada");
    movimientos::TMovimiento salida = Movimiento(t, false), entrada = Movimiento(t, true);
    // The short circuit matters: the transaction is confirmed only if the writer succeeded, and a
    // failed confirmation also leads to the rollback below.
    const bool ok = movimientos::EscribeTransferenciaAtributos(conexion, salida, entrada, error, opciones) &&
                    transaccion.Confirma(error);
    if (!ok)
        transaccion.Deshace();
    return ok;
}
