// Customer statistics, loyalty points, receivables, gift-registry purchases
// and wallet movements of a posting.
#include <cmath>

#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnRedondeo.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/customers/CvnUtilsVentaInterno.h"
#include "pos/sale/CvnMonedaPago.h"

namespace utilsventa {
namespace {

QString Cliente()
{
    return " where numero_cliente=" + data::QuoteAsText(EnteroVenta("NumeroCliente")) +
           " and sucursal=" + data::Quote(CampoVenta("SucursalCliente").trimmed());
}

// The customer's row read again inside the posting's transaction, locked
// until it ends, so that two tills posting for one customer add up.
bool LeeClienteBloqueado(data::Query& fila, QString& mensaje)
{
    const QString donde = Cliente();
    const QString sql = data::dialect::LockedSelect(TipoBase(), "*", "clientes", donde,
                                                    data::dialect::LockHint::Row);
    fila.SetConnection(&Conexion());
    fila.SetSQL(data::dialect::DatePrefix(TipoBase()) + " " + sql);
    if (!fila.Open()) {
        mensaje = fila.LastError();
        return false;
    }
    if (fila.IsEmpty()) {
        mensaje = "Cliente " + CampoVenta("NumeroCliente") + " Sucursal " +
                  CampoVenta("SucursalCliente") + " no existente";
        return false;
    }
    return true;
}

bool InsertaDetalleCuenta(int idMovimiento, const QDateTime& fechaHora, int folio,
                          const QString& saldoAfecta, double importe, QString& mensaje)
{
    const Columnas columnas = {
        {"sucursal", data::Quote(gSucursal.trimmed())},
        {"numero_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
        {"sucursal_cliente", data::Quote(CampoVenta("SucursalCliente"))},
        {"id_movim_opera", data::QuoteAsText(idMovimiento)},
        {"fecha_opera", data::Quote(fechaHora.toString("yyyy/MM/dd hh:mm:ss"))},
        {"folio_movimiento", data::QuoteAsText(folio)},
        {"cod_movimiento", data::Quote(Tipo("codigo_movimiento"))},
        {"saldo_afecta", data::Quote(saldoAfecta.trimmed())},
        {"importe_opera", data::QuoteAsText(importe)},
    };
    return Ejecuta(Insert("clientes_cobrar_detalle", columnas), mensaje);
}

bool InsertaCuenta(int idMovimiento, QChar estatus, double cargo, double abonado, double dolares,
                   double tipoCambio, QString& mensaje)
{
    const Columnas columnas = {
        {"sucursal", data::Quote(gSucursal.trimmed())},
        {"numero_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
        {"sucursal_cliente", data::Quote(CampoVenta("SucursalCliente"))},
        {"id_movim_opera", data::QuoteAsText(idMovimiento)},
        {"estatus", data::Quote(QString(estatus))},
        {"importe_cargo", data::QuoteAsText(cargo)},
        {"importe_abonado", data::QuoteAsText(abonado)},
        {"importe_cargo_dolares", data::QuoteAsText(dolares)},
        {"tipo_cambio", data::QuoteAsText(tipoCambio)},
    };
    return Ejecuta(Insert("clientes_cobrar_maestro", columnas), mensaje);
}

// A payment on the receivable of idMovimiento (a customer payment settles
// it 'C', anything else 'L'); a missing one is inserted with the payment as
// its paid amount.
bool AbonaCuenta(int idMovimiento, double pago, bool esAbono, QString& mensaje)
{
    QString error;
    if (!DMComun->LocalizaCuentaCobrar(EnteroVenta("NumeroCliente"), CampoVenta("SucursalCliente"),
                                       idMovimiento, QString(), error)) {
        if (!error.isEmpty()) {
            mensaje = error;
            return false;
        }
        const double cargo = 0;
        const QChar estatus = std::abs(pago) < 0.005 ? QChar('P') : (esAbono ? QChar('C') : QChar('L'));
        return InsertaCuenta(idMovimiento, estatus, cargo, pago, 0, 1, mensaje);
    }
    const data::Query& c = *DMComun->DataClientesCobrarMaestro;
    const int decimales = Decimales();
    const double pagado =
        RedondeaDecimales(decimales, c.FieldByName("importe_abonado").AsFloat() + pago);
    const double cargo = RedondeaDecimales(decimales, std::abs(c.FieldByName("importe_cargo").AsFloat()));
    const QChar estatus = std::abs(pagado) < cargo ? QChar('P') : (esAbono ? QChar('C') : QChar('L'));
    const Columnas columnas = {{"estatus", data::Quote(QString(estatus))},
                               {"importe_abonado", data::QuoteAsText(pagado)}};
    return Ejecuta(data::dialect::DatePrefix(TipoBase()) + " update clientes_cobrar_maestro set" + Asignaciones(columnas) +
                       " where numero_cliente=" + data::QuoteAsText(EnteroVenta("NumeroCliente")) +
                       " and sucursal_cliente=" + data::Quote(CampoVenta("SucursalCliente")) +
                       " and id_movim_opera=" + data::QuoteAsText(idMovimiento),
                   mensaje);
}

// The receivable a return pays back: the associated sale of a free return
// (the return itself when none), else the recovered sale.
int CuentaDevolucion(int idMovimiento)
{
    if (gDevolucionLibre)
        return gIdVentaAsociadaDevolucion > 0 ? gIdVentaAsociadaDevolucion : idMovimiento;
    if (gIdMovimientoRecuperado > 0)
        return gIdMovimientoRecuperado;
    return DMVenta->DataGridVenta->FieldByName("Id_movim_recuperado").AsInteger();
}

} // namespace
} // namespace utilsventa

using namespace utilsventa;

void CalculaPuntosRedimidos(int& puntos)
{
    puntos = 0;
    double factor = 0;
    QChar tipo;
    if (!LeeFactorPuntos(Generales("pesos_x_puntos"), factor, tipo))
        return;
    data::DataSet& f = *DMVenta->DataFormasPago;
    const auto marca = f.GetBookmark();
    f.DisableControls();
    for (f.First(); !f.Eof(); f.Next()) {
        const double pagado = f.FieldByName("CantPagada").AsFloat();
        if (pagado <= 0 || f.FieldByName("RedimePuntos").AsString().trimmed() != "S")
            continue;
        int p = 0;
        ::CalculaPuntos(tipo, p, factor, pagado);
        puntos += p;
    }
    if (marca && f.BookmarkValid(marca))
        f.GotoBookmark(marca);
    f.EnableControls();
}

void CalculaPuntosGanados(int& ganados)
{
    const double total = NumeroVenta("Total");
    if (Generales("forma_asignar_puntos_cf").startsWith('S'))
        ganados = PuntosPorPesos(total);
    RecorreRenglones([&](data::DataSet& g) {
        if (RenglonConPrecio(g))
            ganados += static_cast<int>(std::trunc(g.FieldByName("Cantidad").AsFloat())) *
                       g.FieldByName("Puntos_otorga").AsInteger();
        return true;
    });
    int base = ganados;
    bool prohibe = false;
    data::DataSet& f = *DMVenta->DataFormasPago;
    const auto marca = f.GetBookmark();
    f.DisableControls();
    for (f.First(); !f.Eof(); f.Next()) {
        const double pagado = f.FieldByName("CantPagada").AsFloat();
        const QString otorga = f.FieldByName("PuntosOtorga").AsString().trimmed();
        if (pagado <= 0 || otorga.isEmpty())
            continue;
        if (otorga == "-2" && !EsDevolucion()) {
            prohibe = true;
            break;
        }
        if (std::abs(pagado - total) > 0.000001 || otorga == "-1")
            continue;
        double factor = 0;
        QChar tipo;
        if (!LeeFactorPuntos(otorga, factor, tipo) || factor <= 0)
            continue;
        int bono;
        if (tipo == '%')
            bono = static_cast<int>(redondeo::Redondea(std::trunc(pagado) * factor / 100, redondeo::kEnteroPar));
        else if (tipo == 'X')
            bono = static_cast<int>(redondeo::Redondea(base * factor, redondeo::kEnteroPar));
        else
            bono = static_cast<int>(redondeo::Redondea(factor, redondeo::kEnteroPar));
        ganados += bono;
        base -= bono;
    }
    if (marca && f.BookmarkValid(marca))
        f.GotoBookmark(marca);
    f.EnableControls();
    if (prohibe)
        ganados = 0;
}

void CalculaPuntosVenta(int& ganados, int& redimidos)
{
    ganados = redimidos = 0;
    const QString forma = Generales("forma_asignar_puntos_cf");
    if (forma.isEmpty() || EnteroVenta("NumeroCliente") <= 0 ||
        !(forma.startsWith('I') || forma.startsWith('S')) ||
        !ValidaTarjetaClienteFrecuente(false,
                                       DMComun->DataClientes->FieldByName("tarjeta_cf").AsString()))
        return;
    ::CalculaPuntosRedimidos(redimidos);
    if (redimidos == 0 || Generales("asigna_puntos_cf_al_redimir").startsWith('S'))
        ::CalculaPuntosGanados(ganados);
    if (EsDevolucion()) {
        ganados = -ganados;
        redimidos = -redimidos;
    }
}

bool ActualizaClienteVenta(int idMovimiento, int folio, QString& mensaje,
                           const QDateTime& fechaHora)
{
    const QChar clase = TipoLetra("tipo_de_operacion");
    if (EnteroVenta("NumeroCliente") <= 0 ||
        !(clase == 'F' || clase == 'J' || clase == 'T' || clase == 'V'))
        return true;
    TransaccionPropia transaccion;
    if (!transaccion.Inicio(mensaje))
        return false;
    data::Query fila;
    if (!LeeClienteBloqueado(fila, mensaje))
        return false;

    const bool devolucion = EsDevolucion();
    const double importe = devolucion ? -NumeroVenta("Total") : NumeroVenta("Total");
    QDateTime servidor;
    DMComun->FechaHoraServidor(servidor);
    const int ano = servidor.date().year();

    // Three yearly buckets: the first of this year or free; when none fits
    // they move down and the third takes this year.
    struct Cubeta {
        int ano, veces;
        double total;
    } cubetas[3];
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        cubetas[i] = {fila.FieldByName("ano_compra" + n).AsInteger(),
                      fila.FieldByName("veces_compra" + n).AsInteger(),
                      fila.FieldByName("total_compra" + n).AsFloat()};
    }
    int elegida = -1;
    for (int i = 0; i < 3 && elegida < 0; ++i)
        if (cubetas[i].ano == ano || cubetas[i].ano == 0)
            elegida = i;
    if (elegida < 0) {
        cubetas[0] = cubetas[1];
        cubetas[1] = cubetas[2];
        cubetas[2] = {0, 0, 0};
        elegida = 2;
    }
    cubetas[elegida].ano = ano;
    cubetas[elegida].veces += 1;
    cubetas[elegida].total += importe;

