// Orders in the database: loading, numbering, header, lines and attribute
// rows, deleting, the edit lock, the shortfall order and the save itself.
#include <QSet>

#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnCapturaSeries.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnPlanComprasInicial.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/movements/CvnTransaccion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace pedidos;

namespace {

// Till numbers go into the tables with a sign. In caja_pedido a negative value means that till
// holds the order open; in pedidos_atributos rows still without an order number are found by the
// negative till, while rows saved under an order carry the positive one.
QString Caja() { return QString::number(int(gCaja)); }
QString MenosCaja() { return QString::number(-int(gCaja)); }

// Runs one select on a query that may still be open from an earlier search. error is written only
// on failure and never cleared here, so a caller that tests it afterwards must start with it
// empty.
bool Abre(data::Query& q, data::Connection& con, const QString& sql, QString& error)
{
    // The module's queries are reused for search after search, so the old result is closed before
    // the connection and the text change.
    q.Close();
    q.SetConnection(&con);
    q.SetSQL(sql);
    if (q.Open())
        return true;
    error = q.LastError();
    return false;
}

// Local currency of an amount of the order's currency.
double Local(double valor, double tipoCambio)
{
    // A rate of exactly 1 returns the amount untouched, without rounding. With another rate the
    // product goes to a multiple of 0.01: 12.34 at 18.5 gives 228.29.
    return tipoCambio != 1 ? RedondeaMultiplo(valor * tipoCambio, 0.01) : valor;
}

} // namespace

// --- loading ---------------------------------------------------------------------------------

bool TDMPedidos::LocalizaPedidoMaestro(int idPedido, const QString& sucursal, QString& error)
{
    // Leaves DataPedidoMaestro open on the header found. False means either that the read failed
    // or that no such order exists; only error tells the two apart, and ActualizaPedidoMaestro
    // relies on that difference.
    error.clear();
    if (!Abre(*DataPedidoMaestro, Conexion(),
              Prefijo() + " select * from pedidos_maestro where" + " id_pedido=" + data::Quote(idPedido) +
                  " and sucursal=" + data::QuoteTrimmed(sucursal) + " order by id_pedido,sucursal",
              error))
        return false;
    return !DataPedidoMaestro->IsEmpty();
}

// Unlike the header search, this one shows its own read error, so false with no message means an
// order without lines. The order by id_articulo follows the counter InsertaRenglonPedido assigns,
// which returns the lines as they were written and keeps components behind their parent.
bool TDMPedidos::LocalizaPedidoDetalle(int idPedido, const QString& sucursal)
{
    QString error;
    if (!Abre(*DataPedidoDetalle, Conexion(),
              Prefijo() + " select * from pedidos_detalle where" + " id_pedido=" + data::Quote(idPedido) +
                  " and sucursal=" + data::QuoteTrimmed(sucursal) + " order by id_pedido,sucursal,id_articulo",
              error)) {
        MuestraAviso(false, true, error);
        return false;
    }
    return !DataPedidoDetalle->IsEmpty();
}

// Builds the filter piece by piece: an attribute code left empty does not narrow the search, but
// the article always does, even when empty. DataPedidoAtributos holds the result.
bool TDMPedidos::LocalizaAtributosPedido(int idPedido, int idAtributo, bool todos,
                                         const QString& sucursal, const QString& articulo,
                                         const QString& atributo1, const QString& atributo2,
                                         QString& error)
{
    error.clear();
    if (idAtributo <= 0 && !todos)
        return false;
    QString sql = Prefijo() + " select * from pedidos_atributos where" + " id_pedido=" +
                  data::Quote(idPedido) + " and sucursal=" + data::QuoteTrimmed(sucursal);
    if (idAtributo > 0)
        sql += " and id_atributo=" + data::Quote(idAtributo);
    sql += " and cod_articulo=" + data::QuoteTrimmed(articulo);
    if (!atributo1.isEmpty())
        sql += " and cod_atributo1=" + data::QuoteTrimmed(atributo1);
    if (!atributo2.isEmpty())
        sql += " and cod_atributo2=" + data::QuoteTrimmed(atributo2);
    sql += " order by id_pedido,sucursal";
    if (!Abre(*DataPedidoAtributos, Conexion(), sql, error))
        return false;
    return !DataPedidoAtributos->IsEmpty();
}

// Copies the stored attribute rows into DataAtributosPedido, the in-memory set that
// AsignaAtributosPedido later writes back whole. Rows missing from memory at that point are lost
// from the table, so this load has to come before the save of an existing order.
bool TDMPedidos::CargaAtributosPedido(int idPedido, QString& error)
{
    error.clear();
    data::DataSet& a = *DataAtributosPedido;
    // Emptied before any test, so an order without a number ends with no rows and true, and a
    // failed read does not leave the rows of the previous order behind.
    a.EmptyDataSet();
    if (idPedido <= 0)
        return true;
    data::Query q(&Conexion());
    if (!Abre(q, Conexion(),
              "select * from pedidos_atributos where id_pedido=" + data::Quote(idPedido) +
                  " and sucursal=" + data::QuoteTrimmed(gSucursal) + " order by id_atributo, cod_articulo, "
                  "cod_atributo1, cod_atributo2",
              error))
        return false;
    // Both sides use the same column names, so a column added to the copy must exist in the table
    // and in the in-memory set alike.
    for (q.First(); !q.Eof(); q.Next()) {
        a.Append();
        for (const char* campo : {"id_atributo", "cod_articulo", "cod_atributo1", "cod_atributo2",
                                  "cantidad_pedida", "cantidad_recibe_surte"})
            Fija(a, campo, q.FieldByName(QLatin1String(campo)).AsVariant());
        a.Post();
    }
    return true;
}

