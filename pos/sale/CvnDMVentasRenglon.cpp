// Line validation of the sale document: ValidaRenglonVenta turns what the
// cashier typed or scanned into a complete line, and the grid's BeforePost
// guards every quantity, discount, rebate and price typed into a line.
#include <cmath>
#include <vector>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "pos/sale/CvnDMVentasRenglonInterno.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideObservacionesRegalo.h"
#include "pos/sale/CvnPideOrdenAlterno.h"
#include "pos/sale/CvnPideSeries.h"

using namespace RenglonVenta;

// estado: proceso: a seam set at start (or by tests), the same for every operation
TPreguntasRenglonVenta gPreguntasRenglonVenta;
// estado: proceso: a seam set at start (or by tests), the same for every operation
void (*gMuestraImagenArticuloVenta)(const QPixmap& foto) = nullptr;

namespace {

// Goes through the hook in gPreguntasRenglonVenta. With no hook set the answer is true, so a
// missing prescription question never refuses a line.
bool PideDatosReceta(bool editable)
{
    const auto pide = gPreguntasRenglonVenta.PideDatosReceta;
    return !pide || pide(editable, true);
}

// The card, customer, amount, initial charge and band flag travel by reference, and the caller
// writes them into the line afterwards. With no hook set the answer is true and they stay as the
// caller loaded them from the line.
bool PideDatosMonedero(QChar operacion, QString& tarjeta, int& idCliente, double precio,
                       double& importe, double& cargaInicial, bool& lecturaBanda)
{
    const auto pide = gPreguntasRenglonVenta.PideDatosMonederoElectronico;
    return !pide || pide(operacion, tarjeta, idCliente, precio, importe, cargaInicial, lecturaBanda);
}

// Edit and Insert both count, because either state holds values that have not been posted yet.
bool Editando(const data::DataSet& c)
{
    return c.State() == data::DataSetState::Edit || c.State() == data::DataSetState::Insert;
}

// A failed Post is shown to the cashier but not returned. Callers carry on, so code placed after
// this call must not assume that the row was stored.
void Publica(data::DataSet& c)
{
    if (!c.Post())
        MuestraAviso(false, true, c.Name() + ": " + c.LastError());
}

// The comparison is exact and works for either sign: 2.5 is a fraction, 3 and -3 are not.
bool EsFraccion(double cantidad)
{
    return cantidad != std::trunc(cantidad);
}

// What the line needs of the article and its stock row at this branch, read
// once after the article was resolved: later look-ups reopen those sets.
struct ArticuloRenglon {
    // For a department line this struct is never filled. Its empty texts and zeros are then what
    // the shared writes of step 12 store, for example an empty below-cost rule and costs of 0.
    QString codigo, descripcionCorta, descripcionLarga, codIva, codIeps, tieneComponentes,
        moneda, tipoArticulo, usaBascula, dondeSeVende, impideVentaBajoCosto, pideNumeroSerie,
        aplicaDescuentoClientes, observaciones;
    QString categorias[6];
    int diasEntrega = 0, puntosOtorga = 0, factorUnidades = 0;
    double costoPromedio = 0, costoUltimo = 0;