    // Points.
    int ganados = 0, redimidos = 0;
    ::CalculaPuntosVenta(ganados, redimidos);
    gPuntosOtorgados = ganados;
    gPuntosRedimidos = redimidos;
    const int acumulados = fila.FieldByName("puntos_acumulados").AsInteger();
    const int utilizados = fila.FieldByName("puntos_utilizados").AsInteger();
    int contador = 1;
    auto filaPuntos = [&](int puntos) {
        const Columnas columnas = {
            {"tarjeta_cf", data::Quote(fila.FieldByName("tarjeta_cf").AsString())},
            {"sucursal_opera", data::Quote(gSucursal)},
            {"id_movimiento", data::QuoteAsText(idMovimiento)},
            {"id_opera_cf", data::QuoteAsText(contador++)},
            {"fecha_movimiento", data::QuoteDateTimeOrZero(fechaHora)},
            {"estatus", data::Quote("A")},
            {"puntos", data::QuoteAsText(puntos)},
            {"saldo_anterior", data::QuoteAsText(acumulados - utilizados)},
            {"modificado", data::Quote("S")},
        };
        return Ejecuta(Insert("clientes_puntos", columnas), mensaje);
    };
    if (redimidos != 0 && !filaPuntos(-redimidos))
        return false;
    if (ganados != 0 && !filaPuntos(ganados))
        return false;

