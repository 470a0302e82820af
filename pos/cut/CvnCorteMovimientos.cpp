// Movement rows and stock of a posting: the sale document turned into the
// movement writer's header and lines, on the posting connection.
#include <QVariant>
#include <cmath>
#include <map>
#include <tuple>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnMovimientos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

namespace corte {

namespace {

using movimientos::TEfectoExistencia;
using movimientos::TMovimiento;
using movimientos::TRenglonMovimiento;

QString S(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}
double F(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}
int I(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsInteger();
}

// For free text such as concepts and observations, before it goes into a header or line; codes do
// not pass through here.
QString Limpio(const QString& texto) { return QuitaComillas(QuitaDiagonalInversa(texto)); }

// Walks a set with its controls disabled and puts its cursor back on the first row.
struct Recorrido {
    // The constructor already stands on the first row, which is why the loops under a Recorrido
    // have no start expression. Release by scope gives the controls back on a break or an early
    // return too. The destructor moves the cursor first and enables the controls after, so they do
    // not follow the move.
    explicit Recorrido(data::DataSet& d) : d(d) { d.DisableControls(); d.First(); }
    ~Recorrido() { d.First(); d.EnableControls(); }
    data::DataSet& d;
};

// The kit components of a line: the rows of DataGridComponentes under its id.
template <typename Accion>
bool RecorreComponentes(int idComponente, Accion accion)
{
    // The set is shared, so the filter put on here has to come off again before returning. accion
    // gets the set standing on each component; when it returns false the walk stops and that is
    // the result. An id without components gives true.
    data::DataSet& c = *DMComun->DataGridComponentes;
    c.DisableControls();
    c.SetSort(QStringLiteral("IdComponente ASC"));
    c.SetFilterPredicate([idComponente](const data::DataSet& d) {
        return d.FieldByName(QStringLiteral("IdComponente")).AsInteger() == idComponente;
    });
    c.SetFiltered(true);
    bool ok = true;
    for (c.First(); ok && !c.Eof(); c.Next())
        ok = accion(c);
    c.SetFiltered(false);
    c.SetFilterPredicate(nullptr);
    c.EnableControls();
    return ok;
}

// One header's share of the document when a return takes lines from
// several sales.
struct TParcial {
    // Also holds the amounts of a whole document. The values are already converted and signed, so
    // Encabezado copies them as they are.
    double bonifica = 0, total = 0, iva = 0, ieps = 0;
};

// Goes to the document's currency and rounds to cents: 33.33 at a rate of 0.05 is 1.6665, kept as
// 1.67. At a rate of exactly 1 the value comes back untouched, without even the rounding.
double Convierte(double valor)
{
    return gTipoCambio != 1.0 ? RedondeaMultiplo(valor * gTipoCambio, 0.01) : valor;
}

// The document's amounts in its currency, negative for an entry.
TParcial ImportesDocumento(const TRegistro& r)
{
    TParcial p{Convierte(r.venta.bonificaFinVenta), Convierte(r.venta.total),
               Convierte(r.venta.iva), Convierte(r.venta.ieps)};
    // A return of 116.00 is stored as -116.00. A recovered global credit note keeps the signs its
    // document already has; turning them here would make it count the other way.
    if (r.Entrada() && !gNotaCreditoGlobalRecuperada) {
        p.bonifica = -p.bonifica;
        p.total = -p.total;
        p.iva = -p.iva;
        p.ieps = -p.ieps;
    }
    return p;
}

// The writer works on the caller's own vector: after a true result the callers read each header's
// idMovimiento from it. A failure leaves its text in r.mensaje, which the rest of the posting
// takes as the signal to stop.
bool Escribe(std::vector<TMovimiento>& movimientos, TRegistro& r)
{
    // as the numbering always did: no handler of the movement browsers runs
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    QString error;
    const bool ok = movimientos::EscribeMovimientos(Conexion(), movimientos, error, OpcionesMovimiento());
    if (!ok)
        r.mensaje = error;
    return ok;
}

// Builds one header without its lines. A null parcial means the header stands for the whole
// document; otherwise it carries that share of the four amounts. descuentoFinVenta is not shared
// out: each header gets it whole.
TMovimiento Encabezado(const TRegistro& r, const TParcial* parcial)
{
    const bool globalRecuperado = gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada;
    // Two different tests: a recovered global document also takes its type, code, series and
    // invoice date from the recovery, while a global credit note being generated differs only in
    // carrying no cut.
    const bool global = globalRecuperado || gGenerandoNotaCreditoGlobal;
    TMovimiento m;
    m.sucursal = gSucursal;
    m.tipoOpera = globalRecuperado ? QStringLiteral("F") : r.tipoOpera;
    m.numDocumento = r.numeroDocumento;
    m.fechaHora = r.fechaHora;
    m.caja = gCaja;
    m.codigoMovimiento = r.codigo;
    m.serieFactura = r.serieFactura;
    if (globalRecuperado) {
        // Read from the grid's current row, so the caller must be standing on a line of the
        // document, as RegistraMovimientoVenta is during its walk.
        m.codigoMovimiento = S(*DMVenta->DataGridVenta, "Opera_recuperada").trimmed();
        m.serieFactura = gSerieFacturaRecuperada;
        m.fechaHoraFactura = gFechaHoraFacturaRecuperada;
    } else if (r.numeroFactura > 0) {
        // The recovered global invoice's date wins when there is one; otherwise the invoice bears
        // the posting's own time. With numeroFactura at 0 no invoice date is set.
        m.fechaHoraFactura = gFechaHoraFacturaGlobalRecuperada.isValid()
                                 ? gFechaHoraFacturaGlobalRecuperada
                                 : r.fechaHora;
    }
    m.numFactura = r.numeroFactura;
    m.numFacturaFin = r.ultimaFactura;
    m.numCliente = r.venta.numeroCliente;
    m.sucursalCliente = r.venta.sucursalCliente;
    m.vendedor = r.venta.codigoVendedor;
    m.tipoCambio = gTipoCambio;
    m.moneda = gMonedaFactura;
    m.descuentoFinVenta = r.venta.descuentoFinVenta;
    // a return taken from several sales: each header carries its own lines
    const TParcial importes = parcial ? *parcial : ImportesDocumento(r);
    m.bonificaFinVenta = importes.bonifica;
    m.total = importes.total;
    m.totalIva = importes.iva;
    m.totalIeps = importes.ieps;
    // Only a document that belongs to the cashier's cut gets the cut's key; on a global one these
    // fields keep their defaults.
    if (!global) {
        m.fechaHoraCorte = gFechaHoraCorte;
        m.cajeroCorte = r.venta.cajero;
        m.folioCorte = gFolioCorte;
    }
    m.conceptoFactura = Limpio(r.venta.conceptoFactura);
    m.observacionesFactura = Limpio(r.venta.observacionesFactura);
    return m;
}

// The linked sale of a line: the one a return or invoice takes it from.
int VentaVinculada(const data::DataSet& g)
{
    // In a free return with an associated sale, that sale replaces the link of each line, so all
    // lines fall under one header. 0 or less means the line is linked to no sale.
    return gDevolucionLibre && gIdVentaAsociadaDevolucion > 0 ? gIdVentaAsociadaDevolucion
                                                               : I(g, "Id_movim_recuperado");
}

// A line of the movement from a sale line g: the line itself, one of its
// kit components or its free article, with the amounts given.
struct TImportesLinea {
    // Everything starts at 0, so a caller sets only what its row should carry: a kit component
    // gives just its quantity and so adds nothing to the document's amounts.
    double cantidad = 0, precio = 0, totalNeto = 0, descuento1 = 0, descuento2 = 0,
           bonificacion = 0, valorDescuentos = 0, ptjeMonedero = 0, importeMonedero = 0,
           valorIva = 0, valorIeps = 0;
    QString codIva, codIeps;
};

// Works in a fixed order: currency first, then signs, then the copy into the movement line. x is
// taken by value, so neither change reaches the caller. What is not in x, such as sellers,
// receipt, points and the linked sale, comes from the sale line g, also for a component or a free
// article.
TRenglonMovimiento Linea(const TRegistro& r, const data::DataSet& g, const QString& codigo,
                         const QString& atributo1, const QString& atributo2,
                         const QString& depto, bool componente, TImportesLinea x)
{
    TRenglonMovimiento l;
    l.articulo = codigo;
    l.atributo1 = atributo1;
    l.atributo2 = atributo2;
    l.departamento = depto;
    l.esComponente = componente;
    const QString moneda = S(g, "MonedaArticulo").trimmed();
    // tipoCambioCosto is set only for an article priced in a currency of its own. In a converted
    // document it is the document's rate; in a local one it is looked up by the article's
    // currency, with 1 as the starting value.
    if (gTipoCambio != 1.0) {
        x.precio = Convierte(x.precio);
        x.totalNeto = Convierte(x.totalNeto);
        x.bonificacion = Convierte(x.bonificacion);
        if (!moneda.isEmpty())
            l.tipoCambioCosto = gTipoCambio;
    } else if (!moneda.isEmpty()) {
        double tc = 1;
        TipoCambioFormaPago(moneda, tc);
        l.tipoCambioCosto = tc;
    }
    // a kit component's row and a free article's row (priced at the
    // tolerance) write 0 free units: the offer's units are the selling line's
    double gratis = componente || x.precio == gTolerancia ? 0 : I(g, "cuantos_x_uno");
    int puntos = I(g, "Puntos_otorga");
    // Quantity and amounts carry opposite signs. A sale of 2 at 50 is written as cantidad -2 and
    // totalNeto 100; its return as cantidad 2 and totalNeto -100. The price stays positive in
    // both. VerificaCantidadesDevueltas relies on these signs when it adds up quantities, and a
    // recovered global credit note skips the step because its lines are already signed.
    if (!gNotaCreditoGlobalRecuperada) {
        if (r.Entrada()) {
            x.bonificacion = -x.bonificacion;
            x.totalNeto = -x.totalNeto;
            x.valorIva = -x.valorIva;
            x.valorIeps = -x.valorIeps;
            x.valorDescuentos = -x.valorDescuentos;
            x.importeMonedero = -x.importeMonedero;
            puntos = -puntos;
        } else {
            x.cantidad = -x.cantidad;
            gratis = -gratis;
        }
    }
    l.idMovimCancela = VentaVinculada(g);
    // Only the first character of the reason is stored; an empty reason stays empty.
    l.motivoCancela = r.venta.motivoDevolucion.trimmed().left(1);
    l.cantidad = x.cantidad;
    l.precio = x.precio;
    l.totalNeto = x.totalNeto;
    l.ptjeDescuento = x.descuento1;
    l.bonificacion = x.bonificacion;
    l.valorDescuentos = x.valorDescuentos;
    l.valorIva = x.valorIva;
    l.valorIeps = x.valorIeps;
    l.codigoIva = x.codIva;
    l.codigoIeps = x.codIeps;
    l.observaciones = Limpio(componente ? QString() : S(g, "Observaciones"));
    l.numeroRecibo = I(g, "Numero_recibo");
    l.vendedor1 = S(g, "Num_vendedor1");
    l.vendedor2 = S(g, "Num_vendedor2");
    l.cuantosGratis = gratis;
    l.puntos = puntos;
    l.ptjeDescuento2 = x.descuento2;
    l.ptjeDescuentoMonedero = x.ptjeMonedero;
    l.importeDescuentoMonedero = x.importeMonedero;
    return l;
}

// Tells the lines that are posted from blank or unpriced rows. PartesPorEncabezado and
// RegistraMovimientoVenta must both skip by this same test, or the shares would no longer match
// the headers.
bool LineaConPrecio(const data::DataSet& g)
{
    return !S(g, "Codigo").isEmpty() && F(g, "Precio") > 0;
}

// Header shares of a document whose lines come from several sales: each
// header gets the part of the document's amounts its lines carry; the last
// one takes what the rounding leaves. Empty for a single header.
std::vector<TParcial> PartesPorEncabezado(const TRegistro& r)
{
    struct Suma {
        double total = 0, iva = 0, ieps = 0;
    };
    std::vector<Suma> sumas;
    data::DataSet& g = *DMVenta->DataGridVenta;
    {
        // The inner block ends the walk, with cursor and controls restored, before the sums are
        // worked on.
        Recorrido rec(g);
        int vinculada = 0;
        for (; !g.Eof(); g.Next()) {
            if (!LineaConPrecio(g))
                continue;
            const int v = VentaVinculada(g);
            // Must break exactly where RegistraMovimientoVenta opens a header, since share k goes
            // to header k. A line without a link stays with the current one: links 41, 41, 0, 57
            // give two headers, the first with three lines. The comparison is with the previous
            // link only, so 41, 57, 41 gives three.
            if (sumas.empty() || (v != vinculada && v > 0)) {
                sumas.push_back({});
                vinculada = v;
            }
            sumas.back().total += F(g, "Total");
            sumas.back().iva += F(g, "ValorIva");
            sumas.back().ieps += F(g, "ValorIeps");
        }
    }
    std::vector<TParcial> partes;
    // With one header or none the caller passes null to Encabezado, which then takes the whole
    // document's amounts.
    if (sumas.size() < 2)
        return partes;
    const TParcial documento = ImportesDocumento(r);
    const double bonifica = documento.bonifica, total = documento.total, iva = documento.iva,
                 ieps = documento.ieps;
    Suma todo;
    for (const Suma& s : sumas) {
        todo.total += s.total;
        todo.iva += s.iva;
        todo.ieps += s.ieps;
    }
    // Shares documento in the ratio propia to base. When the base is 0, for instance when the
    // lines carry no tax but the document does, the second pair of weights is used; with both
    // bases at 0 the share is 0, which avoids a division by zero.
    const auto parte = [](double documento, double propia, double base, double respaldo,
                          double baseRespaldo) {
        if (base != 0)
            return RedondeaMultiplo(documento * propia / base, 0.01);
        if (baseRespaldo != 0)
            return RedondeaMultiplo(documento * respaldo / baseRespaldo, 0.01);
        return 0.0;
    };
    TParcial resto{bonifica, total, iva, ieps};
    for (size_t k = 0; k < sumas.size(); ++k) {
        TParcial p;
        // The last header takes the remainder, so the shares add up to the document to the cent. A
        // total of -100.00 over three sales of equal weight gives -33.33, -33.33 and -33.34; three
        // rounded shares would leave a cent out.
        if (k + 1 == sumas.size()) {
            p = resto;
        } else {
            const Suma& s = sumas[k];
            p.total = parte(total, s.total, todo.total, 0, 0);
            p.bonifica = parte(bonifica, s.total, todo.total, 0, 0);
            p.iva = parte(iva, s.iva, todo.iva, s.total, todo.total);
            p.ieps = parte(ieps, s.ieps, todo.ieps, s.total, todo.total);
            resto.total -= p.total;
            resto.bonifica -= p.bonifica;
            resto.iva -= p.iva;
            resto.ieps -= p.ieps;
        }
        partes.push_back(p);
    }
    // The remainder comes from repeated subtraction and can carry binary noise such as
    // -33.340000000000003, so it is brought back to whole cents before it is stored.
    for (TParcial& p : partes) {
        p.total = RedondeaMultiplo(p.total, 0.01);
        p.bonifica = RedondeaMultiplo(p.bonifica, 0.01);
        p.iva = RedondeaMultiplo(p.iva, 0.01);
        p.ieps = RedondeaMultiplo(p.ieps, 0.01);
    }
    return partes;
}

// A return never gives back more than its sale still holds: per returned
// sale and article, what this posting returns against the sale's lines plus
// the returns already posted (sales are negative, returns positive); a
// department line, which has no article, by its department. The
// sale's header is locked first, so two tills returning the same sale take
// turns, and the sums are read locked, past any snapshot of the posting.
bool VerificaCantidadesDevueltas(const std::vector<TMovimiento>& movimientos, TRegistro& r)
{
    // venta comes first in the order, so a map with this key runs sale by sale. The check below
    // depends on it to read each sale once.
    struct Llave {
        int venta;
        QString articulo, atributo1, atributo2, departamento;
        bool operator<(const Llave& o) const
        {
            return std::tie(venta, articulo, atributo1, atributo2, departamento) <
                   std::tie(o.venta, o.articulo, o.atributo1, o.atributo2, o.departamento);
        }
    };
    // an article line's department is its category of the day: only a
    // line without article is told apart by it
    const auto departamentoDe = [](const QString& articulo, const QString& departamento) {
        return articulo.isEmpty() ? departamento.trimmed() : QString();
    };
    // Returned quantities are added up per key before the check, so two lines of 2 of the same
    // article against 3 remaining are refused although each alone would pass. Kit components and
    // free articles count as well, since their rows carry the same link. Lines linked to no sale
    // are not checked.
    std::map<Llave, double> devueltas;
    for (const TMovimiento& m : movimientos)
        for (const TRenglonMovimiento& l : m.renglones)
            if (l.idMovimCancela > 0) {
                const QString articulo = l.articulo.trimmed();
                devueltas[{l.idMovimCancela, articulo, l.atributo1.trimmed(),
                           l.atributo2.trimmed(), departamentoDe(articulo, l.departamento)}] +=
                    l.cantidad;
            }
    const data::Kind tipo = TipoBase();
    const QString sucursal = data::QuoteTrimmed(gSucursal);
    int ventaLeida = 0;
    std::map<Llave, double> restantes;
    for (const auto& [llave, cantidad] : devueltas) {
        // A new sale id is the moment to lock and read. Because the map is sorted, sales are
        // locked in ascending order, so two postings that share several sales reach these headers
        // in the same order. The locks last only within the posting's transaction, which must be
        // open by now.
        if (llave.venta != ventaLeida) {
            ventaLeida = llave.venta;
            const QString id = data::QuoteAsText(llave.venta);
            // The first select is there for its lock and its rows are not read; the second reuses
            // q for the sums. The order matters: summing before the lock would let another till
            // post a return in between.
            data::Query q(&Conexion());
            if (!Abre(q,
                      data::dialect::LockedSelect(tipo, QStringLiteral("id_movimiento"),
                                                  QStringLiteral("movimientos_maestro"),
                                                  " where sucursal=" + sucursal +
                                                      " and id_movimiento=" + id,
                                                  data::dialect::LockHint::Row),
                      r.mensaje) ||
                !Abre(q,
                      data::dialect::LockedSelect(
                          tipo,
                          QStringLiteral("codigo_articulo, cod_atributo1, cod_atributo2, "
                                         "cod_depto, sum(cantidad) as cantidad"),
                          QStringLiteral("movimientos_detalle"),
                          " where sucursal=" + sucursal + " and (id_movimiento=" + id +
                              " or id_movim_cancela=" + id +
                              ") group by codigo_articulo, cod_atributo1, cod_atributo2, "
                              "cod_depto",
                          data::dialect::LockHint::Range),
                      r.mensaje))
                return false;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString articulo = S(q, "codigo_articulo").trimmed();
                // Subtracting turns the stored signs round: 5 sold and 2 already returned sum to
                // -3, which leaves 3 to return. Several groups can land on one key, because an
                // article's department is dropped from it, so the value accumulates.
                restantes[{llave.venta, articulo, S(q, "cod_atributo1").trimmed(),
                           S(q, "cod_atributo2").trimmed(),
                           departamentoDe(articulo, S(q, "cod_depto"))}] -= F(q, "cantidad");
            }
        }
        const auto it = restantes.find(llave);
        // An article the sale does not have, or one returned beyond its quantity, leaves 0 and not
        // a negative maximum.
        const double maxima = it == restantes.end() ? 0.0 : qMax(0.0, it->second);
        // The margin absorbs the binary error of added decimals: with 3 remaining, 3.0004 passes
        // and 3.001 is refused.
        if (cantidad > maxima + 0.0005) {
            QString texto;
            DMComun->FormateaCantidad(texto, maxima);
            r.mensaje = "La cantidad máxima a devolver es " + texto;
            return false;
        }
    }
    return true;
}

} // namespace