    // Reads whatever rows DataArticulos and DataExistencias stand on, so it must run right after
    // ValidaArticulo has accepted the code and before any other article look-up.
    void Lee(const TDMComun& dm)
    {
        const data::DataSet& a = *dm.DataArticulos;
        const data::DataSet& e = *dm.DataExistencias;
        codigo = TextoLimpio(a, "cod_articulo");
        descripcionCorta = TextoLimpio(a, "descripcion_corta");
        descripcionLarga = TextoLimpio(a, "descripcion_larga");
        codIva = TextoLimpio(a, "cod_iva");
        codIeps = TextoLimpio(a, "cod_ieps");
        // the line carries the mark as the kit rule reads it ("I" prints the components)
        tieneComponentes = TextoLimpio(a, "tiene_componentes").toUpper();   // mayúsculas: bandera de una letra
        moneda = TextoLimpio(a, "moneda");
        tipoArticulo = TextoLimpio(a, "tipo_articulo");
        usaBascula = TextoLimpio(a, "usa_bascula");
        dondeSeVende = TextoLimpio(a, "donde_se_vende");
        impideVentaBajoCosto = TextoLimpio(a, "impide_venta_bajo_costo");
        pideNumeroSerie = TextoLimpio(a, "pide_numero_serie");
        aplicaDescuentoClientes = TextoLimpio(a, "aplica_descuento_clientes");
        observaciones = TextoLimpio(a, "observaciones");
        // The order matters: position 0 ends up in the line's CodCate1 and position 5 in CodCate6,
        // through the matching list in step 12.
        static const char* const kCategorias[] = {"cod_cate1", "cod_cate2", "cod_cate3",
                                                  "cod_cate4", "cod_cate5", "cod_cate6"};
        for (int i = 0; i < 6; ++i)
            categorias[i] = TextoLimpio(a, kCategorias[i]);
        diasEntrega = Entero(a, "dias_entrega");
        puntosOtorga = Entero(a, "puntos_otorga");
        factorUnidades = Entero(a, "factor_unidades");
        // Both costs come from the stock row, not from the article, so they are the ones the
        // below-cost check compares with.
        costoPromedio = Numero(e, "costo_promedio");
        costoUltimo = Numero(e, "costo_ultima_entrada");
    }
};

// The line takes back the values accepted last.
void RestauraPrevios(TDMVenta& venta, data::DataSet& g)
{
    // If the line cannot be put into edit it stays as it is, with no notice.
    if (!g.Edit())
        return;
    // Codigo and Precio become equal to their previous values before the post, so the code and
    // price checks in BeforePost find nothing changed and ask nothing. A line that was never
    // accepted has an empty CodigoPrevio and so ends without a code.
    Fija(g, "Cantidad", Numero(g, "CantidadPrevia"));
    Fija(g, "Codigo", Texto(g, "CodigoPrevio"));
    Fija(g, "Precio", Numero(g, "PrecioPrevio"));
    Fija(g, "Descuento1", Numero(g, "DescuentoPrevio1"));
    Fija(g, "Descuento2", Numero(g, "DescuentoPrevio2"));
    Fija(g, "Bonificacion", Numero(g, "BonificacionPrevia"));
    Fija(g, "Total", venta.CalculaTotalRenglon());
    Publica(g);
}

// The cashier always ends on an empty last line to type into.
void RenglonVacioAlFinal(data::DataSet& g)
{
    // A line still being inserted already serves as the empty one; appending again would add a
    // second.
    if (g.State() == data::DataSetState::Insert)
        return;
    // The order of the tests matters: Last() moves the cursor, and only then is the code of the
    // last line read. When that code is empty the cursor simply stays there.
    if (!g.IsEmpty() && g.Last() && TextoLimpio(g, "Codigo").isEmpty())
        return;
    g.Append();
}

// The grid's BeforeDelete handler removes the kit components of the line, so callers need not do
// it. If the delete fails, the notice is shown and the line remains.
void BorraRenglon(data::DataSet& g)
{
    if (!g.Delete())
        MuestraAviso(false, true, g.Name() + ": " + g.LastError());
}

// Serial numbers of an accepted, changed line of an article that asks for
// them. False when the line must be refused.
bool SeriesRenglon(const data::DataSet& g, const ArticuloRenglon& a, const QString& llave,
                   double cantidad, const QString& movim)
{
    // Two working sets take part: one holds serials that can still be picked, the other those
    // already tied to a line. Both are created on first use and then kept for the following lines.
    TDMComun& dm = *DMComun;
    data::DataSet* asignadas = dm.DataGridSeriesAsignadas.get();
    data::DataSet* disponibles = dm.DataGridSeriesDisponibles.get();
    for (data::DataSet* c : {asignadas, disponibles})
        if (c && !c->Active())
            c->CreateDataSet();
    // Without both sets there is nowhere to keep the assignment, so the line is refused instead of
    // being accepted without its serials.
    if (!asignadas || !disponibles || !asignadas->Active() || !disponibles->Active())
        return false;
    // This number ties serials to their line: it is stored as IdSerie below, handed to PideSeries,
    // and used again by LiberaSeriesRenglon when the line changes article.
    const int renglon = Entero(g, "IdRenglonVenta");
    // Each pair is the field of the working set followed by the column of DataSeries it is filled
    // from. Both loading loops use it, so a new serial attribute has to be added only here,
    // provided both sets have the field.
    static const char* const kCampos[][2] = {{"Articulo", "cod_articulo"},
                                             {"NumeroSerie", "numero_serie"},
                                             {"NumPedimento", "num_pedimento"},
                                             {"Aduana", "aduana"},
                                             {"FechaEntrada", "fecha_entrada"},
                                             {"InfoAdicional", "info_adicional"}};
    data::DataSet& series = *dm.DataSeries;

    // What the recovered movement sold goes back with the line.
    if ((movim != QLatin1String("S") && !gDevolucionLibre) || gOperacionReimpresion) {
        // Nothing is asked here: the serials marked "N" for the recovered movement are assigned
        // directly to the line.
        if (BuscaSeriesDisponibles(a.codigo, QStringLiteral("N"), gIdMovimientoRecuperado)) {
            for (int fila = 1; fila <= series.RecordCount(); ++fila) {
                series.SetRecNo(fila);
                asignadas->Append();
                Fija(*asignadas, "IdSerie", renglon);
                for (const auto& c : kCampos)
                    Fija(*asignadas, c[0], series.FieldByName(QLatin1String(c[1])).AsVariant());
                Publica(*asignadas);
            }
        }
        // The line is accepted even when the look-up found no serials.
        return true;
    }

    // Looks through the rows by index with RowValue, which leaves the cursor of the set where it
    // was.
    auto tieneArticulo = [&](const data::DataSet& c) {
        const data::Field* f = c.FindField(QStringLiteral("Articulo"));
        if (!f)
            return false;
        for (int fila = 0; fila < c.RecordCount(); ++fila)
            if (c.RowValue(fila, f->Index()).toString().trimmed() == a.codigo)
                return true;
        return false;
    };
    // The serials of an article are loaded when first needed. Finding them among the available
    // ones means an earlier line already did it, and loading again would append them twice.
    bool cargadas = tieneArticulo(*disponibles);
    // An empty available set may only mean that every serial was already picked, so the assigned
    // set is looked at before deciding to load.
    if (!cargadas && disponibles->IsEmpty())
        cargadas = tieneArticulo(*asignadas);
    if (!cargadas) {
        // A free return takes back pieces that have left the stock, so it offers serials marked
        // "N"; other exits offer those marked "S".
        const QString disponible = gDevolucionLibre ? QStringLiteral("N") : QStringLiteral("S");
        if (!BuscaSeriesDisponibles(a.codigo, disponible, 0)) {
            MuestraAviso(false, false, "Articulo " + llave + " sin números de serie disponibles");
            return false;
        }
        for (int fila = 1; fila <= series.RecordCount(); ++fila) {
            // SetRecNo counts from 1, while RowValue counts rows from 0; the loops in this
            // function differ for that reason.
            series.SetRecNo(fila);
            disponibles->Append();
            for (const auto& c : kCampos)
                Fija(*disponibles, c[0], series.FieldByName(QLatin1String(c[1])).AsVariant());
            Publica(*disponibles);
        }
    }
    // The answer of the dialog decides the line: false here makes step 11 refuse it.
    return PideSeries(renglon, llave, a.descripcionCorta, cantidad);
}

// "Gratis <quantity> " in front of a description of a free line, in place
// of the one it may carry already; the description stays whole behind it.
QString DescripcionGratis(const QString& descripcion, const QString& prefijo)
{
    static const QString kGratis = QStringLiteral("Gratis ");
    QString texto = descripcion;
    if (texto.startsWith(kGratis)) {
        // The search starts after "Gratis ", so it finds the space that closes the quantity.
        // "Gratis 2 Pan dulce" has it at position 8, leaving "Pan dulce"; with a quantity of 3 the
        // result is "Gratis 3 Pan dulce" and not a second prefix.
        const int fin = texto.indexOf(QLatin1Char(' '), kGratis.size());
        // With no space after the quantity there is no description behind it, and only the new
        // prefix is returned.
        texto = fin < 0 ? QString() : texto.mid(fin + 1);
    }
    return prefijo + texto;
}

} // namespace

// --- wiring ---------------------------------------------------------------------------------

void TDMVenta::PreparaValidacionRenglon()
{
    // Once set, these handlers also run for the posts, deletes and moves that ValidaRenglonVenta
    // makes itself, not just for those of the cashier. That is why the validation writes the
    // previous values together with the new ones.
    DataGridVenta->BeforePost = [this](data::DataSet& c) { DataGridVentaBeforePost(c); };
    DataGridVenta->BeforeDelete = [this](data::DataSet& c) { DataGridVentaBeforeDelete(c); };
    DataGridVenta->AfterScroll = [this](data::DataSet& c) { DataGridVentaAfterScroll(c); };
}

// --- the line ---------------------------------------------------------------------------------

