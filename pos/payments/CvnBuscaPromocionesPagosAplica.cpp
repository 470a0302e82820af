// The end-of-sale promotions run: which promotions exist, the sale grouped
// by scope, the tender choice, the promotion of each scope put on its lines,
// the whole-sale promotion, free articles, the wallet credit, and the undo
// of an earlier run.
#include "pos/payments/CvnBuscaPromocionesPagos.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnEstadoOperacion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentas.h"

#include <cmath>

bool gVentaConDescuentos = false;   // estado: operación
// Unlike its neighbours this flag is not cleared when a run starts: DeshacePromociones needs the
// value left by the previous run to know that there is something to undo.
bool gPromocionesAplicadas = false;   // estado: operación
int gClienteMonedero = 0;   // estado: operación
// Raised while the scoped promotions are put on the lines and read by PromocionFinVenta, which
// then gives no whole-sale discount on top.
bool gDescuentoPromocionRenglon = false;   // estado: operación

namespace {

// Working state of one run. AplicaPromocionesPago assigns a fresh value at the start, so texts,
// gift data and existence flags cannot leak from one run into the next.
struct TCorrida {
    QString fecha;   // the run date D, "yyyy/MM/dd HH:mm:ss"
    bool hayPagos = false, hayArticulos = false, hayCliente = false;
    // Indexed by category level 1 to 6; slot 0 stays false so that the level number can be used
    // directly.
    bool hayCategoria[7] = {};
    // Required by AbonaMonederoRenglon. While it is true, AplicaPromocionesAcumuladas writes no
    // line discounts, only wallet credits.
    bool abonaMonedero = false;
    // 'B' lets the wallet steps run. EligePromocionFormaPago changes it to 'L' for a return, which
    // makes OperacionConMonedero false for the rest of the run.
    QChar tipoMonedero = QLatin1Char('B');
    QString articuloGratis;
    int cuantosGratis = 0;
    QString textoDescuentos, listaArticulos, mensajeGratis;
};
TCorrida C;   // estado: operación

// A run undoes only what a run of the same operation did: another
// operation's document (a recovered quotation, layaway ...) keeps its own
// discounts and lines.
void InicializaGlobalesPromociones()
{
    gVentaConDescuentos = gPromocionesAplicadas = gDescuentoPromocionRenglon = false;
    gClienteMonedero = 0;
    C = TCorrida();
}
// The constant exists for its initialiser, which registers the reset function during static
// initialisation without an explicit call.
[[maybe_unused]] const bool kPromociones = RegistraInicializaOperacion(&InicializaGlobalesPromociones);

QString T(const data::DataSet& d, const char* campo)
{
    // Trimmed, so a field holding only blanks counts as empty in the scope and code comparisons of
    // this code.
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}
double N(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}
void Fija(data::DataSet& d, const char* campo, double v)
{
    d.FieldByName(QLatin1String(campo)).SetAsFloat(v);
}
QString TipoMov(const char* campo)
{
    // With no open movement type the answer is empty, so TipoOperacion matches no letter and
    // EsDevolucion is false.
    if (!DMComun || !DMComun->DataTipoMov || !DMComun->DataTipoMov->Active())
        return {};
    return T(*DMComun->DataTipoMov, campo);
}
QString TipoOperacion() { return TipoMov("tipo_de_operacion"); }
bool EsDevolucion() { return TipoMov("tipo_movim") == QLatin1String("E"); }
data::Kind Tipo() { return TipoBase(); }

// Branch and validity window of every promotion query.
QString Comunes()
{
    // Begins with a blank and has no leading "and", so it must come right after "where", with
    // further conditions appended as " and ...". Both ends of the window are inclusive. C.fecha
    // has to be set before the first call.
    return " (sucursal=" + data::Quote(gSucursal) + " or sucursal='') and " + data::Quote(C.fecha) +
           ">=fecha_hora_inicio and " + data::Quote(C.fecha) + "<=fecha_hora_fin";
}

// One current promotion with the extra condition; the row stays in q.
bool Existe(const QString& extra, data::Query& q)
{
    const QString sql = data::dialect::DatePrefix(TipoBase()) + "select " + data::dialect::Top(Tipo(), 1) +
                        "* from promociones_fin_venta where" + Comunes() + extra +
                        data::dialect::Limit(Tipo(), 1);
    QString error;
    // A query that fails gives the same answer as one without rows: no promotion. The caller gets
    // no error text.
    return DMComun->AbreConsulta(true, true, q, sql, error) && !q.Eof();
}
bool Existe(const QString& extra)
{
    data::Query q(DMComun->Conexion0());
    return Existe(extra, q);
}

data::DataSet& Venta() { return *DMVenta->DataVenta; }
data::DataSet& Grid() { return *DMVenta->DataGridVenta; }

QString Grupo() { return QString::number(Venta().FieldByName("GrupoCliente").AsInteger()); }
QString Cliente() { return QString::number(Venta().FieldByName("NumeroCliente").AsInteger()); }
QString SucursalCliente() { return T(Venta(), "SucursalCliente"); }

bool Elegible(const data::DataSet& g)
{
    // Decides which lines count towards promotions and can receive them: a code, a net total above
    // zero and no "N" in AplicaDescuentoCliente. The accumulation and the application both use it,
    // so the lines that earn a promotion are chosen by the same rule as those that get it.
    return !T(g, "Codigo").isEmpty() && N(g, "TotalNeto") > 0 &&
           T(g, "AplicaDescuentoCliente") != QLatin1String("N");
}

// A gift is recognised by its price being exactly gTolerancia, the value AgregaArticulosGratis
// writes. The exact comparison holds because the price is stored without arithmetic; a change on
// either side would stop DeshacePromociones from removing gifts and Mensajes from listing them.
bool EsRegalo(const data::DataSet& g) { return N(g, "Precio") == gTolerancia; }

void AgregaLista(const QString& llave)
{
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    // Only the article code is kept, so variants with different attributes are listed once. The
    // length is tested before adding, so the last code may take the text past 60 characters.
    if (C.listaArticulos.length() < 60 && !C.listaArticulos.contains(codigo))
        C.listaArticulos += codigo + QLatin1Char(' ');
}

QString Porcentaje(double p) { return FormateaNumero(gFormatoImporte, p).trimmed() + "% "; }
QString Rebaja(double b) { return FormateaNumero(gFormatoMoneda, b).trimmed() + " "; }

// Free articles of the promotion just taken.
void AgregaArticulosGratis()
{
    // A working copy, because stock may lower it while C.cuantosGratis keeps what the promotion
    // granted.
    int n = C.cuantosGratis;
    const QString llave = C.articuloGratis;
    if (EsDevolucion() || llave.isEmpty() || n <= 0)
        return;
    QString codigo, a1, a2, error, mensaje;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    // Also positions DataArticulos on the article; the new grid line is filled from that row
    // below.
    if (!DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
        MuestraAviso(false, false, "NO existe el artículo " + llave + " para poder regalarlo");
        return;
    }
    const data::DataSet& art = *DMComun->DataArticulos;
    const QString larga = T(art, "descripcion_larga");
    // Stock limits the gift only for articles marked "S" whose stock row is found; otherwise the
    // full number is given.
    if (T(art, "inventariable") == QLatin1String("S") &&
        DMComun->LocalizaExistencia(codigo, a1, a2, QString(), gSucursal, error) &&
        !DMComun->DataExistencias->Eof()) {
        const double existencia = N(*DMComun->DataExistencias, "existencia");
        // Only whole pieces are given. With 5 granted and a stock of 3.7, n becomes 3 and the
        // cashier is told that 3 are left; with a stock of 0.5, n becomes 0, no line is added and
        // the message says there are none left.
        if (existencia < n) {
            n = int(std::trunc(existencia));
            mensaje = n < 1 ? "Ya no quedan articulos para regalar del " + llave + "\r\n" + larga
                            : "Solo quedan " + QString::number(n) +
                                  " articulos para regalar del " + llave + "\r\n" + larga;
        }
    }
    if (n > 0) {
        data::DataSet& g = Grid();
        bool hallado = false;
        // Looks for a gift line of the same article, so that a second promotion adds to it. The
        // price test is needed because the customer may also be buying that article on a normal
        // line.
        for (g.First(); !g.Eof(); g.Next())
            if (T(g, "Codigo") == llave && EsRegalo(g)) {
                hallado = true;
                break;
            }
        bool ok;
        if (hallado) {
            ok = g.Edit();
            Fija(g, "Cantidad", N(g, "Cantidad") + n);
        } else {
            g.Last();
            // A last line without a code is a blank entry line and is filled in; an empty grid or
            // a complete last line gets a new one.
            ok = (g.IsEmpty() || !T(g, "Codigo").isEmpty()) ? g.Append() : g.Edit();
            Fija(g, "Cantidad", n);
        }
        if (ok) {
            Fija(g, "CantidadPrevia", N(g, "Cantidad"));
            g.FieldByName("Codigo").SetAsString(llave);
            g.FieldByName("CodigoPrevio").SetAsString(llave);
            // This price marks the line as a gift for EsRegalo. Total is set to 0 separately, so
            // the marker does not reach it.
            Fija(g, "Precio", gTolerancia);
            Fija(g, "PrecioPrevio", gTolerancia);
            Fija(g, "Total", 0);
            g.FieldByName("Descripcion").SetAsString(T(art, "descripcion_corta"));
            g.FieldByName("DescripcionLarga").SetAsString(larga);
            g.FieldByName("cod_iva").SetAsString(T(art, "cod_iva"));
            g.FieldByName("cod_ieps").SetAsString(T(art, "cod_ieps"));
            g.FieldByName("Tiene_componentes").SetAsString("N");
            // Fields looked up with FindField are optional columns of the grid and are skipped
            // when absent; those written through FieldByName are expected to be there.
            if (data::Field* f = g.FindField("Dias_de_entrega"))
                f->SetAsVariant(art.FieldByName("dias_entrega").AsVariant());
            if (data::Field* f = g.FindField("MonedaArticulo"))
                f->SetAsString(T(art, "moneda"));
            for (int i = 1; i <= 6; ++i)
                g.FieldByName("CodCate" + QString::number(i))
                    .SetAsString(art.FieldByName("cod_cate" + QString::number(i)).AsString());
            if (data::Field* f = g.FindField("Puntos_otorga"))
                f->SetAsVariant(0);
            double iva = 0, ieps = 0;
            DMVenta->ObtienePorcentajeImpuesto(T(art, "cod_iva"), iva);
            DMVenta->ObtienePorcentajeImpuesto(T(art, "cod_ieps"), ieps);
            Fija(g, "PtjeIva", iva);
            Fija(g, "PtjeIeps", ieps);
            g.FieldByName("IdRenglonPago").SetAsInteger(g.RecordCount());
            ok = g.Post();
        }
        if (ok) {
            C.mensajeGratis = QStringLiteral("Aplican promociones ");
        } else {
            // The error is read before Cancel drops the pending edit. It replaces a stock notice
            // prepared above, so one message at most is shown.
            mensaje = g.LastError();
            g.Cancel();
        }
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

// Wallet credit of the current line.
void AbonaMonederoRenglon(double p, double b, const QString& modo)
{
    data::DataSet& g = Grid();
    // Lines marked "N" or "Y" get no wallet credit, and neither does any line while
    // C.abonaMonedero is off. Callers therefore have to settle that flag before calling.
    const QString adc = T(g, "AplicaDescuentoCliente");
    if (adc == QLatin1String("N") || adc == QLatin1String("Y") || !C.abonaMonedero ||
        (p <= 0 && b <= 0))
        return;
    const double d1 = N(g, "Descuento1"), d2 = N(g, "Descuento2"), bon = N(g, "Bonificacion");
    // Mode "N" does not combine: a discount or rebate already on the line cancels the credit.
    if (modo == QLatin1String("N") && (d1 != 0 || d2 != 0 || bon != 0))
        p = 0;
    // Mode "M" keeps the better credit: p must exceed the wallet percentage already on the line,
    // and the line may carry no percentage discount. With 5 stored, 5 is dropped and 8 replaces
    // it. Other modes, such as the "S" passed by AplicaPromocionesMonedero, skip both tests.
    if (modo == QLatin1String("M") && p > 0 &&
        (p <= N(g, "PtjeDescuentoMonedero") || d1 != 0 || d2 != 0))
        p = 0;
    if (p <= 0)
        return;
    // The credit is worked out on what the line really costs: first discount and rebate off the
    // gross, then the second discount off the remainder. Quantity 2 at 100 with 10%, a rebate of 5
    // and a second 10% gives 200, 175, then 157.50; a p of 4 credits 6.30.
    const double bruto = N(g, "Cantidad") * N(g, "Precio");
    double neto = bruto - d1 / 100 * bruto - bon;
    neto -= d2 / 100 * neto;
    neto = RedondeaMultiplo(neto, 0.01);
    const double abono = RedondeaMultiplo(p / 100 * neto, 0.01);
    g.Edit();
    Fija(g, "PtjeDescuentoMonedero", p);
    Fija(g, "ImporteDescuentoMonedero", abono);
    g.Post();
    // Makes the next run remove this credit before it evaluates the sale again.
    gPromocionesAplicadas = true;
}

// Undoes an earlier run; false with the error when a line cannot be
// written back.
bool DeshacePromociones(QString& error)
{
    // Without an earlier run there is nothing to undo, and returns are left as they are; both
    // count as success.
    if (!gPromocionesAplicadas || EsDevolucion())
        return true;
    data::DataSet& g = Grid();
    for (g.First(); !g.Eof(); g.Next()) {
        // The second condition lets in lines that are no longer Elegible, for instance because
        // TotalNeto is not above zero, but still carry a second discount to be removed.
        if (!Elegible(g) && !(T(g, "Codigo").size() && N(g, "Descuento2") != 0))
            continue;
        const double d1 = N(g, "Descuento1"), previo1 = N(g, "DescuentoPrevio1");
        const double bon = N(g, "Bonificacion"), previa = N(g, "BonificacionPrevia");
        // a mode 'M' promotion may have cleared the line's own discount or
        // raised its rebate: both come back from the line's previous values
        const bool restaura = (d1 == 0 && previo1 != 0) || bon > previa;
        // Lines that carry nothing from a promotion are passed over without an Edit and a Post.
        if (N(g, "Descuento2") == 0 && N(g, "PtjeDescuentoMonedero") == 0 &&
            N(g, "ImporteDescuentoMonedero") == 0 && !restaura)
            continue;
        if (!g.Edit()) {
            error = g.LastError();
            return false;
        }
        Fija(g, "Descuento2", 0);
        Fija(g, "PtjeDescuentoMonedero", 0);
        Fija(g, "ImporteDescuentoMonedero", 0);
        // Brought back only when it is now zero. With a previous 10 and a current 0 it returns to
        // 10; a current 4 is kept.
        if (d1 == 0 && previo1 != 0)
            Fija(g, "Descuento1", previo1);
        // Only a raised rebate goes back: 8 with a previous 5 becomes 5, while 3 with a previous 5
        // stays 3.
        if (bon > previa)
            Fija(g, "Bonificacion", previa);
        // Computed last, after the discounts and the rebate have been put back, so that Total
        // agrees with them.
        Fija(g, "Total", DMVenta->CalculaTotalRenglon());
        if (!g.Post()) {
            error = g.LastError();
            g.Cancel();
            return false;
        }
    }
    // Deleting moves the cursor, so each deletion ends the pass and the search restarts from the
    // first line. The loop ends with a pass that finds no gift; a failed deletion returns at once
    // instead of finding the same line forever.
    for (bool hay = true; hay;) {
        hay = false;
        for (g.First(); !g.Eof(); g.Next())
            if (EsRegalo(g)) {
                hay = true;
                if (!g.Delete()) {
                    error = g.LastError();
                    return false;
                }
                break;
            }
    }
    data::DataSet& v = Venta();
    // The whole-sale discount and rebate live in the header, not in the lines, and are cleared
    // there separately.
    if (N(v, "DescuentoFinVenta") != 0 || N(v, "BonificaFinVenta") != 0) {
        v.Edit();
        Fija(v, "DescuentoFinVenta", 0);
        Fija(v, "BonificaFinVenta", 0);
        if (!v.Post()) {
            error = v.LastError();
            v.Cancel();
            return false;
        }
    }
    DMVenta->CalculaSubtotalVenta();
    DMVenta->CalculaTotalVenta();
    // Cleared only after lines, gifts and header are all restored. An undo that stops halfway
    // leaves it set, so the next run tries again.
    gPromocionesAplicadas = false;
    return true;
}


void LimpiaVentaActual()
{
    // The sale lines go together with their components, serial numbers, order data and recovered
    // invoices, so that nothing of the previous content is matched with the lines loaded next.
    // Data sets that do not exist are skipped.
    for (data::DataSet* d :
         {DMVenta->DataGridVenta.get(), DMComun->DataGridComponentes.get(),
          DMVenta->DataTerminaOrden.get(), DMComun->DataGridSeriesAsignadas.get(),
          DMComun->DataGridSeriesDisponibles.get(), DMVenta->DataFacturasRecuperadas.get()}) {
        if (!d)
            continue;
        d->Close();
        d->CreateDataSet();
    }
}

// Customer payments: the lines of the credit documents this payment pays
// off come into the sale grid, so that their articles can earn promotions.
void CargaDocumentosAbonados(QString& mensaje)
{
    // Only operation type "B" goes on. The current sale is emptied next, which for another type
    // would lose the lines being sold.
    if (TipoOperacion() != QLatin1String("B"))
        return;
    LimpiaVentaActual();
    data::DataSet& a = *DMVenta->DataGridAbonos;
    data::DataSet& g = Grid();
    data::DataSet& v = Venta();
    a.DisableControls();
    for (a.First(); !a.Eof(); a.Next()) {
        // A document counts only when this payment settles it. A charge of 500 paid with 500 is
        // loaded; with 300 typed and 200 remaining it is skipped and its articles earn nothing.
        if (N(a, "CantidadPagada") <= 0 || N(a, "RestaPorPagar") != 0)
            continue;
        const int m = a.FieldByName("IdMovimOpera").AsInteger();
        const QString id = QString::number(m);
        mensaje.clear();
        data::Query mm(DMComun->Conexion0()), md(DMComun->Conexion0());
        QString error;
        if (!DMComun->AbreConsulta(true, true, mm,
                                   "select * from movimientos_maestro where id_movimiento=" + id +
                                       " and sucursal=" + data::Quote(gSucursal),
                                   error)) {
            mensaje = error;
            continue;
        }
        if (mm.IsEmpty())
            continue;
        bool devoluciones = false;
        {
            data::Query d(DMComun->Conexion0());
            const QString sql = "select " + data::dialect::Top(Tipo(), 1) +
                                "id_movimiento from movimientos_detalle where id_movim_cancela=" +
                                id + " and sucursal=" + data::Quote(gSucursal) +
                                data::dialect::Limit(Tipo(), 1);
            // True when detail rows exist that cancel part of this document. The query is not made
            // for a reprint or when there is no movement number.
            devoluciones = m > 0 && !gOperacionReimpresion &&
                           DMComun->AbreConsulta(true, true, d, sql, error) && !d.IsEmpty();
        }
        // With returns, their rows are read together with the document's. The order places rows of
        // the same article and attributes next to each other, which the merge below depends on.
        const QString sql = "select * from movimientos_detalle where sucursal=" + data::Quote(gSucursal) +
                            " and (id_movimiento=" + id +
                            (devoluciones ? " or id_movim_cancela=" + id : QString()) +
                            ") order by codigo_articulo, cod_atributo1, cod_atributo2, id_articulo";
        if (!DMComun->AbreConsulta(true, true, md, sql, error)) {
            mensaje = error;
            continue;
        }
        if (!md.IsEmpty()) {
            // Switched off while the document's lines go in and on again once the header has been
            // posted.
            gActivaDesplazaMovMaestro = false;
            // The message is prepared in advance and cleared by the first line that validates. If
            // none does, it survives the loop and is shown to the cashier.
            mensaje = "El importe neto de El movimiento " + id + " que intenta recuperar es cero";
        }
        // One line to be put in the sale: a detail row, or several merged ones. Within this loop
        // the name hides the Grupo() function that gives the customer's group.
        struct Grupo {
            QString llave;
            bool departamento = false;
            double cantidad = 0, precio = 0, neto = 0, d1 = 0, d2 = 0, bon = 0;
            QString observaciones, recibo, vendedor1, vendedor2;
            int idArticulo = 0, gratis = 0;
        };
        QList<Grupo> grupos;
        // Falls back to 1 so that the price division cannot be by zero. With a rate of 20, a
        // stored price of 200 enters the sale as 10.
        const double cambio = gTipoCambio != 0 ? gTipoCambio : 1;
        for (md.First(); !md.Eof(); md.Next()) {
            Grupo r;
            const QString codigo = T(md, "codigo_articulo");
            // A detail row without an article code is a department sale and uses the department
            // code as its key.
            r.departamento = codigo.isEmpty();
            if (r.departamento)
                r.llave = T(md, "cod_depto");
            else
                DMComun->UneLlaveArticulo(codigo, T(md, "cod_atributo1"), T(md, "cod_atributo2"),
                                          r.llave);
            r.cantidad = N(md, "cantidad");
            r.precio = N(md, "precio") / cambio;
            r.neto = N(md, "total_neto");
            r.d1 = N(md, "ptje_descuento");
            r.d2 = N(md, "ptje_descuento2");
            r.bon = N(md, "bonificacion");
            r.observaciones = md.FieldByName("observaciones").AsString();
            r.recibo = md.FieldByName("numero_recibo").AsString();
            r.vendedor1 = md.FieldByName("cod_vendedor1").AsString();
            r.vendedor2 = md.FieldByName("cod_vendedor2").AsString();
            r.idArticulo = md.FieldByName("id_articulo").AsInteger();
            r.gratis = int(std::fabs(N(md, "cuantos_gratis")));
            // Rows are merged only when returns were read, and only with the group just before,
            // which suffices because of the query's order. Price, discounts and rebate must match
            // too. If a return row carries a negative quantity, 3 and -1 become 2, and 3 and -3
            // become 0, which the next loop skips.
            if (devoluciones && !grupos.isEmpty()) {
                Grupo& u = grupos.last();
                if (u.llave == r.llave && u.precio == r.precio && u.d1 == r.d1 && u.d2 == r.d2 &&
                    u.bon == r.bon) {
                    u.cantidad += r.cantidad;
                    u.neto += r.neto;
                    continue;
                }
            }
            grupos << r;
        }
        for (const Grupo& r : grupos) {
            if (r.cantidad == 0 || (r.precio == 0 && r.neto == 0))
                continue;
            g.Last();
            if (!g.IsEmpty() && T(g, "Codigo").isEmpty())
                g.Edit();
            else
                g.Append();
            // Writes a column only if the grid has it, so optional columns need no test at each
            // call.
            const auto pon = [&](const char* n, const QVariant& valor) {
                if (data::Field* f = g.FindField(QLatin1String(n)))
                    f->SetAsVariant(valor);
            };
            pon("Cantidad", std::fabs(r.cantidad));
            pon("CantidadRecuperada", std::fabs(r.cantidad));
            pon("CantidadPrevia", 0.0);
            pon("EsDepartamento", r.departamento);
            pon("Codigo", r.llave);
            pon("CodigoPrevio", r.llave);
            pon("Precio", r.precio);
            pon("PrecioPrevio", r.precio);
            pon("Descuento1", r.d1);
            // The previous values equal the document's own, which lets DeshacePromociones restore
            // this discount, and likewise the rebate below, after a promotion has replaced them.
            pon("DescuentoPrevio1", r.d1);
            pon("Descuento2", r.d2);
            pon("DescuentoPrevio2", r.d2);
            pon("Bonificacion", r.bon);
            pon("BonificacionPrevia", r.bon);
            pon("Tipo_recuperado", T(mm, "tipo_opera").left(1));
            pon("Folio_recuperado", mm.FieldByName("num_documento").AsInteger());
            pon("Opera_recuperada", T(mm, "cod_movimiento"));
            pon("Id_artic_recuperado", r.idArticulo);
            pon("Id_movim_recuperado", m);
            pon("Observaciones", r.observaciones);
            pon("Numero_recibo", r.recibo);
            pon("Num_vendedor1", r.vendedor1);
            pon("Num_vendedor2", r.vendedor2);
            pon("cuantos_x_uno", r.gratis);
            // The recovered-document globals are set before ValidaRenglonVenta is called for the
            // line. With several documents they end up describing the last one that had a line
            // loaded.
            gIdMovimientoRecuperado = m;
            gClienteRecuperado = mm.FieldByName("num_cliente").AsInteger();
            gFechaHoraCorteRecuperado = mm.FieldByName("fecha_hora_corte").AsDateTime();
            gCajeroCorteRecuperado = mm.FieldByName("cajero_corte").AsString();
            gFolioCorteRecuperado = mm.FieldByName("folio_corte").AsInteger();
            int folio = 0, orden = 0;
            if (DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden))
                mensaje.clear();
        }
        v.Edit();
        Fija(v, "DescuentoFinVenta", N(mm, "descuento_fin_venta"));
        Fija(v, "DescuentoFinVentaPrevio", N(mm, "descuento_fin_venta"));
        Fija(v, "BonificaFinVenta", N(mm, "bonifica_fin_venta"));
        Fija(v, "BonificaFinVentaPrevio", N(mm, "bonifica_fin_venta"));
        if (data::Field* f = v.FindField("ConceptoFactura"))
            f->SetAsString(mm.FieldByName("concepto_factura").AsString());
        if (data::Field* f = v.FindField("ObservacionesFactura"))
            f->SetAsString(mm.FieldByName("observaciones_factura").AsString());
        v.Post();
        gActivaDesplazaMovMaestro = true;
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            mensaje.clear();
        }
        DMVenta->CalculaImpuestosVenta();
    }
    a.EnableControls();
}

void Existencias()
{
    // This query is reused: first for the general question and later for the customer's promotion,
    // whose row is then read.
    data::Query q(DMComun->Conexion0());
    // If no promotion is current for the branch, one query settles it and all the flags stay
    // false.
    if (!Existe(QString(), q))
        return;
    // These flags spare the later steps work: LlenaAcumulado groups the sale only by the scopes
    // that have some promotion.
    C.hayPagos = Existe(" and cod_pago<>''");
    C.hayArticulos = Existe(" and cod_articulo<>''");
    for (int n = 1; n <= 6; ++n)
        C.hayCategoria[n] =
            Existe(" and id_categoria=" + data::Quote(QString::number(n)) + " and cod_categoria<>''");
    // the sale's own customer (the customer data set may hold another one)
    QString sucursalCliente = SucursalCliente();
    if (sucursalCliente.isEmpty())
        sucursalCliente = gSucursalClientes;
    // True for a promotion aimed at the customer's group, or at the customer together with his
    // branch, since the number is tested along with the branch.
    C.hayCliente = Existe(" and ((num_grupo_clientes=" +
                              data::Quote(qint64(Venta().FieldByName("GrupoCliente").AsInteger())) +
                              ") or (num_cliente=" +
                              data::Quote(qint64(Venta().FieldByName("NumeroCliente").AsInteger())) +
                              " and suc_cliente=" + data::Quote(sucursalCliente) + "))",
                          q);
    if (C.hayCliente)
        C.abonaMonedero = !T(q, "cod_pago_abono").isEmpty();
}

bool HayExistencias()
{
    if (C.hayPagos || C.hayArticulos || C.hayCliente)
        return true;
    for (int n = 1; n <= 6; ++n)
        if (C.hayCategoria[n])
            return true;
    return false;
}

void LlenaAcumulado()
{
    data::DataSet& x = *DMVenta->DataVentasXCategoria;
    x.Close();
    x.Open();
    data::DataSet& g = Grid();
    bool vioElegible = false;
    // A line is added to every scope it belongs to. With promotions by article and by category
    // levels 1 and 3, the same line feeds its article row and one row for each of those levels
    // that has a category code.
    for (g.First(); !g.Eof(); g.Next()) {
        if (!Elegible(g))
            continue;
        vioElegible = true;
        if (C.hayArticulos)
            AcumulaVentaPromocion(QString(), QString(), T(g, "Codigo"), QString());
        // The temporary Latin-1 text with the field name lives until the end of the whole call, so
        // the pointer handed to T stays valid while it is used.
        for (int n = 1; n <= 6; ++n)
            if (C.hayCategoria[n])
                AcumulaVentaPromocion(QString::number(n),
                                      T(g, QString("CodCate%1").arg(n).toLatin1().constData()),
                                      QString(), QString());
        // Discounts the line already had also count: from here on BuscaPromocionFinVenta refuses
        // promotions in mode "N".
        if (N(g, "Descuento1") != 0 || N(g, "Bonificacion") != 0)
            gVentaConDescuentos = true;
    }
    if ((vioElegible || x.RecordCount() > 0) && C.hayPagos) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        for (fp.First(); !fp.Eof(); fp.Next()) {
            const QString sigla = T(fp, "Sigla"), afecta = T(fp, "AfectaSaldo");
            // Tenders without a code, or with AfectaSaldo "1" or "2", do not take part.
            if (sigla.isEmpty() || afecta == QLatin1String("1") || afecta == QLatin1String("2"))
                continue;
            // Only promotions on the tender alone are grouped here; one tied to a category or an
            // article is reached through the row of that scope.
            if (Existe(" and cod_pago=" + data::Quote(sigla) + " and id_categoria='' and cod_articulo=''"))
                AcumulaVentaPromocion(QString(), QString(), QString(), sigla);
        }
    }
}

