// An order into stock: the movement of a receipt or supply with its stock
// and costs (through the movement writer), its reversal, the supplier costs
// and the back-dated recomputation.
#include <QHash>
#include <QSet>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/movements/CvnMovimientos.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace pedidos;
using movimientos::TEfectoExistencia;
using movimientos::TRenglonMovimiento;

namespace {

// Codes as the database compares them: the rows read are matched to the
// lines as the statements that wrote them would.
QString Llave(const QString& codigo, const QString& a1 = {}, const QString& a2 = {})
{
    // The separator keeps the three parts from running into one another, so code "AB" with
    // attribute "C" and code "A" with attribute "BC" give different keys. A lookup by code alone
    // leaves both attributes empty and must be stored the same way, as LeeArticulos does for the
    // currencies.
    return LlaveComoBase(codigo) + QLatin1Char('\x1f') + LlaveComoBase(a1) + QLatin1Char('\x1f') +
           LlaveComoBase(a2);
}

// What the order's stock lines need of its articles, read once.
struct TDatosArticulos {
    // Trimmed currency. An article that was not read looks up as an empty string, just like one
    // whose currency is blank.
    QHash<QString, QString> moneda;           // by code
    // Pieces per pack of this branch's stock row. A combination without a row looks up as 0, which
    // ArmaLineas turns into 1.
    QHash<QString, double> piezas;            // by Llave(code, a1, a2)
};

} // namespace

// The stock and movement lines of the order: its received lines, their
// attribute rows and kit components, in the grid's order.
struct TLineasPedido {
    struct TLinea {
        TRenglonMovimiento renglon;
        // For a kit component this is the cost of the kit's first line, not a cost of its own.
        double costoProvedor = 0;   // the supplier's unit cost (no row: inserted)
        bool componente = false;
        int idRenglon = 0;          // the grid line's IdRenglonVenta (0 for components)
    };
    // Each grid line's own rows come first, followed by its kit components. CierraInventarioPedido
    // copies the lines in this order and then pairs the two lists by index, so the order and the
    // number of entries must stay the same in both.
    std::vector<TLinea> lineas;
};