bool TDMVenta::ValidaRenglonVenta(QObject* sender, bool agrupaArticulos, bool aceptaMostrador,
                                  bool aceptaOrdenes, int& folioMostrador, int& ordenServicio)
{
    Q_UNUSED(sender);
    // Both results are cleared before the first return, so the caller never sees a folio or order
    // left from an earlier line.
    folioMostrador = 0;
    ordenServicio = 0;
    // BeforePost sets this flag when a discount is authorized, and further discounts then skip the
    // question. Clearing it here ends that permission when the next validation starts.
    gDescuentoAutorizado = false;
    data::DataSet& g = *DataGridVenta;
    if (!DMComun || !g.Active())
        return false;
    TDMComun& dm = *DMComun;

    // 1.
    if (Editando(g) && !g.Post()) {
        MuestraAviso(false, true, g.Name() + ": " + g.LastError());
        return false;
    }
    // The pending row was posted first so that BeforePost has already corrected quantity,
    // discounts and price, and the comparisons below see the corrected values. An empty grid has
    // nothing to refuse.
    if (g.IsEmpty())
        return true;

    // 2. nothing typed, or nothing changed
    const QString codigoTecleado = TextoLimpio(g, "Codigo");
    // Empty until the line is accepted for the first time. Step 12 makes it equal to Codigo, so
    // validating an accepted line again with no change returns true at once, without new questions
    // or a second promotion.
    QString codigoPrevio = TextoLimpio(g, "CodigoPrevio");
    if (codigoTecleado.isEmpty() ||
        (Numero(g, "Cantidad") == Numero(g, "CantidadPrevia") && codigoTecleado == codigoPrevio &&
         Numero(g, "Precio") == Numero(g, "PrecioPrevio")))
        return true;

    SinCamposCalculados sinCalculos;
    const QString operacion = TipoMov("tipo_de_operacion");
    const QString movim = TipoMov("tipo_movim");
    const bool devolucion = movim == QLatin1String("E");
    const bool reimpresion = gOperacionReimpresion;
    // The line's own flag comes first so that a department line keeps being treated as one after
    // the global mode is switched off; step 12 stores the result in the line.
    const bool departamento = g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean() ||
                              gVentaPorDepartamento;

    // 3. the typed code and quantity, a scale label, a receipt
    bool cambio = Numero(g, "Cantidad") != Numero(g, "CantidadPrevia") ||
                  codigoTecleado != codigoPrevio;
    // Kept apart from cambio because a new quantity alone must not discard the price and the
    // discounts the line already has.
    bool codigoNuevo = codigoTecleado != codigoPrevio;
    // Read before anything is overwritten: it looks at the kit number and component mark of the
    // line as last accepted, not at those of the article just typed.
    bool reconstruyeKit = cambio && Entero(g, "Id_componente") > 0 &&
                          TieneComponentes(TextoLimpio(g, "Tiene_componentes"));
    QString codigo = codigoTecleado;
    double cantidad = Numero(g, "Cantidad");
    {
        double peso = 0;
        bool bascula = false;
        // For a scale label the code is replaced by the one read from it and the weight becomes
        // the quantity, whatever was typed in that column.
        LeeCodigoBascula(true, peso, codigo, bascula);
        if (bascula)
            cantidad = peso;
    }
    if (aceptaMostrador)
        FolioMostradorDeCodigo(codigo, folioMostrador);
    if (aceptaOrdenes)
        OrdenServicioDeCodigo(codigo, ordenServicio);

    // 4. the department or the article
    bool acepta = true;
    // From here on a refusal only clears acepta and nothing returns early, because step 12 still
    // has to put the line back and step 14 has to return to the typed one. The message is held
    // until step 15 for the same reason.
    QString mensaje;
    double existencia = 0;
    QString promocion1, promocion2;
    ArticuloRenglon a;
    // A receipt folio or service order is not an article, so the line is refused and restored. The
    // caller tells this false from a real refusal by looking at folioMostrador and ordenServicio.
    if (folioMostrador > 0 || ordenServicio > 0) {
        acepta = false;
    } else if (departamento) {
        // A department is a category of level "1", so the typed code is looked up there instead of
        // among the articles.
        acepta = dm.LocalizaCategoria(QStringLiteral("1"), codigo, mensaje);
    } else {
        acepta = ValidaArticulo(true, existencia, codigo, promocion1, promocion2, mensaje);
        if (acepta)
            a.Lee(dm);
    }

    // 5. fractions only for what is weighed
    if (acepta && !departamento && EsFraccion(cantidad) && a.usaBascula != QLatin1String("S")) {
        // A quantity of 1.250 passes only with usa_bascula at "S"; a whole quantity passes for any
        // article.
        MuestraAviso(false, false,
                     "Articulo " + codigo + " no esta programado para aceptar cantidades fraccionarias");
        acepta = false;
    }

    // 6. where the article is sold
    if (acepta && !departamento && !reimpresion && !devolucion) {
        // "M" restricts the article to operation "S" and "C" keeps it out of that operation; any
        // other mark is unrestricted. A recovered counter sale is let through, since its lines are
        // being charged under another operation.
        if (a.dondeSeVende == QLatin1String("M") && operacion != QLatin1String("S") &&
            !gMostradorRecuperado) {
            MuestraAviso(false, false, QStringLiteral("Artículo válido solo en operaciones de venta de mostrador"));
            acepta = false;
        } else if (a.dondeSeVende == QLatin1String("C") && operacion == QLatin1String("S")) {
            MuestraAviso(false, false, QStringLiteral("Artículo válido solo en operaciones de cajas"));
            acepta = false;
        }
    }

    // 7. taxes, price, promotion codes
    double precio = 0, ptjeIva = 0, ptjeIeps = 0;
    // Departments have no mark of their own, so they keep this true and take part in customer
    // discounts.
    bool aplicaDescuentoCliente = true;
    QString codIva, codIeps, descripcionDepartamento;
    bool agrupado = false;
    // Taken before the grouping below can move the cursor to an earlier line; step 14 needs it to
    // find the typed line again.
    const data::DataSet::Bookmark renglonTecleado = g.GetBookmark();
    const data::DataSet& encabezado = *DataVenta;
    if (acepta && departamento) {
        // This set still stands on the category found in step 4, so no look-up may be placed
        // between the two.
        const data::DataSet& categoria = *dm.DataCategorias;
        promocion1 = TextoLimpio(categoria, "cod_promocion");
        // A department has a single promotion code; the second is cleared so that only that one
        // can be evaluated.
        promocion2.clear();
        codIva = TextoLimpio(categoria, "cod_iva");
        codIeps = TextoLimpio(categoria, "cod_ieps");
        descripcionDepartamento = TextoLimpio(categoria, "descripcion");
        precio = Numero(g, "Precio");
        // The amount is asked only when no price was typed. Cancelling the question refuses the
        // line, which step 12 then restores.
        if (precio == 0 &&
            !PideMonto("Departamento " + codigo + " " + descripcionDepartamento,
                       "Precio Venta " + MonedaTexto() + " ?", precio,
                       GeneralesNumero("limite_precio_superior"),
                       GeneralesNumero("limite_precio_inferior")))
            acepta = false;
    } else if (acepta) {
        // The same article scanned again as the last line goes into its
        // earlier line.
        if (agrupaArticulos && a.usaBascula != QLatin1String("S") && g.RecordCount() > 1 &&
            g.RecNo() == g.RecordCount() && codigoPrevio.isEmpty()) {
            // The field positions are found once, so the loop can compare rows without moving the
            // cursor off the typed line.
            const int iCodigo = g.FieldByName(QStringLiteral("Codigo")).Index();
            const int iDescripcion = g.FieldByName(QStringLiteral("Descripcion")).Index();
            const int actual = g.CurrentRow();
            for (int fila = 0; fila < g.RecordCount(); ++fila) {
                // The typed line itself is skipped, and so are rows without a description, since
                // they were never completed by step 12.
                if (fila == actual || g.RowValue(fila, iCodigo).toString().trimmed() != codigo ||
                    g.RowValue(fila, iDescripcion).toString().trimmed().isEmpty())
                    continue;
                // From here to step 14 the current row is the earlier line, so everything read
                // from or written to the grid belongs to it.
                g.SetRecNo(fila + 1);
                agrupado = true;
                // With 2 pieces in the earlier line and 1 typed, cantidad becomes 3. The flags are
                // then worked out again against the earlier line: its previous code matches, so
                // codigoNuevo is false, but 3 differs from 2 and cambio is true.
                cantidad += Numero(g, "Cantidad");
                codigoPrevio = TextoLimpio(g, "CodigoPrevio");
                cambio = cantidad != Numero(g, "CantidadPrevia") || codigo != codigoPrevio;
                codigoNuevo = codigo != codigoPrevio;
                reconstruyeKit = cambio && Entero(g, "Id_componente") > 0 &&
                                 TieneComponentes(TextoLimpio(g, "Tiene_componentes"));
                // Only the first matching line takes the quantity; going on would add the pieces
                // of further lines as well.
                break;
            }
        }
        aplicaDescuentoCliente = a.aplicaDescuentoClientes != QLatin1String("N");
        codIva = a.codIva;
        codIeps = a.codIeps;
        const bool buscaPrecio =
            !reimpresion && operacion != QLatin1String("F") && operacion != QLatin1String("T");
        // a recovered quotation's line keeps its price only where no price is
        // looked up (its invoice), or 0 would refuse every line; elsewhere it
        // is charged at today's price as any new line is
        precio = codigoNuevo && !(gCotizacionRecuperada && !buscaPrecio) ? 0 : Numero(g, "Precio");
        // The quantity passed is already the joined one. Price travels by reference: it enters as
        // 0 or as the line's own price and leaves as the price to charge.
        if (buscaPrecio)
            ObtienePrecioRenglon(Entero(encabezado, "NumeroCliente"),
                                 TextoLimpio(encabezado, "SucursalCliente"), cantidad,
                                 Entero(encabezado, "GrupoCliente"), true, precio);
        // Wallet card articles may arrive at zero because their amount is only asked in step 13;
        // any other article needs a positive price.
        if (!(precio > 0) && !EsTarjetaMonedero(a.tipoArticulo))
            acepta = false;
    }
    ObtienePorcentajeImpuesto(codIva, ptjeIva);
    ObtienePorcentajeImpuesto(codIeps, ptjeIeps);

    // 8. promotion
    TPromocionRenglon promocion;
    // Starts from what the line already holds, because operation "J" skips the evaluation below
    // but still has its net price checked in step 9 and its discounts written back in step 12.
    promocion.Llave = codigo;
    promocion.Cantidad = cantidad;
    promocion.Promocion = TextoLimpio(g, "que_promocion");
    promocion.ArticuloGratis = TextoLimpio(g, "cod_artic_gratis");
    promocion.Descuento1 = Numero(g, "Descuento1");
    promocion.Descuento2 = Numero(g, "Descuento2");
    promocion.Bonificacion = Numero(g, "Bonificacion");
    promocion.CuantosXUno = Entero(g, "cuantos_x_uno");
    promocion.NumeroArticulosGratis = Entero(g, "num_artic_gratis");
    promocion.PromocionesOtorgadas = Entero(g, "PromocionesOtorgadas");
    if (acepta && operacion != QLatin1String("F") && operacion != QLatin1String("J") &&
        !reimpresion) {
        QString aplicada, gratis;
        double descuento1 = 0, descuento2 = 0, bonificacion = 0;
        int cuantosXUno = 0, numeroGratis = 0;
        bool aplica = dm.EvaluaPromocion(promocion1, gSucursal, codigo, cantidad, precio,
                                         aplicaDescuentoCliente, aplicada, gratis, descuento1,
                                         descuento2, bonificacion, cuantosXUno, numeroGratis);
        // The second code is a fallback, tried only when the first gave nothing and when it is a
        // different, non-empty code.
        if (!aplica && !departamento && promocion2 != promocion1 && !promocion2.isEmpty())
            aplica = dm.EvaluaPromocion(promocion2, gSucursal, codigo, cantidad, precio,
                                        aplicaDescuentoCliente, aplicada, gratis, descuento1,
                                        descuento2, bonificacion, cuantosXUno, numeroGratis);
        // Kept because the evaluation overwrites it with 0 when nothing applies, and a return
        // still needs the group size the line came with.
        const int cuantosPrevio = promocion.CuantosXUno;
        promocion.Promocion = aplicada;
        promocion.ArticuloGratis = gratis;
        promocion.CuantosXUno = cuantosXUno;
        promocion.NumeroArticulosGratis = numeroGratis;
        promocion.PromocionesOtorgadas = 0;
        const bool recuperado =
            gMostradorRecuperado || gCotizacionRecuperada || gFolioApartadoRecuperado > 0;
        // A return or a recovered document keeps the discounts it was sold or quoted with. A free
        // return has no such origin, so it takes those just evaluated.
        if (!((devolucion || recuperado) && !gDevolucionLibre)) {
            promocion.Descuento1 = descuento1;
            promocion.Descuento2 = descuento2;
            promocion.Bonificacion = bonificacion;
        }
        if (aplica)
            ValidaMaximoPromocion(promocion);
        // A department names no concrete article, so it can carry discounts but no free pieces.
        if (departamento) {
            promocion.ArticuloGratis.clear();
            promocion.NumeroArticulosGratis = 0;
            promocion.CuantosXUno = 0;
        } else if (devolucion && promocion.CuantosXUno == 0) {
            promocion.CuantosXUno = cuantosPrevio;
        }
        // For the same code, a discount the line already had survives where the promotion gives
        // none. With 5 in Descuento1, an evaluation of 0 leaves 5, while one of 10 replaces it.
        if (!codigoNuevo) {
            // the line's own values, as ValidaMaximoPromocion may have left them
            const double linea[3] = {Numero(g, "Descuento1"), Numero(g, "Descuento2"),
                                     Numero(g, "Bonificacion")};
            if (promocion.Descuento1 == 0)
                promocion.Descuento1 = linea[0];
            if (promocion.Descuento2 == 0)
                promocion.Descuento2 = linea[1];
            if (promocion.Bonificacion == 0)
                promocion.Bonificacion = linea[2];
        }
    }

    // 9. below cost
    if (acepta && !departamento && operacion != QLatin1String("F") && !reimpresion) {
        // The order is first discount, rebate, second discount, the same as in BeforePost. At 100
        // with 10%, a rebate of 10 over 2 pieces and then 5%, the net is 90, then 85, then 80.75.
        double neto = precio * (1 - promocion.Descuento1 / 100);
        // The rebate is for the whole line, so it is spread over the pieces; the test on the
        // quantity avoids dividing by zero.
        if (promocion.Bonificacion != 0 && cantidad != 0)
            neto -= promocion.Bonificacion / cantidad;
        neto *= 1 - promocion.Descuento2 / 100;
        acepta = ValidaPrecioBajoCosto(a.impideVentaBajoCosto, neto, ptjeIva, ptjeIeps,
                                       a.costoPromedio, a.costoUltimo);
    }

    // 10. stock
    bool sinExistencia = false;
    if (acepta && !departamento) {
        // Code and quantity are posted before the stock check so that BeforePost can apply the
        // quantity limits to a joined or weighed quantity that it has not seen yet.
        if (g.Edit()) {
            Fija(g, "Codigo", codigo);
            Fija(g, "Cantidad", cantidad);
            Publica(g);
        }
        // Read back because the post may have changed it: 8 joined with 4 gives 12, but under a
        // maximum of 10 the line now holds 10.
        cantidad = Numero(g, "Cantidad");
        if (!reimpresion && operacion != QLatin1String("F") &&
            !ValidaExistenciaRenglon(codigo, existencia)) {
            acepta = false;
            // Remembered apart from acepta because a lack of stock deletes the line in step 12,
            // while other refusals restore it.
            sinExistencia = true;
        }
    }

    // 11. serial numbers
    static const QStringList kConSeries = {"F", "J", "T", "V"};
    if (gUsaSeries && !departamento && (kConSeries.contains(operacion) || reimpresion)) {
        // The serials tied to this line belong to the article it had before, so they are released
        // before those of the new article are asked for.
        if (acepta && cambio && !codigoPrevio.isEmpty() && codigo != codigoPrevio)
            LiberaSeriesRenglon(Entero(g, "IdRenglonVenta"));
        // Without a change in code or quantity the serials already assigned still fit, and the
        // cashier is not asked again.
        if (acepta && cambio && a.pideNumeroSerie == QLatin1String("S"))
            acepta = SeriesRenglon(g, a, codigo, cantidad, movim);
    }

    // 12. the line complete, or back as it was
    if (acepta) {
        g.Edit();
        Fija(g, "EsDepartamento", departamento);
        Fija(g, "Cantidad", cantidad);
        // Each current value is written together with its previous one. At the post BeforePost
        // then sees the same code and price, so it does not treat a looked-up price as typed by
        // hand or ask for authorization.
        Fija(g, "CantidadPrevia", cantidad);
        Fija(g, "Codigo", codigo);
        Fija(g, "CodigoPrevio", codigo);
        Fija(g, "Precio", precio);
        Fija(g, "PrecioPrevio", precio);
        if (departamento) {
            Fija(g, "Descripcion", descripcionDepartamento);
            Fija(g, "DescripcionLarga", descripcionDepartamento);
            Fija(g, "cod_iva", codIva);
            Fija(g, "cod_ieps", codIeps);
            // Fixed values replace what an article accepted earlier in this line may have left, so
            // that no components, currency or delivery days remain in a department line.
            Fija(g, "Tiene_componentes", QStringLiteral("N"));
            Fija(g, "Dias_de_entrega", 0);
            Fija(g, "MonedaArticulo", QString());
            // The department is itself the first category, so its code goes here and the lower
            // levels are emptied.
            Fija(g, "CodCate1", codigo);
            for (const char* campo : {"CodCate2", "CodCate3", "CodCate4", "CodCate5", "CodCate6"})
                Fija(g, campo, QString());
            Fija(g, "AplicaDescuentoCliente", QStringLiteral("S"));
            Fija(g, "Tipo_articulo", QStringLiteral("N"));
        } else {
            Fija(g, "Descripcion", a.descripcionCorta);
            Fija(g, "DescripcionLarga", a.descripcionLarga);
            Fija(g, "cod_iva", a.codIva);
            Fija(g, "cod_ieps", a.codIeps);
            Fija(g, "Tiene_componentes", a.tieneComponentes);
            Fija(g, "Dias_de_entrega", a.diasEntrega);
            Fija(g, "MonedaArticulo", a.moneda);
            static const char* const kCategorias[] = {"CodCate1", "CodCate2", "CodCate3",
                                                      "CodCate4", "CodCate5", "CodCate6"};
            for (int i = 0; i < 6; ++i)
                Fija(g, kCategorias[i], a.categorias[i]);
            Fija(g, "Puntos_otorga", a.puntosOtorga);
            Fija(g, "AplicaDescuentoCliente", a.aplicaDescuentoClientes);
            Fija(g, "Tipo_articulo", a.tipoArticulo);
            // Converts packages to units once. Typing 2 with a factor of 12 stores 24 and the
            // factor 12; on the next validation FactorUnidades is no longer 0, so 24 is not
            // multiplied again.
            if (a.factorUnidades > 1 && Entero(g, "FactorUnidades") == 0) {
                cantidad *= a.factorUnidades;
                Fija(g, "Cantidad", cantidad);
                Fija(g, "CantidadPrevia", cantidad);
                Fija(g, "FactorUnidades", a.factorUnidades);
            }
        }
        Fija(g, "PtjeIva", ptjeIva);
        Fija(g, "PtjeIeps", ptjeIeps);
        if (!reimpresion && operacion != QLatin1String("F")) {
            // When an end-of-sale promotion exists under this profile, the line's first discount
            // gives way to it, and the second discount and the rebate go with it so that they do
            // not add up.
            if (promocion.Descuento1 > 0 && dm.EsPerfil002() && HayPromocionFinVenta()) {
                promocion.Descuento1 = 0;
                promocion.Descuento2 = 0;
                promocion.Bonificacion = 0;
            }
            Fija(g, "que_promocion", promocion.Promocion);
            Fija(g, "Descuento1", promocion.Descuento1);
            // As with the price, an equal previous value makes BeforePost take the promotion's
            // discount as already accepted instead of asking for authorization.
            Fija(g, "DescuentoPrevio1", promocion.Descuento1);
            Fija(g, "Descuento2", promocion.Descuento2);
            Fija(g, "DescuentoPrevio2", promocion.Descuento2);
            Fija(g, "Bonificacion", promocion.Bonificacion);
            Fija(g, "BonificacionPrevia", promocion.Bonificacion);
            Fija(g, "cuantos_x_uno", promocion.CuantosXUno);
            Fija(g, "cod_artic_gratis", promocion.ArticuloGratis);
            Fija(g, "num_artic_gratis", promocion.NumeroArticulosGratis);
            Fija(g, "PromocionesOtorgadas", promocion.PromocionesOtorgadas);
            QString nombreGratis;
            if (!promocion.ArticuloGratis.isEmpty()) {
                // When the free article is the one being sold, its name is already in the line and
                // no look-up is needed.
                if (promocion.ArticuloGratis == codigo) {
                    nombreGratis = TextoLimpio(g, "Descripcion");
                } else {
                    QString articulo, atributo1, atributo2, error;
                    // LocalizaArticulo works on DataArticulos, so from here that set may stand on
                    // the free article. What follows must read the sold article from a. If the
                    // free one is not found, its key is shown as its name.
                    dm.SeparaLlaveArticulo(promocion.ArticuloGratis, articulo, atributo1, atributo2);
                    nombreGratis = dm.LocalizaArticulo(articulo, QString(), QString(), error)
                                       ? TextoLimpio(*dm.DataArticulos, "descripcion_corta")
                                       : promocion.ArticuloGratis;
                }
            }
            Fija(g, "Nombre_artic_gratis", nombreGratis);
        }
        // The rule and both costs are kept in the line so that BeforePost can check later price or
        // discount changes without reading the stock again.
        Fija(g, "ImpideVentabajoCosto", a.impideVentaBajoCosto);
        Fija(g, "CostoUltimo", a.costoUltimo);
        Fija(g, "CostoPromedio", a.costoPromedio);
        const bool esKit = !departamento && TieneComponentes(a.tieneComponentes);
        if (esKit) {
            const int kit = Entero(g, "Id_componente");
            // Components are built when the line has no kit number yet, or when its code or
            // quantity changed. The old group is deleted first, or its components would remain
            // beside the new ones.
            if (kit <= 0 || reconstruyeKit) {
                if (kit > 0)
                    BorraComponentesRenglon(kit);
                // Each build takes a new number, so the components of two kits of the same article
                // are never confused.
                ++gContadorIdComponentes;
                Fija(g, "Id_componente", gContadorIdComponentes);
                AgregaComponentesRenglon();
            }
        } else {
            Fija(g, "Id_componente", 0);
        }
        // Calculated after quantity, price and discounts are in the line, and stored with them in
        // a single post.
        Fija(g, "Total", CalculaTotalRenglon());
        Publica(g);
        MuestraImagenArticulo();
    } else if (sinExistencia && !agrupado) {
        // A line without stock is removed. When quantities were joined, the current row is the
        // earlier, good line, so that one is restored instead of deleted.
        BorraRenglon(g);
    } else {
        // a line that had been accepted before keeps what it had
        RestauraPrevios(*this, g);
    }

    // 13. after acceptance: alternate order number, prescription, wallet
    if (acepta && operacion == QLatin1String("O") &&
        TipoMov("pide_numero_orden_alterno") == QLatin1String("S") && !reimpresion &&
        !departamento)
        PideOrdenAlterno();
    // Asked for exits only. Without the prescription data the line is deleted, not restored, and
    // an empty one is left for typing.
    if (acepta && movim == QLatin1String("S") && !PideDatosReceta(true)) {
        BorraRenglon(g);
        RenglonVacioAlFinal(g);
        acepta = false;
    }
    const QString tipoArticulo = TextoLimpio(g, "Tipo_articulo");
    // Wallet questions are left for the end because they need the accepted price and total; plain
    // articles, type "N", never reach them.
    if (acepta && gUsaMonedero && tipoArticulo != QLatin1String("N") &&
        movim != QLatin1String("N") && !reimpresion && operacion != QLatin1String("F")) {
        const bool salida = movim == QLatin1String("S");
        // For types "J" and "G" the price goes to the dialog; for the others it receives 0.
        const bool regalo = tipoArticulo == QLatin1String("J") || tipoArticulo == QLatin1String("G");
        QString descripcion = Texto(g, "Descripcion");
        QString descripcionLarga = Texto(g, "DescripcionLarga");
        QString observaciones = Texto(g, "Observaciones");
        QString tarjeta = TextoLimpio(g, "IdMonedero");
        int idCliente = Entero(g, "IdClienteMonedero");
        bool banda = g.FieldByName(QStringLiteral("LecturaMonederoBanda")).AsBoolean();
        double carga = Numero(g, "CargaInicialMonedero");
        double importe = Numero(g, "Total");
        // Kept because the dialog may change importe, and the split below must know whether the
        // line had an amount of its own before the question.
        const double totalPrevio = importe;
        bool ok = true;
        if (salida) {
            ok = PideDatosMonedero(Letra(tipoArticulo), tarjeta, idCliente,
                                   regalo ? precio : 0, importe, carga, banda);
            if (ok && regalo && dm.EsPerfil002() && !a.observaciones.isEmpty()) {
                QString concepto;
                if (PideObservacionesRegalo(a.observaciones, concepto))
                    observaciones = concepto;
            }
        } else if (devolucion) {
            // Type "A" is returned without asking for the card data again; only its descriptions
            // change.
            if (tipoArticulo != QLatin1String("A"))
                ok = PideDatosMonedero(Letra(tipoArticulo), tarjeta, idCliente,
                                       regalo ? precio : 0, importe, carga, banda);
            // The test keeps a line that is validated again from being marked twice.
            if (!descripcion.contains(QLatin1String("CANCELA")))
                descripcion = "CANCELA " + descripcion;
            if (!descripcionLarga.contains(QLatin1String("CANCELA")))
                descripcionLarga = "CANCELA " + descripcionLarga;
        }
        if (ok && g.Edit()) {
            // whole: the line's fields hold "CANCELA " and the article's widest
            Fija(g, "Descripcion", descripcion);
            Fija(g, "DescripcionLarga", descripcionLarga);
            Fija(g, "Observaciones", observaciones);
            Fija(g, "IdMonedero", tarjeta);
            Fija(g, "IdClienteMonedero", idCliente);
            Fija(g, "LecturaMonederoBanda", banda);
            const bool devolucionConTarjeta = gDevolucionLibre && !tarjeta.isEmpty();
            if (salida || devolucionConTarjeta) {
                // A line that had a total keeps its quantity and spreads the amount: 500 over 2
                // pieces is a price of 250. One without a total, such as a card still to be
                // loaded, becomes one piece at the full amount.
                if (totalPrevio != 0 && cantidad != 0) {
                    precio = importe / cantidad;
                } else {
                    precio = importe;
                    cantidad = 1;
                }
                Fija(g, "Cantidad", cantidad);
                Fija(g, "CantidadPrevia", cantidad);
                // The amount came from the dialog, so it is stored as already accepted; otherwise
                // BeforePost would ask for authorization for a changed price.
                Fija(g, "Precio", precio);
                Fija(g, "PrecioPrevio", precio);
                Fija(g, "CargaInicialMonedero", devolucionConTarjeta ? importe : 0.0);
            }
            Fija(g, "Total", CalculaTotalRenglon());
            Publica(g);
            // Called after the line is posted, with the charge given in the dialog and not the
            // amount of the line.
            AgregaCargaInicialMonedero(tarjeta, idCliente, carga);
        } else if (!ok) {
            // A cancelled wallet question removes the line even though step 12 had already
            // accepted it.
            BorraRenglon(g);
            RenglonVacioAlFinal(g);
            acepta = false;
        }
    }

    // 14. the typed line that went into an earlier one
    if (agrupado && g.BookmarkValid(renglonTecleado)) {
        // Back from the earlier line to the typed one. If the pieces were joined, the typed line
        // would now be a duplicate and is deleted; if not, it returns to its previous values.
        g.GotoBookmark(renglonTecleado);
        if (acepta) {
            BorraRenglon(g);
            RenglonVacioAlFinal(g);
        } else {
            RestauraPrevios(*this, g);
        }
    }

    // 15.
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return acepta;
}

