/*
 * Checks article data and the rows of its detail tables before they are stored, and says what to
 * do with a row that is refused. Database lookups come in as callbacks, so the rules themselves
 * touch no connection; for most of them a callback that is not set means that its check is
 * skipped. The article checks return a message with the field it belongs to, and the row checks
 * return a message, a column and an action. Within a check the first failure ends it, so the order
 * of the conditions decides which message the user sees. A default-built result means that nothing
 * was refused.
 */
#include "backoffice/articles/CvnValidaArticulo.h"

#include <QDir>
#include <QStringList>
#include <cmath>

#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"

namespace {

// Compares with the rounded-down value: 1.5 becomes 1 and differs, while 2.0 stays equal.
bool TieneFraccion(double cantidad) { return std::floor(cantidad) != cantidad; }

// An empty message is used by the callers for a new row left blank, which is cancelled without
// telling the user anything.
ResultadoRenglon Rehusa(const QString& mensaje, const QString& columna, AccionRenglon accion)
{
    ResultadoRenglon r;
    r.ok = false;
    r.mensaje = mensaje;
    r.columna = columna;
    r.accion = accion;
    return r;
}

// vacia asks for the field to be emptied as well; the checks set it where the typed value itself
// is useless, not for the code or the department.
FallaArticulo Falla(const QString& mensaje, CampoArticulo campo, bool vacia = false)
{
    FallaArticulo f;
    f.mensaje = mensaje;
    f.campo = campo;
    f.vaciaCampo = vacia;
    return f;
}

// Blank attributes are skipped together with their separator: "A1", "" and "M" with "-" give
// "A1-M". The key therefore does not show which attribute was filled, and it is used here only in
// messages.
QString Une(const QString& codigo, const QString& a1, const QString& a2, const QString& separador)
{
    QString llave = codigo;
    if (!a1.trimmed().isEmpty())
        llave += separador + a1;
    if (!a2.trimmed().isEmpty())
        llave += separador + a2;
    return llave;
}

} // namespace

// --- the article ------------------------------------------------------------------

FallaArticulo RevisaSeparadorArticulo(const DatosArticulo& a, const ConsultasArticulo&)
{
    // a blank separator is no separator
    if (!a.separador.trimmed().isEmpty() && a.codigo.contains(a.separador))
        return Falla("Codigo de artículo no permite usar el caracter " + a.separador, CampoArticulo::Codigo);
    // the code names the picture file; an article stored before this check
    // can still be changed
    QString mensaje;
    if (a.alta && !ValidaCodigoArticulo(a.codigo.trimmed(), mensaje))
        return Falla(mensaje, CampoArticulo::Codigo);
    return {};
}

// Index 0 counts as no choice, just like a negative index.
FallaArticulo RevisaDepartamentoArticulo(const DatosArticulo& a, const ConsultasArticulo&)
{
    if (a.indiceDepartamento <= 0)
        return Falla(QStringLiteral("Debe seleccionar el Departamento."), CampoArticulo::Departamento);
    return {};
}

// The missing tax code is reported on the department field, because it is the department that
// brings it and the user has to change that one.
FallaArticulo RevisaIvaArticulo(const DatosArticulo& a, const ConsultasArticulo&)
{
    if (a.iva.trimmed().isEmpty())
        return Falla(QStringLiteral("El departamento seleccionado no tiene relacionado un código de IVA."),
                     CampoArticulo::Departamento);
    return {};
}

// 300 days still pass and 301 do not. ValidaDiasEntregaAlSalir uses the same limit when the field
// is left, so both must change together.
FallaArticulo RevisaDiasEntregaArticulo(const DatosArticulo& a, const ConsultasArticulo&)
{
    if (a.diasEntrega > 300)
        return Falla(QStringLiteral("Los días de entrega seleccionados no son válidos."),
                     CampoArticulo::DiasEntrega, true);
    return {};
}

FallaArticulo RevisaBarrasArticulo(const DatosArticulo& a, const ConsultasArticulo& c)
{
    // A blank barcode is not looked up, so many articles can go without one. The article's own
    // code is passed along with the barcode, and a non-empty answer is the code of the article
    // that holds it.
    if (!a.codigoBarras.trimmed().isEmpty() && c.articuloConBarras) {
        const QString otro = c.articuloConBarras(a.codigo.trimmed(), a.codigoBarras);
        if (!otro.isEmpty())
            return Falla("El código de barras: " + a.codigoBarras + ", ya lo tiene registrado el artículo: " + otro,
                         CampoArticulo::CodigoBarras, true);
    }
    return {};
}