// The first rule that applies decides, so the order of the tests counts. Cash operations and types
// C, F and B answer no before any payment is looked at; type A answers yes only as an exit with at
// most a cent left to pay, whatever was received this time.
bool GeneraMovimientoInventario(const TRegistro& r)
{
    if (r.operacionCaja || r.tipoOpera == QLatin1String("C") ||
        r.tipoOpera == QLatin1String("F") || r.tipoOpera == QLatin1String("B"))
        return false;
    if (r.tipoOpera == QLatin1String("A"))
        return RedondeaMultiplo(r.venta.restaPorPagar, 0.01) <= 0.01 &&
               r.tipoMovim == QLatin1String("S");
    // The advance counts as payment: 60 received plus 40 in advance covers a total of 100 and goes
    // on to the next test. Below the total, only the type's salidaSinPago decides.
    if (r.venta.totalRecibido + r.venta.anticipoPagado < r.venta.total)
        return r.salidaSinPago == QLatin1String("N");
    if (PermiteSalirSinPagar() || r.tipoOpera == QLatin1String("O"))
        return false;
    return true;
}

// Builds all headers and lines in memory, checks the returned quantities, and only then writes, so
// a bad line stops the posting before any movement row exists. Wallet rows come last because they
// need the ids the writer assigns. r.mensaje must be empty on entry: text left in it skips the
// walk and returns false.
bool RegistraMovimientoVenta(TRegistro& r)
{
    r.idMovimiento = 0;
    const std::vector<TParcial> partes = PartesPorEncabezado(r);
    // the stock of a global document or of a type that moves none stays
    const TEfectoExistencia efecto =
        r.global || r.tipoMovim == QLatin1String("N")
            ? TEfectoExistencia::Ninguno
            : (r.Entrada() ? TEfectoExistencia::Entrada : TEfectoExistencia::Salida);
    const bool recetas = gEsFarmacia && DMComun->EsPerfil027();
    // wallet rows of the lines, written after their header: header, line
    struct TMonederoLinea {
        // An index and not a pointer: the vector of headers can still move in memory as it grows,
        // and the header's id exists only after the write.
        size_t encabezado;
        QString tarjeta, tipo, autorizacion, stan;
        double carga, importe, saldo;
    };
    std::vector<TMonederoLinea> monederos;
    std::vector<TMovimiento> movimientos;
    data::DataSet& g = *DMVenta->DataGridVenta;
    {
        Recorrido rec(g);
        int vinculadaActual = 0;
        for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
            if (!LineaConPrecio(g))
                continue;
            const int vinculada = VentaVinculada(g);
            if (movimientos.empty() || (vinculada != vinculadaActual && vinculada > 0)) {
                const size_t k = movimientos.size();
                // k is the position the new header is about to take. An empty partes gives null,
                // meaning the whole document.
                movimientos.push_back(Encabezado(r, k < partes.size() ? &partes[k] : nullptr));
                vinculadaActual = vinculada;
            }
            // Taken afresh for each line, because adding a header may have moved the others.
            TMovimiento& m = movimientos.back();
            const bool departamento = g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean();
            QString codigo, a1, a2;
            // A department line keeps its article and attributes empty and is known by CodCate1
            // alone, which is also how the returns check tells it apart.
            if (!departamento)
                DMComun->SeparaLlaveArticulo(S(g, "Codigo"), codigo, a1, a2);
            TImportesLinea x;
            x.cantidad = F(g, "Cantidad");
            x.precio = F(g, "Precio");
            x.totalNeto = F(g, "TotalNeto");
            x.descuento1 = F(g, "Descuento1");
            x.descuento2 = F(g, "Descuento2");
            x.bonificacion = F(g, "Bonificacion");
            x.valorDescuentos = F(g, "ValorDescuentos");
            x.ptjeMonedero = F(g, "PtjeDescuentoMonedero");
            x.importeMonedero = F(g, "ImporteDescuentoMonedero");
            x.valorIva = F(g, "ValorIva");
            x.valorIeps = F(g, "ValorIeps");
            x.codIva = S(g, "cod_iva");
            x.codIeps = S(g, "cod_ieps");
            TRenglonMovimiento l = Linea(r, g, codigo, a1, a2, S(g, "CodCate1"), false, x);
            l.articuloBase = codigo;
            // a department line moves no stock, nor do its components and free article
            const TEfectoExistencia efectoLinea =
                departamento ? TEfectoExistencia::Ninguno : efecto;
            l.efecto = efectoLinea;
            // Unlike l.cantidad this is not signed by Linea; the direction is in efecto. Free
            // units leave the shelf too: a sale of 2 with 1 free has cantidad -2, cuantosGratis -1
            // and 3 here.
            l.cantidadExistencia = RedondeaDecimales(3, F(g, "Cantidad") + I(g, "cuantos_x_uno"));
            if (recetas && S(g, "CodCate4").trimmed() == QLatin1String("AC")) {
                // The number is requested once, by the first such line of a sale, and the later
                // lines share it. An entry requests none and uses whatever gIdReceta holds.
                if (gIdReceta == 0 && r.tipoMovim == QLatin1String("S")) {
                    gIdReceta = ObtieneFolio(Conexion(), QStringLiteral("FCR"), 0, r.mensaje);
                    if (gIdReceta <= 0 || !r.mensaje.isEmpty()) {
                        // 0 is the mark for "no number yet". A negative value left here would make
                        // the next attempt skip the request.
                        gIdReceta = 0;
                        if (r.mensaje.isEmpty())
                            r.mensaje = QStringLiteral("No se pudo completar esta operación.");
                        break;
                    }
                }
                l.receta = movimientos::TRecetaRenglon{
                    S(g, "CedulaDoctorReceta"),
                    g.FieldByName(QStringLiteral("FechaReceta")).AsDateTime().date(), gIdReceta};
            }
            m.renglones.push_back(l);
            const QString tipoArticulo = S(g, "Tipo_articulo").trimmed();
            // Only these four article types leave a wallet row. J and G record quantity by price,
            // so 2 at 100 give 200; A and C record the line's net total.
            if (gUsaMonedero && (tipoArticulo == "A" || tipoArticulo == "C" ||
                                 tipoArticulo == "J" || tipoArticulo == "G"))
                monederos.push_back({movimientos.size() - 1, S(g, "IdMonedero"), tipoArticulo,
                                     S(g, "AutorizacionMonedero"), S(g, "IdStanMonedero"),
                                     F(g, "CargaInicialMonedero"),
                                     tipoArticulo == "J" || tipoArticulo == "G"
                                         ? F(g, "Cantidad") * F(g, "Precio")
                                         : F(g, "TotalNeto"),
                                     F(g, "SaldoMonedero")});
            // The component rows go right after the line that sells the kit. A line marked as
            // having components but without an id writes none.
            const int idKit = I(g, "Id_componente");
            if (TieneComponentes(S(g, "Tiene_componentes")) && idKit > 0)
                RecorreComponentes(idKit, [&](const data::DataSet& c) {
                    // Only the quantity is set: the price and the taxes are on the kit's own line,
                    // and repeating them would count the sale twice. The component's quantity is
                    // used as it stands, not multiplied by the kit's.
                    TImportesLinea k;
                    k.cantidad = F(c, "Cantidad");
                    TRenglonMovimiento lc = Linea(r, g, S(c, "CodArticulo"), S(c, "CodAtributo1"),
                                                  S(c, "CodAtributo2"), S(c, "CodDepto"), true, k);
                    lc.agrupado = true;
                    lc.articuloBase = codigo;
                    lc.efecto = efectoLinea;
                    lc.cantidadExistencia = F(c, "Cantidad");
                    m.renglones.push_back(lc);
                    return true;
                });
            const QString gratis = S(g, "cod_artic_gratis").trimmed();
            if (!gratis.isEmpty()) {
                QString gc, g1, g2;
                DMComun->SeparaLlaveArticulo(gratis, gc, g1, g2);
                TImportesLinea k;
                // The net total stays at 0, so the free article adds nothing to the document's
                // amounts while its units still take the selling line's stock effect.
                k.cantidad = I(g, "num_artic_gratis");
                k.precio = gTolerancia;
                TRenglonMovimiento lg = Linea(r, g, gc, g1, g2, QString(), false, k);
                lg.agrupado = true;
                lg.articuloBase = codigo;
                lg.datosDelArticulo = true;
                lg.efecto = efectoLinea;
                lg.cantidadExistencia = I(g, "num_artic_gratis");
                m.renglones.push_back(lg);
            }
        }
    }
    // Nothing has been written to the movement tables yet at this point.
    if (!r.mensaje.isEmpty())
        return false;
    // a free return only names a sale for its customer: its articles are its own
    if (r.Entrada() && !r.global && !gDevolucionLibre &&
        !VerificaCantidadesDevueltas(movimientos, r))
        return false;
    // A document without priced lines writes no header; idMovimiento stays 0 and the result can
    // still be true.
    if (!movimientos.empty()) {
        if (!Escribe(movimientos, r))
            return false;
        // With several headers the last one stands for the posting, and the wallet payment below
        // hangs from it.
        r.idMovimiento = movimientos.back().idMovimiento;
    }
    // Each row goes to the header that holds its line, which in a return from several sales need
    // not be the last. tipo.at(0) is valid because only the one-letter types tested above were
    // collected.
    for (const TMonederoLinea& w : monederos) {
        if (!RegistraMovimientoMonedero(movimientos[w.encabezado].idMovimiento, w.tarjeta,
                                        w.tipo.at(0), w.autorizacion, w.stan, QString(), w.carga,
                                        w.importe, w.saldo, r.fechaHoraRenglon, r.mensaje)) {
            if (r.mensaje.isEmpty())
                r.mensaje = QStringLiteral("No se pudo completar esta operación.");
            return false;
        }
    }
    // The document's own wallet amount, apart from the rows of its lines. An entry is written as
    // type 'L' with the sign turned, so 150 becomes -150; any other document as 'P' with the
    // amount as it is.
    if (gUsaMonedero && gImporteMonedero != 0) {
        const bool entrada = r.Entrada();
        if (!RegistraMovimientoMonedero(r.idMovimiento, gTarjetaMonedero,
                                        QLatin1Char(entrada ? 'L' : 'P'), gAutorizacionMonedero,
                                        QString::number(gStanMonedero), QString(), 0,
                                        entrada ? -gImporteMonedero : gImporteMonedero,
                                        gSaldoMonedero, r.fechaHoraRenglon, r.mensaje) &&
            r.mensaje.isEmpty())
            r.mensaje = QStringLiteral("No se pudo completar esta operación.");
    }
    return r.mensaje.isEmpty();
}

