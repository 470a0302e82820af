// The placeholders of a text document's cells and the values they show.
#include <QList>
#include <functional>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"

using namespace campos_documento;

namespace {

// Numeric counterpart of Txt: a null, closed or empty dataset and an unknown column all give 0. A
// caller therefore can't tell a missing value from a stored zero, and the entries that hide zeros
// hide both.
double Num(const data::DataSet* d, const char* campo)
{
    if (!d || !d->Active() || d->IsEmpty())
        return 0;
    const data::Field* f = d->FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

// Absolute comparison that absorbs the rounding of double sums: 0.1 + 0.2 differs from 0.3 by
// about 5.6e-17 and counts as equal, while 0.001 still differs from 0.
bool Igual(double a, double b) { return std::abs(a - b) < 1e-9; }

// What a catalogue entry may look at while it builds one cell: the sale, the print job and the
// cell's layout. The three are references, so a Contexto must not outlive the call that made it.
// The conditions shared by several entries live here, so that related columns appear and disappear
// together.
struct Contexto {
    TDMVenta& venta;
    TTrabajoTexto& t;
    // Supplies the two layout values used below: ancho, the width for padding, and mascara, the
    // format for numbers and dates.
    const TLineaFormato& celda;

    const data::DataSet* V() const { return venta.DataVenta.get(); }
    const data::DataSet* L() const { return venta.DataImpresionFacturas.get(); }
    // This and the next five accessors give a null dataset when DMComun does not exist. Txt and
    // Num accept that and return an empty string or 0, so the entries need no check of their own.
    const data::DataSet* Cli() const { return DMComun ? DMComun->DataClientes.get() : nullptr; }
    const data::DataSet* Gen() const { return DMComun ? DMComun->DataGenerales.get() : nullptr; }
    const data::DataSet* Suc() const { return DMComun ? DMComun->DataSucursales.get() : nullptr; }
    const data::DataSet* Mov() const { return DMComun ? DMComun->DataTipoMov.get() : nullptr; }
    const data::DataSet* Art() const { return DMComun ? DMComun->DataArticulos.get() : nullptr; }
    const data::DataSet* Exi() const { return DMComun ? DMComun->DataExistencias.get() : nullptr; }

    // Fills on the right up to the cell's width, which leaves the text at the left edge.
    QString Izq(const QString& s) const { return RellenaDerecha(s, celda.ancho); }
    // Formats with the cell's mask, then fills on the left so that figures line up at the right
    // edge. Entries that call FormateaNumero directly skip this filling.
    QString Numero(double v) const
    {
        return RellenaIzquierda(FormateaNumero(celda.mascara, v), celda.ancho);
    }
    // The cell's mask alone decides whether a date or a time shows. That is why the Fecha_ and
    // Hora_ entries of the catalogue can share the same function.
    QString Fecha(const QDateTime& f) const { return FormateaFechaHora(celda.mascara, f); }
    // A full cell of blanks, which keeps the column's width; an empty string is a different result
    // and carries no width.
    QString Blancos() const { return QString(celda.ancho, QLatin1Char(' ')); }

    // A customer whose rfc is missing or only blanks counts as having none. The tax percentages of
    // a line and the IVA, IEPS and combined tax totals of the sheet are printed only when this
    // holds.
    bool ConRfc() const { return !Txt(Cli(), "rfc").trimmed().isEmpty(); }
    // Read straight from the sale's row, without the guards of Txt and Num, so the sale dataset
    // has to be open and have this column.
    bool DesglosaIeps() const { return V()->FieldByName("DesglosarIEPS").AsBoolean(); }
    // In a concept document the line fields stop describing articles: the sale's ConceptoFactura
    // is the description, the quantity is 1 and the amounts come from the sheet totals.
    bool Concepto() const { return EsDocumentoConcepto(venta); }
    // The job's own flag and the dataset must both agree that there is a line. The tests run from
    // left to right, so IsEmpty is asked only of an open dataset.
    bool HayLinea() const { return t.hayLinea && L()->Active() && !L()->IsEmpty(); }
    // Line fields: empty without a current line.
    bool SinLinea() const { return !HayLinea(); }
    // True only for a line whose article was found and which is not a department line. HayLinea
    // has to stay first, because EsDepartamento is read from the current row without any guard.
    bool Articulo() const { return HayLinea() && !Concepto() && t.articuloHallado &&
                                   !L()->FieldByName("EsDepartamento").AsBoolean(); }
    double LineaTotal() const { return Num(L(), "Total"); }
    double LineaPrecio() const { return Num(L(), "Precio"); }
    // A price of 0 or one equal to gTolerancia is taken as no price. This is a test of equality
    // and not a lower limit: if gTolerancia were 0.01, a price of 0.01 would be hidden and one of
    // 0.02 shown.
    bool PrecioReal() const { return !Igual(LineaPrecio(), 0) && !Igual(LineaPrecio(), gTolerancia); }
    // Amounts of the current line; H() below holds the same kind of amounts for the sheet. Entries
    // built with Importe usually take the first for an article and the second for a concept.
    const TValoresLineaFactura& X() const { return t.impresion.linea; }
    const TTotalesHojaFactura& H() const { return t.impresion.hoja; }
    // Gross amount less both discounts and the bonus: 100 with discounts of 10 and 2 and a bonus
    // of 5 gives 83. The parts are stored as positive reductions, hence the change of sign where
    // they are printed by themselves.
    double NetoLinea() const { return X().importeBruto - X().descuento1 - X().bonificacion - X().descuento2; }
    // Same sum over the sheet; it is both the net subtotal and the concept line's figure in
    // @.Total_producto_sin_descuento.
    double NetoHoja() const { return H().bruto - H().descuento1 - H().bonificacion - H().descuento2; }
    // Within this struct the name hides campos_documento::Cantidad, which formats a quantity
    // instead of reading one.
    double Cantidad() const { return Num(L(), "Cantidad"); }
};

using Valor = std::function<QString(const Contexto&)>;
// Ties a placeholder, written with its "@." prefix, to the function that produces its text. The
// function keeps no data of a print job; all of that arrives in the Contexto.
struct Campo {
    const char* nombre;
    Valor valor;
};

// A number of the line's amounts: empty without a line or with a line total of 0.
Valor Importe(std::function<double(const Contexto&)> linea, std::function<double(const Contexto&)> concepto,
              std::function<bool(const Contexto&)> muestra = nullptr)
{
    // Captures by value because the result is stored in the static catalogue and runs long after
    // the parameters of Importe are gone.
    return [=](const Contexto& c) -> QString {
        if (c.SinLinea())
            return QString();
        // Decided before the tests on the line, so a concept's amount depends neither on the
        // line's total nor on muestra. A null concepto leaves the column empty, as with the second
        // discount and the tax columns of a line.
        if (c.Concepto())
            return concepto ? c.Numero(concepto(c)) : QString();
        // A line total of 0 hides the amount whatever muestra would say, and a null muestra adds
        // no condition. With a total of 50 and a bonus of 0, @.Total_articulo is printed while
        // @.Bonificacion_articulo stays empty.
        if (Igual(c.LineaTotal(), 0) || (muestra && !muestra(c)))
            return QString();
        return c.Numero(linea(c));
    };
}

// Builds the function for a plain text column. Only the pointer campo is kept, so it must outlive
// the catalogue, which string literals do.
Valor TextoDe(const char* conjunto, const char* campo, bool izquierda = false)
{
    const QString nombre = QLatin1String(conjunto);
    return [=](const Contexto& c) {
        // The dataset is looked up at each call, not when the catalogue is built, so a DMComun
        // created later is still found. Any tag other than the four named here, "v" included,
        // reads the sale.
        const data::DataSet* d = nombre == QLatin1String("cli")   ? c.Cli()
                                 : nombre == QLatin1String("gen") ? c.Gen()
                                 : nombre == QLatin1String("suc") ? c.Suc()
                                 : nombre == QLatin1String("mov") ? c.Mov()
                                                                 : c.V();
        const QString s = Txt(d, campo);
        // By default the text is returned without filling, at its own length.
        return izquierda ? c.Izq(s) : s;
    };
}

// A field of the article row: blanks for the concept line, empty when not found.
Valor DeArticulo(std::function<QString(const Contexto&)> valor)
{
    // Runs the checks common to the article columns before calling valor, so the functions passed
    // in can read the article and stock rows without repeating them.
    return [=](const Contexto& c) -> QString {
        if (c.SinLinea())
            return QString();
        // Must come before the test of Articulo(), which is false for a concept too: in the other
        // order the column would give an empty string instead of its blanks.
        if (c.Concepto())
            return c.Blancos();
        if (!c.Articulo())
            return QString();
        return valor(c);
    };
}


// The table of known placeholders. Supporting a new one means adding an entry here; Importe,
// DeArticulo and TextoDe already cover the usual rules for amounts, article columns and plain
// text.
const QList<Campo>& Catalogo()
{
    // Built on the first call and shared from then on, so an entry must not capture anything that
    // belongs to one sale or one job.
    static const QList<Campo> campos = {
        // document
        {"@.Fecha_dia_factura", [](const Contexto& c) { return c.Fecha(AhoraReloj()); }},
        {"@.Hora_dia_factura", [](const Contexto& c) { return c.Fecha(AhoraReloj()); }},
        {"@.Codigo_vendedor_factura", TextoDe("v", "CodigoVendedor")},
        {"@.Nombre_vendedor_factura", TextoDe("v", "NombreVendedor")},
        {"@.Codigo_cajero_factura", TextoDe("v", "Cajero")},
        {"@.Nombre_cajero_factura", TextoDe("v", "NombreCajero")},
        {"@.Tipo_cambio_factura",
         [](const Contexto& c) { return Igual(gTipoCambio, 1) ? QString() : FormateaNumero(c.celda.mascara, gTipoCambio); }},
        {"@.Tipo_moneda_factura",
         [](const Contexto& c) { return Igual(gTipoCambio, 1) ? QString() : c.t.monedaLetras; }},
        {"@.Serie_factura", TextoDe("mov", "serie_facturacion")},
        {"@.Folio_factura", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, c.t.numero); }},
        {"@.Codigo_movimiento_factura", TextoDe("mov", "codigo_movimiento")},
        {"@.Nombre_movimiento_factura", TextoDe("mov", "descripcion")},
        {"@.Id_movimiento_factura", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, c.t.idMovimiento); }},
        {"@.Fecha_movimiento_factura", [](const Contexto& c) { return c.Fecha(c.t.fechaHora); }},
        {"@.Hora_movimiento_factura", [](const Contexto& c) { return c.Fecha(c.t.fechaHora); }},
        {"@.Numero_sucursal", TextoDe("suc", "id_sucursal")},
        {"@.Nombre_sucursal", TextoDe("suc", "nombre")},
        {"@.Direccion_sucursal", TextoDe("suc", "direccion")},
        {"@.Colonia_sucursal", TextoDe("suc", "colonia")},
        {"@.Ciudad_sucursal", TextoDe("suc", "ciudad")},
        {"@.Codigo_postal_sucursal", TextoDe("suc", "codigo_postal")},
        {"@.Telefono_sucursal", TextoDe("suc", "telefono")},
        {"@.Razon_social_empresa", TextoDe("gen", "nombre_empresa")},
        {"@.Nombre_comercial_empresa", TextoDe("gen", "nombre_comercial")},
        {"@.Direccion_empresa", TextoDe("gen", "direccion_fiscal")},
        {"@.Colonia_empresa", TextoDe("gen", "colonia_fiscal")},
        {"@.Delegacion_empresa", TextoDe("gen", "delegacion_fiscal")},
        {"@.Ciudad_empresa", TextoDe("gen", "ciudad_fiscal")},
        {"@.Codigo_postal_empresa", TextoDe("gen", "cod_postal_fiscal")},
        {"@.Telefono_empresa", TextoDe("gen", "telefono_empresa")},
        {"@.Rfc_empresa", TextoDe("gen", "rfc")},
        {"@.Sigla_rfc_empresa", TextoDe("gen", "sigla_rfc")},
        {"@.Numero_cliente", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, Num(c.Cli(), "numero_cliente")); }},
        {"@.Codigo_alterno_cliente", TextoDe("cli", "codigo_alterno")},
        {"@.Codigo_frecuente_cliente", TextoDe("cli", "tarjeta_cf")},
        {"@.Grupo_cliente", [](const Contexto& c) { return FormateaNumero(gFormatoEntero, Num(c.Cli(), "grupo_pertenece")); }},
        {"@.Area_cliente", TextoDe("cli", "area_pertenece")},
        {"@.Cuenta_cliente", TextoDe("cli", "cuenta_contable")},
        {"@.Sucursal_cliente", TextoDe("cli", "sucursal")},
        {"@.Nombre_comercial", TextoDe("cli", "nombre_comercial")},
        {"@.Nombre_cliente", TextoDe("cli", "nombre")},
        {"@.Direccion_cliente", TextoDe("cli", "direccion")},
        {"@.Colonia_cliente", TextoDe("cli", "colonia")},
        {"@.Delegacion_cliente", TextoDe("cli", "delegacion")},
        {"@.Ciudad_cliente", TextoDe("cli", "ciudad")},
        {"@.Codigo_postal_cliente", TextoDe("cli", "codigo_postal")},
        {"@.Direccion_entrega", TextoDe("cli", "direccion_entrega")},
        {"@.Colonia_entrega", TextoDe("cli", "colonia_entrega")},
        {"@.Delegacion_entrega", TextoDe("cli", "delegacion_entrega")},
        {"@.Ciudad_entrega", TextoDe("cli", "ciudad_entrega")},
        {"@.Codigo_postal_entrega", TextoDe("cli", "codigo_postal_entrega")},
        {"@.Telefono_cliente", TextoDe("cli", "telefono")},
        {"@.Fax_cliente", TextoDe("cli", "numero_fax")},
        {"@.Correo_cliente", TextoDe("cli", "email")},
        {"@.Rfc_cliente", TextoDe("cli", "rfc")},
        {"@.Limite_credito1_cliente", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, Num(c.Cli(), "limite_credito1")); }},
        {"@.Limite_credito2_cliente", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, Num(c.Cli(), "limite_credito2")); }},
        {"@.Saldo1_cliente", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, Num(c.Cli(), "saldo_actual1")); }},
        {"@.Saldo2_cliente", [](const Contexto& c) { return FormateaNumero(c.celda.mascara, Num(c.Cli(), "saldo_actual2")); }},

        // line
        {"@.Cantidad_articulo",
         [](const Contexto& c) -> QString {
             if (c.SinLinea())
                 return QString();
             // One unit, to agree with the price columns: a concept with a gross of 500 shows
             // quantity 1, price 500 and total 500.
             if (c.Concepto())
                 return c.Numero(1);
             // Quantities follow the format chosen by FormateaCantidad and not the cell's mask;
             // only the width comes from the cell.
             QString texto;
             DMComun->FormateaCantidad(texto, c.Cantidad());
             return RellenaIzquierda(texto, c.celda.ancho);
         }},
        {"@.Codigo_articulo",
         [](const Contexto& c) -> QString {
             if (c.SinLinea())
                 return QString();
             if (c.Concepto())
                 return c.Blancos();
             const QString codigo = Txt(c.L(), "Codigo");
             // The code of a found article is filled to the cell's width. Department lines and
             // articles not found still show their code, but at its own length.
             return c.Articulo() ? c.Izq(codigo) : codigo;
         }},
        {"@.Codigo_barras_articulo", DeArticulo([](const Contexto& c) {
             // Needs the stock row as well as the article; when that row was not found the result
             // is empty, not blanks.
             return c.t.existenciaHallada ? Txt(c.Exi(), "cod_barras") : QString();
         })},
        {"@.Codigo_alterno_articulo", DeArticulo([](const Contexto& c) { return Txt(c.Art(), "cod_alterno"); })},
        {"@.Descripcion_corta_articulo",
         [](const Contexto& c) -> QString {
             if (c.SinLinea())
                 return QString();
             // The sale's concept replaces the line's description here and in the long description
             // below, so both placeholders show the same text on a concept document.
             return c.Concepto() ? Txt(c.V(), "ConceptoFactura") : Txt(c.L(), "Descripcion");
         }},
        {"@.Descripcion_larga_articulo",
         [](const Contexto& c) -> QString {
             if (c.SinLinea())
                 return QString();
             return c.Concepto() ? Txt(c.V(), "ConceptoFactura") : Txt(c.L(), "DescripcionLarga");
         }},
        {"@.Cod_cate1", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate1")); })},
        {"@.Cod_cate2", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate2")); })},
        {"@.Cod_cate3", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate3")); })},
        {"@.Cod_cate4", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate4")); })},
        {"@.Cod_cate5", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate5")); })},
        {"@.Cod_cate6", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_cate6")); })},
        {"@.Cod_atributo1", DeArticulo([](const Contexto& c) {
             QString codigo, a1, a2;
             // The line's code is a key that also carries the two attributes. The call fills all
             // three strings, and this entry uses only the first attribute.
             DMComun->SeparaLlaveArticulo(Txt(c.L(), "Codigo"), codigo, a1, a2);
             return c.Izq(a1);
         })},
        {"@.Cod_atributo2", DeArticulo([](const Contexto& c) {
             QString codigo, a1, a2;
             DMComun->SeparaLlaveArticulo(Txt(c.L(), "Codigo"), codigo, a1, a2);
             // Same split as for the first attribute, keeping the second one.
             return c.Izq(a2);
         })},
        {"@.Cod_provedor", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "cod_provedor")); })},
        {"@.dias_entrega", DeArticulo([](const Contexto& c) {
             // The conversion to int drops the decimals without rounding, so 2.9 becomes 2. Izq
             // then puts the number at the left of the cell, unlike the amounts.
             return c.Izq(FormateaNumero(c.celda.mascara, int(Num(c.Art(), "dias_entrega"))));
         })},
        {"@.udes_entrada", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "udes_entrada")); })},
        {"@.udes_salida", DeArticulo([](const Contexto& c) { return c.Izq(Txt(c.Art(), "udes_salida")); })},
        {"@.factor_udes_entrada", DeArticulo([](const Contexto& c) {
             // Whole units only: a factor of 12.5 is printed as 12.
             return c.Izq(FormateaNumero(c.celda.mascara, int(Num(c.Art(), "factor_udes_entrada"))));
         })},
        {"@.piezas_por_empaque", DeArticulo([](const Contexto& c) {
             // A missing stock row gives blanks here, so the column keeps its width, whereas the
             // bar code gives an empty string in the same case.
             return c.t.existenciaHallada
                        ? c.Izq(FormateaNumero(c.celda.mascara, int(Num(c.Exi(), "piezas_por_empaque"))))
                        : c.Blancos();
         })},
        {"@.Precio_sin_impuesto_articulo",
         Importe([](const Contexto& c) { return c.X().precioUnitario; }, [](const Contexto& c) { return c.H().bruto; },
                 [](const Contexto& c) { return c.PrecioReal(); })},
        {"@.Precio_con_impuesto_articulo",
         Importe([](const Contexto& c) { return c.LineaPrecio(); }, [](const Contexto& c) { return c.H().bruto; },
                 [](const Contexto& c) { return c.PrecioReal(); })},
        {"@.Precio_neto_articulo",
         Importe([](const Contexto& c) { return c.Cantidad() != 0 ? c.NetoLinea() / c.Cantidad() : 0; },
                 [](const Contexto& c) { return c.H().bruto; })},
        {"@.Precio_neto_con_impuesto",
         Importe([](const Contexto& c) { return c.Cantidad() != 0 ? c.LineaTotal() / c.Cantidad() : 0; },
                 [](const Contexto& c) { return c.H().bruto; })},
        {"@.Total_articulo",
         Importe([](const Contexto& c) { return c.X().importeBruto; }, [](const Contexto& c) { return c.H().bruto; })},
        {"@.Total_producto_con_impuesto",
         Importe([](const Contexto& c) { return c.LineaTotal(); }, [](const Contexto& c) { return c.H().bruto; })},
        {"@.Total_producto_sin_descuento",
         Importe([](const Contexto& c) { return c.NetoLinea(); }, [](const Contexto& c) { return c.NetoHoja(); })},
        {"@.Total_producto_con_descuento",
         Importe([](const Contexto& c) { return c.X().importeLinea2; }, [](const Contexto& c) { return c.H().bruto; })},
        {"@.Precio_total_articulo_sin_impuesto", [](const Contexto&) { return QString(); }},
        {"@.Precio_total_articulo_con_impuesto", [](const Contexto&) { return QString(); }},
        {"@.Valor_descuento_articulo",
         Importe([](const Contexto& c) { return -(c.X().descuento1 + c.X().descuento2); },
                 [](const Contexto& c) { return -(c.H().descuento1 + c.H().descuento2); },
                 [](const Contexto& c) { return !Igual(c.X().descuento1 + c.X().descuento2, 0); })},
        {"@.Porcentaje_descuento_articulo",
         Importe([](const Contexto& c) { return Num(c.L(), "Descuento1"); },
                 [](const Contexto& c) { return Num(c.V(), "DescuentoFinVenta"); },
                 [](const Contexto& c) { return !Igual(Num(c.L(), "Descuento1"), 0); })},
        {"@.Porcentaje_descuento2_articulo",
         Importe([](const Contexto& c) { return Num(c.L(), "Descuento2"); }, nullptr,
                 [](const Contexto& c) { return !Igual(Num(c.L(), "Descuento2"), 0); })},
        {"@.Bonificacion_articulo",
         Importe([](const Contexto& c) { return -c.X().bonificacion; }, [](const Contexto& c) { return -c.H().bonificacion; },
                 [](const Contexto& c) { return !Igual(c.X().bonificacion, 0); })},
        {"@.Valor_descuento_bonifica_articulo",
         Importe([](const Contexto& c) { return -(c.X().descuento1 + c.X().bonificacion + c.X().descuento2); },
                 [](const Contexto& c) { return -(c.H().descuento1 + c.H().bonificacion + c.H().descuento2); },
                 [](const Contexto& c) { return !Igual(c.X().descuento1 + c.X().bonificacion + c.X().descuento2, 0); })},
        {"@.Codigo_iva", [](const Contexto& c) { return c.SinLinea() ? QString() : Txt(c.L(), "cod_iva"); }},
        {"@.Codigo_ieps",
         [](const Contexto& c) { return c.SinLinea() || !c.DesglosaIeps() ? QString() : Txt(c.L(), "cod_ieps"); }},
        {"@.Porcentaje_iva_articulo",
         Importe([](const Contexto& c) { return Num(c.L(), "PtjeIva"); }, nullptr,
                 [](const Contexto& c) { return c.ConRfc(); })},
        {"@.Porcentaje_ieps_articulo",
         Importe([](const Contexto& c) { return Num(c.L(), "PtjeIeps"); }, nullptr,
                 [](const Contexto& c) { return c.ConRfc() && c.DesglosaIeps(); })},
        {"@.Valor_iva_articulo",
         Importe([](const Contexto& c) { return c.X().iva; }, nullptr,
                 [](const Contexto& c) { return c.PrecioReal() || c.ConRfc(); })},
        {"@.Valor_ieps_articulo",
         Importe([](const Contexto& c) { return c.X().ieps; }, nullptr,
                 [](const Contexto& c) { return (c.PrecioReal() || c.ConRfc()) && c.DesglosaIeps(); })},
        {"@.Observaciones_articulo",
         [](const Contexto& c) { return c.SinLinea() ? QString() : Txt(c.L(), "Observaciones"); }},
        {"@.Series_articulo", [](const Contexto& c) { return c.SinLinea() ? QString() : c.t.textoSerie; }},
        {"@.articulos_gratis", [](const Contexto& c) { return c.SinLinea() ? QString() : c.t.textoObsequio; }},
        {"@.articulos_obsequio", [](const Contexto&) { return QString(); }},
        {"@.Componentes_articulo", [](const Contexto& c) { return c.SinLinea() ? QString() : c.t.textoComponentes; }},

        // totals and texts
        {"@.Observaciones_factura", [](const Contexto& c) { return c.t.observaciones; }},
        {"@.Subtotal_menos_descuento_factura", [](const Contexto& c) { return c.Numero(c.NetoHoja()); }},
        {"@.Subtotal_mas_descuento_factura", [](const Contexto& c) { return c.Numero(c.H().bruto); }},
        {"@.Porcentaje_descuento_factura",
         [](const Contexto& c) {
             const double d = Num(c.V(), "DescuentoFinVenta");
             // A discount of 0 leaves the cell empty instead of printing a zero.
             return Igual(d, 0) ? QString() : c.Numero(d);
         }},
        {"@.Valor_descuento_factura",
         [](const Contexto& c) {
             const double d = c.H().descuento1 + c.H().descuento2;
             // Each discount is tested separately, so the cell is empty only when both are 0. The
             // sum is printed as a reduction: 8 and 2 give -10.
             return Igual(c.H().descuento1, 0) && Igual(c.H().descuento2, 0) ? QString() : c.Numero(-d);
         }},
        {"@.Valor_bonifica_factura",
         [](const Contexto& c) { return Igual(c.H().bonificacion, 0) ? QString() : c.Numero(-c.H().bonificacion); }},
        {"@.Total_descuentos_factura",
         [](const Contexto& c) {
             const double d = c.H().descuento1 + c.H().bonificacion + c.H().descuento2;
             // Here the test is on the sum of the three reductions. With discounts of 8 and 2 and
             // a bonus of 5 the cell shows -15.
             return Igual(d, 0) ? QString() : c.Numero(-d);
         }},
        {"@.Cambio_factura",
         [](const Contexto& c) { return c.t.impresion.totalCambio > 0 ? c.Numero(c.t.impresion.totalCambio) : QString(); }},
        {"@.Cambio_con_titulo",
         [](const Contexto& c) {
             // The number is trimmed before it is joined, so blanks from the mask don't open a gap
             // after the title. A change of 0 is printed too, while @.Cambio_factura shows only
             // amounts above 0.
             return c.Izq("Cambio: " + FormateaNumero(c.celda.mascara, c.t.impresion.totalCambio).trimmed());
         }},
        {"@.Formas_pago_factura",
         [](const Contexto& c) {
             // A test print has a fixed sample in place of the payments, so the layout can be
             // judged without a real sale.
             return c.Izq(c.t.impresionPrueba ? QStringLiteral("EFE 1,000.00") : c.t.impresion.textoPagos);
         }},
        {"@.Ids_movimientos_recuperados",
         [](const Contexto& c) -> QString {
             // The sample for a test print is returned before the job's own ids are looked at.
             if (c.t.impresionPrueba)
                 return c.Izq(QStringLiteral("Ids.: 110,112,345.."));
             const QString ids = c.t.impresion.idsRecuperados;
             // Both an empty list and a lone "0" mean that no movements were recovered, and the
             // title is left out as well.
             if (ids.isEmpty() || ids == QLatin1String("0"))
                 return QString();
             // A list of "110,112" is printed as "Ids.: 110,112", filled to the cell's width.
             return c.Izq("Ids.: " + ids);
         }},
        {"@.Iva_factura", [](const Contexto& c) { return c.ConRfc() ? c.Numero(c.H().iva) : QString(); }},
        {"@.Ieps_factura",
         [](const Contexto& c) { return c.ConRfc() && c.DesglosaIeps() ? c.Numero(c.H().ieps) : QString(); }},
        {"@.Impuesto_factura",
         [](const Contexto& c) { return c.ConRfc() ? c.Numero(c.H().iva + c.H().ieps) : QString(); }},
        {"@.Desglose_impuestos_factura",
         [](const Contexto& c) { return RellenaIzquierda(c.t.textoImpuestos, c.celda.ancho); }},
        {"@.Total_factura", [](const Contexto& c) { return c.Numero(c.H().total); }},
        {"@.Total_con_letras_factura",
         [](const Contexto& c) -> QString {
             // The movement type has to ask for it with exactly "S", blanks aside. With no
             // movement row the setting reads as empty and nothing is printed.
             if (Txt(c.Mov(), "imprime_total_con_letras").trimmed() != QLatin1String("S"))
                 return QString();
             return ImporteConLetra(c.H().total, c.t.monedaLetras, c.t.abreviaturaMoneda);
         }},
        {"@.Leyenda_credito_contado_factura", [](const Contexto& c) { return c.t.leyendaPago; }},
        {"@.Leyenda_promociones_por_pagos", [](const Contexto&) { return gLeyendaPromocion; }},
        {"@.Fecha_condiciones_credito",
         [](const Contexto& c) {
             // A filled leyendaCredito switches on the whole group of credit condition fields. The
             // date is the clock's at the time of printing, not the movement's own fechaHora.
             return c.t.leyendaCredito.isEmpty() ? QString() : c.Fecha(AhoraReloj());
         }},
        {"@.Total_importe_condiciones_credito",
         [](const Contexto& c) { return c.t.leyendaCredito.isEmpty() ? QString() : c.Numero(c.H().total); }},
        {"@.Total_letras_condiciones_credito",
         [](const Contexto& c) {
             // Depends only on the credit text: the movement type's imprime_total_con_letras
             // setting, which governs @.Total_con_letras_factura, is not consulted here.
             return c.t.leyendaCredito.isEmpty()
                        ? QString()
                        : ImporteConLetra(c.H().total, c.t.monedaLetras, c.t.abreviaturaMoneda);
         }},
        {"@.Leyenda_condiciones_credito", [](const Contexto& c) { return c.t.leyendaCredito; }},
        {"@.NombreCliente_condiciones_credito",
         [](const Contexto& c) { return c.t.leyendaCredito.isEmpty() ? QString() : Txt(c.Cli(), "nombre"); }},
    };
    // The list is static, so the reference stays valid after the return.
    return campos;
}

} // namespace

// Entry point for one cell of the document. It gathers the sale, the job and the cell into a
// Contexto and leaves the replacement to ReemplazaCampoFormato, which gets the catalogue and a way
// to evaluate an entry. For @.Total_factura that evaluation formats the sheet's total with the
// cell's mask and fills it to the cell's width.
QString ReemplazaCampoFactura(TDMVenta& venta, TTrabajoTexto& trabajo, const TLineaFormato& celda)
{
    // Made anew for each cell, since the mask and the width change from one to the next.
    const Contexto c{venta, trabajo, celda};
    // An entry's value is worked out only when this callback is invoked for it, so the other
    // entries cost nothing. The callback holds c by reference and is valid only during this call.
    return ReemplazaCampoFormato(celda, Catalogo(), [&c](const Campo& campo) { return campo.valor(c); });
}
