// Movement numbering and the look-ups of movements, cut details and
// quotations, with the handlers that keep their datasets in step.
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Dialect.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

data::Connection* ConexionPrincipal(const TDMComun& dm)
{
    return dm.Conexion0() ? dm.Conexion0() : dm.ADOConnectionCorvanta.get();
}

// A date-time "given" to a look-up: after the zero of the date system
// (1899-12-30), as the callers pass empty dates.
bool FechaDada(const QDateTime& fecha)
{
    static const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    return fecha.isValid() && fecha > cero;
}


// Name of an article line: the article's short description, else its
// department's (category definition "1").
QString NombreArticuloLinea(TDMComun& dm, const QString& articulo, const QString& departamento)
{
    if (!articulo.isEmpty()) {
        QString descripcion;
        if (dm.DescripcionArticulo(true, articulo, descripcion))
            return descripcion;
        return QString();
    }
    QString mensaje;
    if (dm.LocalizaCategoria(QStringLiteral("1"), departamento, mensaje))
        return dm.DataCategorias->FieldByName("descripcion").AsString();
    return QString();
}

} // namespace

// --- numbering ----------------------------------------------------------------

movimientos::TOpcionesMovimiento OpcionesMovimiento()
{
    movimientos::TOpcionesMovimiento o;
    o.usaAtributos = gUsaAtributos;
    o.registraMovimientos = gRegistraMovimientosConcentrador;
    if (DMComun) {
        const data::DataSet& g = *DMComun->DataGenerales;
        if (g.Active() && !g.IsEmpty()) {
            if (gEnlaceConcentrador > 0)
                o.sucursalMatriz = g.FieldByName(QStringLiteral("sucursal_matriz")).AsString();
            o.decimalesCosto = g.FieldByName(QStringLiteral("decimales")).AsInteger();
        }
    }
    o.tiempoEspera = gTiempoEsperaComando;
    o.bitacora = [](const QString& texto) { MuestraAviso(true, true, texto); };
    return o;
}

bool TDMComun::SiguienteFolioPlan(const QString& ano, const QString& sucursal, int& folio,
                                  QString& error)
{
    folio = 0;
    error.clear();
    data::Connection* con = ConexionPrincipal(*this);
    const data::Kind tipo = TipoBase();
    const QString condicion = " where ano_plan=" + data::Quote(ano) +
                              " and sucursal=" + data::Quote(sucursal) + " order by folio_plan desc";
    QString sql = data::dialect::Pick(tipo, "select TOP 1 * from plan_compras " + condicion,
                                      "select * from plan_compras " + condicion + " limit 0,1");
    // Inside the transaction that writes the plan row the number is taken:
    // the tills queue on the numbering lock and read the latest rows under
    // it, and the lock holds until the caller commits. Outside one it is
    // only a proposal (the plan form shows it before anything is written).
    if (con && con->IsOpen() && con->InTransaction()) {
        if (!movimientos::BloqueaNumeracion(*con, gTiempoEsperaComando, error))
            return false;
        sql = data::dialect::LockedSelect(tipo, "*", "plan_compras", " " + condicion,
                                          data::dialect::LockHint::Range, 1);
    }
    QueryPlanCompras->SetConnection(con);
    if (!AbreConsulta(false, false, *QueryPlanCompras, sql, error))
        return false;
    folio = QueryPlanCompras->IsEmpty()
                ? 1
                : QueryPlanCompras->FieldByName("folio_plan").AsInteger() + 1;
    return true;
}

bool TDMComun::SiguienteIdPedido(data::Connection& conexion, const QString& sucursal,
                                 int& numero, QString& error)
{
    numero = 0;
    error.clear();
    // Read without a lock two tills saving at once would take one number.
    if (!conexion.IsOpen() || !conexion.InTransaction()) {
        error = QStringLiteral("El número de pedido se toma dentro de la transacción que graba "
                               "el pedido: no hay una transacción abierta.");
        return false;
    }
    if (!movimientos::BloqueaNumeracion(conexion, gTiempoEsperaComando, error))
        return false;
    data::Query q(&conexion);
    q.SetCommandTimeout(gTiempoEsperaComando);
    q.SetSQL(data::dialect::LockedSelect(
        conexion.DatabaseKind(), QStringLiteral("id_pedido"), QStringLiteral("pedidos_maestro"),
        " where sucursal = " + data::Quote(sucursal) + " order by id_pedido desc",
        data::dialect::LockHint::Range, 1));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    numero = q.IsEmpty() ? 1 : q.FieldByName("id_pedido").AsInteger() + 1;
    return true;
}

