// The records that follow from a supplier order: its payable and its row of
// the purchase plan.
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnPlanComprasInicial.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace pedidos;

namespace {


// One order's plan row as it is accumulated and written.
struct TPlanPedido {
    // The amounts are running sums over the order's rows, so they start at zero. Only utilidad is
    // worked out after the last row, as a percentage.
    int idPedido = 0;
    QString sucursal, provedor, nombre, numPedido, estatusPedido;
    int plazo = 0;
    QDate fechaPedido;
    // importeFactura, recibido, totalConImpuestos and aPagar collect the same gross sum. They are
    // separate because each feeds its own column, and the invoice amount can later be replaced by
    // the dialog's or the stored row's.
    double importeFactura = 0, recibido = 0, tasa0 = 0, gravadas = 0, ieps50 = 0, ieps30 = 0,
           ieps25Vinos = 0, ieps25Cervezas = 0, ieps25Bebidas = 0, ieps20 = 0, iva = 0,
           totalConImpuestos = 0, valorVenta = 0, utilidad = 0, aPagar = 0;
};

// The rows of one order (detail mode classifies each article by category 1).
void AcumulaPedidoPlan(data::Query& q, bool detalle, TPlanPedido& p)
{
    // The caller must have q on a row: the header fields are read once, from the first row of the
    // order, since the query repeats them on each line.
    p = TPlanPedido();
    p.idPedido = Ent(q, "id_pedido");
    p.fechaPedido = q.FieldByName("fecha_hora_pedido").AsDateTime().date();
    p.sucursal = Txt(q, "sucursal").trimmed();
    p.provedor = Txt(q, "cod_provedor").trimmed();
    p.nombre = Txt(q, "nombre");
    p.plazo = Ent(q, "dias_credito");
    p.numPedido = Txt(q, "num_pedido").trimmed();
    p.estatusPedido = Txt(q, "estatus").trimmed();
    // A control break: the loop consumes rows while the order id is unchanged and leaves q on the
    // first row of the next order, or at the end. It relies on the statement being sorted by
    // id_pedido; unsorted rows would split one order into several partial sums.
    for (; !q.Eof() && Ent(q, "id_pedido") == p.idPedido; q.Next()) {
        // A line of 100 net with 16 of valor_iva and 8 of valor_ieps adds 124 to each of the four
        // gross totals.
        const double neto = Num(q, "total_neto"), iva = Num(q, "valor_iva"),
                     ieps = Num(q, "valor_ieps");
        const double bruto = neto + iva + ieps;
        p.importeFactura += bruto;
        p.recibido += bruto;
        p.totalConImpuestos += bruto;
        p.aPagar += bruto;
        p.valorVenta += Num(q, "valor_venta");
        // Header rows carry no article code, so the split by category cannot be made and tasa0,
        // gravadas, iva and the ieps fields stay at zero.
        if (!detalle)
            continue;
        QString error;
        // An article that is not found counts as category 0, so its net goes to tasa0. The
        // look-up's message is dropped on purpose here: it does not stop the plan.
        QString cate1 = QStringLiteral("0");
        if (DMComun->LocalizaArticulo(Txt(q, "codigo_articulo").trimmed(), QString(), QString(),
                                      error))
            cate1 = Txt(*DMComun->DataArticulos, "cod_cate1").trimmed();
        double* ieps_ = nullptr;
        if (cate1 == QLatin1String("0")) {
            p.tasa0 += neto;
            continue;
        }
        if (cate1 == QLatin1String("1") || cate1 == QLatin1String("2")) {
            p.iva += iva;
            p.tasa0 += neto;
            p.gravadas += neto;
            continue;
        }
        // The pointer selects the one ieps total this category feeds, so the additions below are
        // written once for categories 3 to 8.
        if (cate1 == QLatin1String("3"))
            ieps_ = &p.ieps20;
        else if (cate1 == QLatin1String("4"))
            ieps_ = &p.ieps25Bebidas;
        else if (cate1 == QLatin1String("5"))
            ieps_ = &p.ieps25Cervezas;
        else if (cate1 == QLatin1String("6"))
            ieps_ = &p.ieps25Vinos;
        else if (cate1 == QLatin1String("7"))
            ieps_ = &p.ieps30;
        else if (cate1 == QLatin1String("8"))
            ieps_ = &p.ieps50;
        // A category outside 0 to 8 reaches this point with no total selected: the line counts in
        // the gross sums and the sale value but in none of the tax columns.
        if (!ieps_)
            continue;
        // For example, a category 5 line of 100 net with 25 of valor_ieps adds 25 to
        // ieps25Cervezas and 100 to gravadas.
        p.iva += iva;
        *ieps_ += ieps;
        p.gravadas += neto;
    }
    // Margin of the sale value over the cost with taxes, in percent to two decimals: 150 of sale
    // over 120 of cost gives 25. A zero cost gives 0 instead of a division by zero.
    p.utilidad = p.totalConImpuestos != 0
                     ? RedondeaMultiplo((p.valorVenta / p.totalConImpuestos - 1) * 100, 0.01)
                     : 0;
    if (p.tasa0 > 0 && p.gravadas > 0)
        p.tasa0 = std::max(0.0, p.tasa0 - p.gravadas);
}

} // namespace