// The alternate code reaches no other article at the till: it is no other
// article's alternate code, barcode or code.
FallaArticulo RevisaAlternoArticulo(const DatosArticulo& a, const ConsultasArticulo& c)
{
    const QString alterno = a.codigoAlterno.trimmed();
    if (alterno.isEmpty())
        return {};
    const QString codigo = a.codigo.trimmed();
    if (c.articuloConAlterno) {
        const QString otro = c.articuloConAlterno(codigo, a.codigoAlterno);
        if (!otro.isEmpty())
            return Falla("El código alterno: " + a.codigoAlterno + ", ya lo tiene registrado el artículo: " + otro,
                         CampoArticulo::CodigoAlterno, true);
    }
    // The same query as for barcodes, but asked with the alternate code; the failure belongs to
    // the alternate code field, not to the barcode field.
    if (c.articuloConBarras) {
        const QString otro = c.articuloConBarras(codigo, alterno);
        if (!otro.isEmpty())
            return Falla("El código de barras: " + alterno + ", ya lo tiene registrado el artículo: " + otro,
                         CampoArticulo::CodigoAlterno, true);
    }
    // Skipped when the alternate code equals the article's own code, because the lookup would then
    // find the article itself once it is stored.
    if (c.descripcionArticulo && alterno != codigo) {
        const QString descripcion = c.descripcionArticulo(alterno);
        if (!descripcion.isEmpty())
            return Falla("Código " + alterno + " ya fue utilizado en el artículo " + descripcion,
                         CampoArticulo::CodigoAlterno, true);
    }
    return {};
}

// The currency is looked up as a payment form; a blank one is accepted.
FallaArticulo RevisaMonedaArticulo(const DatosArticulo& a, const ConsultasArticulo& c)
{
    if (!a.moneda.trimmed().isEmpty() && c.existeFormaPago && !c.existeFormaPago(a.moneda.trimmed()))
        return Falla(QStringLiteral("La forma de pago de la moneda, no se encuentra registrada."),
                     CampoArticulo::Moneda, true);
    return {};
}

FallaArticulo RevisaPromocionArticulo(const DatosArticulo& a, const ConsultasArticulo& c)
{
    if (!a.promocion.trimmed().isEmpty() && c.existePromocion && !c.existePromocion(a.promocion.trimmed()))
        return Falla("Promoción: " + a.promocion.trimmed() + " no existente", CampoArticulo::Promocion, true);
    return {};
}

// Uses the same lookup as the normal promotion but reports its own field, so the right one gets
// emptied.
FallaArticulo RevisaPromocionFijaArticulo(const DatosArticulo& a, const ConsultasArticulo& c)
{
    if (!a.promocionFija.trimmed().isEmpty() && c.existePromocion &&
        !c.existePromocion(a.promocionFija.trimmed()))
        return Falla("Promoción Fija: " + a.promocionFija.trimmed() + " no existente",
                     CampoArticulo::PromocionFija, true);
    return {};
}

// Returns the message itself, or an empty text when the value is accepted.
QString ValidaDiasEntregaAlSalir(int dias)
{
    return dias > 300 ? QStringLiteral("Los días de entrega seleccionados, no son válidos.") : QString();
}

// --- kit ------------------------------------------------------------------------------

