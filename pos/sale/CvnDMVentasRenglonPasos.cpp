// The steps of a sale line that the line validation and the grid events
// lean on: below-cost rule, unit price (branch and variable prices), stock of
// the article and of its kit components, the promotion's maximum, kit
// components, serial numbers, the wallet's initial load, the prescription of
// a returned article and the article picture.
#include <QDateTime>
#include <QFile>
#include <QPixmap>
#include <cmath>
#include <vector>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaPromociones.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsArchivos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "pos/sale/CvnDMVentasRenglonInterno.h"
#include "pos/sale/CvnPideMonto.h"

using namespace RenglonVenta;

namespace {

// Amounts compared to the millionth: products of doubles carry binary noise
// that must not turn an equal price into a lower one.
bool MenorQue(double a, double b)
{
    // Both sides become whole millionths before the comparison. 0.1 + 0.2 against 0.3 gives 300000
    // on each side, so it is not lower, while 9.999999 against 10 gives 9999999 against 10000000
    // and is. Callers write !MenorQue(a, b) for "a is at least b" with the same tolerance.
    return std::llround(a * 1e6) < std::llround(b * 1e6);
}

// A column the set lacks gives -1, which ValorTexto and ValorNumero accept. Looking the index up
// once before a loop saves a search by name on each row.
int IndiceCampo(const data::DataSet& c, const char* campo)
{
    const data::Field* f = c.FindField(QLatin1String(campo));
    return f ? f->Index() : -1;
}

// Reads a row by its zero-based number without moving the cursor. The text is trimmed so that
// padded codes still compare equal to a key, and a missing column reads as empty.
QString ValorTexto(const data::DataSet& c, int fila, int campo)
{
    return campo < 0 ? QString() : c.RowValue(fila, campo).toString().trimmed();
}

// A missing column reads as 0, so in the sums over the grids it adds nothing.
double ValorNumero(const data::DataSet& c, int fila, int campo)
{
    return campo < 0 ? 0 : c.RowValue(fila, campo).toDouble();
}

// A failed Post is shown with the name of the set and its error. Nothing is returned, so the
// caller carries on with its next step.
void Publica(data::DataSet& c)
{
    if (!c.Post())
        MuestraAviso(false, true, c.Name() + ": " + c.LastError());
}

// The memory sets of DMComun that the sale fills are opened on first use.
data::DataSet* ConjuntoComun(std::unique_ptr<data::DataSet>& c)
{
    // The result is null when the set does not exist or could not be opened; callers leave without
    // doing anything in that case.
    if (!c)
        return nullptr;
    // The set is created only while it is closed, so rows put there by earlier lines of the sale
    // stay. Without field definitions there is nothing to build it from, and it remains closed.
    if (!c->Active() && !c->FieldDefs().isEmpty())
        c->CreateDataSet();
    return c->Active() ? c.get() : nullptr;
}

// --- variable prices ------------------------------------------------------------------

struct BusquedaPrecio {
    // True searches with the line's own attributes, false with both attributes empty.
    bool conAtributos;
    QString sucursal;
    // -1 where the search names no group; the same convention holds for the customer below.
    int grupo;
    int cliente;
    QString sucursalCliente;
};

// The price of a variable-price row: its next price once the server clock
// has reached the row's date-time, else its price.
double PrecioDeFila(TDMComun& dm, const data::DataSet& p)
{
    // A next price of 0 or less means that none is waiting, and the server's clock is not asked
    // for.
    const double proximo = Numero(p, "proximo_precio");
    if (proximo > 0) {
        const QDateTime desde = p.FieldByName(QStringLiteral("fecha_hora_nuevo_precio")).AsDateTime();
        QDateTime ahora;
        dm.FechaHoraServidor(ahora);
        // The exact moment already counts. With a price of 10 and a next price of 12 from 08:00,
        // the row gives 10 at 07:59 and 12 at 08:00. A row without a valid date-time keeps its
        // present price.
        if (desde.isValid() && ahora >= desde)
            return proximo;
    }
    return Numero(p, "precio_venta");
}

// Searches articulos_precios_variables in the fixed order, stopping at the
// first search that yields a row for the line's quantity and attributes;
// that row's price becomes the line's. Without one, an article that has
// variable prices at all takes the branch price.
void BuscaPrecioVariableRenglon(TDMComun& dm, const QString& articulo, const QString& atributo1,
                                const QString& atributo2, double precioSucursal,
                                int numeroCliente, const QString& sucursalCliente, int grupo,
                                double cantidad, bool hayPreciosVariables, double& precio)
{
    // An article with no variable-price row at all cannot find one.
    if (!hayPreciosVariables)
        return;
    // Passed in place of a branch code. Where a scope is searched both ways, the till's own branch
    // goes first, so its price wins over the one under this word.
    const QString todas = QStringLiteral("Todas");
    const QString matriz = Generales("sucursal_matriz");
    std::vector<BusquedaPrecio> busquedas;
    // Each scope is queued twice, first with the line's attributes and then without. Within one
    // scope a price for the exact attributes therefore wins over the article's general one, but a
    // general price of an earlier scope still beats an exact one of a later scope.
    auto agrega = [&](const QString& sucursal, int g, int c, const QString& sc) {
        busquedas.push_back({true, sucursal, g, c, sc});
        busquedas.push_back({false, sucursal, g, c, sc});
    };
    // The order of these calls is the priority between prices, so moving one changes what
    // customers pay. The group goes before the customer: with group 3 and customer 50, a row for
    // group 3 alone is taken before a row for customer 50. With a head office set, that case
    // queues nine scopes, or eighteen searches.
    if (grupo >= 1) {
        agrega(gSucursal, grupo, -1, QString());
        agrega(todas, grupo, -1, QString());
    }
    // With no customer (number below 1) this search carries the group; with one it carries the
    // customer number and -1 as group. The pair of group and customer together has its own
    // searches further down.
    agrega(gSucursal, numeroCliente < 1 ? grupo : -1, numeroCliente, sucursalCliente);
    agrega(todas, -1, numeroCliente, QString());
    // Same customer search, but with the head office in place of the customer's branch.
    if (!matriz.isEmpty())
        agrega(gSucursal, -1, numeroCliente, matriz);
    if (numeroCliente >= 1 && grupo >= 1) {
        agrega(gSucursal, grupo, numeroCliente, sucursalCliente);
        agrega(todas, grupo, numeroCliente, sucursalCliente);
    }
    // Last resort for a known customer: rows that fit the customer's branch, naming neither
    // customer nor group.
    if (numeroCliente >= 1) {
        agrega(gSucursal, -1, -1, sucursalCliente);
        agrega(todas, -1, -1, sucursalCliente);
    }

    const bool sinAtributos = atributo1.isEmpty() && atributo2.isEmpty();
    data::DataSet& p = *dm.DataPreciosVariables;
    for (const BusquedaPrecio& b : busquedas) {
        // without attributes the "given" and the "none" searches are the same
        if (!b.conAtributos && sinAtributos)
            continue;
        // A successful search leaves its rows in DataPreciosVariables, which p refers to; the loop
        // below reads them from there. No result moves on to the next scope.
        if (!dm.BuscaPreciosVariables(articulo, b.conAtributos ? atributo1 : QString(),
                                      b.conAtributos ? atributo2 : QString(), b.sucursal,
                                      b.grupo, b.cliente, b.sucursalCliente, cantidad))
            continue;
        // Finding rows is not enough to stop: if none of them fits the quantity and attributes,
        // the next scope is tried. SetRecNo counts from 1 while fila counts from 0, and the cursor
        // has to move because the helpers read the current row.
        for (int fila = 0; fila < p.RecordCount(); ++fila) {
            p.SetRecNo(fila + 1);
            const QString a1 = TextoLimpio(p, "cod_atributo1");
            const QString a2 = TextoLimpio(p, "cod_atributo2");
            // Both ends of the range belong to it. A row from 10 to 20 serves 10 and 20, but not
            // 9.5 or 20.5.
            const bool rango = !MenorQue(cantidad, Numero(p, "cantidad_minima")) &&
                               !MenorQue(Numero(p, "cantidad_maxima"), cantidad);
            // An empty attribute in the row fits whatever the line has; a filled one must be
            // equal. This keeps a price meant for another size or colour from being used when the
            // search was made without attributes.
            if (rango && (a1.isEmpty() || a1 == atributo1) && (a2.isEmpty() || a2 == atributo2)) {
                // The row's price is converted to the currency of the document before it is handed
                // back, so the caller must not convert it again.
                double valor = PrecioDeFila(dm, p);
                ConvierteMonedaArticulo(gMonedaFactura, valor, gTipoCambio);
                precio = valor;
                return;
            }
        }
    }
    // Reached when no scope had a fitting row. The branch price then replaces whatever price came
    // in, even one that was not 0.
    double valor = precioSucursal;
    QString error;
    // Only a key with attributes whose branch price is 0 asks for the article's own price. A
    // failed lookup is reported and the routine still finishes.
    if (valor == 0 && !sinAtributos && !dm.PrecioVentaArticulo(articulo, valor, error))
        MuestraAviso(false, true, error);
    ConvierteMonedaArticulo(gMonedaFactura, valor, gTipoCambio);
    precio = valor;
}

// One component of a kit; cantidad is the amount that goes into a single kit, before multiplying
// by the quantity of the line.
struct Componente {
    QString codigo, atributo1, atributo2;
    double cantidad = 0;
    double precio = 0;
};

// The rows of articulos_componentes of a kit (DMComun->DataComponentes).
std::vector<Componente> ComponentesDe(const QString& articulo)
{
    // The rows are copied out first because the callers look up other articles and post rows while
    // they go through them. An article without components gives an empty list, which the stock
    // check takes as nothing missing.
    std::vector<Componente> lista;
    if (!BuscaComponentes(articulo))
        return lista;
    data::DataSet& c = *DMComun->DataComponentes;
    for (c.First(); !c.Eof(); c.Next())
        lista.push_back({TextoLimpio(c, "cod_componente"), TextoLimpio(c, "cod_compo_atributo1"),
                         TextoLimpio(c, "cod_compo_atributo2"), Numero(c, "cantidad"),
                         Numero(c, "precio")});
    return lista;
}

// The stock of every component of the kit for what the sale already holds
// of it plus what this line adds.
bool ValidaExistenciaComponentes(TDMVenta& venta, const QString& llaveKit,
                                 const QString& descripcionKit, QString& mensaje)
{
    TDMComun& dm = *DMComun;
    QString articulo, atributo1, atributo2;
    dm.SeparaLlaveArticulo(llaveKit, articulo, atributo1, atributo2);
    const data::DataSet& g = *venta.DataGridVenta;
    // A line without previous code has no component rows counted for it yet, so its need is added
    // by hand below. A line being changed already has them, and SumaCantidadComponentesVenta
    // scales them instead. With 2 pieces per kit, a new line of 3 kits adds 6; changing it to 5
    // kits turns the recorded 6 into 10.
    const bool nuevo = TextoLimpio(g, "CodigoPrevio").isEmpty();
    const double cantidadRenglon = Numero(g, "Cantidad");
    bool ok = true;
    for (const Componente& c : ComponentesDe(articulo)) {
        if (!ok)
            break;
        QString llave;
        dm.UneLlaveArticulo(c.codigo, c.atributo1, c.atributo2, llave);
        // A piece can be sold loose and inside several kits of the same sale. Both uses draw on
        // the same stock, so they are added before comparing.
        double necesario = SumaCantidadArticuloVenta(llave) + SumaCantidadComponentesVenta(llave);
        if (nuevo)
            necesario += c.cantidad * cantidadRenglon;
        QString error;
        // Components that are not found, or whose inventariable is not "S", do not hold the kit
        // back.
        if (!dm.LocalizaArticulo(c.codigo, QString(), QString(), error) ||
            TextoLimpio(*dm.DataArticulos, "inventariable") != QLatin1String("S"))
            continue;
        if (!dm.LocalizaExistencia(c.codigo, c.atributo1, c.atributo2, QString(), gSucursal, error))
            continue;
        // Stock equal to the need is enough. The first component that falls short replaces the
        // caller's message and ends the loop, so the notice names that one alone.
        if (MenorQue(Numero(*dm.DataExistencias, "existencia"), necesario)) {
            ok = false;
            mensaje = "No hay existencia en articulo " + llaveKit + " " + descripcionKit + "\r" +
                      " de componente " + llave + "\r" +
                      TextoLimpio(*dm.DataArticulos, "descripcion_corta");
        }
    }
    return ok;
}

} // namespace