    // Balances and the receivables of the credit tenders.
    double saldo1 = fila.FieldByName("saldo_actual1").AsFloat();
    double saldo2 = fila.FieldByName("saldo_actual2").AsFloat();
    const QDateTime vence = servidor.addDays(fila.FieldByName("dias_credito").AsInteger());
    data::DataSet& f = *DMVenta->DataFormasPago;
    const auto marca = f.GetBookmark();
    f.DisableControls();
    for (f.First(); !f.Eof() && mensaje.isEmpty(); f.Next()) {
        const double pagado = f.FieldByName("CantPagada").AsFloat();
        const QString afecta = f.FieldByName("AfectaSaldo").AsString().trimmed();
        if (pagado == 0 || (afecta != "1" && afecta != "2"))
            continue;
        const double tipoCambioPago = f.FieldByName("TipoCambio").AsFloat();
        double dolares = 0;
        if (!gMonedaFactura.isEmpty())
            dolares = PagoEnPesos(tipoCambioPago) && gTipoCambio != 0
                          ? RedondeaMultiplo(pagado / gTipoCambio, 0.01)
                          : pagado;
        // a rate left empty is pesos, as the cut counts it: never 0 owed
        const double pesos =
            RedondeaDecimales(Decimales(), ImportePagoEnPesos(pagado, tipoCambioPago));
        double& saldo = afecta == "1" ? saldo1 : saldo2;
        saldo += devolucion ? pesos : -pesos;
        ::RegistraCreditoCliente(idMovimiento, folio, mensaje, vence, fechaHora, gTipoCambio,
                                 dolares, pesos, afecta);
    }
    if (marca && f.BookmarkValid(marca))
        f.GotoBookmark(marca);
    f.EnableControls();
    if (!mensaje.isEmpty())
        return false;
    saldo1 = RedondeaDecimales(2, saldo1);
    saldo2 = RedondeaDecimales(2, saldo2);