void EligePromocionFormaPago(QString& formaPago)
{
    // A return offers no promotion. The 'L' set here also keeps the wallet steps at the end of the
    // run from acting.
    if (EsDevolucion()) {
        DMVenta->ObtieneMonederoDevolucion();
        C.tipoMonedero = QLatin1Char('L');
        return;
    }
    QStringList grupos[8];   // 0 article, 1-6 category levels, 7 tender
    data::DataSet& x = *DMVenta->DataVentasXCategoria;
    for (x.First(); !x.Eof(); x.Next()) {
        // Either range is enough. A scope with a total of 500 and 3 units meets a promotion for
        // amounts from 300 to 1000 even if its quantity range starts at 10. Fractions of a unit
        // are dropped, so 2.9 counts as 2.
        const QString rango =
            "((importe_venta_minimo<=" + NumeroATextoSQL(N(x, "Total")) +
            " and importe_venta_maximo>=" + NumeroATextoSQL(N(x, "Total")) +
            ") or (cantidad_venta_minima<=" + QString::number(qint64(N(x, "Cantidad"))) +
            " and cantidad_venta_maxima>=" + QString::number(qint64(N(x, "Cantidad"))) + "))";
        const QString articulo = T(x, "CodArticulo"), nivel = T(x, "IdCategoria"),
                      categoria = T(x, "CodCategoria"), pago = T(x, "CodPago");
        if (!articulo.isEmpty()) {
            QString codigo, a1, a2;
            DMComun->SeparaLlaveArticulo(articulo, codigo, a1, a2);
            // Asking first whether the code has a current promotion keeps the final condition
            // short when the sale has many articles.
            if (Existe(" and cod_articulo=" + data::Quote(codigo)))
                grupos[0] << "(cod_articulo=" + data::Quote(codigo) + " and cod_atributo1=" + data::Quote(a1) +
                                 " and cod_atributo2=" + data::Quote(a2) + " and " + rango + ")";
        } else if (!nivel.isEmpty() && !categoria.isEmpty()) {
            const int n = nivel.toInt();
            // The bounds protect the array: a level that is not a number converts to 0, which is
            // the slot for articles, and 7 belongs to the tenders.
            if (n >= 1 && n <= 6 &&
                Existe(" and id_categoria=" + data::Quote(nivel) + " and cod_categoria=" + data::Quote(categoria)))
                grupos[n] << "(id_categoria=" + data::Quote(nivel) + " and cod_categoria=" + data::Quote(categoria) +
                                 " and " + rango + ")";
        } else if (!pago.isEmpty()) {
            // qualified: pagos has a cod_pago of its own
            grupos[7] << "(pfv.cod_pago=" + data::Quote(pago) + " and " + rango + ")";
        }
    }
    QStringList condiciones;
    for (const QStringList& g : grupos)
        if (!g.isEmpty())
            condiciones << g.join(" or ");
    // Nothing to offer. C.abonaMonedero keeps what Existencias decided, unlike a dismissed
    // browser, which turns it off.
    if (condiciones.isEmpty())
        return;
    // Joining with the tenders leaves out promotions that name none. For a customer payment (type
    // "B") only those that credit a wallet are offered, as such a payment must not be lowered.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "select DISTINCT pfv.cod_pago,fp.descripcion,id_categoria,cod_categoria,cod_articulo,"
        " porcentaje_descuento,importe_bonificacion,cod_pago_abono,cuantos_gratis,"
        "cod_articulo_gratis,cantidad_venta_minima,importe_venta_minimo,"
        " num_cliente,num_grupo_clientes"
        " from promociones_fin_venta pfv, pagos fp"
        " where pfv.cod_pago=fp.cod_pago and (pfv.sucursal=" + data::Quote(gSucursal) +
        " or pfv.sucursal='') and (num_grupo_clientes=" + data::Quote(Grupo()) +
        " or num_grupo_clientes='0') and (num_cliente=" + data::Quote(Cliente()) +
        " or num_cliente='0') and (suc_cliente=" + data::Quote(SucursalCliente()) +
        " or suc_cliente='') and fp.cod_pago<>''" +
        (TipoOperacion() == QLatin1String("B") ? QString(" and cod_pago_abono<>''") : QString()) +
        " and (" + condiciones.join(" or ") + ") and " + data::Quote(C.fecha) + ">=fecha_hora_inicio and " +
        data::Quote(C.fecha) + "<=fecha_hora_fin order by porcentaje_descuento desc";
    TfrmBuscaPromocionesPagos forma;
    QString error;
    bool elegida = false;
    if (DMComun->AbreConsulta(true, true, *forma.QryPromocionesPagos, sql, error) &&
        !forma.QryPromocionesPagos->IsEmpty()) {
        forma.Carga();
        elegida = ui::RunModal(forma) == QDialog::Accepted;
    }
    // Reached when the query fails, finds nothing or the cashier does not accept. No tender filter
    // is set, and the scoped promotions will not credit the wallet.
    if (!elegida) {
        C.abonaMonedero = false;
        return;
    }
    // From here BuscaPromocionFinVenta admits the promotions of this tender besides those without
    // one, and Mensajes names the tender to the cashier.
    gFiltroFormaPago = forma.Valor("cod_pago");
    gFormaPagoPromocion = forma.Valor("descripcion");
    C.abonaMonedero = forma.Valor("FormaAplica") == QLatin1String("A Monedero");
    if (C.abonaMonedero) {
        formaPago = gFiltroFormaPago;
        data::DataSet& fp = *DMVenta->DataFormasPago;
        // The chosen tender is handed back for preselection unless its row is found with a
        // TipoPago other than "R". A non-empty formaPago also makes Final leave the tender list
        // alone.
        if (fp.Locate("Sigla", formaPago) && T(fp, "TipoPago") != QLatin1String("R"))
            formaPago.clear();
    }
}