// --- quantities of a key ------------------------------------------------------------------

double SumaCantidadArticuloVenta(const QString& llave)
{
    // Without a sale document there is nothing to add up, and the key counts as 0.
    if (!DMVenta)
        return 0;
    // Read row by row without moving the cursor: the current line stays
    // current and no scroll handler runs.
    const data::DataSet& g = *DMVenta->DataGridVenta;
    // The whole key is compared, attributes included, so two sizes of one article are added apart.
    // Lines of 2 and 3 with the same key give 5; the current line is not left out.
    const int codigo = IndiceCampo(g, "Codigo");
    const int cantidad = IndiceCampo(g, "Cantidad");
    double suma = 0;
    for (int fila = 0; fila < g.RecordCount(); ++fila)
        if (ValorTexto(g, fila, codigo) == llave)
            suma += ValorNumero(g, fila, cantidad);
    return suma;
}

double SumaCantidadComponentesVenta(const QString& llave)
{
    // The component set is not opened here: until a kit has been added it may be closed, and then
    // no component is in use.
    if (!DMVenta || !DMComun || !DMComun->DataGridComponentes ||
        !DMComun->DataGridComponentes->Active())
        return 0;
    QString articulo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
    const data::DataSet& g = *DMVenta->DataGridVenta;
    // The proportion applies only when the current line has a previous code. Otherwise kit stays
    // 0, and the recorded quantities are added as they are.
    const bool conPrevio = g.Active() && !g.IsEmpty() && !TextoLimpio(g, "CodigoPrevio").isEmpty();
    const double cantidadPrevia = conPrevio ? Numero(g, "CantidadPrevia") : 0;
    const double cantidadActual = conPrevio ? Numero(g, "Cantidad") : 0;
    const int kit = conPrevio ? Entero(g, "Id_componente") : 0;

    const data::DataSet& c = *DMComun->DataGridComponentes;
    const int id = IndiceCampo(c, "IdComponente");
    const int cod = IndiceCampo(c, "CodArticulo");
    const int at1 = IndiceCampo(c, "CodAtributo1");
    const int at2 = IndiceCampo(c, "CodAtributo2");
    const int can = IndiceCampo(c, "Cantidad");
    double suma = 0;
    for (int fila = 0; fila < c.RecordCount(); ++fila) {
        // The three parts must agree, empty attributes included: a key without attributes does not
        // pick up the rows of a component that has them.
        if (ValorTexto(c, fila, cod) != articulo || ValorTexto(c, fila, at1) != atributo1 ||
            ValorTexto(c, fila, at2) != atributo2)
            continue;
        // A kit line going from 3 to 5 with 6 recorded pieces counts as 6 / 3 x 5 = 10 here. The
        // row itself is not rewritten, and a previous quantity of 0 leaves the figure alone, as it
        // cannot be divided by.
        double cantidad = ValorNumero(c, fila, can);
        // Only the rows of the line's own kit follow its change of quantity;
        // the other kits of the sale keep theirs.
        if (kit > 0 && cantidadPrevia != 0 && c.RowValue(fila, id).toInt() == kit)
            cantidad = cantidad / cantidadPrevia * cantidadActual;
        suma += cantidad;
    }
    return suma;
}