// --- payable ---------------------------------------------------------------------------------

bool TDMPedidos::GrabaCuentaPorPagar(int idPedido, QString& error)
{
    // Only the id comes as an argument. Supplier, invoice, dates, credit days and amount are taken
    // from the members, so those must already hold the data of this same order.
    error.clear();
    data::Connection& con = Conexion();
    movimientos::Transaccion t(con);
    if (!t.Inicia(error))
        return false;
    // the order's payable, locked: a second save waits for this one
    data::Query q(&con);
    // The search is by order and branch, not by supplier, so a payable is still found when
    // CodProvedor no longer matches the supplier it was stored with.
    q.SetSQL(data::dialect::LockedSelect(TipoBase(), "cod_provedor", "pedidos_por_pagar",
                                         " where id_pedido=" + data::Quote(idPedido) +
                                             " and sucursal=" + data::QuoteTrimmed(gSucursal),
                                         data::dialect::LockHint::RangeRow));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    bool ok = false;
    // With several payables there is no telling which one to update, so nothing is written: ok
    // stays false and Confirma is not reached.
    if (q.RecordCount() > 1) {
        error = "El pedido " + QString::number(idPedido) +
                QString::fromUtf8(" tiene más de una cuenta por pagar");
    } else if (q.IsEmpty()) {
        // A first save opens the payable with nothing paid and status 'A'.
        ok = Ejecuta(con,
                     Prefijo() +
                         "insert INTO pedidos_por_pagar (id_pedido, sucursal, cod_provedor, "
                         "num_factura, total_factura, total_pagado, fecha_factura, fecha_vence, "
                         "dias_vence, estatus, importe_pago) Values (" +
                         data::Quote(idPedido) + "," + data::QuoteTrimmed(gSucursal) + "," + data::QuoteTrimmed(CodProvedor) + "," +
                         data::QuoteTrimmed(NumFactura) + "," + data::Quote(ImporteFactura) + ",0," + data::QuoteDateOr1900(FechaFactura) +
                         "," + data::QuoteDateOr1900(FechaVence) + "," + data::Quote(DiasCredito) + ",'A',0)",
                     error);
    } else {
        // supplier, invoice number and what was paid stay
        ok = Ejecuta(con,
                     Prefijo() + "update pedidos_por_pagar set" + " fecha_factura= " +
                         data::QuoteDateOr1900(FechaFactura) + "," + " fecha_vence= " + data::QuoteDateOr1900(FechaVence) + "," +
                         " dias_vence= " + data::Quote(DiasCredito) + "," + " total_factura= " +
                         data::Quote(ImporteFactura) + "," + " estatus= 'A'" + " where id_pedido= " +
                         data::Quote(idPedido) + " and sucursal= " + data::QuoteTrimmed(gSucursal) +
                         " and cod_provedor= " + data::QuoteTrimmed(Txt(q, "cod_provedor")),
                     error);
    }
    // Confirma runs only if the insert or update succeeded, and its own failure is also returned
    // as false with the text in error.
    return ok && t.Confirma(error);
}