    QString estatus = fila.FieldByName("status").AsString().trimmed();
    if (estatus.isEmpty())
        estatus = "A";
    const QChar afectaEstado = TipoLetra("afectar_estado_cliente");
    if (afectaEstado == 'A' || afectaEstado == 'S')
        estatus = QString(afectaEstado);

    Columnas columnas;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        columnas.push_back({"ano_compra" + n, data::QuoteAsText(cubetas[i].ano)});
        columnas.push_back({"veces_compra" + n, data::QuoteAsText(cubetas[i].veces)});
        columnas.push_back({"total_compra" + n, data::QuoteAsText(cubetas[i].total)});
    }
    if (redimidos != 0)
        columnas.push_back({"puntos_utilizados", data::QuoteAsText(utilizados + redimidos)});
    if (ganados != 0) {
        columnas.push_back({"puntos_acumulados", data::QuoteAsText(acumulados + ganados)});
        columnas.push_back({"fecha_acumula", data::QuoteDateTimeOrZero(fechaHora)});
    }
    columnas.push_back({"saldo_actual1", data::QuoteAsText(saldo1)});
    columnas.push_back({"saldo_actual2", data::QuoteAsText(saldo2)});
    columnas.push_back({"status", data::Quote(estatus)});
    columnas.push_back({"fecha_ult_compra", data::QuoteDateTimeOrZero(fechaHora)});
    columnas.push_back({"modificado", data::Quote("S")});
    if (!Ejecuta(data::dialect::DatePrefix(TipoBase()) + " update clientes SET" + Asignaciones(columnas) + Cliente(), mensaje))
        return false;
    transaccion.Termina(true);
    DMComun->LocalizaCliente(EnteroVenta("NumeroCliente"), CampoVenta("SucursalCliente"));
    return true;
}