// --- below cost ----------------------------------------------------------------------------

bool TDMVenta::ValidaPrecioBajoCosto(const QString& regla, double precioNeto,
                                     double porcentajeIva, double porcentajeIeps,
                                     double costoPromedio, double costoUltimo)
{
    // Rule "P" compares with the average cost and "U" with the last one. Another rule, or a
    // movement type other than "N" and "S", accepts the price without comparing.
    const QString r = regla.trimmed();
    const QString movim = TipoMov("tipo_movim");
    if ((r != QLatin1String("P") && r != QLatin1String("U")) ||
        (movim != QLatin1String("N") && movim != QLatin1String("S")) || !DMComun)
        return true;

    double precio = precioNeto;
    // Price and cost are each brought to an amount without tax, and each has its own setting,
    // because one may include tax while the other does not. If a price of 116 carries an iva of 16
    // and no ieps, 100 is what gets compared.
    if (PreciosIncluyenImpuesto()) {
        const TImpuestosCascada t =
            CalculaImpuestos(precio, {.iva = porcentajeIva, .ieps = porcentajeIeps});
        precio -= t.iva + t.ieps;
    }
    double costo = r == QLatin1String("P") ? costoPromedio : costoUltimo;
    if (CostosIncluyenImpuesto()) {
        const TImpuestosCascada t =
            CalculaImpuestosCosto(costo, {.iva = porcentajeIva, .ieps = porcentajeIeps});
        costo -= t.iva + t.ieps;
    }
    // The cost is converted after its tax has been taken off, so that it meets the price in the
    // currency of the document.
    ConvierteMonedaArticulo(gMonedaFactura, costo, gTipoCambio);
    // A price equal to the cost passes; only a lower one goes on to the notice and the
    // authorisation.
    if (!MenorQue(precio, costo))
        return true;

    const QString nombreCosto =
        r == QLatin1String("P") ? QStringLiteral("Costo Promedio") : QStringLiteral("Ultimo Costo");
    // These texts serve the notice and the audit text alone. They come from the article current in
    // DataArticulos, so the caller must have it on the article of the line.
    const data::DataSet& art = *DMComun->DataArticulos;
    const QString codigo = Abierto(&art) ? TextoLimpio(art, "cod_articulo") : QString();
    const QString descripcion = Abierto(&art) ? TextoLimpio(art, "descripcion_corta") : QString();
    MuestraAviso(false, false,
                 "Precio menor a " + nombreCosto + " en articulo " + codigo + "\r\n" + descripcion);
    // When function 17 is not set to need a key, nobody can authorise the sale and the line is
    // refused. When it is, the answer of PideAutorizacion decides.
    if (!FuncionRequiereClave(17)) {
        MuestraAviso(false, false, "Precio menor a " + nombreCosto);
        return false;
    }
    // The audit text is a global, so it is filled before the authorisation is asked for. Both
    // amounts are the ones compared, without tax and in the document's currency.
    gDatosAuditoria = "Precio (" + FormateaNumero(gFormatoMoneda, precio).trimmed() + ") menor a " +
                      nombreCosto + " (" + FormateaNumero(gFormatoMoneda, costo).trimmed() +
                      ") en articulo " + codigo + " " + descripcion;
    return PideAutorizacion(17);
}