ResultadoRenglon ValidaComponente(RenglonComponente& r, const ConsultasComponente& c)
{
    const QString cCod = QStringLiteral("cod_componente");
    // A full key typed as the component is taken apart first, because the checks below need code
    // and attributes separately: with "-", "A1-M-R" becomes A1, M and R, and "A1-M" leaves the
    // second attribute empty. Attributes that are already filled are not overwritten. The row is
    // passed by reference, so the caller keeps the split values.
    if (r.atributo1.isEmpty() && r.atributo2.isEmpty() && !r.separador.trimmed().isEmpty() &&
        r.componente.contains(r.separador)) {
        const QStringList partes = r.componente.split(r.separador);
        r.componente = partes.value(0);
        r.atributo1 = partes.value(1);
        r.atributo2 = partes.value(2);
    }
    if (r.insertando && r.componente.trimmed().isEmpty())
        return Rehusa({}, {}, AccionRenglon::Cancela);
    const QString llave = Une(r.componente, r.atributo1, r.atributo2, r.separador);
    // Only the codes are compared, so an attribute row of the article itself is refused as its
    // component too.
    if (MismoCodigo(r.componente.trimmed(), r.articulo.trimmed()))
        return Rehusa(QStringLiteral("El artículo base, no puede ser igual al componente."), cCod,
                      AccionRenglon::Cancela);
    if (c.existeArticulo && !c.existeArticulo(r.componente, r.atributo1, r.atributo2))
        return Rehusa("Articulo: " + llave + " no existente", cCod, AccionRenglon::Cancela);
    // Asked only for a new row, since a changed row is already stored and would find itself. A
    // duplicate is removed with Borra, where the other failures only cancel.
    if (r.insertando && c.existeComponente && c.existeComponente(r.articulo, r.componente, r.atributo1, r.atributo2))
        return Rehusa("El Artículo: " + r.articulo + ", ya tiene registrado el componente: " + llave, cCod,
                      AccionRenglon::Borra);
    // a kit of no pieces (or of a negative count) has no meaning
    if (r.cantidad <= 0)
        return Rehusa(QStringLiteral("La cantidad del componente debe ser mayor a cero."),
                      QStringLiteral("cantidad"), AccionRenglon::Cancela);
    // Fractions are accepted only for articles sold by scale, and the question is asked by article
    // code without the attributes.
    if (TieneFraccion(r.cantidad) && c.usaBascula && !c.usaBascula(r.componente))
        return Rehusa("Articulo " + r.componente + " no esta programado para aceptar cantidades fraccionarias",
                      QStringLiteral("cantidad"), AccionRenglon::Cancela);
    return {};
}

// Runs on a component code just typed or chosen, and returns the values to fill in instead of
// changing the row. As long as cambia is false the caller has nothing to take over, whether the
// code was refused or there was nothing to do.
ResultadoCapturado ValidaComponenteCapturado(const ComponenteCapturado& r, const ConsultasCapturado& c)
{
    ResultadoCapturado s;
    const QString comp = r.componente.trimmed();
    // A code that did not change is not resolved again, unless it comes from the button, which
    // repeats the lookup even for the same code.
    if (comp.isEmpty() || (MismoCodigo(comp, r.previo.trimmed()) && !r.desdeBoton))
        return s;
    if (MismoCodigo(comp, r.articulo.trimmed())) {
        s.resultado = Rehusa(QStringLiteral("El componente no puede ser el mismo articulo"),
                             QStringLiteral("cod_componente"), AccionRenglon::Borra);
        return s;
    }
    const ArticuloResuelto a = c.resuelve ? c.resuelve(comp) : ArticuloResuelto{};
    if (!a.ok) {
        s.resultado = Rehusa(a.error, QStringLiteral("cod_componente"), AccionRenglon::Borra);
        return s;
    }
    if (TieneFraccion(r.cantidad) && !a.usaBascula) {
        s.resultado = Rehusa(QStringLiteral("Este articulo no esta programado para aceptar cantidades fraccionarias"),
                             QStringLiteral("cantidad"), AccionRenglon::Borra);
        return s;
    }
    // Set only after the last refusal, so a refused code never comes with values to fill in.
    s.cambia = true;
    // The resolved key replaces what was typed. With a splitter it is divided into code and
    // attributes; without one the whole key goes into the component.
    if (c.separa)
        c.separa(a.llave, s.componente, s.atributo1, s.atributo2);
    else
        s.componente = a.llave;
    s.descripcion = a.descripcionLarga;
    const bool cambio = !MismoCodigo(comp, r.previo.trimmed());
    s.precio = cambio || r.desdeBoton ? a.precioVenta : r.precio;
    return s;
}

// --- suppliers ------------------------------------------------------------------------

QString EstatusProveedor(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* palabra : {"Agotado", "Baja", "Descontinuado", "Normal"})
        if (t.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0)   // mayúsculas: palabra fija de estatus
            return QString(QLatin1Char(palabra[0]));
    return files::UpperInCodePage(t);
}

