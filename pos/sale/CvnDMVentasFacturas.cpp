// Invoice links, customer-document views and the guards of the order
// finishing and manual return sets of the sale document.
#include "pos/sale/CvnDMVentasFacturas.h"

#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnMovimientos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEstatusOrden.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

// Runs on the first run-time connection (the posting's transaction); the
// error comes back and is logged without being shown.
bool EjecutaEnlace(const QString& sql, QString& error)
{
    // ADOCommand belongs to DMComun and CancelaFacturasRecuperadas uses it too, so the connection
    // is set again before the statement runs rather than trusted from an earlier use.
    data::Command& comando = *DMComun->ADOCommand;
    comando.SetConnection(DMComun->Conexion0());
    if (comando.Execute(sql))
        return true;
    // The driver can fail without leaving a text. The fallback below makes sure a false result
    // always carries a non-empty error for the caller to report.
    error = comando.LastError();
    if (error.isEmpty())
        error = "Sin conexión a la base de datos";
    MuestraAviso(true, true, error);
    return false;
}

// First letter of a status column, or a single space when it is empty: " C " gives "C", "" gives "
// ". The result is never empty, which the at(0) in the service-order view depends on.
QString Letra(const data::DataSet& c, const char* campo)
{
    const QString t = c.FieldByName(QLatin1String(campo)).AsString().trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t.left(1);
}

// Uses its own query, so the article row current in DMComun does not move. A code that is not
// found and a failed open both give an empty text. It runs from OnCalcFields, so each recalculated
// row costs one read.
QString DescripcionArticulo(const QString& codigo)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select descripcion_corta from articulos_maestro where cod_articulo=" +
             data::Quote(codigo));
    return q.Open() && !q.IsEmpty() ? q.FieldByName("descripcion_corta").AsString() : QString();
}

// The category is looked up within definition "1" only. As with articles, a missing row or a
// failed open gives an empty text.
QString DescripcionDepartamento(const QString& codigo)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select descripcion from categorias_maestro where cod_definicion=" +
             data::Quote("1") + " and cod_categoria=" + data::Quote(codigo));
    return q.Open() && !q.IsEmpty() ? q.FieldByName("descripcion").AsString() : QString();
}

// Adds the field only when the query lacks it. It is calculated, so its value comes from
// OnCalcFields and not from a column of the select.
void Calculado(data::Query& vista, const char* campo, int tamano)
{
    if (!vista.FindField(QLatin1String(campo)))
        vista.AddField(QLatin1String(campo), data::FieldType::String, tamano,
                       data::FieldKind::Calculated);
}

// A letter outside the three cases is returned as it is, so an unexpected status stays visible on
// screen.
QString NombreEstatusMostrador(const QString& letra)
{
    if (letra == "C")
        return "Cancelada";
    if (letra == "P")
        return "Por Cobrar";
    if (letra == "T")
        return "Cobrada";
    return letra;
}

// Kept apart from the counter-sale names because the same letter reads differently: "P" is "Por
// entregar" here and "Por Cobrar" there.
QString NombreEstatusApartado(const QString& letra)
{
    if (letra == "P")
        return "Por entregar";
    if (letra == "G")
        return "Pagado";
    if (letra == "C")
        return "Cancelado";
    return letra;
}