// --- price -------------------------------------------------------------------------------------

void TDMVenta::ObtienePrecioRenglon(int numeroCliente, const QString& sucursalCliente,
                                    double cantidad, int grupoCliente, bool pregunta,
                                    double& precio)
{
    // precio comes in with the price the line has (0 for none) and goes out in the currency of the
    // document. DataArticulos and DataExistencias must already be on the article and its stock
    // row; if either is closed or empty, precio is left untouched.
    if (!DMComun)
        return;
    TDMComun& dm = *DMComun;
    const data::DataSet& art = *dm.DataArticulos;
    const data::DataSet& exi = *dm.DataExistencias;
    if (!Abierto(&art) || !Abierto(&exi))
        return;
    SinCamposCalculados sinCalculos;
    const QString moneda = TextoLimpio(art, "moneda");
    const QString tipoArticulo = TextoLimpio(art, "tipo_articulo");
    const QString descripcion = TextoLimpio(art, "descripcion_corta");
    // The key is taken from the stock row, since that row carries the attributes as well as the
    // article.
    const QString articulo = TextoLimpio(exi, "cod_articulo");
    const QString atributo1 = TextoLimpio(exi, "cod_atributo1");
    const QString atributo2 = TextoLimpio(exi, "cod_atributo2");
    const double precioSucursal = Numero(exi, "precio_venta");
    QString llave;
    dm.UneLlaveArticulo(articulo, atributo1, atributo2, llave);

    // 1. a price already set goes back into the article's own currency
    if (precio != 0) {
        // Step 3 converts from the article's currency to the document's, so a price already
        // converted has to be taken back first or it would be converted twice. An empty moneda
        // means local currency. With a rate of 20, a document price of 10 goes back to 200 for a
        // local article; in a local document, 200 goes back to 10 for a foreign one.
        if (!gMonedaFactura.isEmpty()) {
            if (moneda.isEmpty())
                precio *= gTipoCambio;
        } else if (!moneda.isEmpty()) {
            // A rate of 0 is skipped to avoid dividing by it, and the price then stays as it came.
            double tipoCambio = 1;
            TipoCambioFormaPago(moneda, tipoCambio);
            if (tipoCambio != 0)
                precio /= tipoCambio;
        }
    }
    // 2. the branch price
    if (precio == 0) {
        precio = precioSucursal;
        QString error;
        // an unread price stays 0: the rules for a line without price follow
        if (precio == 0 && (!atributo1.isEmpty() || !atributo2.isEmpty())
            && !dm.PrecioVentaArticulo(articulo, precio, error))
            MuestraAviso(false, true, error);
    }
    // 3.
    ConvierteMonedaArticulo(gMonedaFactura, precio, gTipoCambio);

    // 4. an unchanged quantity of an article without variable prices
    const bool hayPreciosVariables = dm.BuscaPreciosVariables(articulo, QString(), QString(),
                                                              QString(), -1, -1, QString(), -1);
    const data::DataSet& g = *DataGridVenta;
    const double cantidadPrevia = Abierto(&g) ? Numero(g, "CantidadPrevia") : 0;
    // A price of 0 goes on even if the quantity is the same, because it still has to be found or
    // typed. With a new quantity but no variable prices, the search returns at once and the price
    // found above stands.
    if (precio != 0 && cantidad == cantidadPrevia && !hayPreciosVariables)
        return;

    // 5. variable prices, and the price typed by the cashier
    if (TipoMov("tipo_movim") == QLatin1String("E") && !gDevolucionLibre)
        return;
    // First attempt, with the customer as given. It may replace a price that is not 0, since a
    // variable price takes precedence over the branch price.
    BuscaPrecioVariableRenglon(dm, articulo, atributo1, atributo2, precioSucursal, numeroCliente,
                               sucursalCliente, grupoCliente, cantidad, hayPreciosVariables,
                               precio);
    // Second attempt as if there were no customer: number 0 drops the scopes that need one and
    // lets the search in the till's branch carry the group.
    if (precio == 0 && numeroCliente >= 1)
        BuscaPrecioVariableRenglon(dm, articulo, atributo1, atributo2, precioSucursal, 0,
                                   sucursalCliente, grupoCliente, cantidad, hayPreciosVariables,
                                   precio);
    // Wallet and gift-card articles may leave with price 0, without the cashier being asked.
    if (precio != 0 || EsTarjetaMonedero(tipoArticulo))
        return;
    // A caller that does not want the prompt gets one more search, for a quantity of 1. A line of
    // 0.5 does not fit a row that starts at 1, but this search does. The price can still be 0
    // afterwards.
    if (!pregunta) {
        BuscaPrecioVariableRenglon(dm, articulo, atributo1, atributo2, precioSucursal,
                                   numeroCliente, sucursalCliente, grupoCliente, 1,
                                   hayPreciosVariables, precio);
        return;
    }
    // The prompt names the document's currency, so the typed amount is not converted. Cancelling
    // leaves the price at 0.
    double tecleado = 0;
    if (!PideMonto("Precio de " + descripcion, "Precio Venta " + MonedaTexto() + " ?", tecleado,
                   GeneralesNumero("limite_precio_superior"),
                   GeneralesNumero("limite_precio_inferior")))
        return;
    gDatosAuditoria = "Precio Venta " + MonedaTexto() +
                      FormateaNumero(gFormatoMoneda, tecleado).trimmed() + " de " + llave;
    // For an article of a type other than "N" the right of the sale's cashier decides without a
    // prompt; type "N" asks for an authorisation. A refusal puts the price back to 0.
    const bool permitido = tipoArticulo != QLatin1String("N")
                               ? TieneDerecho(TextoLimpio(*DataVenta, "Cajero"), 18)
                               : PideAutorizacion(18);
    precio = permitido ? tecleado : 0;
}