// --- numbering and header --------------------------------------------------------------------

bool TDMPedidos::SiguienteIdPedido(int& numero, QString& error)
{
    // GrabaPedido asks for the number before the header exists, and InsertaPedidoMaestro asks
    // again when it inserts it. Both calls must give the same number within one save, or the save
    // is refused.
    return DMComun->SiguienteIdPedido(Conexion(), gSucursal, numero, error);
}

// Inserts a header under a number it obtains itself and hands back in nuevoNumero. The amounts
// come in the order's currency and are converted here; descuento is stored as given. The movement
// type, branches, rate and user come from the module's members, not from the parameters.
bool TDMPedidos::InsertaPedidoMaestro(const QString& referencia, const QString& estatus,
                                      const QString& observaciones, const QString& provedor,
                                      const QDateTime& fechaPedido, const QDateTime& fechaCaptura,
                                      double descuento, double bonificacion, double total,
                                      double iva, double ieps, int pedidoOrigen,
                                      const QString& sucursalOrigen, int idMovimiento,
                                      int valorCaja, int& nuevoNumero, QString& error)
{
    error.clear();
    // A number of zero or less counts as a failure even when the call reports success, and a
    // failure without text gets one, because callers judge the outcome by error.
    if (!SiguienteIdPedido(nuevoNumero, error) || nuevoNumero <= 0) {
        if (error.isEmpty())
            error = QStringLiteral("No se puede recuperar id pedido");
        return false;
    }
    const QString sql =
        Prefijo() +
        "insert INTO pedidos_maestro (id_pedido, sucursal, num_pedido, id_pedido_origen, "
        "id_sucursal_origen, fecha_hora_pedido, fecha_hora_captura, cod_movimiento, estatus, "
        "cod_provedor, sucursal_origen, sucursal_destino, tipo_cambio, descuento_pedido, "
        "bonifica_pedido, total_pedido, total_iva, total_ieps, usuario, observaciones_pedido, "
        "caja_pedido, id_movimiento, modificado, exportado) Values (" +
        data::Quote(nuevoNumero) + "," + data::QuoteTrimmed(gSucursal) + "," + data::QuoteTrimmed(referencia) + "," + data::Quote(pedidoOrigen) +
        "," + data::QuoteTrimmed(sucursalOrigen) + "," + data::QuoteDateTimeOrZero(fechaPedido) + "," + data::QuoteDateTimeOrZero(fechaCaptura) + "," +
        data::QuoteTrimmed(CodMovimiento) + "," + data::QuoteTrimmed(estatus) + "," + data::QuoteTrimmed(provedor) + "," + data::QuoteTrimmed(SucursalOrigen) + "," +
        data::QuoteTrimmed(SucursalDestino) + "," + data::Quote(TipoCambio) + "," + data::Quote(descuento) + "," +
        data::Quote(Local(bonificacion, TipoCambio)) + "," + data::Quote(Local(total, TipoCambio)) + "," +
        data::Quote(Local(iva, TipoCambio)) + "," + data::Quote(Local(ieps, TipoCambio)) + "," + data::QuoteTrimmed(UsuarioPedido) +
        "," + data::Quote(QuitaDiagonalInversa(observaciones)) + "," + data::Quote(valorCaja) + "," +
        data::Quote(idMovimiento) + ",'S','N')";
    return Ejecuta(Conexion(), sql, error);
}

// Rewrites the header from the module's current members and the totals in DataPedido, so
// CalculaTotalPedido must have run and EstatusPedido and NumPedido must already hold their final
// values. Only the movement and the capture date are passed in.
bool TDMPedidos::ActualizaPedidoMaestro(int idPedido, int idMovimiento,
                                        const QDateTime& fechaCaptura, QString& error)
{
    error.clear();
    const data::DataSet& p = *DataPedido;
    // caja_pedido gets the negative till again: after the save this till still holds the order,
    // until MarcaCajaPedido turns the sign.
    const QString sql =
        Prefijo() + "update pedidos_maestro set" + " num_pedido= " + data::QuoteTrimmed(NumPedido) +
        ", fecha_hora_pedido= " + data::QuoteDateTimeOrZero(FechaPedido) + ", fecha_hora_captura= " + data::QuoteDateTimeOrZero(fechaCaptura) +
        ", cod_movimiento= " + data::QuoteTrimmed(CodMovimiento) + ", estatus= " + data::QuoteTrimmed(EstatusPedido) +
        ", cod_provedor= " + data::QuoteTrimmed(CodProvedor) + ", sucursal_origen= " + data::QuoteTrimmed(SucursalOrigen) +
        ", sucursal_destino= " + data::QuoteTrimmed(SucursalDestino) + ", tipo_cambio= " + data::Quote(TipoCambio) +
        ", descuento_pedido= " + data::Quote(Num(p, "DescuentoFinVenta")) +
        ", bonifica_pedido= " + data::Quote(Local(Num(p, "BonificaFinVenta"), TipoCambio)) +
        ", total_pedido= " + data::Quote(Local(Num(p, "Total"), TipoCambio)) +
        ", total_iva= " + data::Quote(Local(Num(p, "Iva"), TipoCambio)) +
        ", total_ieps= " + data::Quote(Local(Num(p, "Ieps"), TipoCambio)) + ", usuario= " + data::QuoteTrimmed(UsuarioPedido) +
        ", observaciones_pedido= " + data::Quote(QuitaDiagonalInversa(ObservacionesPedido)) +
        ", caja_pedido= " + MenosCaja() + ", id_movimiento=" + data::Quote(idMovimiento) +
        ", modificado='S'" + " where id_pedido= " + data::Quote(idPedido) + " and sucursal= " +
        data::QuoteTrimmed(gSucursal);
    if (!Ejecuta(Conexion(), sql, error))
        return false;
    // Reads the header back so DataPedidoMaestro shows what was written. Finding no row is not a
    // failure here; only a read error is.
    return LocalizaPedidoMaestro(idPedido, gSucursal, error) || error.isEmpty();
}