void AplicaPromocionesAcumuladas()
{
    data::DataSet& x = *DMVenta->DataVentasXCategoria;
    data::DataSet& g = Grid();
    data::Query& q = *DMVenta->QryDescuentosFinVenta;
    // Each accumulated scope looks up its promotion and applies it to the lines it covers. The
    // order of the rows matters: once one is taken, gVentaConDescuentos is set and later
    // promotions in mode "N" are refused.
    for (x.First(); !x.Eof(); x.Next()) {
        const QString nivel = T(x, "IdCategoria"), categoria = T(x, "CodCategoria"),
                      articulo = T(x, "CodArticulo"), pago = T(x, "CodPago");
        // The call may add gift lines and so move the grid's cursor; the line loop below starts
        // from First and does not depend on its position.
        if (!BuscaPromocionFinVenta(gSucursal, Grupo(), Cliente(), SucursalCliente(), nivel,
                                    categoria, articulo, pago, N(x, "Cantidad"), N(x, "Total")))
            continue;
        const double p = N(q, "porcentaje_descuento"), b = N(q, "importe_bonificacion");
        const QString abono = T(q, "cod_pago_abono"), modo = T(q, "aplicar_con_otras_promociones");
        double ptjeMostrado = 0, rebajaMostrada = 0;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(articulo, codigo, a1, a2);
        for (g.First(); !g.Eof(); g.Next()) {
            if (!Elegible(g))
                continue;
            bool pertenece;
            QString lc, l1, l2;
            DMComun->SeparaLlaveArticulo(T(g, "Codigo"), lc, l1, l2);
            // A tender covers every eligible line. An article scope with empty attributes covers
            // all variants of its code, while one with an attribute covers only the lines that
            // share it. Otherwise the line's category at that level decides.
            if (!pago.isEmpty())
                pertenece = true;
            else if (nivel.isEmpty() && !articulo.isEmpty())
                pertenece = lc == codigo && (a1.isEmpty() || a1 == l1) && (a2.isEmpty() || a2 == l2);
            else
                pertenece = T(g, QString("CodCate%1").arg(nivel).toLatin1().constData()) == categoria;
            if (!pertenece)
                continue;
            // A promotion that credits a wallet goes to the line's credit. If the wallet was
            // chosen but this promotion has no tender to credit, the line is left unchanged; in
            // the remaining case the price is lowered.
            if (!abono.isEmpty() || C.abonaMonedero) {
                if (!abono.isEmpty())
                    AbonaMonederoRenglon(p, b, modo);
            } else {
                g.Edit();
                // Percentages do not add up, the highest stays: with 5 on the line, 10 replaces
                // it, and a later 8 changes nothing.
                if (N(g, "Descuento2") < p) {
                    double pp = p;
                    // In mode "M" the line's own discount competes with the promotion. Against a p
                    // of 10, a Descuento1 of 12 stays and Descuento2 becomes 0; a Descuento1 of 6
                    // is cleared and the 10 is written. DeshacePromociones recovers the 6 from
                    // DescuentoPrevio1.
                    if (modo == QLatin1String("M") && pp > 0 && N(g, "Descuento1") != 0) {
                        if (N(g, "Descuento1") >= pp)
                            pp = 0;
                        else
                            Fija(g, "Descuento1", 0);
                    }
                    Fija(g, "Descuento2", pp);
                }
                // A rebate is written only in mode "M" and only upwards; a larger one on the line
                // stays.
                if (modo == QLatin1String("M") && N(g, "Bonificacion") < b)
                    Fija(g, "Bonificacion", b);
                Fija(g, "Total", DMVenta->CalculaTotalRenglon());
                g.Post();
            }
            // Tests what the line carries now, whatever its source, so a rebate that was there
            // before also rules out the whole-sale discount.
            if (N(g, "Descuento2") > 0 || N(g, "Bonificacion") > 0)
                gDescuentoPromocionRenglon = true;
            // Exact equality means that p is what the line ended up with. A line that kept a
            // higher discount does not put this percentage or its article in the message.
            if (p > 0 && N(g, "Descuento2") == p) {
                ptjeMostrado = p;
                AgregaLista(T(g, "Codigo"));
            }
            if (b > 0 && N(g, "Bonificacion") == b) {
                rebajaMostrada = b;
                AgregaLista(T(g, "Codigo"));
            }
            // Stays off while the run is writing discounts; Final turns it on again.
            gPideAutorizacionDescuentos = false;
        }
        if (ptjeMostrado != 0)
            C.textoDescuentos += Porcentaje(ptjeMostrado);
        if (rebajaMostrada != 0)
            C.textoDescuentos += Rebaja(rebajaMostrada);
    }
    // A customer payment keeps its totals, since its lines were loaded only to earn promotions.
    // For other types the subtotal is computed before the total.
    if (TipoOperacion() != QLatin1String("B")) {
        gCalculaTotales = true;
        DMVenta->CalculaSubtotalVenta();
        DMVenta->CalculaTotalVenta();
    }
}