ResultadoRenglon ValidaProveedor(const RenglonProveedor& r, const ConsultasProveedor& c)
{
    const QString prov = r.proveedor.trimmed();
    // Only a new row may be left blank quietly; a stored row whose supplier was emptied goes on to
    // the lookup.
    if (r.insertando && prov.isEmpty())
        return Rehusa({}, {}, AccionRenglon::Cancela);
    if (c.existeProveedor && !c.existeProveedor(prov))
        return Rehusa("Provedor: " + prov + " no existente", QStringLiteral("cod_provedor"), AccionRenglon::Cancela);
    static const QStringList estatus{"N", "A", "D", "B"};
    // The comparison is exact, so lower case or the full word is refused here; EstatusProveedor
    // produces the letters this list expects.
    if (!estatus.contains(r.estatus))
        return Rehusa(QStringLiteral("El Estatus solamente acepta los valores: Normal Agotado Descontiuado Baja"),
                      QStringLiteral("estatus"), AccionRenglon::Cancela);
    if (r.insertando && c.existeProveedorArticulo && c.existeProveedorArticulo(prov, r.articulo))
        return Rehusa("Artículo: " + r.articulo + ", ya tiene registrado al provedor: " + prov,
                      QStringLiteral("cod_provedor"), AccionRenglon::Borra);
    return {};
}

// --- variable prices ------------------------------------------------------------------

ResultadoRenglon ValidaPrecioVariable(RenglonPrecioVariable& r, const ConsultasPrecioVariable& c)
{
    // Decides in which branch the customer is looked up. With centralized customers, a price for
    // branch "02" uses sucursalClientes; a price for all branches keeps the empty branch. It must
    // be set first, because the customer lookup uses it and the duplicate lookup receives the
    // whole row.
    r.sucCliente = r.clientesCentralizados && !r.sucursal.isEmpty() ? r.sucursalClientes : r.sucursal;
    const auto cancela = [](const QString& m, const char* col) {
        return Rehusa(m, QString::fromLatin1(col), AccionRenglon::Cancela);
    };
    // Looks for the stock row with both attributes together, at the current branch and not at the
    // branch of the price. Unlike the other lookups, a callback that is not set counts as not
    // found, so a filled attribute is then refused.
    const auto existeRenglon = [&] {
        return c.existeArticuloSucursal &&
               c.existeArticuloSucursal(r.articulo, r.atributo1, r.atributo2, r.sucursalActual);
    };
    if (!r.atributo1.isEmpty() && (!r.usaAtributo1 || !existeRenglon()))
        return cancela(r.tituloAtributo1 + " " + r.atributo1 + " no definido para este artículo", "cod_atributo1");
    if (!r.atributo2.isEmpty() && (!r.usaAtributo2 || !existeRenglon()))
        return cancela(r.tituloAtributo2 + " " + r.atributo2 + " no definido para este artículo", "cod_atributo2");
    if (!r.sucursal.isEmpty() && c.existeSucursal && !c.existeSucursal(r.sucursal))
        return cancela("Sucursal: " + r.sucursal + " no existente", "sucursal");
    // Customer and group numbers of 0 or less mean none and are not looked up.
    if (r.cliente > 0 && c.existeCliente && !c.existeCliente(r.cliente, r.sucCliente))
        return cancela("Cliente: " + QString::number(r.cliente) + " no existente", "num_cliente");
    if (r.grupo > 0 && c.existeGrupo && !c.existeGrupo(r.grupo))
        return cancela("Grupo de clientes: " + QString::number(r.grupo) + " no existente", "num_grupo_clientes");
    if (!r.promocion.isEmpty() && c.existePromocion && !c.existePromocion(r.promocion))
        return cancela("Promoción: " + r.promocion + " no existente", "cod_promocion");
    // The query gets the whole row, so what makes two prices equal is decided there and not here.
    if (r.insertando && c.existePrecio && c.existePrecio(r))
        return Rehusa(QStringLiteral("Precio ya registrado"), QStringLiteral("cod_atributo1"), AccionRenglon::Borra);
    // One limit is enough: 0 to 10 or 5 to 0 passes, and only a new row with both at 0 is stopped.
    if (r.insertando && r.cantidadMinima == 0 && r.cantidadMaxima == 0) {
        // an empty row goes quietly; a typed price is not lost without a word
        if (r.precio == 0 && r.proximoPrecio == 0)
            return Rehusa({}, {}, AccionRenglon::Cancela);
        QString renglon = "sucursal " + (r.sucursal.isEmpty() ? QStringLiteral("(todas)") : r.sucursal) +
                          ", cliente " + QString::number(r.cliente) + ", grupo " + QString::number(r.grupo);
        // Each prepend puts its text in front, so the second attribute goes first in the code for
        // the first one to lead the message, as in "Talla M, Color R, sucursal (todas), cliente 0,
        // grupo 3".
        if (!r.atributo2.isEmpty())
            renglon.prepend(r.tituloAtributo2 + " " + r.atributo2 + ", ");
        if (!r.atributo1.isEmpty())
            renglon.prepend(r.tituloAtributo1 + " " + r.atributo1 + ", ");
        // Shows the current price, or the next one when the current is 0: prices 0 and 12.5 print
        // "12.50".
        return Rehusa("El precio variable " + QString::number(r.precio != 0 ? r.precio : r.proximoPrecio, 'f', 2) +
                          " (" + renglon + ") tiene 0 en sus dos límites y no se guardó: registre el límite "
                          "inferior o el superior",
                      QStringLiteral("cantidad_minima"), AccionRenglon::Cancela);
    }
    return {};
}