// --- stock ----------------------------------------------------------------------------------------

bool TDMVenta::ValidaExistenciaRenglon(const QString& llave, double existencia)
{
    if (!DMComun)
        return false;
    // Stock matters only for movements of type "S". The general permission to sell without stock,
    // or an operation whose code starts with "S", also lets the line pass unchecked.
    const QString operacion = TipoMov("tipo_de_operacion");
    if (Generales("permite_vender_sin_existencia") == QLatin1String("S") ||
        TipoMov("tipo_movim") != QLatin1String("S") || operacion.startsWith(QLatin1Char('S')))
        return true;

    TDMComun& dm = *DMComun;
    SinCamposCalculados sinCalculos;
    QString articulo, atributo1, atributo2;
    dm.SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
    // The description, the inventory flag and the kit flag are read from DataArticulos below, so
    // it has to be on the article of this key first.
    ArticuloActual(articulo);
    const data::DataSet& art = *dm.DataArticulos;
    const QString descripcion = TextoLimpio(art, "descripcion_corta");
    const bool inventariable = TextoLimpio(art, "inventariable") != QLatin1String("N");
    const bool esKit = TieneComponentes(TextoLimpio(art, "tiene_componentes"));

    // The need covers the key over the whole sale, not just this line: two lines of 3 ask for 6.
    double necesario = SumaCantidadArticuloVenta(llave);
    QString mensaje = "No hay existencia de artículo " + llave + "\r" + descripcion;
    bool ok = false;
    // A kit needs its own stock and then that of its components; being outside the inventory
    // excuses the kit itself, not its parts. A plain article also counts the pieces that kits of
    // this sale use: with 10 in stock, 7 sold loose pass the first test, but 4 more inside kits
    // make 11 and fail the second.
    if (!MenorQue(existencia, necesario) || !inventariable) {
        if (esKit) {
            ok = ValidaExistenciaComponentes(*this, llave, descripcion, mensaje);
        } else {
            necesario += SumaCantidadComponentesVenta(llave);
            ok = !MenorQue(existencia, necesario) || !inventariable;
        }
    }
    // Missing stock can be overridden only when function 16 is set to need a key. The notice comes
    // after this, so a granted authorisation shows none.
    if (!ok && FuncionRequiereClave(16)) {
        gDatosAuditoria = "Articulo " + llave + " " + descripcion;
        ok = PideAutorizacion(16);
    }
    if (!ok)
        MuestraAviso(false, false, mensaje);
    // The component check moves DataArticulos to other articles. It is put back on this one for
    // whoever reads it after the call.
    QString error;
    dm.LocalizaArticulo(articulo, QString(), QString(), error);
    return ok;
}

// --- promotion limit ----------------------------------------------------------------------------