// The calculated texts and the scroll links of the views, given once.
void PreparaVistas(TDMVenta& dm)
{
    // An assigned OnCalcFields marks a view as already prepared; the same test guards each view
    // below. AbreVista can therefore call this function before every open, but a handler set
    // elsewhere first would keep that view from getting its calculated fields and scroll link.
    data::Query& mm = *dm.DataMostradorMaestro;
    if (!mm.OnCalcFields) {
        Calculado(mm, "NombreEstatus", 10);
        mm.OnCalcFields = [](data::DataSet& c) {
            c.FieldByName("NombreEstatus")
                .SetAsString(NombreEstatusMostrador(Letra(c, "estatus_operacion")));
        };
        // Moving to another counter sale reloads its lines. AbreMostradorDetalle comes back
        // through PreparaVistas while this handler is running; the OnCalcFields test above keeps
        // the handler from being replaced during its own call.
        mm.AfterScroll = [&dm](data::DataSet& c) {
            if (!c.IsEmpty())
                dm.AbreMostradorDetalle(c.FieldByName("numero_operacion").AsString());
        };
    }
    data::Query& md = *dm.DataMostradorDetalle;
    if (!md.OnCalcFields) {
        Calculado(md, "NombreArticulo", 30);
        md.OnCalcFields = [](data::DataSet& c) {
            const QString articulo = c.FieldByName("cod_articulo").AsString().trimmed();
            const QString depto = c.FieldByName("cod_depto").AsString().trimmed();
            // The article code wins over the department; a line with neither gets an empty name.
            c.FieldByName("NombreArticulo")
                .SetAsString(!articulo.isEmpty()   ? DescripcionArticulo(articulo)
                             : !depto.isEmpty()    ? DescripcionDepartamento(depto)
                                                   : QString());
        };
    }
    data::Query& os = *dm.DataOrdenes;
    if (!os.OnCalcFields) {
        Calculado(os, "NombreEstatus", 15);
        os.OnCalcFields = [](data::DataSet& c) {
            c.FieldByName("NombreEstatus")
                .SetAsString(NombreEstatusOrdenVenta(Letra(c, "estatus_orden").at(0)));
        };
    }
    data::Query& am = *dm.DataApartadoMaestro;
    if (!am.OnCalcFields) {
        Calculado(am, "NombreEstatus", 15);
        Calculado(am, "NombreCliente", 40);
        am.OnCalcFields = [](data::DataSet& c) {
            c.FieldByName("NombreEstatus").SetAsString(NombreEstatusApartado(Letra(c, "estatus")));
            // read on its own query: DataClientes keeps the sale's customer
            data::Query q(DMComun->Conexion0());
            // Customer numbers are looked up together with their branch. Unless exactly one row
            // matches, NombreCliente is not filled in.
            q.SetSQL("select nombre from clientes where numero_cliente=" +
                     data::Quote(c.FieldByName("num_cliente").AsInteger()) +
                     " and sucursal=" + data::Quote(c.FieldByName("sucursal_cliente").AsString()));
            if (q.Open() && q.RecordCount() == 1)
                c.FieldByName("NombreCliente").SetAsString(q.FieldByName("nombre").AsString());
        };
        // Loads both child sets of the layaway directly, with a finer order than
        // AbreApartadoArticulos and AbreApartadoPagos use: articles by id_apartado, payments by
        // date. With no current layaway it returns and leaves the child sets as they were.
        am.AfterScroll = [&dm](data::DataSet& c) {
            if (c.IsEmpty())
                return;
            const QString numero = data::Quote(c.FieldByName("num_apartado").AsString());
            QString error;
            dm.DataApartadoArticulos->Close();
            dm.DataApartadoArticulos->SetConnection(DMComun->Conexion0());
            DMComun->AbreConsulta(true, true, *dm.DataApartadoArticulos,
                                  data::dialect::DatePrefix(TipoBase()) + " select * from apartados_articulos where num_apartado= " +
                                      numero + " order by num_apartado,id_apartado",
                                  error);
            dm.DataApartadoPagos->Close();
            dm.DataApartadoPagos->SetConnection(DMComun->Conexion0());
            DMComun->AbreConsulta(true, true, *dm.DataApartadoPagos,
                                  data::dialect::DatePrefix(TipoBase()) + " select * from apartados_pagos where num_apartado= " +
                                      numero + " order by num_apartado,fecha_hora_movim",
                                  error);
        };
    }
    data::Query& aa = *dm.DataApartadoArticulos;
    if (!aa.OnCalcFields) {
        Calculado(aa, "NombreArticulo", 30);
        aa.OnCalcFields = [](data::DataSet& c) {
            const QString articulo = c.FieldByName("cod_articulo").AsString().trimmed();
            c.FieldByName("NombreArticulo")
                .SetAsString(articulo.isEmpty() ? QString() : DescripcionArticulo(articulo));
        };
    }
}

// Common path of the Abre... methods. The calculated fields must exist before the query opens, and
// the query is closed before its connection is changed. The callers test the row count after &&,
// so it is read only when the open succeeded.
bool AbreVista(TDMVenta& dm, data::Query& vista, const QString& sql, bool muestra)
{
    PreparaVistas(dm);
    vista.Close();
    vista.SetConnection(DMComun->Conexion0());
    QString error;
    return DMComun->AbreConsulta(muestra, muestra, vista, sql, error);
}
}