// --- series and substances ------------------------------------------------------------

ResultadoRenglon ValidaSerie(const RenglonSerie& r,
                             const std::function<bool(const QString&, const QString&)>& existeSerie)
{
    // Only a truly empty number on a new row goes quietly; one made of blanks falls through to the
    // message below.
    if (r.insertando && r.numero.isEmpty())
        return Rehusa({}, {}, AccionRenglon::Cancela);
    if (r.numero.trimmed().isEmpty())
        return Rehusa(QStringLiteral("Debe registrar el número de serie."), QStringLiteral("numero_serie"),
                      AccionRenglon::Cancela);
    if (r.disponible != QLatin1String("S") && r.disponible != QLatin1String("N"))
        return Rehusa(QStringLiteral("El campo Disponible solamente acepta los valores: Si o No."),
                      QStringLiteral("disponible"), AccionRenglon::Cancela);
    // The number is looked up as typed, without trimming, and only for a new row, because a stored
    // one would find itself.
    if (r.insertando && existeSerie && existeSerie(r.articulo, r.numero))
        return Rehusa("Número de serie: " + r.numero + ", ya registrado para artículo: " + r.articulo,
                      QStringLiteral("numero_serie"), AccionRenglon::Borra);
    return {};
}

// Follows the supplier check: a blank new row is cancelled quietly, an unknown substance is
// cancelled with a message, and a repeated one on a new row is removed.
ResultadoRenglon ValidaSustancia(const RenglonSustancia& r, const ConsultasSustancia& c)
{
    const QString s = r.sustancia.trimmed();
    if (r.insertando && s.isEmpty())
        return Rehusa({}, {}, AccionRenglon::Cancela);
    if (c.existeSustancia && !c.existeSustancia(s))
        return Rehusa("Sustancia Activa: " + s + " no existente", QStringLiteral("codigo_sustancia"),
                      AccionRenglon::Cancela);
    if (r.insertando && c.existeSustanciaArticulo && c.existeSustanciaArticulo(s, r.articulo))
        return Rehusa("Artículo: " + r.articulo + ", ya tiene registrado la sustancia activa: " + s,
                      QStringLiteral("codigo_sustancia"), AccionRenglon::Borra);
    return {};
}

// --- picture ----------------------------------------------------------------------------

QStringList ArchivosImagenArticulo(const QString& carpeta, const QString& codigo)
{
    const QString c = codigo.trimmed();
    QString mensaje;
    // The code becomes a file name, so one that fails the article code rules gives an empty list,
    // as does a blank code or folder. The message is not passed on.
    if (c.isEmpty() || carpeta.isEmpty() || !ValidaCodigoArticulo(c, mensaje))
        return {};
    QStringList r;
    const QDir dir(carpeta);
    for (const char* ext : {".bmp", ".jpg"})
        r << dir.filePath(c + QLatin1String(ext));
    return r;
}
