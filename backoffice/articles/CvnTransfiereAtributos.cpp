#include "backoffice/articles/CvnTransfiereAtributos.h"

#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

QString Par(const QString& a, const QString& b) { return a + " " + b; }

bool ExisteRenglon(data::Connection& c, const TTransferenciaAtributos& t, const QString& a1, const QString& a2,
                   QString& error)
{
    data::Query q(&c);
    q.SetSQL("select existencia from articulos_existencias where cod_articulo=" + data::Quote(t.articulo) +
             " and cod_atributo1=" + data::Quote(a1) + " and cod_atributo2=" + data::Quote(a2) +
             " and sucursal=" + data::Quote(t.sucursal));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    if (q.IsEmpty()) {
        QString llave = t.articulo;
        for (const QString& a : {a1, a2})
            if (!a.isEmpty())
                llave += QLatin1Char(' ') + a;
        error = QString::fromUtf8("No existe el artículo ") + llave + " en la sucursal " + t.sucursal;
        return false;
    }
    return true;
}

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
    opciones.usaAtributos = true;
    opciones.exigeExistencia = true;
    opciones.campoFechaSalida = QStringLiteral("fecha_ultima_salida");
    opciones.campoFechaEntrada = QStringLiteral("fecha_ultima_entrada");
    movimientos::TMovimiento salida = Movimiento(t, false), entrada = Movimiento(t, true);
    const bool ok = ExisteRenglon(conexion, t, t.origen1, t.origen2, error) &&
                    ExisteRenglon(conexion, t, t.destino1, t.destino2, error) &&
                    movimientos::EscribeMovimiento(conexion, salida, error, opciones) &&
                    movimientos::EscribeMovimiento(conexion, entrada, error, opciones) &&
                    transaccion.Confirma(error);
    if (!ok)
        transaccion.Deshace();
    return ok;
}