bool TDMVenta::RegistraFacturaMovimiento(const QString& sucursal, const QString& serie,
                                         QChar tipoMovim, int idMovimiento, int numeroDocumento,
                                         double total, double iva, double ieps, QString& error)
{
    // Chooses between "F" and "N". A movement other than 'E' gives "F" and an 'E' gives "N",
    // except that a recovered global credit note turns 'E' into "F". While a global credit note is
    // being generated the result is "N" for every type.
    const bool factura =
        (tipoMovim != 'E' || gNotaCreditoGlobalRecuperada) && !gGenerandoNotaCreditoGlobal;
    // The field is read only when the branch query is open; with it closed the document is treated
    // as not being version 2.0.
    const bool version20 = DMComun->QrySucursales->Active() &&
                           DMComun->QrySucursales->FieldByName("cfd_version").AsString().trimmed() ==
                               "2.0";
    movimientos::TMovimientoFactura f;
    f.idMovimiento = idMovimiento;
    f.sucursal = sucursal;
    f.tipoMovimiento = factura ? QStringLiteral("F") : QStringLiteral("N");
    f.serie = serie;
    f.numDocumento = numeroDocumento;
    f.total = total;
    f.iva = iva;
    f.ieps = ieps;
    // The electronic-document values come from the variables of the sale unit and not from
    // parameters, so they must already hold this document's data when the method is called.
    f.cfdVersion = gCfdVersion;
    f.cfdUUID = gCfdUUID;
    f.cfdFecha = gCfdFecha;
    f.cfdCertificado = gCfdNoCertificado;
    f.cfdAnoAprobacion = gCfdAnoAprobacion;
    f.cfdNumAprobacion = gCfdNoAprobacion;
    // Version 2.0 stores gCfdSello in this column; any other version stores gCfdSelloCadena.
    f.cfdSelloCadena = version20 ? gCfdSello : gCfdSelloCadena;
    f.cfdSelloSat = gCfdSelloSAT;
    error.clear();
    // on the posting's connection, in its transaction; logged, not shown
    data::Connection* conexion = DMComun->Conexion0();
    // The connection is tested before it is dereferenced. A missing connection and a failed write
    // both fall through to the same report below.
    if (!conexion)
        error = QStringLiteral("No hay una conexión asignada");
    else if (movimientos::EscribeMovimientoFactura(*conexion, f, error))
        return true;
    if (error.isEmpty())
        error = "Sin conexión a la base de datos";
    MuestraAviso(true, true, error);
    return false;
}

bool TDMVenta::ActualizaImportesFactura(const QString& serie, int idMovimiento,
                                        int numeroDocumento, double total, double iva, double ieps,
                                        QString& error)
{
    error.clear();
    // The row is found by movement, branch, series and number together. True means that the
    // statement ran; the number of rows it changed is not examined.
    return EjecutaEnlace("update movimientos_facturas set  total_factura=" + data::QuoteAsText(total) +
                             ",iva_factura=" + data::QuoteAsText(iva) + ",ieps_factura=" + data::QuoteAsText(ieps) +
                             " where id_movimiento=" + data::QuoteAsText(idMovimiento) +
                             " and sucursal=" + data::Quote(gSucursal) +
                             " and serie_documento=" + data::Quote(serie) +
                             " and num_documento=" + data::QuoteAsText(numeroDocumento),
                         error);
}