// --- lines -------------------------------------------------------------------------------

bool TDMPedidos::InsertaRenglonPedido(const QString& codigo, const QString& atributo1,
                                      const QString& atributo2, int idAtributo, double pedida,
                                      double recibida, double sinCargo, double costo, double neto,
                                      double iva, double ieps, double precioVenta,
                                      const QString& esComponente, const QString& articuloBase,
                                      int idPedido, int& contador, int& idComponente,
                                      QString& error)
{
    // Writes one line, either an article or a component of one. contador and idComponente travel
    // by reference through the calls for one order, so the caller must keep them between calls and
    // not reuse them for another order.
    error.clear();
    // Only cost and net amount are converted. iva and ieps must arrive in local currency already,
    // which is why the shortfall branch of GrabaDetallePedido works them out on the converted net
    // amount.
    costo = Local(costo, TipoCambio);
    neto = Local(neto, TipoCambio);
    // Entry and exit orders store their figures with the signs SignosPedido gives, one factor for
    // amounts and another for quantities. Unit cost and sale price are left out of it and keep the
    // sign they came with.
    const TSignosPedido signos = SignosPedido(EsEntrada());
    for (double* v : {&neto, &iva, &ieps})
        *v *= signos.importe;
    for (double* v : {&pedida, &recibida, &sinCargo})
        *v *= signos.cantidad;
    ++contador;
    if (idComponente == 0 && esComponente == QLatin1String("S"))
        idComponente = contador;
    const QString sql =
        Prefijo() +
        "insert INTO pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, "
        "cod_atributo1, cod_atributo2, id_atributo, id_componente, cod_articulo_base, "
        "es_un_componente, cantidad_pedida, cantidad_recibe_surte, cantidad_sin_cargo, precio, "
        "total_neto, valor_iva, valor_ieps, precio_venta_cierre) Values (" +
        data::Quote(idPedido) + "," + data::QuoteTrimmed(gSucursal) + "," + data::Quote(contador) + "," + data::QuoteTrimmed(codigo) + "," +
        data::QuoteTrimmed(atributo1) + "," + data::QuoteTrimmed(atributo2) + "," + data::Quote(idAtributo) + "," + data::Quote(idComponente) + "," +
        data::QuoteTrimmed(articuloBase) + "," + data::QuoteTrimmed(esComponente) + "," + data::Quote(pedida) + "," + data::Quote(recibida) + "," +
        data::Quote(sinCargo) + "," + data::Quote(costo) + "," + data::Quote(neto) + "," + data::Quote(iva) + "," + data::Quote(ieps) + "," +
        data::Quote(precioVenta) + ")";
    return Ejecuta(Conexion(), sql, error);
}