// --- look-ups -------------------------------------------------------------------

bool TDMComun::LocalizaMovimiento(const QString& sucursal, const QString& tipoOpera,
                                  const QString& codMovimiento, const QDateTime& fechaHoraMovim,
                                  int idMovimiento, int numDocumento, int numFactura,
                                  const QString& serieFactura)
{
    PreparaCamposCalculadosMovimientos();
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                      " select * from movimientos_maestro where" +
                  " sucursal=" + data::Quote(sucursal);
    if (idMovimiento > 0)
        sql += " and id_movimiento=" + data::Quote(idMovimiento);
    if (!tipoOpera.isEmpty())
        sql += " and tipo_opera=" + data::Quote(tipoOpera);
    if (numDocumento > 0)
        sql += " and num_documento=" + data::Quote(numDocumento);
    if (!serieFactura.isEmpty())
        sql += " and serie_factura=" + data::Quote(serieFactura);
    if (numFactura > 0)
        sql += " and num_factura=" + data::Quote(numFactura);
    if (FechaDada(fechaHoraMovim))
        sql += " and fecha_hora_movim=" + data::Quote(fechaHoraMovim);
    if (!codMovimiento.isEmpty())
        sql += " and cod_movimiento=" + data::Quote(codMovimiento);
    sql += " order by sucursal,tipo_opera,num_documento";
    DataMovMaestro->SetConnection(ConexionPrincipal(*this));
    QString error;
    if (!AbreConsulta(true, false, *DataMovMaestro, sql, error))
        return false;
    return !DataMovMaestro->IsEmpty();
}

bool TDMComun::LocalizaDetalleMovimiento(int idMovimiento, int incluyeDevoluciones,
                                         const QString& sucursal)
{
    if (idMovimiento <= 0 || sucursal.isEmpty())
        return false;
    PreparaCamposCalculadosMovimientos();
    const QString id = data::Quote(idMovimiento);
    // The branch binds both sides: the returns of this branch's movement,
    // not those of another branch's movement with the same id.
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                      " select * from movimientos_detalle where" +
                  " sucursal=" + data::Quote(sucursal);
    if (incluyeDevoluciones > 0)
        sql += " and (id_movimiento=" + id + " or id_movim_cancela=" + id + ")";
    else
        sql += " and id_movimiento=" + id;
    sql += " order by id_articulo";
    DataMovDetalle->SetConnection(ConexionPrincipal(*this));
    QString error;
    if (!AbreConsulta(true, false, *DataMovDetalle, sql, error))
        return false;
    return !DataMovDetalle->IsEmpty();
}

bool TDMComun::LocalizaDetalleCorte(const QString& sucursal, const QString& cajero,
                                    const QDateTime& fechaHoraCorte,
                                    const QDateTime& fechaHoraMovim, int folioCorte,
                                    int idMovimiento, int numApartado)
{
    PreparaCamposCalculadosMovimientos();
    QString sql = data::dialect::DatePrefix(TipoBase()) + " select * from cortes_detalle where" +
                  " sucursal=" + data::Quote(sucursal.trimmed());
    if (FechaDada(fechaHoraCorte))
        sql += " and fecha_hora_corte=" + data::Quote(fechaHoraCorte);
    if (!cajero.trimmed().isEmpty())
        sql += " and cajero_corte=" + data::Quote(cajero.trimmed());
    if (folioCorte > 0)
        sql += " and folio_corte=" + data::Quote(folioCorte);
    if (FechaDada(fechaHoraMovim))
        sql += " and fecha_hora_movim=" + data::Quote(fechaHoraMovim);
    if (idMovimiento > 0)
        sql += " and id_movimiento=" + data::Quote(idMovimiento);
    if (numApartado > 0)
        sql += " and num_apartado=" + data::Quote(numApartado);
    DataCorteDetalle->SetConnection(ConexionPrincipal(*this));
    QString error;
    if (!AbreConsulta(true, false, *DataCorteDetalle, sql, error))
        return false;
    return !DataCorteDetalle->IsEmpty();
}