bool TDMVenta::CancelaFacturasRecuperadas(QString& error)
{
    error.clear();
    data::DataSet& f = *DataFacturasRecuperadas;
    // A set that was never opened holds no recovered invoices, so there is nothing to cancel and
    // the result is a success.
    if (!f.Active())
        return true;
    for (f.First(); !f.Eof(); f.Next()) {
        data::Command& comando = *DMComun->ADOCommand;
        comando.SetConnection(DMComun->Conexion0());
        // One update covers a whole range, both ends included: 101 to 103 cancels three numbers,
        // 101 to 101 just one.
        const QString sql =
            "update movimientos_facturas set  estatus=" + data::Quote("C") +
            " where serie_documento=" + data::Quote(f.FieldByName("Serie").AsString()) +
            " and num_documento>=" + data::QuoteAsText(f.FieldByName("NumeroInicial").AsInteger()) +
            " and num_documento<=" + data::QuoteAsText(f.FieldByName("NumeroFinal").AsInteger()) +
            " and sucursal=" + data::Quote(gSucursal);
        // Stops at the first failure. Ranges already updated are not restored here; that is left
        // to the transaction of the caller. Unlike EjecutaEnlace, the error is only returned, not
        // logged.
        if (!comando.Execute(sql)) {
            error = comando.LastError();
            if (error.isEmpty())
                error = "Sin conexión a la base de datos";
            return false;
        }
    }
    return true;
}

void TDMVenta::AgregaFacturaRecuperada(const QString& serie, int numeroInicial, int numeroFinal)
{
    // A first number of zero or less means there is no invoice to remember.
    if (numeroInicial <= 0)
        return;
    data::DataSet& f = *DataFacturasRecuperadas;
    if (!f.Active())
        f.CreateDataSet();
    // Only an identical series and range counts as a duplicate. After A 10-12, a second A 10-12 is
    // ignored but A 11-12 is added; the overlap only sets the same cancelled status twice.
    for (f.First(); !f.Eof(); f.Next())
        if (f.FieldByName("Serie").AsString() == serie &&
            f.FieldByName("NumeroInicial").AsInteger() == numeroInicial &&
            f.FieldByName("NumeroFinal").AsInteger() == numeroFinal)
            return;
    f.Append();
    f.FieldByName("Serie").SetAsString(serie);
    f.FieldByName("NumeroInicial").SetAsInteger(numeroInicial);
    f.FieldByName("NumeroFinal").SetAsInteger(numeroFinal);
    f.Post();
}

void TDMVenta::ObtieneMonederoDevolucion()
{
    double suma = 0;
    data::DataSet& g = *DataGridVenta;
    // The sum walks the sale's lines, so the current line is remembered and the attached controls
    // are held still until it is restored.
    const auto marca = g.GetBookmark();
    g.DisableControls();
    // Each line is rounded before it is added: three lines of 0.333 give 0.99, not 1.00.
    for (g.First(); !g.Eof(); g.Next())
        suma += RedondeaDecimales(2, g.FieldByName("ImporteDescuentoMonedero").AsFloat());
    if (marca && g.BookmarkValid(marca))
        g.GotoBookmark(marca);
    g.EnableControls();
    // The sum is stored and the card and tender filter are cleared before the query. If the query
    // fails, the amount is still set and no card or filter of an earlier operation remains.
    gDescuentoMonederoDevolucion = suma;
    gTarjetaMonedero.clear();
    gFiltroFormaPago.clear();
    data::Query& q = *DMComun->QryTemp1;
    q.Close();
    q.SetConnection(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               data::dialect::DatePrefix(TipoBase()) + " select * from movimientos_monedero where" +
                                   " id_movimiento=" + data::QuoteAsText(gIdMovimientoRecuperado) +
                                   " and sucursal=" + data::Quote(gSucursal),
                               error))
        return;
    // The loop does not stop at a match, so the last "PROMOCION" or "DEVOLUCION" row read gives
    // the card; other operations are passed over.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString opera = q.FieldByName("nombre_opera").AsString().trimmed();
        if (opera == "PROMOCION" || opera == "DEVOLUCION")
            gTarjetaMonedero = q.FieldByName("id_monedero").AsString();
    }
}

bool TDMVenta::AbreMostradorMaestro(const QString& numero, const QString& orden)
{
    // The number must identify one document: none or several rows give false, although the view
    // stays open. orden is joined to the SQL unquoted, so it must be a fixed suffix from the
    // caller and never typed text.
    return AbreVista(*this, *DataMostradorMaestro,
                     data::dialect::DatePrefix(TipoBase()) + " select * from mostrador_maestro where numero_operacion= " +
                         data::Quote(numero) + " order by numero_operacion " + orden,
                     true) &&
           DataMostradorMaestro->RecordCount() == 1;
}