bool ActualizaPromocionesVenta(TRegistro& r)
{
    // Cleared first so that a value from an earlier pass cannot survive; the walk only ever sets
    // it to true.
    r.notasRegalo = false;
    data::DataSet& g = *DMVenta->DataGridVenta;
    Recorrido rec(g);
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        if (!LineaConPrecio(g) || g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean())
            continue;
        // Tested before the promotion, because a gift note is usually a line without one and the
        // next test would skip it.
        if (S(g, "Tipo_articulo").trimmed() == QLatin1String("I"))
            r.notasRegalo = true;
        const QString promocion = S(g, "que_promocion").trimmed();
        const int otorgadas = I(g, "PromocionesOtorgadas");
        if (promocion.isEmpty() || otorgadas == 0)
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(S(g, "Codigo"), codigo, a1, a2);
        // The counter changes relative to its stored value, so two tills granting the same
        // promotion both count. 3 granted add 3 on a sale and take 3 off on a return.
        if (!Ejecuta("update promociones_otorgadas SET promociones_otorgadas=promociones_otorgadas" +
                         QString(r.Entrada() ? "-" : "+") + QString::number(otorgadas) +
                         " where sucursal=" + data::QuoteTrimmed(gSucursal) +
                         " and cod_promocion=" + data::Quote(promocion) +
                         " and cod_articulo=" + data::Quote(codigo) +
                         " and cod_atributo1 =" + data::Quote(a1) +
                         " and cod_atributo2 =" + data::Quote(a2),
                     r.mensaje))
            break;
    }
    return r.mensaje.isEmpty();
}

