/*
 * Answers yes-or-no questions about catalogue tables by building a select and opening it on a
 * dataset that belongs to DMComun. The open is tested before the row count, so a failed query
 * gives false just as a missing row does. Look-ups by a single key or pair mostly demand exactly
 * one row, while those that can match several accept a non-empty result. The datasets are shared:
 * a second look-up on the same one replaces the rows of the first, so callers read the fields they
 * need before searching again.
 */
#include "core/datamodule/CvnDMOperaCatalogos.h"

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace dmopera;

// --- catalogue look-ups ----------------------------------------------------------------

bool BuscaTipoMovimiento(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataTipoMov;
    // Two rows with the same code also give false, although the dataset has then been opened on
    // them.
    return AbreBusqueda(q,
                        data::dialect::DatePrefix(TipoBase()) +
                            " select * from movimientos_tipos where codigo_movimiento = " +
                            data::Quote(codigo) + " order by codigo_movimiento",
                        Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

bool BuscaSerieArticulo(const QString& articulo, const QString& serie)
{
    if (Vacio(articulo) || !DMComun)
        return false;
    QString sql = data::dialect::DatePrefix(TipoBase()) + " select * from articulos_series where " +
                  "cod_articulo= " + data::Quote(articulo);
    // With an empty serie the filter is left out: the answer is whether the article has series
    // rows at all, and they come ordered by numero_serie.
    if (!serie.isEmpty())
        sql += " and numero_serie= " + data::Quote(serie);
    sql += " order by cod_articulo,numero_serie";
    data::Query& q = *DMComun->DataSeries;
    return AbreBusqueda(q, sql, Aviso::MuestraYRegistra) && !q.IsEmpty();
}

bool BuscaSeriesDisponibles(const QString& articulo, const QString& disponible, int idVenta)
{
    if (Vacio(articulo) || !DMComun)
        return false;
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                      " select * from articulos_series where " + "cod_articulo=" +
                  data::Quote(articulo) + " and disponible=" + data::Quote(disponible);
    // Zero or a negative idVenta means series of whatever sale; 15 adds the id_venta condition for
    // sale 15 only. Uses DataSeries, as BuscaSerieArticulo does, so each call discards the other's
    // rows.
    if (idVenta > 0)
        sql += " and id_venta=" + data::QuoteAsText(idVenta);
    sql += " order by cod_articulo,numero_serie";
    data::Query& q = *DMComun->DataSeries;
    return AbreBusqueda(q, sql, Aviso::MuestraYRegistra) && !q.IsEmpty();
}

bool BuscaComponentes(const QString& articuloBase)
{
    if (Vacio(articuloBase) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataComponentes;
    // Returning here on failure keeps First() from running on a dataset that did not open.
    if (!AbreBusqueda(q,
                      "select * from articulos_componentes where cod_articulo_base= " +
                          data::Quote(articuloBase) + " order by cod_articulo_base",
                      Aviso::MuestraYRegistra))
        return false;
    // An article can have several components; callers that walk them start from the first row.
    q.First();
    return !q.IsEmpty();
}

bool ExisteFormaPago(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagos;
    // Unlike the other look-ups here, this one passes Aviso::Ninguno, so false alone does not tell
    // an unknown code from a failed open.
    return AbrePorClave(q, "pagos", "cod_pago", codigo, Aviso::Ninguno) && !q.IsEmpty();
}

bool PagoRestringido(const QString& pago, const QString& movimiento)
{
    if (Vacio(pago) || Vacio(movimiento) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataPagosRestringidos;
    // The restriction is the row itself: true when the pair of tender and movement is listed
    // exactly once.
    return AbreBusqueda(q,
                        " select * from pagos_restringidos where  cod_pago=" + data::Quote(pago) +
                            " and cod_movimiento= " + data::Quote(movimiento) +
                            " order by cod_pago",
                        Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

bool BuscaMotivoDevolucion(const QString& motivo)
{
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->DataMotivosCancela;
    return AbreBusqueda(q,
                        "select * from motivos_devolucion where cod_motivo =" +
                            data::Quote(motivo) + " order by cod_motivo",
                        Aviso::Muestra) &&
           q.RecordCount() == 1;
}

bool ExisteOrdenServicio(const QString& numeroAlterno)
{
    if (Vacio(numeroAlterno) || !DMComun)
        return false;
    data::Query& q = *DMComun->qryTemp;
    // The answer is kept in hay because qryTemp is closed before returning, so no row is left for
    // the caller to read.
    const bool hay = AbreBusqueda(q,
                                  "select * from ordenes_servicio where numero_alterno=" +
                                      data::Quote(numeroAlterno),
                                  Aviso::MuestraYRegistra) &&
                     !q.IsEmpty();
    q.Close();
    return hay;
}

bool ExisteCotizacionEntrega(int numeroCotizacion)
{
    if (!DMComun)
        return false;
    data::Query& q = *DMComun->qryTemp;
    // The key is a number, so there is no empty case to refuse: zero and negative values are
    // queried too.
    const bool hay = AbreBusqueda(q,
                                  "SELECT * FROM cotiza_entrega_maestro WHERE num_cotiza= " +
                                      data::Quote(numeroCotizacion),
                                  Aviso::MuestraYRegistra) &&
                     !q.IsEmpty();
    q.Close();
    return hay;
}

bool BuscaImpuesto(const QString& codigo)
{
    if (Vacio(codigo) || !DMComun)
        return false;
    data::Query& q = *DMComun->DataImpuestos;
    return AbrePorClave(q, "impuestos", "cod_impuesto", codigo, Aviso::MuestraYRegistra) &&
           q.RecordCount() == 1;
}

// --- tenders and taxes ---------------------------------------------------------------------