void PromocionFinVenta()
{
    data::DataSet& v = Venta();
    // The empty scope asks for a whole-sale promotion. Its gifts are added inside this call, so
    // they stand even if the tests below leave the header unchanged.
    if (!BuscaPromocionFinVenta(gSucursal, Grupo(), Cliente(), SucursalCliente(), QString(),
                                QString(), QString(), QString(), N(v, "NumeroArticulos"),
                                N(v, "Total")))
        return;
    data::Query& q = *DMVenta->QryDescuentosFinVenta;
    const double p = N(q, "porcentaje_descuento"), b = N(q, "importe_bonificacion");
    // a customer payment pays charges whose discounts were given when they
    // were made: a promotion may credit its wallet, never lower what it pays
    if (TipoOperacion() == QLatin1String("B") || !T(q, "cod_pago_abono").isEmpty() ||
        T(q, "aplicar_con_otras_promociones") == QLatin1String("N") || (p <= 0 && b <= 0) ||
        gDescuentoPromocionRenglon)
        return;
    // Discount and rebate are compared separately and only raised. A header with 5% and 50 against
    // a promotion of 10% and 20 ends with 10% and 50.
    if (N(v, "DescuentoFinVenta") >= p && N(v, "BonificaFinVenta") >= b)
        return;
    v.Edit();
    if (N(v, "DescuentoFinVenta") < p)
        Fija(v, "DescuentoFinVenta", p);
    if (N(v, "BonificaFinVenta") < b)
        Fija(v, "BonificaFinVenta", b);
    v.Post();
    DMVenta->CalculaTotalVenta();
    if (p > 0)
        C.textoDescuentos += Porcentaje(p);
    if (b > 0)
        C.textoDescuentos += Rebaja(b);
}