void TDMVenta::ValidaMaximoPromocion(TPromocionRenglon& p)
{
    // Lines without promotion and movements of type "E" have no limit to check.
    if (!DMComun || p.Promocion.trimmed().isEmpty() || TipoMov("tipo_movim") == QLatin1String("E"))
        return;
    // The limit is read from the current row of DataPromociones, so the check applies only if that
    // row is the promotion of the line.
    const data::DataSet& promocion = *DMComun->DataPromociones;
    if (!Abierto(&promocion) ||
        TextoLimpio(promocion, "cod_promocion") != p.Promocion.trimmed())
        return;
    const int maximo = Entero(promocion, "maximo");
    // A maximum of 0 or less means no limit.
    if (maximo <= 0)
        return;
    const int cuantosGratis = Entero(promocion, "cuantos_gratis");
    const int origen = Entero(promocion, "cantidad_origen");
    // Units of the promotion a quantity uses up; fractions are cut off. With origen 3 and no free
    // pieces per unit, 7.5 counts as 7 and gives 7 / 3 = 2. With 1 free piece and origen 0, a
    // quantity of 4 gives 4. If both are 0, a line counts as 1 whatever its quantity.
    auto unidades = [&](double cantidad) {
        if (cuantosGratis == 0 && origen == 0)
            return 1;
        const int entera = static_cast<int>(std::trunc(cantidad));
        return cuantosGratis * entera + (origen > 0 ? entera / origen : 0);
    };

    QString articulo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(p.Llave, articulo, atributo1, atributo2);
    // The call takes 16-bit numbers. A maximum of 40000 is cut to 32767 here instead of wrapping
    // round to a negative one.
    qint16 disponibles = static_cast<qint16>(qMin(maximo, 32767));
    qint16 otorgadas = 0;
    PromocionOtorgada(false, p.Promocion.trimmed(), articulo, atributo1, atributo2, disponibles,
                      otorgadas);

    // The other lines of the key count as they stand; the current one with
    // the quantity being validated (its code may still be what was typed).
    data::DataSet& g = *DataGridVenta;
    // The current row is skipped in the loop and counted afterwards from p.Cantidad, so that it is
    // not counted twice.
    const int actual = g.CurrentRow();
    const int codigo = IndiceCampo(g, "Codigo");
    const int cantidad = IndiceCampo(g, "Cantidad");
    int total = otorgadas;
    for (int fila = 0; fila < g.RecordCount(); ++fila)
        if (fila != actual && ValorTexto(g, fila, codigo) == p.Llave)
            total += unidades(ValorNumero(g, fila, cantidad));
    p.PromocionesOtorgadas = unidades(p.Cantidad);
    total += p.PromocionesOtorgadas;
    // Reaching the limit is allowed. With 5 available, 2 already granted and 2 on other lines, a
    // line using 1 keeps its promotion; one using 2 makes 6 and loses it.
    if (total <= disponibles)
        return;

    // The promotion is dropped whole, not cut down to what is left. The discounts are cleared in p
    // and in the grid line too, so that both tell the same.
    p.Promocion.clear();
    p.ArticuloGratis.clear();
    p.NumeroArticulosGratis = 0;
    p.CuantosXUno = 0;
    p.Descuento1 = p.Descuento2 = p.Bonificacion = 0;
    p.PromocionesOtorgadas = 0;
    if (Abierto(&g) && g.Edit()) {
        Fija(g, "Descuento1", 0.0);
        Fija(g, "Descuento2", 0.0);
        Fija(g, "Bonificacion", 0.0);
        Publica(g);
    }
}

// --- kits and serial numbers -------------------------------------------------------------------------

void TDMVenta::AgregaComponentesRenglon()
{
    if (!DMComun)
        return;
    TDMComun& dm = *DMComun;
    data::DataSet* componentes = ConjuntoComun(dm.DataGridComponentes);
    if (!componentes)
        return;
    SinCamposCalculados sinCalculos;
    const data::DataSet& g = *DataGridVenta;
    // This number ties the component rows to their line. SumaCantidadComponentesVenta and
    // BorraComponentesRenglon find them by it, so it must be set on the line before this call.
    const int kit = Entero(g, "Id_componente");
    const double cantidadRenglon = Numero(g, "Cantidad");
    QString error;
    // Fills the row being appended, so it has to run between Append and Publica. An article that
    // is not found leaves both columns unset.
    auto describe = [&](const QString& articulo) {
        if (dm.LocalizaArticulo(articulo, QString(), QString(), error)) {
            Fija(*componentes, "Descripcion", TextoLimpio(*dm.DataArticulos, "descripcion_larga"));
            Fija(*componentes, "CodDepto", TextoLimpio(*dm.DataArticulos, "cod_cate1"));
        }
    };

    data::DataSet& orden = *DataTerminaOrden;
    // No finished order waiting: the components come from the kit's own definition.
    if (!orden.Active() || orden.IsEmpty()) {
        QString articulo, atributo1, atributo2;
        dm.SeparaLlaveArticulo(TextoLimpio(g, "Codigo"), articulo, atributo1, atributo2);
        for (const Componente& c : ComponentesDe(articulo)) {
            componentes->Append();
            Fija(*componentes, "IdComponente", kit);
            Fija(*componentes, "CodArticulo", c.codigo);
            Fija(*componentes, "CodAtributo1", c.atributo1);
            Fija(*componentes, "CodAtributo2", c.atributo2);
            // Cantidad is the total for the line and the next column the amount for one kit: 2
            // pieces per kit on a line of 3 store 6 and 2.
            Fija(*componentes, "Cantidad", c.cantidad * cantidadRenglon);
            Fija(*componentes, "CantidadBase", c.cantidad);
            Fija(*componentes, "Precio", c.precio);
            describe(c.codigo);
            Publica(*componentes);
        }
        return;
    }

    // A finished service order: its parts and labour become the components.
    struct Fila {
        QString codigo, atributo1, atributo2;
        double cantidad, precio;
    };
    std::vector<Fila> filas;
    // Rows whose IdOrden is 1 or less do not become components. The others are copied out before
    // anything is appended.
    for (orden.First(); !orden.Eof(); orden.Next())
        if (Entero(orden, "IdOrden") > 1)
            filas.push_back({TextoLimpio(orden, "CodArticulo"), TextoLimpio(orden, "CodAtributo1"),
                             TextoLimpio(orden, "CodAtributo2"), Numero(orden, "Cantidad"),
                             Numero(orden, "Precio")});
    for (const Fila& f : filas) {
        componentes->Append();
        Fija(*componentes, "IdComponente", kit);
        Fija(*componentes, "CodArticulo", f.codigo);
        Fija(*componentes, "CodAtributo1", f.atributo1);
        Fija(*componentes, "CodAtributo2", f.atributo2);
        // The order's quantity is taken as it is, not multiplied by the quantity of the line.
        Fija(*componentes, "Cantidad", f.cantidad);
        Fija(*componentes, "Precio", f.precio);
        describe(f.codigo);
        Publica(*componentes);
    }
    // Closing and creating the set again leaves it empty. Otherwise the next kit line would find
    // these rows and take the order's parts instead of its own components.
    orden.Close();
    orden.CreateDataSet();
}