// --- grid events ----------------------------------------------------------------------------------

void TDMVenta::DataGridVentaBeforePost(data::DataSet& g)
{
    const QString operacion = TipoMov("tipo_de_operacion");
    // Format setup and operation "B" post their lines with none of the checks below, and so does a
    // grid without the common module, which the checks need.
    if (gModoConfiguraFormato || operacion == QLatin1String("B") || !DMComun)
        return;
    TDMComun& dm = *DMComun;
    const bool devolucion = TipoMov("tipo_movim") == QLatin1String("E");
    // Set to false by a refusal so that the rebate and price steps do not build on a value just
    // rejected. It does not stop the post: this handler corrects by writing accepted values back
    // into the fields.
    bool b = true;

    // 1. lines of a service order, or of a layaway in a return
    const QString recuperado = TextoLimpio(g, "Tipo_recuperado");
    if (recuperado == QLatin1String("O") || (recuperado == QLatin1String("A") && devolucion)) {
        // These lines are fixed by the document they came from, so typed changes are undone. The
        // tests on the previous values let the first fill through, when there is nothing yet to
        // return to.
        if (Numero(g, "CantidadPrevia") > 0)
            Fija(g, "Cantidad", Numero(g, "CantidadPrevia"));
        if (!TextoLimpio(g, "CodigoPrevio").isEmpty())
            Fija(g, "Codigo", Texto(g, "CodigoPrevio"));
        if (Numero(g, "PrecioPrevio") > 0)
            Fija(g, "Precio", Numero(g, "PrecioPrevio"));
    }

    // 2. another article typed over an accepted line
    const QString previo = TextoLimpio(g, "CodigoPrevio");
    QString codigo = TextoLimpio(g, "Codigo");
    // Only an accepted line being edited is checked here; the code of a new line is left for
    // ValidaRenglonVenta.
    if (g.State() == data::DataSetState::Edit && !previo.isEmpty() && codigo != previo) {
        // An emptied code, or a change the movement type does not permit, is put back without a
        // message.
        if (codigo.isEmpty() ||
            TipoMov("permite_modificar_articulo_registrado") != QLatin1String("S")) {
            Fija(g, "Codigo", previo);
            codigo = previo;
        } else {
            QString mensaje;
            bool ok;
            if (g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean() || gVentaPorDepartamento) {
                ok = dm.LocalizaCategoria(QStringLiteral("1"), codigo, mensaje);
            } else {
                // The look-up works on a copy, so the field keeps the code as typed and
                // ValidaRenglonVenta resolves it again when it completes the line.
                QString resuelto = codigo;
                double peso = 0, existencia = 0;
                bool bascula = false;
                LeeCodigoBascula(true, peso, resuelto, bascula);
                QString promocion, promocionFija;
                ok = ValidaArticulo(false, existencia, resuelto, promocion, promocionFija, mensaje);
                // The weight of a scale label is written now so that the quantity limits in step 3
                // apply to it.
                if (ok && bascula)
                    Fija(g, "Cantidad", peso);
            }
            if (!ok) {
                Fija(g, "Codigo", previo);
                codigo = previo;
                if (!mensaje.isEmpty())
                    MuestraAviso(false, false, mensaje);
                b = false;
            }
        }
    }

    // 3. quantity limits
    const QString tipoArticulo = TextoLimpio(g, "Tipo_articulo");
    double cantidad = Numero(g, "Cantidad");
    const double cantidadOriginal = cantidad;
    // The sign is dropped and a zero falls back to the last accepted quantity: -3 becomes 3, and 0
    // in a line that had 4 becomes 4.
    if (cantidad < 0)
        cantidad = -cantidad;
    if (cantidad == 0)
        cantidad = Numero(g, "CantidadPrevia");
    // without the general data loaded there are no limits to apply
    if (Abierto(dm.DataGenerales.get())) {
        // Types "J" and "G" keep 1 as both limits, so such a line always holds exactly one piece;
        // the others take the limits from the general data.
        double minimo = 1, maximo = 1;
        if (tipoArticulo != QLatin1String("J") && tipoArticulo != QLatin1String("G")) {
            minimo = GeneralesNumero("cantidad_minima");
            maximo = GeneralesNumero("cantidad_maxima");
        }
        QString texto;
        // Out of range means corrected, not refused: with limits of 1 and 100, a typed 250 shows
        // the notice and stays at 100.
        if (cantidad < minimo) {
            dm.FormateaCantidad(texto, minimo);
            MuestraAviso(false, false, "Cantidad Mínima Permitida = " + texto);
            cantidad = minimo;
        }
        if (cantidad > maximo) {
            dm.FormateaCantidad(texto, maximo);
            MuestraAviso(false, false, "Cantidad Máxima Permitida = " + texto);
            cantidad = maximo;
        }
    }
    if (cantidad != cantidadOriginal)
        Fija(g, "Cantidad", cantidad);

    // 4-7. discounts, rebate and price typed into the line
    const double maximoDescuento = TipoMovNumero("maximo_porcentaje_descuento");
    const QString mensajeMaximo =
        "Descuento maximo permitido " + FormateaNumero(QStringLiteral("#,##0.00%"), maximoDescuento);
    const bool revisaCosto = operacion != QLatin1String("F") && !gOperacionReimpresion;
    // A function and not a copy, because the checks below may put another price or discount into
    // the fields and later steps must calculate with it.
    auto precio = [&] { return Numero(g, "Precio"); };
    // Net price per piece before the second discount. The rebate covers the whole line, so it is
    // divided by the quantity already limited in step 3.
    auto netoSinDescuento2 = [&] {
        double neto = precio() * (1 - Numero(g, "Descuento1") / 100);
        if (cantidad != 0)
            neto -= Numero(g, "Bonificacion") / cantidad;
        return neto;
    };
    auto netoCompleto = [&] { return netoSinDescuento2() * (1 - Numero(g, "Descuento2") / 100); };
    // True means that the price may stand. Invoicing, reprints and lines whose rule is neither "P"
    // nor "U" pass without looking at the costs.
    auto bajoCosto = [&](double neto) {
        if (!revisaCosto)
            return true;
        const QString regla = TextoLimpio(g, "ImpideVentabajoCosto");
        if (regla != QLatin1String("P") && regla != QLatin1String("U"))
            return true;
        QString articulo, atributo1, atributo2;
        // The line's code may carry attributes, so only its article part is used to set the
        // current article before the check.
        dm.SeparaLlaveArticulo(codigo, articulo, atributo1, atributo2);
        ArticuloActual(articulo);
        return ValidaPrecioBajoCosto(regla, neto, Numero(g, "PtjeIva"), Numero(g, "PtjeIeps"),
                                     Numero(g, "CostoPromedio"), Numero(g, "CostoUltimo"));
    };
    // Shared by both discounts: limit, authorization, then cost. With a maximum of 20, a key limit
    // of 10 and no promotion, 25 goes back to the previous value, 15 asks for authorization and 8
    // goes straight to the cost check. The net price comes as a function so that it is calculated
    // after the field has been corrected.
    auto revisaDescuento = [&](const char* campo, const char* campoPrevio, const char* auditoria,
                               auto neto) {
        double valor = Numero(g, campo);
        if (valor < 0) {
            valor = -valor;
            Fija(g, campo, valor);
        }
        const double previoValor = Numero(g, campoPrevio);
        const bool excede = valor >= 100 || valor > maximoDescuento;
        // A line with a promotion is not cut back here, since its discount comes from the
        // promotion and not from the cashier.
        if (excede && TextoLimpio(g, "que_promocion").isEmpty()) {
            MuestraAviso(false, false, mensajeMaximo);
            valor = previoValor;
            Fija(g, campo, valor);
        }
        // A discount equal to the previous one was already accepted, so posting the line again for
        // another reason does not repeat the question.
        if (!(valor > 0) || valor == previoValor)
            return;
        bool pasa = true;
        if (valor > TipoMovNumero("limite_descuento_clave")) {
            QString detalle = FormateaNumero(gFormatoMoneda, valor) + auditoria + codigo;
            // A permission already given in this validation is not asked for again, but each
            // further discount is still recorded in the audit.
            if (gDescuentoAutorizado) {
                RegistraAuditoria(8, gUsuario, QStringLiteral("C"), detalle);
            } else if (valor >= 100 || valor > maximoDescuento) {
                MuestraAviso(false, false, mensajeMaximo);
                pasa = false;
            } else if (gPideAutorizacionDescuentos) {
                // The audit text has to be in place before the authorization is requested, since
                // PideAutorizacion receives only the number of the right.
                gDatosAuditoria = detalle;
                pasa = PideAutorizacion(8);
                gDescuentoAutorizado = pasa;
                // Once authorized, the discount is the cashier's and no longer the promotion's, so
                // the promotion mark is removed from the line.
                if (pasa)
                    Fija(g, "que_promocion", QString());
            }
        }
        if (pasa)
            pasa = bajoCosto(neto());
        // An accepted value becomes the new previous one; a refused one is replaced by the
        // previous, so both fields agree either way.
        Fija(g, pasa ? campoPrevio : campo, pasa ? valor : previoValor);
        b = pasa;
    };

    // 4.
    revisaDescuento("Descuento1", "DescuentoPrevio1", "% Descuento1 articulo ", netoSinDescuento2);

    // 5.
    double bonificacion = Numero(g, "Bonificacion");
    if (bonificacion < 0) {
        bonificacion = -bonificacion;
        Fija(g, "Bonificacion", bonificacion);
    }
    if (b && bonificacion > 0) {
        const double previa = Numero(g, "BonificacionPrevia");
        // The rebate must leave something to charge. For 2 pieces at 50 with 10% the line is worth
        // 90: a rebate of 89 is possible, one of 90 goes back to the previous value.
        if (!(cantidad * precio() * (1 - Numero(g, "Descuento1") / 100) - bonificacion > 0)) {
            bonificacion = previa;
            Fija(g, "Bonificacion", bonificacion);
        }
        if (bonificacion > 0 && bonificacion != previa) {
            bool pasa = true;
            // The audit text is set before the question, as for the discounts, but under a right
            // of its own, 9.
            if (bonificacion > TipoMovNumero("limite_bonifica_clave") && gPideAutorizacionDescuentos) {
                gDatosAuditoria =
                    FormateaNumero(gFormatoMoneda, bonificacion) + " Bonificacion articulo " + codigo;
                pasa = PideAutorizacion(9);
            }
            if (pasa)
                pasa = bajoCosto(netoSinDescuento2());
            // Unlike a discount, a refused rebate does not return to its previous value but is set
            // to 0.
            Fija(g, pasa ? "BonificacionPrevia" : "Bonificacion", pasa ? bonificacion : 0.0);
            b = pasa;
        }
    }

    // 6.
    revisaDescuento("Descuento2", "DescuentoPrevio2", "% Descuento2 articulo ", netoCompleto);

    // 7.
    const double precioPrevio = Numero(g, "PrecioPrevio");
    // Only a price that differs from the accepted one is examined, and only when the checks before
    // it left b true.
    if (precio() != precioPrevio && !codigo.isEmpty() && b) {
        const double valor = precio();
        bool pasa = !(valor < GeneralesNumero("limite_precio_inferior") ||
                      valor > GeneralesNumero("limite_precio_superior"));
        if (pasa) {
            gDatosAuditoria = "Precio Venta " + gMonedaFactura +
                              FormateaNumero(gFormatoMoneda, valor) + " de " + codigo;
            // A price other than zero asks for right 19. A zero price asks for right 18 on type
            // "N"; on other types it is enough that the document's cashier holds that right, with
            // no question. Zero gets this far only if the lower price limit allows it.
            pasa = valor != 0                             ? PideAutorizacion(19)
                   : tipoArticulo != QLatin1String("N") ? TieneDerecho(TextoLimpio(*DataVenta, "Cajero"), 18)
                                                          : PideAutorizacion(18);
            // The cost check comes last and uses the typed price with both discounts and the
            // rebate, so an authorized price can still be refused.
            if (pasa)
                pasa = bajoCosto(netoCompleto());
        }
        if (pasa) {
            Fija(g, "PrecioPrevio", valor);
        } else {
            Fija(g, "Precio", precioPrevio);
            MuestraAviso(false, false, QStringLiteral("Precio invalido"));
        }
    }

    // 8. a free line says so in its descriptions
    if (precio() == gTolerancia) {
        // A free line is recognized by a price exactly equal to gTolerancia. This runs at each
        // post, so the quantity in the text follows the line when it changes.
        QString texto;
        dm.FormateaCantidad(texto, Numero(g, "Cantidad"));
        // The quantity is trimmed because DescripcionGratis takes the first space after "Gratis "
        // as the end of the number when it later replaces the prefix.
        const QString prefijo = "Gratis " + texto.trimmed() + " ";
        Fija(g, "Descripcion", DescripcionGratis(Texto(g, "Descripcion"), prefijo));
        Fija(g, "DescripcionLarga", DescripcionGratis(Texto(g, "DescripcionLarga"), prefijo));
    }

    // 9.
    Fija(g, "Total", CalculaTotalRenglon());
    // Only an empty seller is filled from the header, so one given to the line itself is kept.
    if (TextoLimpio(g, "Num_vendedor1").isEmpty())
        Fija(g, "Num_vendedor1", TextoLimpio(*DataVenta, "CodigoVendedor"));
}

// Runs while the line can still be read, since its Id_componente is the only link to the component
// rows. A 0 means that the line is not a kit and there is nothing more to remove.
void TDMVenta::DataGridVentaBeforeDelete(data::DataSet& g)
{
    const int kit = Entero(g, "Id_componente");
    if (kit > 0)
        BorraComponentesRenglon(kit);
}

void TDMVenta::DataGridVentaAfterScroll(data::DataSet&)
{
    // Where weighed articles exist the quantity shows three decimals, so 1.250 is read in full;
    // elsewhere the whole number is enough. It is set again on each move, so a change in the
    // general data is picked up without reopening the grid.
    FijaMascaraCampo(QStringLiteral("DataGridVenta"), QStringLiteral("Cantidad"),
                     Generales("hay_articulos_usan_bascula") == QLatin1String("S")
                         ? QStringLiteral("#,##0.000")
                         : QStringLiteral("#,##0"));
    MuestraImagenArticulo();
}