void Mensajes()
{
    data::DataSet& g = Grid();
    if (!C.textoDescuentos.isEmpty()) {
        if (!C.listaArticulos.isEmpty())
            C.listaArticulos = "\r\nArticulos: " + C.listaArticulos;
        QString mensaje = QStringLiteral("Aplican descuentos ");
        if (!gFiltroFormaPago.isEmpty()) {
            mensaje += "pagando con " + gFormaPagoPromocion;
            // The legend is set only when a tender was chosen; otherwise it stays as the run
            // cleared it.
            gLeyendaPromocion = mensaje;
        }
        // Enabling the controls for a moment lets the grid show the new prices behind the message.
        // They are disabled again so that the single EnableControls in Final still balances the
        // count.
        g.EnableControls();
        g.DisableControls();
        MuestraAviso(false, false, mensaje + "\r\n" + C.textoDescuentos + C.listaArticulos);
    }
    if (!C.mensajeGratis.isEmpty()) {
        QString mensaje = C.mensajeGratis;
        if (!gFiltroFormaPago.isEmpty()) {
            mensaje += "pagando con " + gFormaPagoPromocion;
            // When discounts and gifts both apply, the gift text is the one that remains as the
            // legend.
            gLeyendaPromocion = mensaje;
        }
        mensaje += "\r\n";
        // Lists every gift line in the sale by its price marker, including those that came from
        // different promotions.
        for (g.First(); !g.Eof(); g.Next())
            if (EsRegalo(g))
                mensaje += T(g, "DescripcionLarga") + "\r\n";
        g.EnableControls();
        g.DisableControls();
        MuestraAviso(false, false, mensaje);
    }
}