bool TDMVenta::AbreMostradorDetalle(const QString& numero)
{
    return AbreVista(*this, *DataMostradorDetalle,
                     data::dialect::DatePrefix(TipoBase()) + " select * from mostrador_detalle where numero_operacion= " +
                         data::Quote(numero) + " order by numero_operacion",
                     true) &&
           !DataMostradorDetalle->IsEmpty();
}

bool TDMVenta::AbreOrdenesServicio(const QString& numero, const QString& orden, int folioVenta)
{
    QString sql = "select * from ordenes_servicio";
    // A sale folio other than 0 takes precedence: numero and orden are then ignored, and all the
    // orders received by that sale are listed by id_orden.
    if (folioVenta != 0)
        sql += " where folio_venta_recibe= " + QString::number(folioVenta) + " order by id_orden";
    else
        sql += " where numero_orden= " + data::Quote(numero) + " order by numero_orden " + orden;
    // The only view opened with muestra false, so AbreConsulta receives both of its flags off; the
    // caller learns of a failure or an empty result from the false alone.
    return AbreVista(*this, *DataOrdenes, sql, false) && !DataOrdenes->IsEmpty();
}

bool TDMVenta::AbreApartadoMaestro(const QString& numero, const QString& orden)
{
    return AbreVista(*this, *DataApartadoMaestro,
                     data::dialect::DatePrefix(TipoBase()) + " select * from apartados_maestro where num_apartado= " +
                         data::Quote(numero) + " order by num_apartado " + orden,
                     true) &&
           DataApartadoMaestro->RecordCount() == 1;
}

bool TDMVenta::AbreApartadoArticulos(const QString& numero)
{
    return AbreVista(*this, *DataApartadoArticulos,
                     data::dialect::DatePrefix(TipoBase()) + " select * from apartados_articulos where num_apartado= " +
                         data::Quote(numero) + " order by num_apartado",
                     true) &&
           !DataApartadoArticulos->IsEmpty();
}

bool TDMVenta::AbreApartadoPagos(int numero)
{
    // The number is turned into text first, so num_apartado is compared with a quoted text as in
    // the other layaway queries.
    return AbreVista(*this, *DataApartadoPagos,
                     data::dialect::DatePrefix(TipoBase()) + " select * from apartados_pagos where num_apartado= " +
                         data::Quote(QString::number(numero)) + " order by num_apartado",
                     true) &&
           !DataApartadoPagos->IsEmpty();
}

// --- guards of the order-finishing and manual-return sets ------------------------------