void TDMVenta::BorraComponentesRenglon(int idComponente)
{
    if (!DMComun || !DMComun->DataGridComponentes || !DMComun->DataGridComponentes->Active())
        return;
    data::DataSet& c = *DMComun->DataGridComponentes;
    // An edit still open is settled before rows are read and deleted by number.
    c.CheckBrowseMode();
    const int id = IndiceCampo(c, "IdComponente");
    // Goes from the last row to the first: deleting row 4 moves row 5 into its place, and a walk
    // upwards would then skip it.
    for (int fila = c.RecordCount() - 1; fila >= 0; --fila) {
        if (c.RowValue(fila, id).toInt() != idComponente)
            continue;
        if (c.SetRecNo(fila + 1) && !c.Delete())
            MuestraAviso(false, true, c.Name() + ": " + c.LastError());
    }
}

// Gives the serial numbers assigned to a line back to the available ones, moving each row from one
// memory set to the other.
void TDMVenta::LiberaSeriesRenglon(int renglon)
{
    if (!DMComun)
        return;
    data::DataSet* asignadas = ConjuntoComun(DMComun->DataGridSeriesAsignadas);
    data::DataSet* disponibles = ConjuntoComun(DMComun->DataGridSeriesDisponibles);
    if (!asignadas || !disponibles)
        return;
    asignadas->CheckBrowseMode();
    const int id = IndiceCampo(*asignadas, "IdSerie");
    // The columns that travel with a serial number. IdSerie is not among them, because it holds
    // the line the number was assigned to and an available one belongs to none.
    static const char* const kCampos[] = {"Articulo", "NumeroSerie", "NumPedimento",
                                          "Aduana",   "FechaEntrada", "InfoAdicional"};
    // Backwards for the same reason as with the components: the matching rows are deleted during
    // the walk. The cursor must be on the row before its fields are copied.
    for (int fila = asignadas->RecordCount() - 1; fila >= 0; --fila) {
        if (asignadas->RowValue(fila, id).toInt() != renglon || !asignadas->SetRecNo(fila + 1))
            continue;
        disponibles->Append();
        for (const char* campo : kCampos)
            Fija(*disponibles, campo, asignadas->FieldByName(QLatin1String(campo)).AsVariant());
        Publica(*disponibles);
        if (!asignadas->Delete())
            MuestraAviso(false, true, asignadas->Name() + ": " + asignadas->LastError());
    }
}

// --- wallet, prescription, picture -------------------------------------------------------------------

void TDMVenta::AgregaCargaInicialMonedero(const QString& tarjeta, int idClienteMonedero,
                                          double importe)
{
    // Works on the current line, which must be an article of type "A", and needs an amount above
    // 0. Otherwise the sale is left as it was.
    data::DataSet& g = *DataGridVenta;
    if (!gUsaMonedero || !DMComun || !Abierto(&g) ||
        TextoLimpio(g, "Tipo_articulo") != QLatin1String("A") || !(importe > 0))
        return;
    TDMComun& dm = *DMComun;
    // The one-row limit is asked for on both sides of the statement, since some databases write it
    // after "select" and others at the end.
    const data::Kind tipo = TipoBase();
    const QString sql = "select " + data::dialect::Top(tipo, 1) +
                        "* from articulos_maestro where tipo_articulo=" + data::Quote("C") +
                        data::dialect::Limit(tipo, 1);
    data::Query carga(dm.Conexion0() ? dm.Conexion0() : dm.ADOConnectionCorvanta.get());
    QString error;
    if (!dm.AbreConsulta(true, true, carga, sql, error))
        return;
    if (carga.IsEmpty()) {
        MuestraAviso(false, false,
                     "No existe un artículo de tipo \"Carga Monedero\" para poder generar la "
                     "Carga Inicial automática");
        return;
    }
    QString llave;
    dm.UneLlaveArticulo(TextoLimpio(carga, "cod_articulo"), QString(), QString(), llave);

    // The type "A" line may still be in edit; it is settled before the cursor leaves it.
    g.CheckBrowseMode();
    const int codigo = IndiceCampo(g, "Codigo");
    const int monedero = IndiceCampo(g, "IdMonedero");
    // Looks for a load line with this article and card. A second load for the same card is then
    // added to that line, while another card gets a line of its own.
    int encontrada = -1;
    for (int fila = 0; fila < g.RecordCount() && encontrada < 0; ++fila)
        if (ValorTexto(g, fila, codigo) == llave && ValorTexto(g, fila, monedero) == tarjeta.trimmed())
            encontrada = fila;
    // Without a match, a last line that still has no code is filled in; failing that, a new one is
    // appended. In each case the cursor ends on the load line, not on the line that caused it.
    if (encontrada >= 0) {
        g.SetRecNo(encontrada + 1);
        g.Edit();
    } else if (g.Last() && TextoLimpio(g, "Codigo").isEmpty()) {
        g.Edit();
    } else {
        g.Append();
    }
    // The amount is carried in the price, with the quantity fixed at 1. A line that already holds
    // 100 and receives 50 ends at 150; a new one starts from 0.
    const double precio = Numero(g, "Precio") + importe;
    Fija(g, "Cantidad", 1.0);
    // The previous values are set equal to the new ones, so the line reads as already accepted and
    // unchanged.
    Fija(g, "CantidadPrevia", 1.0);
    Fija(g, "Codigo", llave);
    Fija(g, "CodigoPrevio", llave);
    Fija(g, "Precio", precio);
    Fija(g, "PrecioPrevio", precio);
    for (const char* campo : {"Descuento1", "DescuentoPrevio1", "Descuento2", "DescuentoPrevio2",
                              "Bonificacion", "BonificacionPrevia", "Total"})
        Fija(g, campo, 0.0);
    Fija(g, "Descripcion", TextoLimpio(carga, "descripcion_corta"));
    Fija(g, "DescripcionLarga", TextoLimpio(carga, "descripcion_larga"));
    const QString iva = TextoLimpio(carga, "cod_iva");
    const QString ieps = TextoLimpio(carga, "cod_ieps");
    double ptjeIva = 0, ptjeIeps = 0;
    ObtienePorcentajeImpuesto(iva, ptjeIva);
    ObtienePorcentajeImpuesto(ieps, ptjeIeps);
    Fija(g, "cod_iva", iva);
    Fija(g, "cod_ieps", ieps);
    Fija(g, "PtjeIva", ptjeIva);
    Fija(g, "PtjeIeps", ptjeIeps);
    Fija(g, "Tiene_componentes", QStringLiteral("N"));
    Fija(g, "Dias_de_entrega", Entero(carga, "dias_entrega"));
    Fija(g, "MonedaArticulo", TextoLimpio(carga, "moneda"));
    static const char* const kCategorias[][2] = {{"CodCate1", "cod_cate1"}, {"CodCate2", "cod_cate2"},
                                                 {"CodCate3", "cod_cate3"}, {"CodCate4", "cod_cate4"},
                                                 {"CodCate5", "cod_cate5"}, {"CodCate6", "cod_cate6"}};
    for (const auto& c : kCategorias)
        Fija(g, c[0], TextoLimpio(carga, c[1]));
    Fija(g, "Puntos_otorga", Entero(carga, "puntos_otorga"));
    Fija(g, "AplicaDescuentoCliente", TextoLimpio(carga, "aplica_descuento_clientes"));
    // The line takes the type of the load article, "C". As the guard at the top asks for "A", a
    // load line does not produce another load.
    Fija(g, "Tipo_articulo", TextoLimpio(carga, "tipo_articulo"));
    Fija(g, "CargaInicialMonedero", 0.0);
    Fija(g, "IdMonedero", tarjeta);
    Fija(g, "IdClienteMonedero", idClienteMonedero);
    Fija(g, "IdRenglonPago", g.RecordCount());
    Publica(g);
}