bool TDMComun::LocalizaDetalleCotizacion(int numCotiza)
{
    PreparaCamposCalculadosMovimientos();
    const QString sql = data::dialect::DatePrefix(TipoBase()) +
                            " select * from cotiza_detalle where num_cotiza= " +
                        data::Quote(numCotiza) + " order by num_cotiza";
    DataCotizaDetalle->SetConnection(ConexionPrincipal(*this));
    QString error;
    if (!AbreConsulta(true, false, *DataCotizaDetalle, sql, error))
        return false;
    return !DataCotizaDetalle->IsEmpty();
}

// --- updates ------------------------------------------------------------------------

bool TDMComun::ActualizaSeriesAsignadas(int idVenta, int idPedido, QString& error)
{
    error.clear();
    data::DataSet& series = *DataGridSeriesAsignadas;
    if (!series.Active())
        return true;
    const bool salida = DataTipoMov->Active() &&
                        DataTipoMov->FieldByName("tipo_movim").AsString() == QLatin1String("S");
    ADOCommand->SetConnection(ConexionPrincipal(*this));
    series.DisableControls();
    series.SetFiltered(false);
    for (series.First(); !series.Eof(); series.Next()) {
        QString sql = data::dialect::DatePrefix(TipoBase()) + "update articulos_series SET" +
                      " disponible=" + data::Quote(salida ? "N" : "S") + ",";
        if (idVenta > 0)
            sql += " id_venta=" + data::Quote(idVenta);
        if (idPedido > 0)
            sql += " id_pedido=" + data::Quote(idPedido);
        sql += " where cod_articulo=" + data::Quote(series.FieldByName("Articulo").AsString().trimmed()) +
               " and numero_serie=" +
               data::Quote(series.FieldByName("NumeroSerie").AsString().trimmed());
        if (!ADOCommand->Execute(sql)) {
            error = ADOCommand->LastError();
            break;
        }
    }
    series.EnableControls();
    return error.isEmpty();
}

bool TDMComun::ActualizaFacturaMovimiento(const QString& sucursal, int idMovimiento,
                                          int numFactura, int numFacturaFin, int numCliente,
                                          const QString& sucursalCliente, const QString& serie,
                                          const QString& concepto, const QString& observaciones,
                                          const QDateTime& fechaHoraFactura, QString& error)
{
    error.clear();
    data::Connection* conexion = ConexionPrincipal(*this);
    if (!conexion) {
        error = QStringLiteral("No hay una conexión asignada");
        return false;
    }
    const movimientos::TFacturaDeMovimiento f{.sucursal = sucursal,
                                              .idMovimiento = idMovimiento,
                                              .numFactura = numFactura,
                                              .numFacturaFin = numFacturaFin,
                                              .numCliente = numCliente,
                                              .sucursalCliente = sucursalCliente,
                                              .serie = serie,
                                              .concepto = QuitaDiagonalInversa(concepto),
                                              .observaciones = QuitaDiagonalInversa(observaciones),
                                              .fechaHora = fechaHoraFactura};
    if (!movimientos::MarcaFacturado(*conexion, f, error))
        return false;
    RegistraMovimientoModificado(idMovimiento, QStringLiteral("A"));
    return true;
}

// --- handlers -------------------------------------------------------------------------

void TDMComun::PreparaCamposCalculadosMovimientos()
{
    using data::FieldType;
    data::DataSet& mov = *DataMovMaestro;
    if (!TieneCampo(mov, "NombreCliente")) {
        AgregaCalculado(mov, "NombreCliente", FieldType::String, 100);
        mov.OnCalcFields = [this](data::DataSet& ds) { DataMovMaestroCalcFields(ds); };
        mov.AfterScroll = [this](data::DataSet& ds) { DataMovMaestroAfterScroll(ds); };
    }
    data::DataSet& det = *DataMovDetalle;
    if (!TieneCampo(det, "NombreArticulo")) {
        AgregaCalculado(det, "NombreArticulo", FieldType::String, 100);
        AgregaCalculado(det, "NumDocumento", FieldType::Integer);
        det.OnCalcFields = [this](data::DataSet& ds) { DataMovDetalleCalcFields(ds); };
    }
    data::DataSet& cot = *DataCotizaMaestro;
    if (!TieneCampo(cot, "NombreCliente")) {
        AgregaCalculado(cot, "NombreCliente", FieldType::String, 100);
        cot.OnCalcFields = [this](data::DataSet& ds) { DataCotizaMaestroCalcFields(ds); };
        cot.AfterScroll = [this](data::DataSet& ds) { DataCotizaMaestroAfterScroll(ds); };
    }
    data::DataSet& cotDet = *DataCotizaDetalle;
    if (!TieneCampo(cotDet, "NombreArticulo")) {
        AgregaCalculado(cotDet, "NombreArticulo", FieldType::String, 100);
        cotDet.OnCalcFields = [this](data::DataSet& ds) { DataCotizaDetalleCalcFields(ds); };
    }
    data::DataSet& corte = *DataCorteDetalle;
    if (!TieneCampo(corte, "ImportePago")) {
        AgregaCalculado(corte, "ImportePago", FieldType::Float);
        corte.OnCalcFields = [this](data::DataSet& ds) { DataCorteDetalleCalcFields(ds); };
    }
}