namespace {

double Generales(const char* columna)
{
    return DMComun->DataGenerales->FieldByName(QLatin1String(columna)).AsFloat();
}

void DataTerminaOrdenCalcFields(data::DataSet& c)
{
    // Rows that do not add to the total show 0; others give quantity by price, such as 3 x 25.50 =
    // 76.50.
    c.FieldByName("Total").SetAsFloat(c.FieldByName("SumaATotal").AsBoolean()
                                          ? c.FieldByName("Cantidad").AsFloat() *
                                                c.FieldByName("Precio").AsFloat()
                                          : 0.0);
}

void DataTerminaOrdenBeforePost(data::DataSet& c)
{
    data::Field& cantidad = c.FieldByName("Cantidad");
    const double maxima = Generales("cantidad_maxima");
    // The quantity is corrected without a message and the post goes on. With a maximum of 100, -2
    // becomes 0 and 150 becomes 100; a maximum of 0 sets no upper limit.
    if (cantidad.AsFloat() < 0)
        cantidad.SetAsFloat(0);
    else if (maxima > 0 && cantidad.AsFloat() > maxima)
        cantidad.SetAsFloat(maxima);
    // The sign is dropped before the comparison below, so typing -15 over a price of 15 counts as
    // no change and asks for nothing.
    data::Field& precio = c.FieldByName("Precio");
    if (precio.AsFloat() < 0)
        precio.SetAsFloat(-precio.AsFloat());
    const double previo = c.FieldByName("PrecioPrevio").AsFloat();
    const double nuevo = precio.AsFloat();
    // A previous price of 0 means the row had none yet, so its first price is taken without limits
    // or authorisation. Later changes must lie within the two limits, ends included, and only then
    // is authorisation 20 requested.
    if (previo != 0 && nuevo != previo) {
        bool valido = nuevo >= Generales("limite_precio_inferior") &&
                      nuevo <= Generales("limite_precio_superior");
        if (valido) {
            // Set before the request, so that the audit text already describes this price and
            // article when the authorisation is asked for.
            gDatosAuditoria = "Precio Venta " + gMonedaFactura +
                              FormateaNumero(gFormatoMoneda, nuevo) + " de " +
                              c.FieldByName("CodArticulo").AsString();
            valido = PideAutorizacion(20);
        }
        // A refusal does not stop the post: the row is saved with its previous price.
        if (!valido) {
            precio.SetAsFloat(previo);
            MuestraAviso(false, false, "Precio invalido");
        }
    }
    // The price that was kept becomes the reference for the next edit, so each later change is
    // checked again.
    c.FieldByName("PrecioPrevio").SetAsFloat(precio.AsFloat());
}

void DataTerminaOrdenAfterPost(TDMVenta& dm, data::DataSet& c)
{
    // The total is rebuilt from all the rows after each post instead of being adjusted by the
    // difference. The walk moves the cursor, hence the bookmark and the disabled controls.
    const auto marca = c.GetBookmark();
    double total = 0;
    c.DisableControls();
    for (c.First(); !c.Eof(); c.Next())
        if (c.FieldByName("SumaATotal").AsBoolean())
            total += c.FieldByName("Total").AsFloat();
    if (marca && c.BookmarkValid(marca))
        c.GotoBookmark(marca);
    c.EnableControls();
    data::DataSet& venta = *dm.DataVenta;
    // The header must be put in edit state before the field is written, and posted for the new
    // total to be kept.
    venta.Edit();
    venta.FieldByName("TotalOrdenTerminada").SetAsFloat(total);
    venta.Post();
}

void DataDevolucionManualBeforePost(data::DataSet& c)
{
    data::Field& cantidad = c.FieldByName("Cantidad");
    const double maxima = c.FieldByName("CantidadMaxima").AsFloat();
    QString mensaje;
    // A CantidadMaxima of 0 means that no limit applies to the row.
    if (maxima != 0 && cantidad.AsFloat() > maxima) {
        QString texto;
        DMComun->FormateaCantidad(texto, maxima);
        mensaje = "La cantidad máxima a devolver es " + texto;
    }
    if (cantidad.AsFloat() < 0)
        mensaje = "La cantidad a devolver no puede ser menor que cero";
    // Fractions pass only for articles with usa_bascula "S": 2.0 is accepted for any article, 2.5
    // is not. The flag is read from the current row of DMComun->DataArticulos, which must
    // therefore be the article of this row.
    if (mensaje.isEmpty() && cantidad.AsFloat() != std::trunc(cantidad.AsFloat()) &&
        DMComun->DataArticulos->FieldByName("usa_bascula").AsString().trimmed() != "S")
        mensaje = "Este articulo no esta programado para aceptar cantidades fraccionarias";
    if (mensaje.isEmpty())
        return;
    // Whatever the reason for the refusal, the quantity becomes the maximum and the post goes on.
    // With a maximum of 5, typing 7, -1 or a refused 2.5 leaves 5.
    cantidad.SetAsFloat(maxima);
    MuestraAviso(false, false, mensaje);
}

} // namespace

void PreparaGuardasDocumentos(TDMVenta& dm)
{
    // Replaces any handlers these sets had. Both sets must already exist. Only AfterPost needs the
    // module, because it writes the orders' total into the sale header.
    dm.DataTerminaOrden->OnCalcFields = &DataTerminaOrdenCalcFields;
    dm.DataTerminaOrden->BeforePost = &DataTerminaOrdenBeforePost;
    dm.DataTerminaOrden->AfterPost = [&dm](data::DataSet& c) { DataTerminaOrdenAfterPost(dm, c); };
    dm.DataDevolucionManual->BeforePost = &DataDevolucionManualBeforePost;
    dm.DataDevolucionManual->AfterScroll = nullptr;
}

void PreparaVistasDocumentos(TDMVenta& dm)
{
    // Gives other units access to the file-local preparation, so the views can have their
    // calculated fields before the first open. Repeated calls change nothing.
    PreparaVistas(dm);
}