// Writes the lines from the grid, numbering them from 1 each time, so the old lines of the order
// must be gone first. With GeneraFaltante set it writes only what is still to be received, under
// the number of the new order.
bool TDMPedidos::GrabaDetallePedido(int idPedido, int pedidoOrigen, QString& error)
{
    error.clear();
    data::DataSet& g = *DataGridPedido;
    g.CheckBrowseMode();
    data::DataSet& comp = *DMComun->DataGridComponentes;
    int contador = 0;
    // error doubles as the stop signal: the first failed insert ends this walk and the component
    // walk inside it.
    for (g.First(); !g.Eof() && error.isEmpty(); g.Next()) {
        double cantidad = Num(g, "Cantidad"), recibida = Num(g, "CantidadRecibeSurte");
        double sinCargo = Num(g, "CantidadSinCargo"), neto = Num(g, "TotalNeto");
        double iva = Num(g, "ValorIva"), ieps = Num(g, "ValorIeps");
        // The shortfall is priced anew from the line. With 10 ordered, 7 received, a price of 20
        // and a discount of 5, the quantity is 3 and the net amount 60 less 3, that is 57. This
        // must stay in step with GeneraPedidoFaltante, which adds up the header by the same
        // formula.
        if (GeneraFaltante) {
            cantidad = Num(g, "Cantidad") - Num(g, "CantidadRecibeSurte");
            recibida = sinCargo = 0;
            neto = Num(g, "Precio") * cantidad;
            neto -= Num(g, "Descuento") / 100 * neto;
            // The taxes are worked out on local currency, while neto itself stays in the order's
            // currency because InsertaRenglonPedido converts it. At a rate of 18, a net amount of
            // 57 is taxed on 1026.
            const TImpuestosCascada t =
                CalculaImpuestosCosto(MonedaPedido.isEmpty() ? neto : neto * TipoCambio,
                                      {.iva = Num(g, "PtjeIva"), .ieps = Num(g, "PtjeIeps")});
            iva = t.iva;
            ieps = t.ieps;
        }
        const QString llave = Txt(g, "Codigo").trimmed();
        // Lines without a code or without a positive quantity are not stored. In shortfall mode
        // this drops lines received in full, whose quantity is 0, and lines received in excess,
        // whose quantity is negative.
        if (llave.isEmpty() || cantidad <= 0)
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        // Starts at 0 for each grid line, so the components that follow open a group of their own
        // instead of joining the group of the previous article.
        int idComponente = 0;
        const int idAtributo = Ent(g, "IdAtributo");
        if (!InsertaRenglonPedido(codigo, a1, a2, idAtributo, cantidad, recibida, sinCargo,
                                  Num(g, "Precio"), neto, iva, ieps, Num(g, "PrecioVenta"), "N",
                                  codigo, idPedido, contador, idComponente, error))
            break;
        // Id_componente ties the grid line to its rows in DataGridComponentes, a set shared
        // through DMComun. A group of 0 or an inactive set means there is nothing to explode.
        const int grupo = Ent(g, "Id_componente");
        if (TieneComponentes(Txt(g, "Tiene_componentes")) && grupo > 0 && comp.Active()) {
            comp.SetSort("IdComponente");
            for (comp.First(); !comp.Eof() && error.isEmpty(); comp.Next()) {
                if (Ent(comp, "IdComponente") != grupo)
                    continue;
                // Components carry quantity only; price, taxes and received quantity stay on the
                // parent, so no amount counts twice. In shortfall mode the quantity is scaled: 20
                // pieces for 10 parents, with 3 parents short, gives 20 / 10 * 3 = 6. The floor of
                // 1e-9 keeps a parent quantity of 0 from dividing by zero.
                InsertaRenglonPedido(Txt(comp, "CodArticulo"), Txt(comp, "CodAtributo1"),
                                     Txt(comp, "CodAtributo2"), idAtributo,
                                     GeneraFaltante ? Num(comp, "Cantidad") /
                                                              std::max(Num(g, "Cantidad"), 1e-9) *
                                                              cantidad
                                                    : Num(comp, "Cantidad"),
                                     0, 0, 0, 0, 0, 0, 0, "S", codigo, idPedido, contador,
                                     idComponente, error);
            }
            // The sort was set only for this walk and is taken off again, since the set is shared.
            comp.SetSort(QString());
        }
        if (GeneraFaltante && error.isEmpty()) {
            // one attribute row per cell received short
            QStringList filas;
            const data::DataSet& a = *DataAtributosPedido;
            // RowValue reads by row index, so the cursor of DataAtributosPedido does not move. The
            // difference is cut to whole units: 4 asked and 1 received gives 3, while a difference
            // under one unit gives 0 and is left out.
            for (int i : RenglonesAtributos(idAtributo, codigo)) {
                const int falta =
                    int(a.RowValue(i, a.FieldByName("cantidad_pedida").Index()).toDouble() -
                        a.RowValue(i, a.FieldByName("cantidad_recibe_surte").Index()).toDouble());
                if (falta <= 0)
                    continue;
                filas << "(" + data::Quote(idPedido) + "," + data::QuoteTrimmed(gSucursal) + "," + data::Quote(idAtributo) + "," +
                             data::QuoteTrimmed(codigo) + "," +
                             data::QuoteTrimmed(a.RowValue(i, a.FieldByName("cod_atributo1").Index()).toString()) +
                             "," +
                             data::QuoteTrimmed(a.RowValue(i, a.FieldByName("cod_atributo2").Index()).toString()) +
                             "," + data::Quote(falta) + ",0," + Caja() + ")";
            }
            // The rows go in one insert. An empty list would leave the statement with no values,
            // so it is not sent.
            if (!filas.isEmpty())
                Ejecuta(Conexion(),
                        "insert into pedidos_atributos (id_pedido, sucursal, id_atributo, "
                        "cod_articulo, cod_atributo1, cod_atributo2, cantidad_pedida, "
                        "cantidad_recibe_surte, caja_edicion) values " +
                            filas.join(QLatin1Char(',')),
                        error);
        }
        (void)pedidoOrigen;
    }
    return error.isEmpty();
}

// --- attribute rows ----------------------------------------------------------------------

bool TDMPedidos::AsignaAtributosPedido(int idPedido, QString& error)
{
    // Replaces the attribute rows of the order as a whole: delete first, then insert what memory
    // holds. Between the two the table has no rows for the order, so it belongs inside the
    // transaction of the save.
    error.clear();
    // The stored rows of the order, and this till's rows of an order not yet
    // numbered, give way to the rows the module holds.
    if (!Ejecuta(Conexion(),
                 "delete from pedidos_atributos where sucursal= " + data::QuoteTrimmed(gSucursal) +
                     " and (id_pedido= " + data::Quote(idPedido) + " or (id_pedido=0 and caja_edicion=" +
                     MenosCaja() + "))",
                 error))
        return false;
    const data::DataSet& a = *DataAtributosPedido;
    QStringList filas;
    auto v = [&a](int fila, const char* campo) {
        return a.RowValue(fila, a.FieldByName(QLatin1String(campo)).Index());
    };
    // Two rows with the same attribute id, article and attribute pair would store the cell twice.
    // The first one met is kept and later ones are dropped, not added up.
    QSet<QString> vistos;
    for (int i = 0; i < a.RecordCount(); ++i) {
        const QString llave = v(i, "id_atributo").toString() + '|' + v(i, "cod_articulo").toString() +
                              '|' + v(i, "cod_atributo1").toString() + '|' +
                              v(i, "cod_atributo2").toString();
        if (vistos.contains(llave))
            continue;
        vistos.insert(llave);
        // Stored with the positive till: the row now belongs to a numbered order, and the clean-up
        // of unsaved rows in BorraAtributosPedido, which looks for the negative till, no longer
        // reaches it.
        filas << "(" + data::Quote(idPedido) + "," + data::QuoteTrimmed(gSucursal) + "," + data::Quote(v(i, "id_atributo").toInt()) +
                     "," + data::QuoteTrimmed(v(i, "cod_articulo").toString()) + "," +
                     data::QuoteTrimmed(v(i, "cod_atributo1").toString()) + "," +
                     data::QuoteTrimmed(v(i, "cod_atributo2").toString()) + "," +
                     data::Quote(v(i, "cantidad_pedida").toInt()) + "," +
                     data::Quote(v(i, "cantidad_recibe_surte").toInt()) + "," + Caja() + ")";
    }
    // With no rows in memory the delete above was the whole job, and the order ends without
    // attribute rows.
    if (filas.isEmpty())
        return true;
    return Ejecuta(Conexion(),
                   "insert into pedidos_atributos (id_pedido, sucursal, id_atributo, cod_articulo, "
                   "cod_atributo1, cod_atributo2, cantidad_pedida, cantidad_recibe_surte, "
                   "caja_edicion) values " +
                       filas.join(QLatin1Char(',')),
                   error);
}