bool OperacionConMonedero()
{
    const QString op = TipoOperacion();
    // The wallet steps need the wallet enabled, a run not marked as a return by 'L', and operation
    // type "B" or "V".
    return gUsaMonedero && C.tipoMonedero == QLatin1Char('B') &&
           (op == QLatin1String("B") || op == QLatin1String("V"));
}

void AplicaPromocionesMonedero()
{
    if (!OperacionConMonedero())
        return;
    // Only promotions that ask for no tender and credit a wallet are read here; those tied to a
    // tender are handled through the cashier's choice.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) + "select * from promociones_fin_venta where" + Comunes() +
        " and (num_grupo_clientes=" + data::Quote(Grupo()) + " or num_grupo_clientes='0')" +
        " and (num_cliente=" + data::Quote(Cliente()) + " or num_cliente='0')" + " and (suc_cliente=" +
        data::Quote(SucursalCliente()) + " or suc_cliente='') and cod_pago='' and cod_pago_abono<>''" +
        " order by porcentaje_descuento desc";
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error) || q.IsEmpty())
        return;
    data::DataSet& g = Grid();
    for (g.First(); !g.Eof(); g.Next()) {
        // Reaches only the lines that no earlier step has discounted or credited, so this credit
        // never adds to another.
        if (!Elegible(g) || N(g, "Descuento1") != 0 || N(g, "Descuento2") != 0 ||
            N(g, "PtjeDescuentoMonedero") != 0 || N(g, "ImporteDescuentoMonedero") != 0)
            continue;
        double p = 0, b = 0;
        bool aplica = false;
        // All the matching promotions are examined and each maximum is kept on its own: 5% with no
        // rebate and 3% with a rebate of 20 give p 5 and b 20. One without article, category or
        // level matches every line.
        for (q.First(); !q.Eof(); q.Next()) {
            const QString art = T(q, "cod_articulo"), cat = T(q, "cod_categoria"),
                          nivel = T(q, "id_categoria");
            bool si;
            if (!art.isEmpty())
                si = art == T(g, "Codigo");
            else if (cat.isEmpty() && nivel.isEmpty())
                si = true;
            else
                si = !nivel.isEmpty() &&
                     T(g, QString("CodCate%1").arg(nivel).toLatin1().constData()) == cat;
            if (si) {
                aplica = true;
                p = std::max(p, N(q, "porcentaje_descuento"));
                b = std::max(b, N(q, "importe_bonificacion"));
            }
        }
        if (aplica) {
            // Needed because AbonaMonederoRenglon does nothing while this is off, and the tender
            // choice may have turned it off.
            C.abonaMonedero = true;
            AbonaMonederoRenglon(p, b, QStringLiteral("S"));
        }
    }
}