// --- plan ------------------------------------------------------------------------------------

QDate TDMPedidos::FechaRevisionPlan(const QDate& fecha)
{
    // Monday 1 .. Sunday 7: the days to the next Tuesday
    static const int dias[] = {0, 1, 0, 6, 5, 4, 3, 2};
    // dayOfWeek gives 1 to 7, so entry 0 is only a filler that an invalid date would use. A
    // Tuesday stays on the same day, a Wednesday moves 6 days and a Monday 1.
    return fecha.addDays(dias[fecha.dayOfWeek()]);
}

// Tells whether a different order already uses this folio in the same year and branch. The order's
// own row is left out, so keeping its present folio is not a clash.
bool TDMPedidos::ExisteOtroPedidoEnPlan(const QString& ano, const QString& sucursal, int folio,
                                        int idPedido, QString* error)
{
    // This reuses the shared QueryPlanComprasTemp, so whatever that query held before the call is
    // lost.
    QString texto;
    data::Query& q = *QueryPlanComprasTemp;
    const bool ok = DMComun->AbreConsulta(
        false, true, q,
        "select * from plan_compras " + QString(" where ano_plan=") + data::QuoteTrimmed(ano) +
            " and sucursal=" + data::QuoteTrimmed(sucursal) + " and folio_plan=" + data::Quote(folio) +
            " and id_pedido<>" + data::Quote(idPedido),
        texto);
    // a failed look-up must not let a folio through
    const bool existe = !ok || !q.IsEmpty();
    q.Close();
    // A true result has two meanings: the folio is taken, or the look-up failed. A caller tells
    // them apart by the text, which is empty after a good look-up.
    if (error)
        *error = ok ? QString() : texto;
    return existe;
}

// Removes the order's plan rows in the current branch, gSucursal, with any year and folio. The
// num_pedido that GeneraPlanCompras wrote on the order is not changed here.
bool TDMPedidos::BorraPlanComprasPedido(int idPedido, QString& error)
{
    error.clear();
    return Ejecuta(Conexion(),
                   Prefijo() + "delete from plan_compras where " + " id_pedido=" +
                       data::Quote(idPedido) + " and sucursal=" + data::QuoteTrimmed(gSucursal),
                   error);
}