// Removes one attribute group, or the whole set when idAtributo is 0, from memory and, depending
// on the edit mode, from the table. In mode R nothing is touched and the answer is still true.
bool TDMPedidos::BorraAtributosPedido(int idAtributo, QString& error)
{
    error.clear();
    if (gModoEdicion == QLatin1Char('R'))
        return true;
    data::DataSet& a = *DataAtributosPedido;
    // Walks backwards because each delete shifts the rows after it. RowValue counts rows from 0
    // and SetRecNo from 1, hence the i + 1.
    for (int i = a.RecordCount() - 1; i >= 0; --i)
        if (idAtributo == 0 ||
            a.RowValue(i, a.FieldByName("id_atributo").Index()).toInt() == idAtributo) {
            a.SetRecNo(i + 1);
            a.Delete();
        }
    // Stored rows change only with the save; what this till left unsaved of
    // a new order (and nothing of another till's) goes now.
    if (gModoEdicion == QLatin1Char('N') || (idAtributo == 0 && gModoEdicion != QLatin1Char('B'))) {
        // The negative till limits the delete to this till's own unsaved rows. Mode N comes here
        // for one group or for the whole set; the other modes, B apart, only for the whole set.
        QString sql = "delete from pedidos_atributos where  caja_edicion=" + MenosCaja() +
                      " and sucursal=" + data::QuoteTrimmed(gSucursal);
        if (idAtributo > 0)
            sql += " and id_atributo=" + data::Quote(idAtributo);
        return Ejecuta(Conexion(), sql, error);
    }
    // Mode B works on the stored order itself, so its rows go at once. In the remaining modes,
    // removing a single group changes memory only, and the table follows when
    // AsignaAtributosPedido runs.
    if (gModoEdicion == QLatin1Char('B'))
        return Ejecuta(Conexion(),
                       "delete from pedidos_atributos where  id_pedido=" + data::Quote(IdPedidoActual) +
                           " and sucursal=" + data::QuoteTrimmed(gSucursal) +
                           (idAtributo > 0 ? " and id_atributo=" + data::Quote(idAtributo) : QString()),
                       error);
    return true;
}

// Deletes the header alone, in the current branch; lines and attribute rows have their own calls.
// Deleting an order that does not exist is no error in SQL, so true does not prove that a row was
// there.
bool TDMPedidos::BorraPedidoMaestro(int idPedido, QString& error)
{
    return Ejecuta(Conexion(),
                   Prefijo() + "delete from pedidos_maestro where " + " id_pedido=" +
                       data::Quote(idPedido) + " and sucursal=" + data::QuoteTrimmed(gSucursal),
                   error);
}

// GrabaPedido calls this before GrabaDetallePedido, which numbers its lines from 1 again and would
// otherwise leave the old lines beside the new ones.
bool TDMPedidos::BorraPedidoDetalle(int idPedido, QString& error)
{
    return Ejecuta(Conexion(),
                   Prefijo() + "delete from pedidos_detalle where " + " id_pedido=" +
                       data::Quote(idPedido) + " and sucursal=" + data::QuoteTrimmed(gSucursal),
                   error);
}

// The reference is kept both in the order and in its inventory movement, so the two are written
// together. The movement is registered as modified only when both updates went through.
bool TDMPedidos::ActualizaNumeroPedido(int idPedido, int idMovimiento, const QString& referencia,
                                       QString& error)
{
    error.clear();
    if (!Ejecuta(Conexion(),
                 "update pedidos_maestro set" + QString(" num_pedido= ") + data::QuoteTrimmed(referencia) +
                     " ,modificado='S'" + " where id_pedido= " + data::Quote(idPedido) +
                     " and sucursal= " + data::QuoteTrimmed(gSucursal),
                 error) ||
        !movimientos::FijaPedidoMovimiento(Conexion(), gSucursal, idMovimiento, referencia,
                                           error))
        return false;
    DMComun->RegistraMovimientoModificado(idMovimiento, QStringLiteral("A"));
    return true;
}