namespace {

// What the lines are built from, handed in rather than read from the data
// modules: the movement type, the kit lines and the switches.
struct TArmadoLineas {
    bool entrada = false;       // the type moves stock in (tipo_movim 'E')
    bool afectando = true;      // false: the reversal of a closed order
    QString afectaCostos;       // the type's afecta_costos
    QDateTime antesDe;          // reversal: each row takes the costs of before this
    data::DataSet* componentes = nullptr;   // the kit lines
    QString sucursal;
    // When off, the pieces per pack are ignored and count as 1.
    bool usaAtributos = false;
    bool gratisAfectanCosto = false;        // free pieces lower the cost
    // Used for rounding converted unit costs; line and header amounts are rounded to 0.01 instead.
    int decimales = 2;
};

// The stock moves the type's way, or against it in the reversal.
TEfectoExistencia Efecto(const TArmadoLineas& p)
{
    // Two equal flags mean stock comes in: closing an entry type (true, true) or reversing an exit
    // type (false, false). Closing an exit or reversing an entry takes stock out.
    return p.entrada == p.afectando ? TEfectoExistencia::Entrada : TEfectoExistencia::Salida;
}

// The currency conversion of a cost into the article's currency.
double CostoMonedaArticulo(double costo, const QString& monedaArticulo,
                           const QString& monedaPedido, double tipoCambio, int decimales)
{
    // The article has its own currency and it differs from the order's, so the cost is divided by
    // the rate of the article's currency: 100 at a rate of 20 becomes 5. A rate of 0 leaves the
    // cost as it is, which also avoids dividing by zero.
    if (!monedaArticulo.isEmpty() && monedaArticulo != monedaPedido) {
        double tc = 0;
        TipoCambioFormaPago(monedaArticulo, tc);
        return tc != 0 ? RedondeaDecimales(decimales, costo / tc) : costo;
    }
    // An article without a currency takes the cost multiplied by the order's own rate: 10 at 18.5
    // becomes 185.
    if (monedaArticulo.isEmpty() && !monedaPedido.isEmpty())
        return RedondeaDecimales(decimales, costo * tipoCambio);
    // The currencies are the same, or both are empty: the cost passes through without rounding.
    return costo;
}

// Fills both maps with one query each, so that building the lines asks nothing more per article.
// On failure it returns false with the query's error text, and the maps may be partly filled.
bool LeeArticulos(TDMPedidos& pd, const QString& sucursal, const QStringList& codigos,
                  TDatosArticulos& datos, QString& error)
{
    // With no codes there is nothing to ask; the maps stay empty and the lookups fall back to
    // their defaults.
    if (codigos.isEmpty())
        return true;
    data::Connection& con = pd.Conexion();
    data::Query q(&con);
    const QString lista = data::QuoteList(codigos);
    q.SetSQL("select cod_articulo, moneda from articulos_maestro where cod_articulo in (" +
             lista + ")");
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // The key is built from the code as the database returned it. Llave brings it and the grid's
    // spelling to the same form, so the lookup does not depend on how the line was typed.
    for (q.First(); !q.Eof(); q.Next())
        datos.moneda.insert(Llave(q.FieldByName("cod_articulo").AsString()),
                            q.FieldByName("moneda").AsString().trimmed());
    // Stock rows belong to a branch, so this query is limited to the given one, unlike the article
    // master above.
    q.SetSQL("select cod_articulo, cod_atributo1, cod_atributo2, piezas_por_empaque from "
             "articulos_existencias where sucursal=" + data::Quote(sucursal) +
             " and cod_articulo in (" + lista + ")");
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    for (q.First(); !q.Eof(); q.Next())
        datos.piezas.insert(Llave(q.FieldByName("cod_articulo").AsString(),
                                  q.FieldByName("cod_atributo1").AsString(),
                                  q.FieldByName("cod_atributo2").AsString()),
                            q.FieldByName("piezas_por_empaque").AsFloat());
    return true;
}

// Builds the lines: quantities, amounts and signs of the movement, the
// stock effect and the costs each one writes.
bool ArmaLineas(TDMPedidos& pd, const TArmadoLineas& p, TLineasPedido& r, QString& error)
{
    // Works in two passes over the grid: the first collects the article codes so they can be read
    // together, the second builds the lines. Both move the grid's current row, and nothing here
    // puts it back.
    data::DataSet& g = *pd.DataGridPedido;
    g.CheckBrowseMode();
    // Null when there are no kit lines or their data set is not open; kits then add no component
    // lines.
    data::DataSet* comp = p.componentes && p.componentes->Active() ? p.componentes : nullptr;
    // "A" turns on both this flag and the next, "P" only this one and "U" only the next. With
    // another value neither cost is marked for writing.
    const bool promedio = p.afectaCostos == QLatin1String("A") || p.afectaCostos == QLatin1String("P");
    const bool ultima = p.afectaCostos == QLatin1String("A") || p.afectaCostos == QLatin1String("U");
    const TSignosPedido signos = SignosPedido(p.entrada);
    const TEfectoExistencia efecto = Efecto(p);
    const double tc = pd.TipoCambio;
    // Order currency to local currency, rounded to cents: 3.33 at 18.2 is 60.606 and becomes
    // 60.61. At a rate of 1 the value is returned untouched, without rounding.
    auto local = [tc](double v) { return tc != 1 ? RedondeaMultiplo(v * tc, 0.01) : v; };

    // the articles named, read once
    QStringList codigos;
    // Codes are taken even from rows with nothing received, so the reading may cover more articles
    // than the second pass uses.
    for (g.First(); !g.Eof(); g.Next()) {
        QString c, a1, a2;
        DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), c, a1, a2);
        if (!c.isEmpty())
            codigos << c;
    }
    if (comp)
        for (comp->First(); !comp->Eof(); comp->Next())
            codigos << Txt(*comp, "CodArticulo").trimmed();
    codigos.removeDuplicates();
    TDatosArticulos datos;
    // Must come before the first call of agrega, which looks up currency and pieces in datos.
    if (!LeeArticulos(pd, p.sucursal, codigos, datos, error))
        return false;

    // Appends one line and returns a reference to it inside the vector. The next call may move the
    // vector's contents, so a caller must finish with the reference before adding another line.
    auto agrega = [&](const QString& codigo, const QString& a1, const QString& a2,
                      double cantidad, double gratis, bool matriz, bool componente,
                      double precio) -> TLineasPedido::TLinea& {
        TLineasPedido::TLinea x;
        TRenglonMovimiento& l = x.renglon;
        l.articulo = codigo;
        l.atributo1 = a1;
        l.atributo2 = a2;
        l.articuloBase = codigo;
        l.esComponente = componente;
        // Provisional for matrix rows: the caller clears it on the first row of a grid line.
        l.agrupado = componente || matriz;
        l.efecto = efecto;
        // The stock quantity is unsigned, since its direction is in efecto, while the movement
        // quantities carry the sign. An exit of 10 with 2 free pieces gives 12 here, and -10 and
        // -2 in the two fields below.
        l.cantidadExistencia = std::abs(cantidad) + std::abs(gratis);
        l.cantidad = signos.cantidad * cantidad;
        l.cuantosGratis = signos.cantidad * gratis;
        const QString moneda = datos.moneda.value(Llave(codigo));
        // Pieces per pack matter only when attributes are in use and the line names at least one.
        // In other cases, and for a missing or non-positive value, 1 keeps the division below
        // valid.
        double piezas = datos.piezas.value(Llave(codigo, a1, a2), 0);
        if (piezas <= 0 || !p.usaAtributos || (a1.isEmpty() && a2.isEmpty()))
            piezas = 1;
        const double costo =
            CostoMonedaArticulo(precio, moneda, pd.MonedaPedido, tc, p.decimales);
        // Spreads what was paid over the free pieces too: 10 charged and 2 free give 10/12, so a
        // cost of 12 becomes 10. It stays 1 when the option is off or nothing is free.
        double factor = 1;
        if (p.gratisAfectanCosto && gratis != 0 && cantidad + gratis != 0)
            factor = cantidad / (cantidad + gratis);
        // Closing hands each line the cost to enter, except components, which come without a
        // price. The reversal instead asks each line, components included, to restore the costs
        // from before antesDe.
        if (p.afectando) {
            if (!componente)
                l.costoEntrada = movimientos::TCostoEntrada{costo, !matriz, factor, promedio,
                                                            ultima};
        } else {
            l.costoRestaura = movimientos::TCostoRestaura{p.antesDe, promedio, ultima};
        }
        // A plain line's cost is divided by its pieces per pack, so 120 for a pack of 12 is stored
        // as 10. A matrix row keeps its cost undivided. The free-piece factor applies to both.
        x.costoProvedor = (matriz ? costo : costo / piezas) * factor;
        x.componente = componente;
        r.lineas.push_back(x);
        return r.lineas.back();
    };

    for (g.First(); !g.Eof(); g.Next()) {
        const QString llave = Txt(g, "Codigo").trimmed();
        // A line without a received quantity is skipped whole, along with its free pieces and kit
        // components.
        const double recibida = Num(g, "CantidadRecibeSurte");
        if (llave.isEmpty() || recibida <= 0)
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        const double precio = Num(g, "Precio");
        // Rows found here make this a matrix line, with one movement line for each attribute row
        // received. An empty list means a plain line that takes its figures from the grid.
        const QList<int> filas = pd.RenglonesAtributos(Ent(g, "IdAtributo"), codigo);
        // Marks where this grid line's entries begin, so the steps below can reach them by index
        // after the vector has grown.
        const size_t inicio = r.lineas.size();
        const data::DataSet& at = *pd.DataAtributosPedido;
        // Reads a cell by row number, so the attribute data set's current row is not moved.
        auto valor = [&at](int fila, const char* campo) {
            return at.RowValue(fila, at.FieldByName(QLatin1String(campo)).Index());
        };
        for (int i : filas) {
            const double q = valor(i, "cantidad_recibe_surte").toDouble();
            if (q <= 0)
                continue;
            TRenglonMovimiento& l = agrega(codigo, valor(i, "cod_atributo1").toString().trimmed(),
                                           valor(i, "cod_atributo2").toString().trimmed(), q, 0,
                                           true, false, precio)
                                        .renglon;
            // the first row of a line heads its group
            l.agrupado = r.lineas.size() - 1 > inicio;
            // The grid's amounts cover the whole line, so each attribute row has its own worked
            // out from its quantity q.
            double importe = 0, descuentos = 0, iva = 0, ieps = 0;
            pd.CalculaImportesRenglon(importe, descuentos, q, iva, ieps);
            l.totalNeto = local(importe);
            l.valorDescuentos = descuentos;
            l.valorIva = iva;
            l.valorIeps = ieps;
        }
        if (filas.isEmpty()) {
            TRenglonMovimiento& l =
                agrega(codigo, a1, a2, recibida, Num(g, "CantidadSinCargo"), false, false, precio)
                    .renglon;
            l.agrupado = false;
            l.totalNeto = local(Num(g, "TotalNeto"));
            l.valorDescuentos = Num(g, "ValorDescuentos");
            l.valorIva = Num(g, "ValorIva");
            l.valorIeps = Num(g, "ValorIeps");
        }
        // It also guarantees that an entry exists at inicio, which the kit step below reads.
        if (r.lineas.size() == inicio)
            continue;   // a matrix line with nothing received moves nothing
        // Gives the line's shared data to its own entries. Components are appended only
        // afterwards, so they do not receive this price, discount or line id.
        for (size_t k = inicio; k < r.lineas.size(); ++k) {
            r.lineas[k].idRenglon = Ent(g, "IdRenglonVenta");
            TRenglonMovimiento& l = r.lineas[k].renglon;
            l.precio = local(precio);
            l.ptjeDescuento = Num(g, "Descuento");
            l.bonificacion = signos.importe * local(Num(g, "Bonificacion"));
            l.codigoIva = Txt(g, "cod_iva");
            l.codigoIeps = Txt(g, "cod_ieps");
            l.departamento = Txt(g, "CodDepto");
            l.observaciones = QuitaDiagonalInversa(Txt(g, "Observaciones"));
            l.idMovimCancela = Ent(g, "Id_movim_recuperado");
            // The sign is applied here once for both matrix and plain lines: a net total of 50 on
            // an entry becomes -50. The bonus already took its sign above, so adding it to this
            // list would turn it back.
            for (double* v : {&l.totalNeto, &l.valorDescuentos, &l.valorIva, &l.valorIeps})
                *v *= signos.importe;
        }
        const size_t primeraDeLinea = inicio;
        const int grupo = Ent(g, "Id_componente");
        if (TieneComponentes(Txt(g, "Tiene_componentes")) && grupo > 0 && comp) {
            // Copied by value because the calls to agrega below can move the vector's contents.
            const double costoKit = r.lineas[primeraDeLinea].costoProvedor;
            comp->SetSort("IdComponente");
            for (comp->First(); !comp->Eof(); comp->Next()) {
                // The data set holds the kit lines of the whole order, so each pass keeps only
                // this line's group and its positive quantities.
                if (Ent(*comp, "IdComponente") != grupo || Num(*comp, "Cantidad") <= 0)
                    continue;
                // The quantity is used as the kit row holds it, not multiplied by the pieces
                // received. The price of 0 matters little, as the supplier cost is replaced below
                // and closing sets no entry cost for components.
                TLineasPedido::TLinea& c =
                    agrega(Txt(*comp, "CodArticulo").trimmed(), Txt(*comp, "CodAtributo1").trimmed(),
                           Txt(*comp, "CodAtributo2").trimmed(), Num(*comp, "Cantidad"), 0, false,
                           true, 0);
                // Ties the component to the kit's code instead of its own, which agrega had set.
                c.renglon.articuloBase = codigo;
                c.renglon.departamento = Txt(*comp, "CodDepto");
                // Used only if the supplier has no cost row for the component and one is inserted;
                // existing rows are not updated for components.
                c.costoProvedor = costoKit;
            }
            // The component data set is shared with the rest of the program through DMComun, so
            // the sort set above is removed.
            comp->SetSort(QString());
        }
    }
    return true;
}

} // namespace