void SumaImporteMonedero()
{
    double suma = 0;
    data::DataSet& g = Grid();
    for (g.First(); !g.Eof(); g.Next())
        suma += N(g, "ImporteDescuentoMonedero");
    // Summed afresh over all the lines, so the global always agrees with the credits stored in the
    // grid, and it is 0 when there are none.
    gImporteMonedero = suma;
}

void PideMonederoAbono()
{
    if (!OperacionConMonedero() || gImporteMonedero <= 0)
        return;
    double carga = 0;
    bool banda = false;
    // If the wallet data are obtained, the credit stays as it is. Otherwise everything below is
    // cleared, so that no line keeps a credit without a wallet to receive it.
    if (PideDatosMonederoElectronico(QLatin1Char('B'), gTarjetaMonedero, gClienteMonedero, 0,
                                     gImporteMonedero, carga, banda))
        return;
    gImporteMonedero = 0;
    gTarjetaMonedero.clear();
    gClienteMonedero = 0;
    gSaldoMonedero = 0;
    gAutorizacionMonedero.clear();
    gStanMonedero = 0;
    data::DataSet& g = Grid();
    for (g.First(); !g.Eof(); g.Next())
        if (N(g, "PtjeDescuentoMonedero") != 0 || N(g, "ImporteDescuentoMonedero") != 0) {
            g.Edit();
            Fija(g, "PtjeDescuentoMonedero", 0);
            Fija(g, "ImporteDescuentoMonedero", 0);
            g.Post();
        }
}

void Final(const QString& formaPago, bool filtrada)
{
    // Balances the DisableControls of AplicaPromocionesPago, so every way out of a run after that
    // call has to pass through here.
    Grid().EnableControls();
    gPideAutorizacionDescuentos = true;
    DMVenta->QryDescuentosFinVenta->Close();
    // without the wallet and without a tender filter, now or before, the
    // list stays as it is, with the amounts already typed
    if (!formaPago.isEmpty() || (!gUsaMonedero && gFiltroFormaPago.isEmpty() && !filtrada))
        return;
    // With the wallet in use the list is reloaded whenever no tender was preselected. Operation
    // type "J", current or recovered, asks for the "J" tenders, and other operations for all but
    // those.
    if (gUsaMonedero) {
        const bool tarjetasRegalo = TipoOperacion() == QLatin1String("J") ||
                                    gTipoOperacionRecuperada == QLatin1String("J");
        CargaFormasPago(data::Fragment(tarjetasRegalo ? "=" + data::Quote("J") : "<>" + data::Quote("J")));
    } else {
        CargaFormasPago(data::Fragment());
    }
}

} // namespace

void AcumulaVentaPromocion(const QString& idCategoria, const QString& codCategoria,
                           const QString& articulo, const QString& codPago)
{
    data::DataSet& x = *DMVenta->DataVentasXCategoria;
    // Amounts are taken from the grid's current line, so the caller has to be on it; the cursor is
    // not moved here.
    const data::DataSet& g = Grid();
    // Finds the row with the same four keys or creates it with zero amounts, so that each scope
    // has a single running sum.
    const auto suma = [&](const QString& nivel, const QString& categoria, const QString& llave,
                          const QString& pago) {
        bool hallado = false;
        for (x.First(); !x.Eof(); x.Next())
            if (T(x, "IdCategoria") == nivel && T(x, "CodCategoria") == categoria &&
                T(x, "CodArticulo") == llave && T(x, "CodPago") == pago) {
                hallado = true;
                break;
            }
        if (hallado) {
            x.Edit();
        } else {
            x.Append();
            x.FieldByName("IdCategoria").SetAsString(nivel);
            x.FieldByName("CodCategoria").SetAsString(categoria);
            x.FieldByName("CodArticulo").SetAsString(llave);
            x.FieldByName("CodPago").SetAsString(pago);
            Fija(x, "Cantidad", 0);
            Fija(x, "Total", 0);
        }
        if (pago.isEmpty()) {
            Fija(x, "Cantidad", N(x, "Cantidad") + N(g, "Cantidad"));
            Fija(x, "Total", N(x, "Total") + N(g, "TotalNeto"));
        } else {
            // A tender row holds a fixed 1 instead of sums, so its promotion is looked up with
            // quantity 1 and amount 1 and adding the tender again changes nothing.
            Fija(x, "Cantidad", 1);
            Fija(x, "Total", 1);
        }
        x.Post();
    };
    if (!articulo.isEmpty()) {
        suma(QString(), QString(), articulo, QString());
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(articulo, codigo, a1, a2);
        // A variant also counts for its bare code. Selling 2 of one size and 3 of another gives
        // rows of 2 and 3 plus a row of 5 for the code, so a promotion on the article as a whole
        // sees the joint quantity.
        if (!a1.isEmpty() || !a2.isEmpty())
            suma(QString(), QString(), codigo, QString());
    } else if (!codCategoria.isEmpty()) {
        suma(idCategoria, codCategoria, QString(), QString());
    } else if (!codPago.isEmpty()) {
        suma(QString(), QString(), QString(), codPago);
    }
}

