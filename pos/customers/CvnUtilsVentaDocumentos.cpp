// Counter sales, service orders, layaways and quotations written from the
// sale document. Numbers are taken under the series lock inside the
// caller's transaction; a new document is a plain insert (a duplicate key
// fails instead of overwriting another till's document) and only the
// recovered document's own number is deleted and written again.
#include <algorithm>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/customers/CvnUtilsVentaInterno.h"
#include "pos/cut/CvnCorte.h"

namespace utilsventa {
namespace {

// Marks the current line with the document it went into; the line's own
// guards are not run again for the mark.
void MarcaRenglon(data::DataSet& g, QChar tipo, int folio)
{
    auto antes = std::move(g.BeforePost);
    g.BeforePost = nullptr;
    g.Edit();
    g.FieldByName("Tipo_recuperado").SetAsString(QString(tipo));
    g.FieldByName("Folio_recuperado").SetAsInteger(folio);
    g.Post();
    g.BeforePost = std::move(antes);
}

QString Tr(const data::DataSet& c, const char* campo)
{
    return data::Quote(c.FieldByName(QLatin1String(campo)).AsString().trimmed());
}

QString Nm(const data::DataSet& c, const char* campo)
{
    return data::QuoteAsText(c.FieldByName(QLatin1String(campo)).AsFloat());
}

QString En(const data::DataSet& c, const char* campo)
{
    return data::QuoteAsText(c.FieldByName(QLatin1String(campo)).AsInteger());
}

QString TV(const char* campo)
{
    return data::Quote(CampoVenta(campo).trimmed());
}

QString NV(const char* campo)
{
    return data::QuoteAsText(NumeroVenta(campo));
}

// A kit component's article key, trimmed; a component has no department.
Llave LlaveComponente(const data::DataSet& c)
{
    return {c.FieldByName("CodArticulo").AsString().trimmed(), c.FieldByName("CodAtributo1").AsString().trimmed(),
            c.FieldByName("CodAtributo2").AsString().trimmed(), {}};
}

// The article columns of a detail row after the ones given: the key, and
// the department where the table has one.
void AgregaLlave(Columnas& columnas, const Llave& l, bool conDepto)
{
    columnas.push_back({"cod_articulo", data::Quote(l.codigo)});
    columnas.push_back({"cod_atributo1", data::Quote(l.atributo1)});
    columnas.push_back({"cod_atributo2", data::Quote(l.atributo2)});
    if (conDepto)
        columnas.push_back({"cod_depto", data::Quote(l.depto)});
}

// The price, note and seller columns that close a document line; a component
// `c` of line `g` keeps its own price and no amounts. `vendedor` names the
// two seller columns (vendedor + "1", vendedor + "2").
void AgregaPreciosRenglon(Columnas& columnas, const data::DataSet& g, const data::DataSet* c,
                          const char* vendedor)
{
    const QString v = QLatin1String(vendedor);
    columnas.insert(columnas.end(), {
        {"precio", c ? Nm(*c, "Precio") : Nm(g, "Precio")},
        {"total", c ? data::QuoteAsText(0) : Nm(g, "Total")},
        {"descuento", c ? data::QuoteAsText(0) : Nm(g, "Descuento1")},
        {"bonificacion", c ? data::QuoteAsText(0) : Nm(g, "Bonificacion")},
        {"observaciones", Tr(g, "Observaciones")},
        {"numero_recibo", En(g, "Numero_recibo")},
        {v + "1", Tr(g, "Num_vendedor1")},
        {v + "2", Tr(g, "Num_vendedor2")},
        {"descuento2", c ? data::QuoteAsText(0) : Nm(g, "Descuento2")},
    });
}

// --- service orders ---------------------------------------------------------------

QChar EstatusOrdenNueva(bool anticipoCobrado)
{
    if (TipoNumero("ptje_minimo_pago_apartado") > 0)
        return TipoLetra("termina_ordenes_en_ventas") == 'N' ? QChar('I') : QChar('D');
    // without a minimum percentage an order owes its advance ('R'); one
    // whose advance was taken is where a paid advance leaves it
    return anticipoCobrado ? QChar('I') : QChar('R');
}

struct Orden {
    int numero = 0;
    int id = 1;
    QChar estatus;
    QDateTime recibe, entrega;
    int folio = 0;
    double anticipo = 0;
};

// One ordenes_servicio row: the line's values, or a component's (c set).
bool InsertaOrden(const Orden& o, const data::DataSet& g, const data::DataSet* c, QString& mensaje)
{
    Columnas columnas = {
        {"numero_orden", data::QuoteAsText(o.numero)},
        {"id_orden", data::QuoteAsText(o.id)},
        {"estatus_orden", data::Quote(QString(o.estatus))},
        {"numero_alterno", Tr(g, "NumOrdenAlterno")},
        {"num_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
        {"suc_cliente", data::Quote(CampoVenta("SucursalCliente"))},
        {"fecha_hora_recibe", data::QuoteDateTimeOrZero(o.recibe)},
        {"folio_venta_recibe", data::QuoteAsText(o.folio)},
        {"cajero_recibe", TV("Cajero")},
        {"anticipo_recibe", data::QuoteAsText(o.anticipo)},
        {"caja_recibe", data::QuoteAsText(CajaActual())},
        {"opera_recibe", data::Quote(Tipo("codigo_movimiento"))},
        {"fecha_hora_entrega", data::QuoteDateTimeOrZero(o.entrega)},
        {"folio_venta_entrega", data::QuoteAsText(0)},
        {"cajero_entrega", data::Quote(QString())},
        {"caja_entrega", data::QuoteAsText(0)},
        {"opera_entrega", data::Quote(QString())},
        {"descuento_fin_venta", NV("DescuentoFinVenta")},
        {"bonifica_fin_venta", NV("BonificaFinVenta")},
        {"quien_modifica", data::Quote(QString())},
        {"fecha_hora_modifica", data::QuoteDateTimeOrZero(FechaCero())},
        {"cantidad_articulos", c ? Nm(*c, "Cantidad") : Nm(g, "Cantidad")},
    };
    AgregaLlave(columnas, c ? LlaveComponente(*c) : LlaveRenglon(g), false);
    AgregaPreciosRenglon(columnas, g, c, "cod_vendedor");
    return Ejecuta(Insert("ordenes_servicio", columnas), mensaje);
}

// A recovered order delivered, paid, or cancelled by a return.
bool ActualizaOrden(int numero, int folio, const QDateTime& fechaHora, double recibido,
                    QString& mensaje)
{
    const bool devolucion = EsDevolucion();
    const bool salidaSinPago = TipoLetra("salida_sin_pago") == 'S';
    const QChar clase = TipoLetra("tipo_de_operacion");
    QChar estatus = 'E';
    if (devolucion) {
        estatus = 'C';
        recibido = -recibido;
    } else if ((clase == 'V' || clase == 'J') && salidaSinPago && numero > 0) {
        estatus = 'I';
    }
    Columnas columnas = {{"estatus_orden", data::Quote(QString(estatus))}};
    if (salidaSinPago && !devolucion)
        columnas.push_back({"anticipo_recibe", data::QuoteAsText(recibido)});
    else
        columnas.push_back({"fecha_hora_entrega", data::QuoteDateTimeOrZero(fechaHora)});
    columnas.push_back({"opera_entrega", data::Quote(Tipo("codigo_movimiento"))});
    columnas.push_back({"folio_venta_entrega", data::QuoteAsText(folio)});
    columnas.push_back({"caja_entrega", data::QuoteAsText(CajaActual())});
    columnas.push_back({"cajero_entrega", TV("Cajero")});
    return Ejecuta(data::dialect::DatePrefix(TipoBase()) + "update ordenes_servicio SET" + Asignaciones(columnas) +
                       " where numero_orden=" + data::QuoteAsText(numero),
                   mensaje);
}

// --- layaways -------------------------------------------------------------------

QChar EstatusApartado()
{
    if (EsDevolucion())
        return 'C';
    return RedondeaMultiplo(NumeroVenta("RestaPorPagar"), 0.01) > 0.01 ? QChar('P') : QChar('G');
}

double TotalAbonado(QChar estatus)
{
    if (estatus == 'C')
        return 0;
    return NumeroVenta("AnticipoPagado") + NumeroVenta("TotalRecibido") - NumeroVenta("Cambio");
}

bool InsertaPagosApartado(int numero, int folio, const QDateTime& fechaHora, QString& mensaje)
{
    data::DataSet& f = *DMVenta->DataFormasPago;
    const auto marca = f.GetBookmark();
    double cambio = NumeroVenta("Cambio");
    int id = 0;
    bool ok = true;
    f.DisableControls();
    for (f.First(); ok && !f.Eof(); f.Next()) {
        const double pagado = f.FieldByName("CantPagada").AsFloat();
        if (pagado <= 0)
            continue;
        double importe = pagado - cambio;
        cambio = 0;
        if (EsDevolucion())
            importe = -importe;
        const Columnas columnas = {
            {"num_apartado", data::QuoteAsText(numero)},
            {"fecha_hora_movim", data::QuoteDateTimeOrZero(fechaHora)},
            {"cod_pago", Tr(f, "Sigla")},
            {"id_pago", data::QuoteAsText(++id)},
            {"importe_pago", data::QuoteAsText(importe)},
            {"cod_movimiento", data::Quote(Tipo("codigo_movimiento"))},
            {"folio_movimiento", data::QuoteAsText(folio)},
            {"sucursal", data::Quote(gSucursal.trimmed())},
            {"fecha_hora_corte", data::QuoteDateTimeOrZero(gFechaHoraCorte)},
            {"cajero_corte", TV("Cajero")},
            {"folio_corte", data::QuoteAsText(gFolioCorte)},
        };
        ok = Ejecuta(Insert("apartados_pagos", columnas), mensaje);
    }
    if (marca && f.BookmarkValid(marca))
        f.GotoBookmark(marca);
    f.EnableControls();
    return ok;
}

// --- quotations --------------------------------------------------------------------

bool EscribeDetalleCotizacion(int numero, QString& mensaje)
{
    int id = 0;
    bool ok = true;
    RecorreRenglones([&](data::DataSet& g) {
        if (!RenglonConPrecio(g))
            return true;
        Columnas columnas = {
            {"num_cotiza", data::QuoteAsText(numero)},
            {"id_cotiza", data::QuoteAsText(++id)},
            {"cantidad", Nm(g, "Cantidad")},
        };
        AgregaLlave(columnas, LlaveRenglon(g), true);
        AgregaPreciosRenglon(columnas, g, nullptr, "cod_vendedor");
        ok = Ejecuta(Insert("cotiza_detalle", columnas), mensaje);
        if (ok)
            ok = RecorreComponentes(g, [&](const data::DataSet& c) {
                Columnas componente = {
                    {"num_cotiza", data::QuoteAsText(numero)},
                    {"id_cotiza", data::QuoteAsText(++id)},
                    {"cantidad", Nm(c, "Cantidad")},
                };
                AgregaLlave(componente, LlaveComponente(c), true);
                AgregaPreciosRenglon(componente, g, &c, "cod_vendedor");
                return Ejecuta(Insert("cotiza_detalle", componente), mensaje);
            });
        if (ok)
            MarcaRenglon(g, 'C', numero);
        return ok;
    });
    return ok;
}

} // namespace
} // namespace utilsventa

using namespace utilsventa;

bool ActualizaEstatusMostrador(int numeroOperacion, int folioCobro, QChar estatus,
                               const QDateTime& fechaHora, const QString& codigoMovimiento,
                               QString& mensaje)
{
    const Columnas columnas = {
        {"estatus_operacion", data::Quote(QString(estatus))},
        {"fecha_hora_cobro", data::QuoteDateTimeOrZero(fechaHora)},
        {"opera_cobro", data::Quote(codigoMovimiento)},
        {"numero_folio_cobro", data::QuoteAsText(folioCobro)},
        {"caja_cobro", data::QuoteAsText(CajaActual())},
        {"cajero_cobro", data::Quote(gUsuario)},
        {"descuento_fin_venta", NV("DescuentoFinVenta")},
        {"bonifica_fin_venta", NV("BonificaFinVenta")},
    };
    return Ejecuta(data::dialect::DatePrefix(TipoBase()) + "update mostrador_maestro SET" + Asignaciones(columnas) +
                       " where numero_operacion=" + data::QuoteAsText(numeroOperacion),
                   mensaje);
}

bool CobraMostradoresRecuperados(int folio, QString& mensaje, const QDateTime& fechaHora)
{
    int anterior = 0;
    bool ok = true;
    RecorreRenglones([&](data::DataSet& g) {
        const int numero = g.FieldByName("Folio_recuperado").AsInteger();
        if (!RenglonConPrecio(g) || g.FieldByName("Tipo_recuperado").AsString() != "S" ||
            numero <= 0 || numero == anterior)
            return true;
        anterior = numero;
        ok = ::ActualizaEstatusMostrador(numero, folio, 'T', fechaHora, Tipo("codigo_movimiento"),
                                         mensaje);
        return ok;
    });
    return ok && mensaje.isEmpty();
}

bool RegistraMostrador(int numeroOperacion, QString& mensaje, const QDateTime& fechaHora)
{
    if (numeroOperacion == gFolioMostradorRecuperado && numeroOperacion > 0 &&
        !Ejecuta(data::dialect::DatePrefix(TipoBase()) + " delete from mostrador_maestro where numero_operacion=" +
                     data::QuoteAsText(numeroOperacion),
                 mensaje))
        return false;
    const Columnas columnas = {
        {"numero_operacion", data::QuoteAsText(numeroOperacion)},
        {"fecha_hora_operacion", data::QuoteDateTimeOrZero(fechaHora)},
        {"num_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
        {"suc_cliente", data::Quote(CampoVenta("SucursalCliente"))},
        {"num_vendedor", TV("CodigoVendedor")},
        {"caja_operacion", data::QuoteAsText(CajaActual())},
        {"estatus_operacion", data::Quote("P")},
        {"fecha_hora_cobro", data::QuoteDateTimeOrZero(FechaCero())},
        {"opera_cobro", data::Quote(QString())},
        {"numero_folio_cobro", data::QuoteAsText(0)},
        {"caja_cobro", data::QuoteAsText(0)},
        {"cajero_cobro", data::Quote(QString())},
        {"descuento_fin_venta", NV("DescuentoFinVenta")},
        {"bonifica_fin_venta", NV("BonificaFinVenta")},
    };
    return Ejecuta(Insert("mostrador_maestro", columnas), mensaje);
}

bool RegistraMostradorDetalle(int numeroOperacion, QString& mensaje)
{
    if (numeroOperacion == gFolioMostradorRecuperado && numeroOperacion > 0 &&
        !Ejecuta(data::dialect::DatePrefix(TipoBase()) + " delete from mostrador_detalle where numero_operacion=" +
                     data::QuoteAsText(numeroOperacion),
                 mensaje))
        return false;
    bool ok = true;
    RecorreRenglones([&](data::DataSet& g) {
        if (!RenglonConPrecio(g))
            return true;
        Columnas columnas = {
            {"numero_operacion", data::QuoteAsText(numeroOperacion)},
            {"id_articulo", En(g, "IdRenglonVenta")},
            {"cantidad", Nm(g, "Cantidad")},
        };
        AgregaLlave(columnas, LlaveRenglon(g), true);
        AgregaPreciosRenglon(columnas, g, nullptr, "num_vendedor");
        ok = Ejecuta(Insert("mostrador_detalle", columnas), mensaje);
        return ok;
    });
    return ok;
}

bool RegistraOrdenServicio(int folio, bool prorrateaAnticipo, int& numeroOrden, QString& mensaje,
                           const QDateTime& fechaHora, double anticipo)
{
    const double recibido = NumeroVenta("TotalRecibido") - NumeroVenta("Cambio");
    const double totalVenta = NumeroVenta("Total");
    bool ok = true;
    if (TipoLetra("tipo_de_operacion") != 'O' || EsDevolucion()) {
        // Only the recovered orders change.
        RecorreRenglones([&](data::DataSet& g) {
            const int numero = g.FieldByName("Folio_recuperado").AsInteger();
            if (!RenglonConPrecio(g) || g.FieldByName("Tipo_recuperado").AsString() != "O" ||
                numero <= 0)
                return true;
            ok = ActualizaOrden(numero, folio, fechaHora, recibido, mensaje);
            return ok;
        });
        return ok && mensaje.isEmpty();
    }

    // Every priced line is an order of its own, each number taken under the
    // series lock of the caller's transaction.
    const QChar estatus = EstatusOrdenNueva(prorrateaAnticipo && recibido > 0);
    RecorreRenglones([&](data::DataSet& g) {
        if (!RenglonConPrecio(g))
            return true;
        QString error;
        const int numero = ObtieneFolio(Conexion(), "FOR", 0, error);
        if (numero <= 0) {
            mensaje = error.isEmpty() ? QStringLiteral("No se pudo obtener el folio FOR") : error;
            ok = false;
            return false;
        }
        Orden o;
        o.numero = numero;
        o.estatus = estatus;
        o.recibe = fechaHora;
        o.folio = folio;
        o.anticipo = anticipo;
        if (prorrateaAnticipo)
            o.anticipo = totalVenta == 0 ? 0
                                         : RedondeaDecimales(Decimales(), recibido *
                                                                              g.FieldByName("Total").AsFloat() /
                                                                              totalVenta);
        if (estatus == 'R' && o.anticipo != 0)
            o.anticipo = -o.anticipo;
        const int dias = g.FieldByName("Dias_de_entrega").AsInteger();
        o.entrega = dias < 0 ? fechaHora.addSecs(qint64(-dias) * 3600) : fechaHora.addDays(dias);
        ok = InsertaOrden(o, g, nullptr, mensaje);
        if (ok) {
            Orden componente = o;
            componente.anticipo = 0;
            ok = RecorreComponentes(g, [&](const data::DataSet& c) {
                ++componente.id;
                return InsertaOrden(componente, g, &c, mensaje);
            });
        }
        if (!ok)
            return false;
        MarcaRenglon(g, 'O', numero);
        numeroOrden = numero;
        return true;
    });
    return ok && mensaje.isEmpty();
}

bool RegistraApartado(int folio, int& numeroApartado, QString& mensaje, const QDateTime& fechaHora)
{
    const QChar estatus = EstatusApartado();
    const bool recuperado = gFolioApartadoRecuperado >= 1;
    if (!recuperado) {
        QString error;
        numeroApartado = ObtieneFolio(Conexion(), "FAP", 0, error);
        if (numeroApartado <= 0) {
            mensaje = error.isEmpty() ? QStringLiteral("No se pudo obtener el folio FAP") : error;
            return false;
        }
        QDateTime entrega = FechaCero();
        if (estatus != 'P')
            DMComun->FechaHoraServidor(entrega);
        const Columnas columnas = {
            {"num_apartado", data::QuoteAsText(numeroApartado)},
            {"fecha_hora_recibe", data::QuoteDateTimeOrZero(fechaHora)},
            {"estatus", data::Quote(QString(estatus))},
            {"num_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
            {"sucursal_cliente", data::Quote(CampoVenta("SucursalCliente"))},
            {"cod_vendedor", TV("CodigoVendedor")},
            {"fecha_hora_entrega", data::QuoteDateTimeOrZero(entrega)},
            {"descuento_fin_venta", NV("DescuentoFinVenta")},
            {"bonifica_fin_venta", NV("BonificaFinVenta")},
            {"total_apartado", NV("Total")},
            {"total_abonado", data::QuoteAsText(TotalAbonado(estatus))},
        };
        if (!Ejecuta(Insert("apartados_maestro", columnas), mensaje))
            return false;
    } else {
        numeroApartado = gFolioApartadoRecuperado;
        Columnas columnas = {
            {"total_apartado", NV("Total")},
            {"total_abonado", data::QuoteAsText(TotalAbonado(estatus))},
            {"estatus", data::Quote(QString(estatus))},
        };
        if (estatus != 'P')
            columnas.push_back({"fecha_hora_entrega", data::QuoteDateTimeOrZero(fechaHora)});
        if (!Ejecuta(data::dialect::DatePrefix(TipoBase()) + "update apartados_maestro SET" + Asignaciones(columnas) +
                         " where num_apartado=" + data::QuoteAsText(numeroApartado),
                     mensaje))
            return false;
    }
    if (!InsertaPagosApartado(numeroApartado, folio, fechaHora, mensaje))
        return false;
    if (recuperado &&
        !Ejecuta(data::dialect::DatePrefix(TipoBase()) + " delete from apartados_articulos where num_apartado=" +
                     data::QuoteAsText(numeroApartado),
                 mensaje))
        return false;

    const int numero = numeroApartado;
    int id = 0;
    bool ok = true;
    auto fila = [&](const data::DataSet& g, const data::DataSet* c) {
        Columnas columnas = {
            {"num_apartado", data::QuoteAsText(numero)},
            {"id_apartado", data::QuoteAsText(++id)},
            {"cantidad", c ? Nm(*c, "Cantidad") : Nm(g, "Cantidad")},
        };
        AgregaLlave(columnas, c ? LlaveComponente(*c) : LlaveRenglon(g), false);
        AgregaPreciosRenglon(columnas, g, c, "cod_vendedor");
        return Ejecuta(Insert("apartados_articulos", columnas), mensaje);
    };
    RecorreRenglones([&](data::DataSet& g) {
        if (!RenglonConPrecio(g))
            return true;
        ok = fila(g, nullptr) &&
             RecorreComponentes(g, [&](const data::DataSet& c) { return fila(g, &c); });
        if (!ok)
            return false;
        MarcaRenglon(g, 'A', numero);
        gFolioApartadoRecuperado = numero;
        return true;
    });
    return ok && mensaje.isEmpty();
}

bool RegistraCotizacion(const QString& serieFactura, int numerosReservar, int numeroFactura,
                        const QDateTime& fechaHora, const QDateTime& fechaHoraFactura,
                        int idMovimientoCobro, int& numeroCotizacion, QString& mensaje)
{
    DMComun->ADOCommand->SetCommandTimeout(1200);
    const QChar clase = TipoLetra("tipo_de_operacion");
    const bool recuperada = gFolioCotizacionRecuperado >= 1;
    bool borrada = false;
    if (!recuperada) {
        QString serie = Tipo("serie_facturacion");
        if (serie.isEmpty())
            serie = "COT";
        // A count below 1 would hand the last number out again.
        int actual = 0, primero = 0, ultimo = 0;
        QString error;
        ReservaFolios(Conexion(), serie, std::max(1, numerosReservar), actual, primero, ultimo,
                      error);
        if (!error.isEmpty() || primero <= 0) {
            mensaje = error.isEmpty() ? "No se pudo obtener el folio " + serie : error;
            return false;
        }
        numeroCotizacion = primero;
        const Columnas columnas = {
            {"num_cotiza", data::QuoteAsText(numeroCotizacion)},
            {"cod_movimiento",
             data::Quote(DMComun->DataTipoMov->FieldByName("codigo_movimiento").AsString())},
            {"fecha_hora_cotiza", data::QuoteDateTimeOrZero(fechaHora)},
            {"num_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
            {"suc_cliente", data::Quote(CampoVenta("SucursalCliente"))},
            {"cod_vendedor", TV("CodigoVendedor")},
            {"descuento_fin_venta", NV("DescuentoFinVenta")},
            {"bonifica_fin_venta", NV("BonificaFinVenta")},
            {"total_cotiza", NV("Total")},
            {"serie_factura", data::Quote(QString())},
            {"num_factura", data::QuoteAsText(0)},
            {"fecha_hora_factura", data::QuoteDateTimeOrZero(FechaCero())},
            {"concepto_factura", TV("ConceptoFactura")},
            {"observaciones_factura", TV("ObservacionesFactura")},
            {"tipo_cambio", data::QuoteAsText(gTipoCambio)},
            {"id_movimiento_cobro", data::QuoteAsText(idMovimientoCobro)},
            {"estatus_entregas", data::Quote("N")},
        };
        if (!Ejecuta(Insert("cotiza_maestro", columnas), mensaje))
            return false;
    } else {
        numeroCotizacion = gFolioCotizacionRecuperado;
        if (clase != 'C' && TipoLetra("eliminar_cotizacion") == 'S' &&
            !ExisteCotizacionEntrega(numeroCotizacion)) {
            if (!::BorraCotizacion(numeroCotizacion, mensaje))
                return false;
            borrada = true;
        } else if (!::ActualizaCotizacion(numeroCotizacion, numeroFactura, idMovimientoCobro,
                                          serieFactura, fechaHoraFactura, mensaje)) {
            return false;
        }
    }
    if (clase == 'T' || borrada)
        return mensaje.isEmpty();
    if (recuperada && !Ejecuta(data::dialect::DatePrefix(TipoBase()) + " delete from cotiza_detalle where num_cotiza=" +
                                   data::QuoteAsText(numeroCotizacion),
                               mensaje))
        return false;
    return EscribeDetalleCotizacion(numeroCotizacion, mensaje) && mensaje.isEmpty();
}

bool ActualizaCotizacion(int numeroCotizacion, int numeroFactura, int idMovimientoCobro,
                         const QString& serieFactura, const QDateTime& fechaHoraFactura,
                         QString& mensaje)
{
    Columnas columnas = {
        {"cod_vendedor", TV("CodigoVendedor")},
        {"num_cliente", data::QuoteAsText(EnteroVenta("NumeroCliente"))},
        {"suc_cliente", data::Quote(CampoVenta("SucursalCliente"))},
        {"descuento_fin_venta", NV("DescuentoFinVenta")},
        {"bonifica_fin_venta", NV("BonificaFinVenta")},
        {"total_cotiza", NV("Total")},
        {"concepto_factura", TV("ConceptoFactura")},
        {"observaciones_factura", TV("ObservacionesFactura")},
        {"tipo_cambio", data::QuoteAsText(gTipoCambio)},
        {"id_movimiento_cobro", data::QuoteAsText(idMovimientoCobro)},
    };
    if (numeroFactura > 0 && fechaHoraFactura.isValid() && fechaHoraFactura > FechaCero()) {
        columnas.push_back({"serie_factura", data::Quote(serieFactura.trimmed())});
        columnas.push_back({"num_factura", data::QuoteAsText(numeroFactura)});
        columnas.push_back({"fecha_hora_factura", data::QuoteDateTimeOrZero(fechaHoraFactura)});
    }
    return Ejecuta(data::dialect::DatePrefix(TipoBase()) + "update cotiza_maestro SET" + Asignaciones(columnas) +
                       " where num_cotiza=" + data::QuoteAsText(numeroCotizacion),
                   mensaje);
}

bool BorraCotizacion(int numeroCotizacion, QString& mensaje)
{
    TransaccionPropia transaccion;
    if (!transaccion.Inicio(mensaje))
        return false;
    const QString donde = " where num_cotiza=" + data::QuoteAsText(numeroCotizacion);
    const QString sentencias[] = {
        data::dialect::DatePrefix(TipoBase()) + " delete from cotiza_maestro" + donde,
        data::dialect::DatePrefix(TipoBase()) + " delete from cotiza_detalle" + donde,
        " delete from cotiza_entrega_maestro" + donde,
        " delete from cotiza_entrega_detalle" + donde,
    };
    for (const QString& sql : sentencias)
        if (mensaje.isEmpty())
            Ejecuta(sql, mensaje);
    transaccion.Termina(mensaje.isEmpty());
    return mensaje.isEmpty();
}