// With idPedido of 1 or more it plans that single order and asks for its data; otherwise it plans
// the orders dated from desde to hasta without asking. True with folio still 0 means that nothing
// was written, as when there are no orders or the dialog of a new row is cancelled.
bool TDMPedidos::GeneraPlanCompras(int idPedido, const QString& ano, const QDate& desde,
                                   const QDate& hasta, const QString& sucursal,
                                   const QString& estatus, int& folio)
{
    folio = 0;
    QString error;
    // The upper bound is the day after hasta, excluded, so an order taken at 18:30 on the last day
    // still enters. Both dates are ignored when a single order is given.
    const QString seleccion =
        idPedido >= 1 ? " AND pm.id_pedido=" + data::Quote(idPedido)
                      : " AND pm.fecha_hora_pedido >=" + data::Quote(desde.toString("yyyyMMdd")) +
                            " AND pm.fecha_hora_pedido <" +
                            data::Quote(hasta.addDays(1).toString("yyyyMMdd"));
    // every line counts: two equal lines are two purchases
    const QString detalle =
        Prefijo() +
        " SELECT pm.fecha_hora_pedido,pm.id_pedido,pm.sucursal,pm.cod_provedor, pr.nombre, "
        "pr.dias_credito, pm.num_pedido,pd.codigo_articulo,pm.estatus,"
        " round(-pd.total_neto,2) total_neto, round(-pd.valor_iva,2) valor_iva, "
        "round(-pd.valor_ieps,2) valor_ieps,"
        " round(pd.cantidad_recibe_surte * pd.precio_venta_cierre,2) valor_venta"
        " FROM pedidos_maestro pm, pedidos_detalle pd,provedores_maestro pr"
        " WHERE pm.id_pedido = pd.id_pedido AND pm.sucursal=pd.sucursal AND pm.sucursal=" +
        data::QuoteTrimmed(sucursal) + " AND pm.cod_provedor=pr.cod_provedor AND pm.cod_provedor<>''" +
        " AND pm.cod_movimiento='080'" + seleccion + " AND pd.es_un_componente<>'S'" +
        " order by pm.id_pedido, pd.id_articulo";
    // One row per order under the same column names as the detail statement, so AcumulaPedidoPlan
    // can read either. There is no codigo_articulo here, which is why this statement must go with
    // modoDetalle false. The totals are read with their stored sign, while the detail statement
    // negates its amounts.
    const QString encabezado =
        Prefijo() +
        " SELECT pm.fecha_hora_pedido,pm.id_pedido,pm.sucursal,pm.cod_provedor, pr.nombre, "
        "pr.dias_credito, pm.num_pedido,pm.estatus,"
        " round(pm.total_pedido,2) total_neto, round(pm.total_iva,2) valor_iva, "
        "round(pm.total_ieps,2) valor_ieps,"
        " round(0,2) valor_venta"
        " FROM pedidos_maestro pm, provedores_maestro pr"
        " WHERE pm.sucursal=" +
        data::QuoteTrimmed(sucursal) + " AND pm.cod_provedor=pr.cod_provedor AND pm.cod_provedor<>''" +
        " AND pm.cod_movimiento='080'" + seleccion + " order by pm.id_pedido";
    data::Query& q = *QueryCalculaPlanCompras;
    bool modoDetalle = true;
    if (!DMComun->AbreConsulta(false, false, q, detalle, error))
        return false;
    // The fallback is decided once for the whole selection: header totals are used only when no
    // order in it gave a detail row.
    if (q.IsEmpty()) {
        modoDetalle = false;
        if (!DMComun->AbreConsulta(false, false, q, encabezado, error))
            return false;
    }
    data::Connection& con = Conexion();
    q.First();
    // There is no Next in this loop because AcumulaPedidoPlan already moves q past the order. Each
    // break leaves for the common exit, where error decides between failure and a plain stop.
    while (!q.Eof() && error.isEmpty()) {
        TPlanPedido p;
        AcumulaPedidoPlan(q, modoDetalle, p);
        // GrabaPlanPedido: the row there, or a new one
        data::Query& aux = *QueryPlanComprasAux;
        // The row is looked up by branch and order alone, because its year and folio are not known
        // yet.
        if (!DMComun->AbreConsulta(false, false, aux,
                                   "select * from plan_compras " + QString(" where sucursal=") +
                                       data::QuoteTrimmed(sucursal) + " and id_pedido=" +
                                       data::Quote(p.idPedido),
                                   error))
            break;
        const bool nuevo = aux.IsEmpty();
        QString anoPlan = ano;
        int folioPlan = 0;
        // each order is received on its own date
        QDate recibido = p.fechaPedido;
        QString factura;
        double importe = p.importeFactura;
        QDate revisionGuardada, venceGuardado;
        if (nuevo) {
            // This folio is only a proposal to show in the dialog; it is taken again inside the
            // transaction before the insert.
            if (!DMComun->SiguienteFolioPlan(anoPlan, p.sucursal, folioPlan, error))
                break;
        } else {
            // A planned order keeps its own year, so the ano argument matters only for new rows.
            // Received date, invoice and invoice amount also come from the row, so planning the
            // order again does not overwrite them with computed values.
            anoPlan = Txt(aux, "ano_plan").trimmed();
            folioPlan = Ent(aux, "folio_plan");
            recibido = aux.FieldByName("fecha_recibido").AsDate();
            factura = Txt(aux, "factura_remision");
            importe = Num(aux, "imp_factura");
            revisionGuardada = aux.FieldByName("fecha_revision").AsDate();
            venceGuardado = aux.FieldByName("fecha_vencimiento").AsDate();
        }
        // These copies serve twice: they show whether the dialog changed the proposal, and they
        // locate the stored row in the update even if its year or folio changes.
        const QString anoAntes = anoPlan;
        const int folioAntes = folioPlan;
        // The values needed are already copied, so the shared query is closed before the dialog
        // can open.
        aux.Close();
        bool aceptado = false;
        if (idPedido >= 1) {
            const QDate recibidoAntes = recibido;
            const QString facturaAntes = factura;
            const double importeAntes = importe;
            // When the hook is set it answers in place of the dialog, with the same arguments, and
            // its result is treated the same way.
            aceptado =
                Hooks.PideDatosPlan ? Hooks.PideDatosPlan(p.sucursal, p.idPedido, anoPlan,
                                                          folioPlan, factura, importe, recibido)
                                    : PideDatosPlanCompras(p.sucursal, p.idPedido, anoPlan,
                                                           folioPlan, factura, importe, recibido);
            // Cancelling a new row writes nothing. error is still empty, so the method ends with
            // true and folio 0.
            if (!aceptado && nuevo)
                break;
            // Cancelling on an existing row does not stop the write: the row is saved again with
            // its former year, folio, date and invoice data, but with freshly summed amounts.
            if (!aceptado) {
                // what was typed into a cancelled dialog, unchecked, stays out
                anoPlan = anoAntes;
                folioPlan = folioAntes;
                recibido = recibidoAntes;
                factura = facturaAntes;
                importe = importeAntes;
            }
        }
        // DECIDE takes the state from the order: status C gives CERRADO and the rest ABIERTO.
        // Another value of estatus is stored as given.
        const QString estado =
            estatus == QLatin1String("DECIDE")
                ? (p.estatusPedido == QLatin1String("C") ? QStringLiteral("CERRADO")
                                                          : QStringLiteral("ABIERTO"))
                : estatus;
        // a stored row keeps its review and due dates (the plan form may
        // have set them) unless its data were taken again in the dialog
        const bool calcula = nuevo || aceptado;
        // Goods received on a Wednesday are reviewed the following Tuesday, 6 days later, and with
        // a plazo of 30 fall due 30 days after receipt. The due date counts from receipt, not from
        // the review.
        const QDate revision = calcula ? FechaRevisionPlan(recibido) : revisionGuardada;
        const QDate vence = calcula ? recibido.addDays(p.plazo) : venceGuardado;

        // the row and the order's reference in one transaction; a proposed
        // folio kept is taken again under the numbering lock
        movimientos::Transaccion t(con);
        // The transaction starts after the dialog, so no lock is held while the user types. There
        // is one per order: if the third order of a range fails, the first two stay planned.
        if (!t.Inicia(error))
            break;
        // With 57 proposed and left as it was, the number is asked for again and may come back as
        // 58 if another user took 57 meanwhile. A folio or year changed in the dialog is used as
        // typed.
        if (nuevo && folioPlan == folioAntes && anoPlan == anoAntes &&
            !DMComun->SiguienteFolioPlan(anoPlan, p.sucursal, folioPlan, error))
            break;
        QString sql;
        if (nuevo) {
            // ok_contabilidad and pagos_pac start empty here, and the update below leaves them out
            // so that it does not erase what they hold. modificado is set to 'S' in both cases.
            sql = Prefijo() +
                  "insert INTO plan_compras (ano_plan, sucursal, folio_plan, id_pedido, "
                  "fecha_recibido, cod_provedor, nombre_provedor, plazo, fecha_revision, estatus, "
                  "factura_remision, imp_factura, imp_recibido, imp_compras_tasa0, "
                  "imp_compras_gravadas, imp_ieps_50, imp_ieps_30, imp_ieps_25_vinos, "
                  "imp_ieps_25_cervezas, imp_ieps_25_bebidas, imp_ieps_20, imp_iva, "
                  "imp_total_con_impuestos, imp_valor_venta, ptje_utilidad, ok_contabilidad, "
                  "fecha_vencimiento, imp_a_pagar, pagos_pac, modificado) Values (" +
                  data::QuoteTrimmed(anoPlan) + "," + data::QuoteTrimmed(p.sucursal) + "," + data::Quote(folioPlan) + "," +
                  data::Quote(p.idPedido) + "," + data::QuoteDateOr1900(recibido) + "," + data::QuoteTrimmed(p.provedor) + "," +
                  data::QuoteTrimmed(p.nombre) + "," + data::Quote(p.plazo) + "," + data::QuoteDateOr1900(revision) + "," +
                  data::QuoteTrimmed(estado) + "," + data::QuoteTrimmed(factura) + "," + data::Quote(importe) + "," + data::Quote(p.recibido) + "," +
                  data::Quote(p.tasa0) + "," + data::Quote(p.gravadas) + "," + data::Quote(p.ieps50) + "," + data::Quote(p.ieps30) +
                  "," + data::Quote(p.ieps25Vinos) + "," + data::Quote(p.ieps25Cervezas) + "," +
                  data::Quote(p.ieps25Bebidas) + "," + data::Quote(p.ieps20) + "," + data::Quote(p.iva) + "," +
                  data::Quote(p.totalConImpuestos) + "," + data::Quote(p.valorVenta) + "," + data::Quote(p.utilidad) +
                  ",''," + data::QuoteDateOr1900(vence) + "," + data::Quote(p.aPagar) + ",'','S')";
        } else {
            // The new year and folio go in the set list while the where clause uses the former
            // ones; with the new values there, a renumbered row would not be found.
            sql = Prefijo() + "update plan_compras set " + "estatus=" + data::QuoteTrimmed(estado) +
                  ",ano_plan=" + data::QuoteTrimmed(anoPlan) + ",folio_plan=" + data::Quote(folioPlan) +
                  ",cod_provedor=" + data::QuoteTrimmed(p.provedor) + ",nombre_provedor=" + data::QuoteTrimmed(p.nombre) +
                  ",plazo=" + data::Quote(p.plazo) + ",fecha_recibido=" + data::QuoteDateOr1900(recibido) +
                  ",fecha_revision=" + data::QuoteDateOr1900(revision) + ",fecha_vencimiento=" + data::QuoteDateOr1900(vence) +
                  ",factura_remision=" + data::QuoteTrimmed(factura) + ",imp_a_pagar=" + data::Quote(p.aPagar) +
                  ",imp_factura=" + data::Quote(importe) + ",imp_recibido=" + data::Quote(p.recibido) +
                  ",imp_compras_tasa0=" + data::Quote(p.tasa0) + ",imp_compras_gravadas=" +
                  data::Quote(p.gravadas) + ",imp_ieps_50=" + data::Quote(p.ieps50) + ",imp_ieps_30=" +
                  data::Quote(p.ieps30) + ",imp_ieps_20=" + data::Quote(p.ieps20) + ",imp_ieps_25_vinos=" +
                  data::Quote(p.ieps25Vinos) + ",imp_ieps_25_cervezas=" + data::Quote(p.ieps25Cervezas) +
                  ",imp_ieps_25_bebidas=" + data::Quote(p.ieps25Bebidas) + ",imp_iva=" + data::Quote(p.iva) +
                  ",imp_total_con_impuestos=" + data::Quote(p.totalConImpuestos) + ",imp_valor_venta=" +
                  data::Quote(p.valorVenta) + ",ptje_utilidad=" + data::Quote(p.utilidad) + ",modificado='S'" +
                  " where ano_plan=" + data::QuoteTrimmed(anoAntes) + " and sucursal=" + data::QuoteTrimmed(sucursal) +
                  " and id_pedido=" + data::Quote(p.idPedido) +
                  " and folio_plan=" + data::Quote(folioAntes);
        }
        // The order's num_pedido must match the folio of its plan row, so Confirma is reached only
        // after both statements succeed. The chain stops at the first failure, whose text is left
        // in error.
        if (!Ejecuta(con, sql, error) ||
            !Ejecuta(con,
                     "update pedidos_maestro set" + QString(" num_pedido= ") +
                         data::QuoteTrimmed(QString::number(folioPlan)) + " where id_pedido= " +
                         data::Quote(p.idPedido) + " and sucursal= " + data::QuoteTrimmed(sucursal),
                     error) ||
            !t.Confirma(error))
            break;
        // Set only after the commit, so the caller does not receive a folio that was not stored.
        // For a range it ends as that of the last order written.
        folio = folioPlan;
    }
    q.Close();
    // All the breaks arrive here. The message is shown by this method, and an empty error means a
    // normal end or a cancelled dialog, both returned as true.
    if (!error.isEmpty()) {
        MuestraAviso(false, true, error);
        return false;
    }
    return true;
}