bool BuscaPromocionFinVenta(const QString&, const QString& grupo, const QString& cliente,
                            const QString& sucursalCliente, const QString& idCategoria,
                            const QString& codCategoria, const QString& articulo,
                            const QString& codPago, double cantidad, double importe)
{
    // Only whole units count towards quantity ranges and sets: 2.9 is 2.
    const qint64 unidades = qint64(std::trunc(cantidad));
    // The branch argument is unused; the branch comes from gSucursal through Comunes. Customer,
    // group and tender each match either the sale's own value or the promotion's "for everyone"
    // value, and either the amount or the quantity range is enough.
    QString sql = data::dialect::DatePrefix(TipoBase()) + "select " + data::dialect::Top(Tipo(), 1) +
                  "* from promociones_fin_venta where" + Comunes() +
                  " and (num_grupo_clientes=" + data::Quote(grupo) + " or num_grupo_clientes='0')" +
                  " and (num_cliente=" + data::Quote(cliente) + " or num_cliente='0')" +
                  " and (suc_cliente=" + data::Quote(sucursalCliente) + " or suc_cliente='')" +
                  " and ((importe_venta_minimo<=" + data::Quote(NumeroATextoSQL(importe)) +
                  " and importe_venta_maximo>=" + data::Quote(NumeroATextoSQL(importe)) +
                  ") or (cantidad_venta_minima<=" + QString::number(unidades) +
                  " and cantidad_venta_maxima>=" + QString::number(unidades) + "))" +
                  " and (cod_pago=" + data::Quote(gFiltroFormaPago) + " or cod_pago='')";
    // An attribute left empty in the promotion fits any variant of the code.
    if (!articulo.isEmpty()) {
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(articulo, codigo, a1, a2);
        sql += " and cod_articulo=" + data::Quote(codigo) + " and (cod_atributo1=" + data::Quote(a1) +
               " or cod_atributo1='') and (cod_atributo2=" + data::Quote(a2) + " or cod_atributo2='')";
    } else {
        // Empty arguments are compared as they are, so a whole-sale request finds only promotions
        // whose category and article are empty, and never one meant for a narrower scope.
        sql += " and id_categoria=" + data::Quote(idCategoria) + " and cod_categoria=" + data::Quote(codCategoria) +
               " and cod_articulo=" + data::Quote(articulo);
        if (!codPago.isEmpty())
            sql += " and cod_pago=" + data::Quote(codPago);
    }
    // Only the row with the highest percentage is considered, so a promotion that gives just a
    // rebate comes after those with a percentage. If that row is refused below, no other is tried.
    sql += " order by porcentaje_descuento desc" + data::dialect::Limit(Tipo(), 1);
    data::Query& q = *DMVenta->QryDescuentosFinVenta;
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error) || q.IsEmpty())
        return false;
    const bool vacio = idCategoria.isEmpty() && codCategoria.isEmpty() && articulo.isEmpty() &&
                       codPago.isEmpty();
    const bool modoN = T(q, "aplicar_con_otras_promociones") == QLatin1String("N");
    bool toma;
    // A promotion in mode "N" is taken only while the sale has no discounts; for the whole sale,
    // the header's discount and rebate must be zero as well. In other modes it is always taken.
    if (vacio)
        toma = (N(Venta(), "DescuentoFinVenta") == 0 && N(Venta(), "BonificaFinVenta") == 0 &&
                !gVentaConDescuentos) ||
               !modoN;
    else
        toma = !gVentaConDescuentos || !modoN;
    if (!toma)
        return false;
    C.articuloGratis = T(q, "cod_articulo_gratis");
    C.cuantosGratis = q.FieldByName("cuantos_gratis").AsInteger();
    const int minima = q.FieldByName("cantidad_venta_minima").AsInteger();
    // Gifts are given per complete set. With 7 units, a minimum of 3 and 1 gift per set, 7 / 3
    // gives 2 gifts. Fewer units than the minimum, possible when the amount range qualified, give
    // none; without a minimum the number stays as stored.
    if (minima > 0)
        C.cuantosGratis *= int(unidades / minima);
    AgregaArticulosGratis();
    gPideAutorizacionDescuentos = false;
    // The first flag makes the next run undo this one; the second closes the sale to later
    // promotions in mode "N". On return, the query is still on the row taken, from which the
    // caller reads percentage, rebate and mode.
    gPromocionesAplicadas = gVentaConDescuentos = true;
    return true;
}

void AplicaPromocionesPago(QString& formaPago)
{
    // Leaves before anything is touched, so neither the controls nor the tender list need
    // restoring here.
    if (gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada || !DMVenta || !DMComun)
        return;
    C = TCorrida();
    // Cleared before the undo; LlenaAcumulado sets the first one again if the lines carry
    // discounts of their own.
    gVentaConDescuentos = gDescuentoPromocionRenglon = false;
    // the full tender list again only when an earlier run limited it: a
    // reload would drop the amounts already typed in the tenders
    const bool filtrada = !gFiltroFormaPago.isEmpty();
    gFiltroFormaPago.clear();
    gFormaPagoPromocion.clear();
    gLeyendaPromocion.clear();
    if (filtrada)
        CargaFormasPago(data::Fragment());
    Grid().DisableControls();
    gPideAutorizacionDescuentos = true;
    gImporteMonedero = gSaldoMonedero = 0;
    gAutorizacionMonedero.clear();
    gStanMonedero = 0;
    QString error;
    if (!DeshacePromociones(error)) {
        // evaluating over a half-undone sale would change its price
        MuestraAviso(false, true, error);
        // Final also runs after a failed undo, since the grid's controls are already disabled and
        // must be enabled again.
        Final(formaPago, filtrada);
        return;
    }
    C.tipoMonedero = QLatin1Char('B');
    QDateTime d;
    // The server's time is read once, so every query of the run tests the same instant even if a
    // promotion begins or ends while a dialog is open.
    DMComun->FechaHoraServidor(d);
    C.fecha = d.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    Existencias();
    if (HayExistencias()) {
        // Must come before the accumulation, because in a customer payment these lines are the
        // ones to be grouped.
        CargaDocumentosAbonados(error);
        LlenaAcumulado();
        if (C.hayPagos) {
            // When the lines already have discounts, tenders are offered only if some tender
            // promotion can be combined with others.
            if (gVentaConDescuentos)
                C.hayPagos = Existe(" and cod_pago<>'' and aplicar_con_otras_promociones<>'N'");
            if (C.hayPagos)
                EligePromocionFormaPago(formaPago);
        }
        // The tender has to be settled by now, as it decides which promotions are found and
        // whether they become discounts or credits. The scoped ones go before the whole-sale one,
        // which gives way to discounts on the lines.
        AplicaPromocionesAcumuladas();
        PromocionFinVenta();
        Mensajes();
    }
    // Runs even when no scoped promotion exists. The three wallet steps depend on their order:
    // credits are written to the lines, then summed, and the sum decides whether the wallet is
    // asked for.
    AplicaPromocionesMonedero();
    SumaImporteMonedero();
    PideMonederoAbono();
    Final(formaPago, filtrada);
}