// The sign of valorCaja chooses between taking and releasing. Till 3 passes -3 to mark order 120
// as held by it; passing 3 turns every -3 of the branch into 3, so it releases all the orders the
// till holds, not just idPedido, which then serves only as a guard.
void TDMPedidos::MarcaCajaPedido(int valorCaja, int idPedido)
{
    if (idPedido <= 0)
        return;
    QString error;
    if (!Ejecuta(Conexion(),
                 "update pedidos_maestro set" + QString(" caja_pedido= ") + data::Quote(valorCaja) +
                     (valorCaja < 0 ? " where id_pedido= " + data::Quote(idPedido)
                                    : " where caja_pedido= " + data::Quote(-valorCaja)) +
                     " and sucursal= " + data::QuoteTrimmed(gSucursal),
                 error))
        MuestraAviso(false, true, error);
}

// --- shortfall ---------------------------------------------------------------------------

bool TDMPedidos::GeneraPedidoFaltante(int idPedido)
{
    // Builds a new order with what the current one did not receive. It goes over the grid twice:
    // here for the totals, because the header is inserted before the lines, and again in
    // GrabaDetallePedido for the lines themselves.
    data::DataSet& g = *DataGridPedido;
    g.CheckBrowseMode();
    double neto = 0, iva = 0, ieps = 0;
    for (g.First(); !g.Eof(); g.Next()) {
        // Same condition as the line walk of GrabaDetallePedido; if one changes, the totals no
        // longer match the stored lines.
        const double falta = Num(g, "Cantidad") - Num(g, "CantidadRecibeSurte");
        if (Txt(g, "Codigo").trimmed().isEmpty() || falta <= 0)
            continue;
        double importe = Num(g, "Precio") * falta;
        importe -= Num(g, "Descuento") / 100 * importe;
        const TImpuestosCascada t =
            CalculaImpuestosCosto(MonedaPedido.isEmpty() ? importe : importe * TipoCambio,
                                  {.iva = Num(g, "PtjeIva"), .ieps = Num(g, "PtjeIeps")});
        neto += importe;
        iva += t.iva;
        ieps += t.ieps;
    }
    // The taxes were worked out in local currency, but InsertaPedidoMaestro multiplies by the
    // rate. They are taken back first: an iva of 164.16 at a rate of 18 travels as 9.12 and is
    // stored as 164.16 again.
    if (!MonedaPedido.isEmpty() && TipoCambio != 0) {
        iva /= TipoCambio;
        ieps /= TipoCambio;
    }
    QString error;
    movimientos::Transaccion t(Conexion());
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    const data::DataSet& p = *DataPedido;
    int nuevo = 0;
    // GrabaDetallePedido reads this member to choose its mode. It has to be switched off again on
    // success and on failure alike, or the next ordinary save would store only the quantities
    // still missing.
    GeneraFaltante = true;
    // Each step runs only if the one before it succeeded. The new header is open (A), has no
    // reference and no movement, and points to idPedido and this branch as its origin; nuevo then
    // gives the lines their number.
    const bool ok =
        t.Inicia(error) &&
        InsertaPedidoMaestro(QString(), QStringLiteral("A"), ObservacionesPedido, CodProvedor,
                             ahora, ahora, Num(p, "DescuentoFinVenta"), Num(p, "BonificaFinVenta"),
                             neto, iva, ieps, idPedido, gSucursal, 0, -int(gCaja), nuevo, error) &&
        GrabaDetallePedido(nuevo, idPedido, error) && t.Confirma(error);
    GeneraFaltante = false;
    if (!ok) {
        t.Deshace();
        MuestraAviso(false, true, error);
    }
    QString e;
    // DataPedidoMaestro is read again on the original order, not the new one. The read has its own
    // error string, so a failure here does not change the result.
    LocalizaPedidoMaestro(idPedido, gSucursal, e);
    return ok;
}

// --- the save ----------------------------------------------------------------------------