void TDMComun::DataMovMaestroAfterScroll(data::DataSet& ds)
{
    if (!gActivaDesplazaMovMaestro || !ds.Active() || ds.IsEmpty())
        return;
    const int id = ds.FieldByName("id_movimiento").AsInteger();
    const QString sucursal = ds.FieldByName("sucursal").AsString();
    LocalizaDetalleMovimiento(id, id, sucursal);
    const bool hayCorte = LocalizaDetalleCorte(
        sucursal, ds.FieldByName("cajero_corte").AsString(),
        ds.FieldByName("fecha_hora_corte").AsDateTime(), ds.FieldByName("fecha_hora_movim").AsDateTime(),
        ds.FieldByName("folio_corte").AsInteger(), id, 0);
    if (hayCorte) {
        const int apartado = DataCorteDetalle->FieldByName("num_apartado").AsInteger();
        if (apartado > 0)
            LocalizaDetalleCorte(sucursal, QString(), QDateTime(), QDateTime(), 0, 0, apartado);
    }
}

void TDMComun::DataMovMaestroCalcFields(data::DataSet& ds)
{
    if (!gCalculaCamposMovMaestro)
        return;
    if (LocalizaCliente(ds.FieldByName("num_cliente").AsInteger(),
                        ds.FieldByName("sucursal_cliente").AsString()))
        ds.FieldByName("NombreCliente").SetAsString(DataClientes->FieldByName("nombre").AsString());
}

void TDMComun::DataMovDetalleCalcFields(data::DataSet& ds)
{
    ds.FieldByName("NombreArticulo")
        .SetAsString(NombreArticuloLinea(*this, ds.FieldByName("codigo_articulo").AsString(),
                                         ds.FieldByName("cod_depto").AsString()));
    const data::DataSet& mov = *DataMovMaestro;
    if (mov.Active() && !mov.IsEmpty()) {
        const int documento = mov.FieldByName("num_documento").AsInteger();
        ds.FieldByName("NumDocumento")
            .SetAsInteger(documento < 1 ? mov.FieldByName("num_factura").AsInteger() : documento);
    }
}

void TDMComun::DataCotizaMaestroAfterScroll(data::DataSet& ds)
{
    if (!ds.Active() || ds.IsEmpty())
        return;
    LocalizaDetalleCotizacion(ds.FieldByName("num_cotiza").AsInteger());
}

void TDMComun::DataCotizaMaestroCalcFields(data::DataSet& ds)
{
    if (LocalizaCliente(ds.FieldByName("num_cliente").AsInteger(),
                        ds.FieldByName("suc_cliente").AsString()))
        ds.FieldByName("NombreCliente").SetAsString(DataClientes->FieldByName("nombre").AsString());
}

void TDMComun::DataCotizaDetalleCalcFields(data::DataSet& ds)
{
    ds.FieldByName("NombreArticulo")
        .SetAsString(NombreArticuloLinea(*this, ds.FieldByName("cod_articulo").AsString(),
                                         ds.FieldByName("cod_depto").AsString()));
}

void TDMComun::DataCorteDetalleCalcFields(data::DataSet& ds)
{
    const double dolares = ds.FieldByName("importe_pago_dolares").AsFloat();
    ds.FieldByName("ImportePago")
        .SetAsFloat(dolares > 0 ? dolares : ds.FieldByName("importe_pago_pesos").AsFloat());
}