namespace {

// The one place the lines' inputs are read from the data modules and globals.
TArmadoLineas Armado(const TDMPedidos& pd, bool afectando, const QDateTime& antesDe)
{
    TArmadoLineas p;
    p.entrada = pd.EsEntrada();
    p.afectando = afectando;
    // Taken from the current row of the movement types, which must therefore be the order's type
    // when this is called.
    p.afectaCostos = Txt(*DMComun->DataTipoMov, "afecta_costos").trimmed();
    p.antesDe = antesDe;
    p.componentes = DMComun->DataGridComponentes.get();
    p.sucursal = gSucursal;
    p.usaAtributos = gUsaAtributos;
    // CierraInventarioPedido loads GratisAfectanCosto before it calls this function, and that
    // order must be kept.
    p.gratisAfectanCosto = gEsFarmacia && pd.GratisAfectanCosto;
    p.decimales = Decimales();
    return p;
}

// The supplier's cost of each article (updated on closing when the type
// takes the last cost; a row missing is inserted, and an insert refused is
// no fault), then the articles received are active again.
bool ActualizaProvedorYActivos(data::Connection& con, const QString& provedor,
                               const TLineasPedido& lineas, const TArmadoLineas& p,
                               QString& error)
{
    // Without a supplier there are no costs to keep, but the articles are still activated below.
    if (!provedor.isEmpty()) {
        QStringList codigos;
        for (const TLineasPedido::TLinea& x : lineas.lineas)
            codigos << x.renglon.articulo;
        codigos.removeDuplicates();
        QSet<QString> conCosto;
        data::Query q(&con);
        q.SetSQL("select cod_articulo_base from provedores_costos where cod_provedor=" +
                 data::Quote(provedor) + " and cod_articulo_base in (" +
                 data::QuoteList(codigos) + ")");
        // With no codes the query is not opened, and the Active test in the loop below then skips
        // reading it.
        if (!codigos.isEmpty() && !q.Open()) {
            error = q.LastError();
            return false;
        }
        for (q.First(); q.Active() && !q.Eof(); q.Next())
            conCosto.insert(Llave(q.FieldByName("cod_articulo_base").AsString()));
        // The reversal does not change existing costs, though it still inserts rows that are
        // missing.
        const bool actualiza = p.afectando && (p.afectaCostos == QLatin1String("A") ||
                                               p.afectaCostos == QLatin1String("U"));
        for (const TLineasPedido::TLinea& x : lineas.lineas) {
            const QString codigo = x.renglon.articulo;
            if (conCosto.contains(Llave(codigo))) {
                // Lines are handled in order, so when an article appears more than once its last
                // line that is not a component sets the cost.
                if (!x.componente && actualiza &&
                    !Ejecuta(con,
                             "update provedores_costos set ultimo_costo=" +
                                 data::Quote(x.costoProvedor) + " where cod_articulo_base=" +
                                 data::Quote(codigo) + " and cod_provedor=" + data::Quote(provedor),
                             error))
                    return false;
            } else {
                // Noted before the insert so that a later line with the same article does not try
                // to insert it again; that line goes through the update branch instead.
                conCosto.insert(Llave(codigo));
                con.Execute("insert into provedores_costos (cod_articulo_base, cod_provedor, "
                            "ultimo_costo, cod_articulo_provedor, estatus) values (" +
                            data::Quote(codigo) + "," + data::Quote(provedor) + "," +
                            data::Quote(x.costoProvedor) + ",'','N')");
            }
        }
    }
    // Collected again outside the supplier block, because activation also applies to orders
    // without a supplier. Components are included.
    QStringList codigos;
    for (const TLineasPedido::TLinea& x : lineas.lineas)
        codigos << x.renglon.articulo;
    codigos.removeDuplicates();
    return codigos.isEmpty() ||
           Ejecuta(con,
                   data::dialect::DatePrefix(con.DatabaseKind()) +
                       " update articulos_maestro set  activo='S' where cod_articulo in (" +
                       data::QuoteList(codigos) + ")",
                   error);
}

// A receipt dates its rows' last purchase, a supply their last entry; both
// must find the rows they move.
movimientos::TOpcionesMovimiento OpcionesPedido(const QString& provedor)
{
    movimientos::TOpcionesMovimiento o = OpcionesMovimiento();
    o.campoFechaEntrada = provedor.isEmpty() ? QStringLiteral("fecha_ultima_entrada")
                                             : QStringLiteral("fecha_ultima_compra");
    o.campoFechaSalida = QStringLiteral("fecha_ultima_salida");
    o.exigeExistencia = true;
    return o;
}

// Whether the supplier's wholesaler settings (their first row, in the order
// form's order) spread a receipt's cost over its free pieces too. The
// supplier form writes the option on all five process rows whether or not a
// process has a file, so a supplier without import files still counts.
bool LeeGratisAfectanCosto(data::Connection& con, const QString& provedor, bool& afectan, QString& error)
{
    // Set first so that an early return or a failed query leaves the option off.
    afectan = false;
    if (!gEsFarmacia || provedor.isEmpty())
        return true;
    data::Query q(&con);
    q.SetSQL("select articulos_gratis_afectan_costo from importacion_farmacias where cod_provedor= " +
             data::Quote(provedor) + " order by cod_provedor,mayorista,proceso");
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // Only the first row in the query's order decides; no rows at all means the option is off.
    afectan = !q.IsEmpty() &&
              q.FieldByName("articulos_gratis_afectan_costo").AsString().trimmed() == QLatin1String("S");
    return true;
}

} // namespace