bool TDMPedidos::GrabaPedido()
{
    // Everything that asks the user something or may refuse the order happens before the
    // transaction starts, so no row stays locked while a dialog is open. Then stock, header,
    // attribute rows, lines and payable are written as one unit, and the module's own state is
    // settled after the commit.
    TDMComun& dm = *DMComun;
    const QString codigo = CodMovimiento.trimmed();
    if (!BuscaTipoMovimiento(codigo)) {
        MuestraAviso(false, false, "Tipo Movimiento " + codigo + " no existente");
        return false;
    }
    data::DataSet& tipoMov = *dm.DataTipoMov;
    // Taken into locals because DataTipoMov is shared and moves with each search of a type.
    const QString tipoMovim = Txt(tipoMov, "tipo_movim").trimmed();
    const QString afectaCostos = Txt(tipoMov, "afecta_costos").trimmed();
    const QString serie = Txt(tipoMov, "serie_facturacion").trimmed();
    const QString nivel = Txt(tipoMov, "requiere_autorizacion");
    // Only types E and S touch the inventory. Any other type just changes status when Afectando is
    // set, with no movement closed or returned.
    const bool mueve = tipoMovim == QLatin1String("E") || tipoMovim == QLatin1String("S");
    // a line whose code was refused is never stored: it is told again
    if (!ValidaRenglonPedido(false, true, true, 0) || !RevisaRenglonesRechazados())
        return false;
    // the validation reads other types: the save works on this one
    if (!BuscaTipoMovimiento(codigo)) {
        MuestraAviso(false, false, "Tipo Movimiento " + codigo + " no existente");
        return false;
    }
    if (!DerechoNivelPrecio(false, gUsuario, nivel))
        return false;

    // The status before the save decides the direction. With Afectando set, an open order is
    // closed and a closed one (C) is reopened; without it only the data is stored and the status
    // stays.
    const bool abierto = EstatusPedido != QLatin1String("C");
    if (gModoEdicion == QLatin1Char('R') && abierto) {
        if (gUsaSeries) {
            PreparaSeriesPedido();
            if (!DataGridSeries->IsEmpty()) {
                // A hook, when set, takes the place of the dialog. An unfinished assignment stops
                // the save only when the inventory is to be affected; a plain save goes on without
                // it.
                const bool asignadas =
                    Hooks.CapturaSeries ? Hooks.CapturaSeries(*this) : CapturaSeriesPedido();
                if (!asignadas && Afectando) {
                    MuestraAviso(false, false,
                                 QString::fromUtf8("No se efectuará la afectación sin la "
                                                   "asignación de las series"));
                    return false;
                }
            }
        }
        if (gEsFarmacia && dm.EsPerfil027() && Afectando && Hooks.CapturaLotes &&
            !DataGridLotesRecetas->IsEmpty())
            Hooks.CapturaLotes(*this);
    }
    // Both ways of writing the header take their totals from DataPedido, so these must be up to
    // date before either runs.
    CalculaTotalPedido();
    const bool conProvedor = !CodProvedor.trimmed().isEmpty();
    // The question about the payable is put only when an open order with a supplier is being
    // closed. Without a hook the answer is yes; the record itself is written later, inside the
    // transaction.
    bool escribePagar = false;
    if (gUsaCuentasPorPagar && conProvedor && Afectando && abierto)
        escribePagar = Hooks.PideCuentaPorPagar ? Hooks.PideCuentaPorPagar(*this, IdPedidoActual)
                                                : true;

    // the movement's date: today, or an earlier day when allowed and chosen
    QDateTime hoy;
    dm.FechaHoraServidor(hoy);
    QDateTime fechaMovimiento = hoy;
    if (General("alta_movim_cualquier_dia") == QLatin1String("S") && Afectando && abierto) {
        // Left only with today or an earlier day. Today keeps the current time already in
        // fechaMovimiento, and a later day is refused and asked again.
        for (;;) {
            QDate dia = hoy.date();
            const bool dado = Hooks.PideFechaMovimiento
                                  ? Hooks.PideFechaMovimiento(dia)
                                  : PideFecha(QString::fromUtf8("Generar movimiento al inventario "
                                                                "para el día"),
                                              dia);
            // the movement needs its day: a cancelled prompt asks again
            if (!dado || !dia.isValid())
                continue;
            if (dia == hoy.date())
                break;
            if (dia > hoy.date()) {
                MuestraAviso(false, false,
                             QStringLiteral("Esta fecha debe ser menor o igual al dia de hoy"));
                continue;
            }
            // A past day is entered at 00:00. Since its date is before today, closing the order
            // will also recompute costs and stock from that moment on.
            fechaMovimiento = QDateTime(dia, QTime(0, 0));
            break;
        }
    }

    // NumPedido and EstatusPedido change in memory during the run, and undoing the transaction
    // does not bring members back, so their old values are kept for the failure path.
    const QString estatusAntes = EstatusPedido;
    const QString numeroAntes = NumPedido;
    QString error;
    int idPedido = IdPedidoActual;
    int idMovimiento = 0;
    QDateTime fechaAnterior;
    QString estado = QStringLiteral("ABIERTO");
    data::Connection& con = Conexion();
    movimientos::Transaccion t(con);
    // Set only when the header is really found. An id whose row is no longer there is treated like
    // a new order and takes a new number.
    bool existe = false;
    if (t.Inicia(error)) {
        // the stored header, locked against a second till's save of it
        data::Query q(&con);
        if (idPedido > 0 &&
            Abre(q, con,
                 data::dialect::LockedSelect(TipoBase(), "estatus, id_movimiento, "
                                                         "fecha_hora_captura, caja_pedido",
                                             "pedidos_maestro",
                                             " where id_pedido=" + data::Quote(idPedido) +
                                                 " and sucursal=" + data::QuoteTrimmed(gSucursal),
                                             data::dialect::LockHint::Row),
                 error) &&
            !q.IsEmpty()) {
            existe = true;
            // Movement and date come from the locked row rather than from the module, so a
            // reopening reverses the movement that is stored now.
            idMovimiento = Ent(q, "id_movimiento");
            fechaAnterior = q.FieldByName("fecha_hora_captura").AsDateTime();
            // opened under right 411: the till holding it keeps it, nothing is written
            const int caja = Ent(q, "caja_pedido");
            // A stored -4 refuses the save on till 2; its own -2, or any value not negative, lets
            // it through.
            if (caja < 0 && caja != -int(gCaja))
                error = "La caja " + QString::number(-caja) +
                        QString::fromUtf8(" está editando el pedido ") + QString::number(idPedido);
            // The direction was chosen from the status in memory. If the stored one differs,
            // closing or reopening would move the stock a second time, so the save stops. A save
            // without Afectando moves no stock and skips the test.
            if (error.isEmpty() && Afectando &&
                Txt(q, "estatus").trimmed() != estatusAntes.trimmed())
                error = "El pedido " + QString::number(idPedido) +
                        QString::fromUtf8(" cambió de estatus en otra caja; vuelva a abrirlo");
        }
        // a new order takes its number now: the movement names it
        if (error.isEmpty() && !existe && !SiguienteIdPedido(idPedido, error) && error.isEmpty())
            error = QStringLiteral("No se puede recuperar id pedido");
    }
    // Comes after the number is settled, because the series are stored under it, and before the
    // inventory is closed.
    if (error.isEmpty() && gUsaSeries && !DataGridSeries->IsEmpty())
        GrabaSeriesPedido(idPedido, error);
    if (error.isEmpty() && Afectando) {
        if (abierto) {
            // A reference typed by the user is kept. Only a blank one takes the next folio of the
            // series, and FolioAsignado records that the number came from there.
            if (!serie.isEmpty() && NumPedido.trimmed().isEmpty()) {
                const int folio = ObtieneFolio(con, serie, 0, error);
                if (folio > 0) {
                    NumPedido = QString::number(folio);
                    FolioAsignado = true;
                }
            }
            // Set before the header is written, since ActualizaPedidoMaestro and the insert below
            // both take the status from this member.
            EstatusPedido = QStringLiteral("C");
            if (error.isEmpty() && mueve &&
                CierraInventarioPedido(idPedido, NumPedido, fechaMovimiento, idMovimiento, error)) {
                estado = QStringLiteral("CERRADO");
                // A movement dated in the past lies before others already recorded, so the costs
                // and stock after it have to be worked out again. One dated today needs no such
                // pass.
                if (fechaMovimiento.date() < hoy.date())
                    RecalculaCostosExistencias(idPedido, fechaMovimiento, error);
            }
            if (error.isEmpty())
                BorraMovimientoPedido(0, idPedido, error);
        } else {
            // Reopening: the stock is returned first and the movement deleted after it, both by
            // the stored idMovimiento, which is why that is set to 0 only at the end.
            EstatusPedido = QStringLiteral("A");
            if (mueve && RegresaInventarioPedido(idMovimiento, fechaMovimiento, error) &&
                BorraMovimientoPedido(idMovimiento, idPedido, error)) {
                dm.RegistraModificacion(QStringLiteral("eped"), QString::number(idPedido),
                                        QString(), QStringLiteral("B"),
                                        General("sucursal_matriz"));
                // Recomputes from the date the deleted movement had. fecha_hora_captura holds it,
                // because each save writes the movement's date there.
                if (fechaAnterior.isValid())
                    RecalculaCostosExistencias(idPedido, fechaAnterior, error);
            }
            // The header written below must not point to a movement that has been reversed.
            idMovimiento = 0;
        }
    }
    if (error.isEmpty()) {
        // An existing order keeps its row and loses its old lines, which GrabaDetallePedido then
        // writes anew. A new order has no lines to remove.
        if (existe) {
            if (ActualizaPedidoMaestro(idPedido, idMovimiento, fechaMovimiento, error))
                BorraPedidoDetalle(idPedido, error);
        } else {
            const data::DataSet& p = *DataPedido;
            int nuevo = 0;
            // The insert obtains the number a second time. Series and movement already carry
            // idPedido, so a header under a different number would leave them pointing to the
            // wrong order, and the whole save is given up instead.
            if (InsertaPedidoMaestro(NumPedido, EstatusPedido, ObservacionesPedido, CodProvedor,
                                     FechaPedido, fechaMovimiento, Num(p, "DescuentoFinVenta"),
                                     Num(p, "BonificaFinVenta"), Num(p, "Total"), Num(p, "Iva"),
                                     Num(p, "Ieps"), 0, QString(), idMovimiento, -int(gCaja),
                                     nuevo, error) &&
                nuevo != idPedido)
                error = QStringLiteral("No se puede recuperar id pedido");
        }
    }
    // For a new order this is also where the rows this till kept under id 0 are replaced by rows
    // under the real number.
    if (error.isEmpty())
        AsignaAtributosPedido(idPedido, error);
    if (error.isEmpty())
        GrabaDetallePedido(idPedido, 0, error);
    // Written in the same transaction, so an order cannot end up closed without the payable the
    // user accepted.
    if (error.isEmpty() && escribePagar && EstatusPedido == QLatin1String("C"))
        GrabaCuentaPorPagar(idPedido, error);
    // A failed commit leaves its text in error and so falls into the same clean-up as the steps
    // before it.
    if (error.isEmpty())
        t.Confirma(error);
    if (!error.isEmpty()) {
        t.Deshace();
        // Only a run with Afectando changes these members, so a plain save has nothing to restore.
        if (Afectando) {
            EstatusPedido = estatusAntes;
            NumPedido = numeroAntes;
            FolioAsignado = false;
        }
        // the header was read back inside the run: read as it is stored
        if (existe) {
            QString e;
            LocalizaPedidoMaestro(idPedido, gSucursal, e);
        }
        MuestraAviso(false, true, error);
        return false;
    }

    // Runs after the commit: if the plan fails, the order stays saved. Its folio replaces
    // NumPedido before Previos is filled, so Previos already holds the new number.
    if (dm.EsPerfil002() && conProvedor && codigo == QLatin1String("080")) {
        int folio = 0;
        if (GeneraPlanCompras(idPedido, fechaMovimiento.toString("yyyy"), fechaMovimiento.date(),
                              fechaMovimiento.date(), gSucursal, estado, folio) &&
            folio > 0)
            NumPedido = QString::number(folio);
    }
    // Assigned only after success. A failed save of a new order leaves the module without a
    // number, and the next attempt asks for one again.
    IdPedidoActual = idPedido;
    Previos = {CodMovimiento, CodProvedor, SucursalOrigen, SucursalDestino, NumPedido,
               ObservacionesPedido, FechaPedido};
    FechaCaptura = fechaMovimiento;
    RenglonModificado = false;
    // Refreshes the header for the screen. The order is already committed, so a failed read here
    // does not turn the result into false.
    LocalizaPedidoMaestro(idPedido, gSucursal, error);
    return true;
}