// --- store gift cards sold -------------------------------------------------------

bool GeneraTarjetasRegaloVenta(TRegistro& r)
{
    // Has to run after the movement is written, since each card is stored with r.idMovimiento. The
    // cards are appended to gTarjetasRegaloVenta, which is not emptied here.
    data::DataSet& g = *DMVenta->DataGridVenta;
    const data::DataSet& series = *DMComun->DataGridSeriesAsignadas;
    Recorrido rec(g);
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        if (S(g, "Tipo_articulo").trimmed() != QLatin1String("I") || F(g, "Precio") <= 0)
            continue;
        const int renglon = g.RecNo();
        const int idRenglon = I(g, "IdRenglonVenta");
        // A line that already has a row among the assigned series, matched by IdRenglonVenta, gets
        // no new number. When that set is not open, no line counts as having one.
        bool conSeries = false;
        if (series.Active()) {
            data::DataSet& s = const_cast<data::DataSet&>(series);
            for (s.First(); !s.Eof() && !conSeries; s.Next())
                conSeries = s.FieldByName(QStringLiteral("IdSerie")).AsInteger() == idRenglon;
        }
        if (conSeries)
            continue;
        // whole cards only; the small term keeps a stored 3 that reads 2.999… at 3
        const int unidades = int(std::trunc(std::fabs(F(g, "Cantidad")) + 1e-6));
        // One number per card: a quantity of 2.5 gives 2 cards and one below 1 gives none.
        for (int u = 0; u < unidades; ++u) {
            int id = 0;
            if (!GeneraTarjetaRegalo(Conexion(), gSucursal, r.idMovimiento, r.fechaHora, id,
                                     r.mensaje) ||
                id <= 0) {
                if (r.mensaje.isEmpty())
                    r.mensaje = QStringLiteral("No se pudo completar esta operación.");
                // Leaves only the inner loop; the text in r.mensaje is what ends the walk over the
                // lines.
                break;
            }
            TTarjetaRegaloVendida t;
            t.Renglon = renglon;
            t.Articulo = S(g, "Codigo").trimmed();
            t.Sucursal = gSucursal.trimmed();
            t.IdTarjeta = id;
            // Each card is worth the unit price, not the line's total: 3 cards at 200 are three
            // entries of 200.
            t.Importe = F(g, "Precio");
            gTarjetasRegaloVenta << t;
        }
    }
    return r.mensaje.isEmpty();
}