bool RegistraCreditoCliente(int idMovimiento, int folio, QString& mensaje, const QDateTime&,
                            const QDateTime& fechaHora, double tipoCambio, double dolares,
                            double importe, const QString& saldoAfecta)
{
    if (!EsDevolucion()) {
        QString error;
        if (DMComun->LocalizaCuentaCobrar(EnteroVenta("NumeroCliente"),
                                          CampoVenta("SucursalCliente"), idMovimiento, QString(),
                                          error)) {
            if (!AbonaCuenta(idMovimiento, 0, false, mensaje))
                return false;
        } else if (!error.isEmpty()) {
            mensaje = error;
            return false;
        } else if (!InsertaCuenta(idMovimiento, 'P', importe, 0, dolares, tipoCambio, mensaje)) {
            return false;
        }
        return InsertaDetalleCuenta(idMovimiento, fechaHora, folio, saldoAfecta, importe, mensaje);
    }
    if (DMVenta->DataGridVenta->IsEmpty())
        return true;
    const int cuenta = CuentaDevolucion(idMovimiento);
    return AbonaCuenta(cuenta, -importe, false, mensaje) &&
           InsertaDetalleCuenta(cuenta, fechaHora, folio, saldoAfecta, -importe, mensaje);
}

bool RegistraAbonosCliente(int folio, QDateTime& fechaHoraMonedero, QString& mensaje,
                           const QDateTime& fechaHora)
{
    const bool devolucion = EsDevolucion();
    const double total = RedondeaDecimales(2, devolucion ? -NumeroVenta("Total") : NumeroVenta("Total"));
    const QString afecta = Tipo("afectar_saldo_cliente");
    QString sql = data::dialect::DatePrefix(TipoBase()) + " update clientes SET";
    if (afecta == "1" || afecta == "2")
        sql += " saldo_actual" + afecta + "=saldo_actual" + afecta + "+" + data::QuoteAsText(total) + ",";
    const data::Query& c = *DMComun->DataClientes;
    const int decimales = Decimales();
    if (c.FieldByName("status").AsString().trimmed() == "S" &&
        RedondeaDecimales(decimales, c.FieldByName("saldo_actual1").AsFloat()) >= 0 &&
        RedondeaDecimales(decimales, c.FieldByName("saldo_actual2").AsFloat()) >= 0)
        sql += " status=" + data::Quote("A") + ",";
    sql += " modificado=" + data::Quote("S") + Cliente();
    if (!Ejecuta(sql, mensaje))
        return false;

    QDateTime momento = fechaHora;
    data::DataSet& a = *DMVenta->DataGridAbonos;
    a.DisableControls();
    for (a.First(); !a.Eof() && mensaje.isEmpty(); a.Next()) {
        const double pagado = a.FieldByName("CantidadPagada").AsFloat();
        if (pagado <= 0)
            continue;
        // a payment lowers what is owed; in a return-type operation it is
        // taken back (the movement kind: no operation kind is 'E')
        const double importe = devolucion ? pagado : -pagado;
        const int cuenta = a.FieldByName("IdMovimOpera").AsInteger();
        if (!AbonaCuenta(cuenta, importe, true, mensaje) ||
            !InsertaDetalleCuenta(cuenta, momento, folio, afecta, importe, mensaje))
            break;
        if (gUsaMonedero && gDescuentoMonederoDevolucion != 0) {
            double suma = 0;
            RecorreRenglones([&](data::DataSet& g) {
                if (g.FieldByName("Id_movim_recuperado").AsInteger() != cuenta)
                    return true;
                suma += g.FieldByName("ImporteDescuentoMonedero").AsFloat();
                QString error;
                // The posting goes on; the failure is left in the daily log.
                if (!movimientos::FijaDescuentoMonedero(
                        Conexion(), gSucursal, cuenta, g.FieldByName("Id_artic_recuperado").AsInteger(),
                        g.FieldByName("PtjeDescuentoMonedero").AsFloat(),
                        g.FieldByName("ImporteDescuentoMonedero").AsFloat(), error))
                    MuestraAviso(true, true,
                                 "No se actualizó el descuento de monedero del movimiento " +
                                     QString::number(cuenta) + ": " + error);
                return true;
            });
            if (suma != 0)
                ::RegistraMovimientoMonedero(cuenta, gTarjetaMonedero, devolucion ? 'L' : 'P',
                                             gAutorizacionMonedero, gIdOperaMonedero, QString(), 0,
                                             devolucion ? -suma : suma, gSaldoMonedero,
                                             fechaHoraMonedero, mensaje);
        }
        if (cuenta == 0)
            momento = momento.addSecs(60);
    }
    a.EnableControls();
    return mensaje.isEmpty();
}