// Closes the order into stock: builds the lines, updates supplier costs and article status, writes
// the movement, then assigns the series. Costs are written before the movement, so a false return
// can come after statements have already run on the connection.
bool TDMPedidos::CierraInventarioPedido(int idPedido, const QString& referencia,
                                        const QDateTime& fecha, int& idMovimiento,
                                        QString& error)
{
    error.clear();
    data::Connection& con = Conexion();
    // Must run before Armado, which copies this field into the inputs that decide the free-piece
    // factor.
    if (!LeeGratisAfectanCosto(con, CodProvedor.trimmed(), GratisAfectanCosto, error))
        return false;
    const TArmadoLineas armado = Armado(*this, true, QDateTime());
    TLineasPedido lineas;
    if (!ArmaLineas(*this, armado, lineas, error) ||
        !ActualizaProvedorYActivos(con, CodProvedor.trimmed(), lineas, armado, error))
        return false;

    const TSignosPedido signos = SignosPedido(armado.entrada);
    const data::DataSet& tipoMov = *DMComun->DataTipoMov;
    const data::DataSet& p = *DataPedido;
    double bonifica = Num(p, "BonificaFinVenta"), total = Num(p, "Total"), iva = Num(p, "Iva"),
           ieps = Num(p, "Ieps");
    // Header amounts follow the same conversion and sign as the lines: a total of 100 at 18.5 on
    // an entry is stored as -1850.
    for (double* v : {&bonifica, &total, &iva, &ieps}) {
        if (TipoCambio != 1)
            *v = RedondeaMultiplo(*v * TipoCambio, 0.01);
        *v *= signos.importe;
    }
    movimientos::TMovimiento m;
    m.sucursal = gSucursal.trimmed();
    m.tipoOpera = Txt(tipoMov, "tipo_de_operacion").trimmed();
    m.numDocumento = idPedido;
    m.fechaHora = fecha;
    m.caja = gCaja;
    m.codigoMovimiento = CodMovimiento.trimmed();
    m.sucursalCliente = gSucursal;
    m.proveedor = CodProvedor;
    m.sucursalOrigen = SucursalOrigen;
    m.sucursalDestino = SucursalDestino;
    m.numPedido = referencia;
    m.tipoCambio = TipoCambio;
    m.moneda = MonedaPedido;
    m.descuentoFinVenta = Num(p, "DescuentoFinVenta");
    m.bonificaFinVenta = bonifica;
    m.total = total;
    m.totalIva = iva;
    m.totalIeps = ieps;
    m.fechaHoraCorte = fecha;
    m.cajeroCorte = UsuarioPedido;
    m.observacionesFactura = QuitaDiagonalInversa(ObservacionesPedido);
    // Keeps the order of lineas, which the lot search below relies on to find each line's
    // idRenglon by the same index.
    for (const TLineasPedido::TLinea& x : lineas.lineas)
        m.renglones.push_back(x.renglon);
    // the prescription lots of controlled articles, by the order line they
    // were captured for
    if (gEsFarmacia && DMComun->EsPerfil027()) {
        data::DataSet& lotes = *DataGridLotesRecetas;
        for (size_t i = 0; i < m.renglones.size(); ++i) {
            TRenglonMovimiento& l = m.renglones[i];
            // Components have no grid line id, so no lot can be matched to them.
            if (l.esComponente || lineas.lineas[i].idRenglon <= 0)
                continue;
            // Article and line id are both needed, since the same article may be on several lines.
            // The attribute rows of one line share both values and so get the same lot.
            if (lotes.Locate("Articulo;IdRenglon",
                             QVariantList{l.articulo, lineas.lineas[i].idRenglon})) {
                const QString lote = Txt(lotes, "Lote").trimmed();
                movimientos::TRecetaRenglon receta;
                receta.lote = lote;
                // An expiry date is kept only together with a lot.
                receta.fechaCaducidad = lote.isEmpty() ? QString() : Txt(lotes, "FechaCaduca");
                l.receta = receta;
            }
        }
    }
    if (!movimientos::EscribeMovimiento(con, m, error, OpcionesPedido(CodProvedor.trimmed()))) {
        idMovimiento = 0;
        return false;
    }
    // The writer leaves the new movement's id in m, and the series step needs it. If that step
    // fails, the method returns false with idMovimiento already set.
    idMovimiento = m.idMovimiento;
    if (gUsaSeries && !DataGridSeries->IsEmpty() && !DMComun->ActualizaSeriesAsignadas(0, idMovimiento, error))
        return false;
    return true;
}