// --- global documents and invoiced tickets ---------------------------------------

bool RegistraDocumentoGlobal(TRegistro& r)
{
    // Writes one header with the printed lines of the document under it. Without an invoice number
    // there is nothing to write, which counts as success with idMovimiento at 0.
    r.idMovimiento = 0;
    if (r.numeroFactura <= 0)
        return true;
    // Turns the header's amounts for a credit note: a total of 1160 is stored as -1160.
    const double s = gGenerandoNotaCreditoGlobal ? -1 : 1;
    TMovimiento m;
    m.sucursal = gSucursal;
    m.tipoOpera = r.tipoOpera;
    m.fechaHora = r.fechaHora;
    m.caja = gCaja;
    m.codigoMovimiento = r.codigo;
    m.serieFactura = gCfdSerie;
    // The range of invoice numbers starts and ends on the same one.
    m.numFactura = m.numFacturaFin = r.numeroFactura;
    m.fechaHoraFactura = gFechaHoraFacturaGlobalRecuperada;
    m.numCliente = r.venta.numeroCliente;
    m.sucursalCliente = r.venta.sucursalCliente;
    m.tipoCambio = gTipoCambio;
    m.moneda = gMonedaFactura;
    m.descuentoFinVenta = r.venta.descuentoFinVenta;
    m.bonificaFinVenta = s * r.venta.bonificaFinVenta;
    m.total = s * r.venta.total;
    m.totalIva = s * r.venta.iva;
    m.totalIeps = s * r.venta.ieps;
    m.conceptoFactura = Limpio(r.venta.conceptoFactura);
    m.observacionesFactura = Limpio(r.venta.observacionesFactura);
    // the printed lines of the document, without stock
    data::DataSet& p = *DMVenta->DataImpresionFacturas;
    // When the printing set is not open the header is written without lines.
    if (p.Active()) {
        Recorrido rec(p);
        for (; !p.Eof(); p.Next()) {
            TRenglonMovimiento l;
            // The printed code goes in as the department and the article stays empty, so these
            // rows read as department lines.
            l.departamento = S(p, "Codigo");
            // A printed line counts as one unit going out, whatever quantity it stands for; its
            // amounts are copied as printed.
            l.cantidad = -1;
            l.precio = F(p, "Precio");
            l.totalNeto = F(p, "Total");
            l.ptjeDescuento = F(p, "Descuento1");
            l.ptjeDescuento2 = F(p, "Descuento2");
            l.bonificacion = F(p, "Bonificacion");
            l.valorDescuentos = F(p, "ValorDescuentos");
            l.valorIva = F(p, "ValorIva");
            l.valorIeps = F(p, "ValorIeps");
            l.codigoIva = S(p, "cod_iva");
            l.codigoIeps = S(p, "cod_ieps");
            l.observaciones = Limpio(S(p, "Observaciones"));
            l.numeroRecibo = I(p, "Numero_recibo");
            l.vendedor1 = S(p, "Num_vendedor1");
            l.vendedor2 = S(p, "Num_vendedor2");
            m.renglones.push_back(l);
        }
    }
    std::vector<TMovimiento> movimientos{m};
    if (!Escribe(movimientos, r))
        return false;
    // The id is in the vector's element: the list was built from a copy, so m itself never
    // receives it.
    r.idMovimiento = movimientos.front().idMovimiento;
    return true;
}

bool MarcaFacturaTickets(TRegistro& r)
{
    if (r.numeroFactura <= 0)
        return true;
    data::DataSet& g = *DMVenta->DataGridVenta;
    Recorrido rec(g);
    int ultimo = 0;
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        const int id = I(g, "Id_movim_recuperado");
        // Lines of one ticket usually follow each other, so comparing with the last id marks it
        // once. A ticket that comes up again later is marked again with the same data: ids 12, 12,
        // 15, 12 make three calls. Lines taken from no ticket are skipped.
        if (id <= 0 || id == ultimo)
            continue;
        ultimo = id;
        // A failure that brings no text still gets one, because the message is what stops the loop
        // and makes the result false.
        if (!DMComun->ActualizaFacturaMovimiento(
                gSucursal, id, r.numeroFactura, r.ultimaFactura, r.venta.numeroCliente,
                r.venta.sucursalCliente, r.serieFactura, r.venta.conceptoFactura,
                r.venta.observacionesFactura, r.fechaHora, r.mensaje) &&
            r.mensaje.isEmpty())
            r.mensaje = QStringLiteral("No se pudo completar esta operación.");
    }
    return r.mensaje.isEmpty();
}

} // namespace corte