void TDMVenta::CopiaRecetaDevolucion(int idMovimiento, const QString& sucursal,
                                     const QString& llave)
{
    // Applies only to a pharmacy with that profile, and to a current line whose CodCate4 is "AC".
    data::DataSet& g = *DataGridVenta;
    if (!gEsFarmacia || !DMComun || !DMComun->EsPerfil027() || !Abierto(&g) ||
        TextoLimpio(g, "CodCate4") != QLatin1String("AC"))
        return;
    TDMComun& dm = *DMComun;
    QString articulo, atributo1, atributo2;
    dm.SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
    // The join includes id_articulo besides movement and branch, so the prescription found belongs
    // to this article and not to another medicine of the same sale. The values go through
    // data::Quote because the statement is built as text.
    const QString condiciones =
        " FROM movimientos_detalle md, movimientos_control_recetas mcr"
        " WHERE md.id_movimiento=mcr.id_movimiento and md.sucursal=mcr.sucursal and "
        "md.id_articulo = mcr.id_articulo"
        " and md.id_movimiento=" + data::Quote(idMovimiento) +
        " and md.sucursal=" + data::Quote(sucursal) +
        " and md.codigo_articulo= " + data::Quote(articulo) +
        " and md.cod_atributo1= " + data::Quote(atributo1) +
        " and md.cod_atributo2= " + data::Quote(atributo2);
    const data::Kind tipo = TipoBase();
    const QString sql = "SELECT " + data::dialect::Top(tipo, 1) + "cedula_doctor,fecha_receta" +
                        condiciones + data::dialect::Limit(tipo, 1);
    data::Query receta(dm.Conexion0() ? dm.Conexion0() : dm.ADOConnectionCorvanta.get());
    QString error;
    // A sale line with no recorded prescription leaves the return line without one; no notice is
    // given.
    if (!dm.AbreConsulta(true, true, receta, sql, error) || receta.IsEmpty())
        return;
    if (!g.Edit())
        return;
    Fija(g, "CedulaDoctorReceta", TextoLimpio(receta, "cedula_doctor"));
    g.FieldByName(QStringLiteral("FechaReceta"))
        .SetAsDate(receta.FieldByName(QStringLiteral("fecha_receta")).AsDate());
    Publica(g);
}

void TDMVenta::MuestraImagenArticulo()
{
    // The window takes its routine away when it closes, so there may be none to call.
    const auto muestra = gMuestraImagenArticuloVenta;
    if (!muestra || !DMComun)
        return;
    // In these two modes the picture is cleared instead of being left from an earlier line.
    if (gVentaPorDepartamento || gModoConfiguraFormato) {
        muestra(QPixmap());
        return;
    }
    if (!gGridVentaActivo)
        return;   // a walk over the lines leaves the picture of the line on screen
    const data::DataSet& g = *DataGridVenta;
    if (!Abierto(&g))
        return;
    const QString llave = TextoLimpio(g, "Codigo");
    // A line without code yet leaves the picture on screen as it is.
    if (llave.isEmpty())
        return;
    // Cleared before the search, so an article without a picture does not keep showing that of the
    // previous one.
    muestra(QPixmap());
    QString articulo, atributo1, atributo2;
    // The file is named after the article alone; its sizes or colours share one picture.
    DMComun->SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
    // a code that would lead out of the pictures folder has none
    QString archivo = ArchivoImagenArticulo(gDirectorioImagenes, articulo, QStringLiteral(".jpg"));
    // The .bmp is tried only when there is no .jpg. A .jpg that exists but cannot be loaded does
    // not fall back to it, and the picture stays cleared.
    if (!archivo.isEmpty() && !QFile::exists(archivo))
        archivo = ArchivoImagenArticulo(gDirectorioImagenes, articulo, QStringLiteral(".bmp"));
    QPixmap foto;
    // a damaged file shows nothing rather than an empty frame
    if (!archivo.isEmpty() && QFile::exists(archivo) && foto.load(archivo))
        muestra(foto);
}