bool RegistraRegalosAdquiridos(int idMovimiento, QString& mensaje, const QDateTime& fechaHora)
{
    const bool devolucion = EsDevolucion();
    bool ok = true;
    RecorreRenglones([&](data::DataSet& g) {
        const QString evento = g.FieldByName("IdEventoMesaRegalo").AsString().trimmed();
        const double cantidad = g.FieldByName("Cantidad").AsFloat();
        if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || cantidad <= 0 ||
            evento.isEmpty())
            return true;
        const Llave l = LlaveRenglon(g);
        const Columnas columnas = {
            {"id_evento", data::Quote(evento)},
            {"cod_articulo", data::Quote(l.codigo)},
            {"cod_atributo1", data::Quote(l.atributo1)},
            {"cod_atributo2", data::Quote(l.atributo2)},
            {"sucursal_compra", data::Quote(gSucursal)},
            {"fecha_compra", data::QuoteDateTimeOrZero(fechaHora)},
            {"id_movimiento", data::Quote(idMovimiento)},
            {"cantidad", data::Quote(devolucion ? -cantidad : cantidad)},
            {"nombre_quien_regala", data::Quote(QString())},
            {"fecha_entrega", data::QuoteDateTimeOrZero(FechaCero())},
            {"estatus_entrega", data::Quote("N")},
        };
        ok = Ejecuta(Insert("mesa_regalos_adquiridos", columnas), mensaje);
        return ok;
    });
    return ok && mensaje.isEmpty();
}

bool RegistraMovimientoMonedero(int idMovimiento, const QString& tarjeta, QChar codigo,
                                const QString& autorizacion, const QString& idOpera,
                                const QString& /*referencia*/, double cargaInicial, double importe,
                                double saldo, QDateTime& fechaHora, QString& mensaje)
{
    const bool devolucion = EsDevolucion();
    QString nombre;
    double valor = importe;
    switch (codigo.unicode()) {
    case 'A':
        nombre = devolucion ? "CANCELA ACTIVAC" : "ACTIVACION";
        valor = devolucion ? -cargaInicial : cargaInicial;
        break;
    case 'C':
        nombre = devolucion ? "CANCELA RECARGA" : "RECARGA";
        valor = devolucion ? -importe : importe;
        break;
    case 'J':
        nombre = devolucion ? "CANCELA REGALO"
                 : TipoLetra("tipo_de_operacion") == 'J' ? "REDIME REGALO"
                                                          : "REGALO";
        valor = devolucion ? -importe : importe;
        break;
    case 'D': nombre = "DEVOLUCION"; break;
    case 'L': nombre = "CANCELACION"; break;
    case 'P': nombre = "PROMOCION"; break;
    case 'R': nombre = "REDENCION"; break;
    default: break;
    }
    movimientos::TMovimientoMonedero m;
    m.idMovimiento = idMovimiento;
    m.sucursal = gSucursal.trimmed();
    m.fecha = fechaHora;
    m.tarjeta = tarjeta;
    m.nombreOpera = nombre;
    m.importe = valor;
    m.saldo = saldo;
    m.autorizacion = autorizacion;
    m.idOpera = idOpera;
    if (!movimientos::EscribeMovimientoMonedero(Conexion(), m, mensaje)) {
        if (mensaje.isEmpty())
            mensaje = "Sin conexión a la base de datos";
        return false;
    }
    fechaHora = fechaHora.addSecs(60);
    return true;
}