// Undoes the stock effect of a closed order by building the same lines with the direction
// reversed: a receipt of 10 goes out as 10. It reads the movement's date first, so it must run
// while that movement is still stored.
bool TDMPedidos::RegresaInventarioPedido(int idMovimiento, const QDateTime& fecha, QString& error)
{
    error.clear();
    data::Connection& con = Conexion();
    data::Query q(&con);
    q.SetSQL("select fecha_hora_movim from movimientos_maestro where id_movimiento=" +
             data::Quote(idMovimiento) + " and sucursal=" + data::Quote(gSucursal));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // Costs are restored to what they were before the movement's own date. If the movement is not
    // found, the date passed in serves as the limit.
    const QDateTime antesDe = q.IsEmpty() ? fecha : q.FieldByName("fecha_hora_movim").AsDateTime();
    const TArmadoLineas armado = Armado(*this, false, antesDe);
    TLineasPedido lineas;
    if (!ArmaLineas(*this, armado, lineas, error) ||
        !ActualizaProvedorYActivos(con, CodProvedor.trimmed(), lineas, armado, error))
        return false;
    // Only the branch, date and lines are filled in, because this goes to AplicaExistencias to
    // move stock, not to EscribeMovimiento.
    movimientos::TMovimiento m;
    m.sucursal = gSucursal;
    m.fechaHora = fecha;
    for (const TLineasPedido::TLinea& x : lineas.lineas)
        m.renglones.push_back(x.renglon);
    return movimientos::AplicaExistencias(con, m, error, OpcionesPedido(CodProvedor.trimmed()));
}
// The two ids are independent: an id of zero or less skips its own deletion, and with both skipped
// the method succeeds without doing anything.
bool TDMPedidos::BorraMovimientoPedido(int idMovimiento, int idPedido, QString& error)
{
    error.clear();
    if (idMovimiento > 0 &&
        !movimientos::BorraMovimiento(Conexion(), gSucursal, idMovimiento,
                                      gEsFarmacia && DMComun->EsPerfil027(), error))
        return false;
    // codigo1 is compared as text, so the id is turned into a string before quoting.
    if (idPedido > 0)
        return Ejecuta(Conexion(),
                       "delete from concentrador_modificados where  id_tabla='eped' and "
                       "sucursal=" + data::Quote(gSucursal) + " and codigo1=" +
                           data::Quote(QString::number(idPedido)),
                       error);
    return true;
}

// Recomputes, from the given date on, the stock and costs of the articles this order received. It
// reads them from the grid, so the order must be loaded, and it leaves the grid's current row
// moved.
bool TDMPedidos::RecalculaCostosExistencias(int idPedido, const QDateTime& desde, QString& error)
{
    error.clear();
    (void)idPedido;
    data::DataSet& g = *DataGridPedido;
    g.CheckBrowseMode();
    QStringList codigos;
    for (g.First(); !g.Eof(); g.Next()) {
        // The same test as in ArmaLineas, so lines that moved nothing are not recomputed.
        if (Txt(g, "Codigo").trimmed().isEmpty() || Num(g, "CantidadRecibeSurte") <= 0)
            continue;
        QString c, a1, a2;
        DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), c, a1, a2);
        codigos << c;
    }
    // An article on several lines or with several attributes is recomputed once, since the call
    // takes only its code.
    codigos.removeDuplicates();
    const movimientos::TOpcionesMovimiento o = OpcionesMovimiento();
    // Stops at the first failure; articles before it have already been recomputed.
    for (const QString& codigo : codigos)
        if (!movimientos::RecalculaExistencias(Conexion(), gSucursal, codigo, desde, error, o))
            return false;
    return true;
}
