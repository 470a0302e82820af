/*
 * Supplies the pieces from which a letter-size graphic document is put together: page, column
 * titles, detail band, header and total texts, and the run that prints it. The bands and labels
 * are laid out first; the functions that fill them find each item by name, so the names must agree
 * on both sides. Issuer, customer and sale texts are fixed once before the run, while
 * LineasDocumento installs callbacks that fill the detail band for each row. EjecutaConHojas goes
 * last, since it needs the finished report to count its pages.
 */
#include "pos/invoices/CvnReporteDocumento.h"

#include <memory>
#include <utility>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "pos/invoices/CvnCamposDocumento.h"
#include "pos/sale/CvnDMVentas.h"

namespace documento_grafico {

using namespace campos_documento;

// Returns up to two entries: the line's remarks, and one text with taxes and discounts. Taxes are
// named only under profile 002; discounts appear under any profile when they are not zero.
QStringList InformacionLinea(const report::PrintContext& ctx)
{
    QStringList info;
    const QString observaciones = ctx.Value(QStringLiteral("Observaciones")).toString();
    if (!observaciones.isEmpty())
        info << observaciones;
    QString partes;
    if (DMComun->EsPerfil002()) {
        const double ptjeIeps = ctx.Value(QStringLiteral("PtjeIeps")).toDouble();
        if (ptjeIeps > 0) {
            // The description is read right after its search because both taxes share
            // DataImpuestos; searching for the second first would lose the row of the first. If
            // the code is not found, the line's own percentage is printed.
            if (BuscaImpuesto(ctx.Value(QStringLiteral("cod_ieps")).toString()))
                partes += DMComun->DataImpuestos->FieldByName("descripcion").AsString() + " ";
            else
                partes += "IEPS " + Cantidad(ptjeIeps) + "% ";
        }
        if (BuscaImpuesto(ctx.Value(QStringLiteral("cod_iva")).toString()))
            partes += DMComun->DataImpuestos->FieldByName("descripcion").AsString();
        else
            partes += " IVA " + Cantidad(ctx.Value(QStringLiteral("PtjeIva")).toDouble()) + "%";
    }
    const double d1 = ctx.Value(QStringLiteral("Descuento1")).toDouble();
    const double d2 = ctx.Value(QStringLiteral("Descuento2")).toDouble();
    const double valor = ctx.Value(QStringLiteral("ValorDescuentos")).toDouble();
    if (d1 > 0)
        partes += "  Desc1: " + Cantidad(d1) + "%";
    if (d2 > 0)
        partes += "  Desc2: " + Cantidad(d2) + "%";
    // Shown with its sign turned, so a discount of 15 reads as -15.
    if (valor != 0)
        partes += "  Total Descuento: " + FormateaNumero(gFormatoMoneda, -valor).trimmed();
    if (!partes.isEmpty())
        info << partes;
    return info;
}

// Sizes are in units of 1/96 inch: 816 by 1056 is 8.5 by 11 inches, and a margin of 10 mm comes to
// about 37.8.
void PaginaCarta(report::Report& r)
{
    r.page.paperWidth = 816;
    r.page.paperHeight = 1056;
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = 10 / 25.4 * 96;
}

// Positions and widths follow those of the labels in BandaDetalle; change both together or titles
// and figures stop lining up. Columns sit one unit apart: 53 + 69 = 122 and the next begins at
// 123.
void TitulosColumnas(report::Band& banda, double top)
{
    const struct {
        const char* texto;
        double left, width, size;
    } columnas[] = {{"CANTIDAD", 0, 53, 9}, {"CODIGO", 53, 69, 11}, {"DESCRIPCION", 123, 449, 12},
                    {"PRECIO", 573, 75, 12}, {"IMPORTE", 649, 90, 12}};
    for (const auto& col : columnas) {
        banda.Add(Marco(col.left, top, col.width, 25));
        banda.Add(Texto(QString(), col.left, top + 4, col.width, 17, col.size, true, report::Align::Center,
                        col.texto));
    }
}

report::Band& BandaDetalle(report::Report& r)
{
    report::Band& det = r.AddBand(report::BandKind::Detail, 33, QStringLiteral("QRDetalleArticulos"));
    // One zero-width line item serves for both side borders, at 0 and at 740, as tall as the band
    // so that they join from row to row.
    report::Item borde;
    borde.kind = report::ItemKind::Line;
    borde.height = 33;
    borde.width = 0;
    det.Add(borde);
    borde.left = 740;
    det.Add(borde);
    det.Add(Texto("lblCantidad", 0, 1, 53, 17, 12, false, report::Align::Center));
    det.Add(Texto("lblCodigo", 53, 1, 69, 17, 8, false, report::Align::Center));
    det.Add(Texto("lblDescripcion", 123, 1, 449, 17, 12));
    det.Add(Texto("lblPrecio", 573, 1, 75, 17, 12, false, report::Align::Right));
    det.Add(Texto("lblImporte", 647, 1, 90, 17, 12, false, report::Align::Right));
    // Starts at 18, just below the row of labels, which begins at 1 and is 17 high.
    det.Add(Memo("memInformacion", 123, 18, 449, 13, 11));
    return det;
}

// In concept mode a single line with the concept and the subtotal replaces the articles; otherwise
// each row shows its own data.
void LineasDocumento(report::Band& encabezado, report::Band& detalle, bool modoConcepto, const QString& concepto,
                     double subtotal, std::function<QStringList(const report::PrintContext&)> informacion)
{
    // Shared by both callbacks, which run after this function has returned, so a local variable
    // would not do.
    auto primeraDePagina = std::make_shared<bool>(true);
    // Printing the header marks a new page, so the concept line appears again on each page that
    // has one.
    encabezado.beforePrint = [primeraDePagina](report::PrintContext&) { *primeraDePagina = true; };
    detalle.beforePrint = [=](report::PrintContext& ctx) {
        auto fija = [&](const char* nombre, const QString& texto) {
            // A report without this item is accepted and the text is dropped.
            if (report::Item* i = ctx.Item(QLatin1String(nombre)))
                i->text = texto;
        };
        // Item text persists from one row to the next, and concept mode does not set this one
        // again.
        fija("memInformacion", QString());
        if (modoConcepto) {
            if (!*primeraDePagina) {
                // The data source still delivers every article; the rows after the first are
                // hidden instead of being skipped at the source.
                ctx.SetPrintBand(false);
                return;
            }
            *primeraDePagina = false;
            fija("lblCantidad", QStringLiteral("1"));
            fija("lblCodigo", QString());
            fija("lblDescripcion", concepto);
            fija("lblPrecio", Importe(subtotal));
            fija("lblImporte", Importe(subtotal));
            return;
        }
        fija("lblCantidad", Cantidad(ctx.Value(QStringLiteral("Cantidad")).toDouble()));
        fija("lblCodigo", ctx.Value(QStringLiteral("Codigo")).toString());
        fija("lblDescripcion", ctx.Value(QStringLiteral("DescripcionLarga")).toString());
        // PrecioBruto and TotBruto are written to the print row by SumaLineaFactura, so the lines
        // must have been added up before the report runs.
        fija("lblPrecio", Importe(ctx.Value(QStringLiteral("PrecioBruto")).toDouble()));
        fija("lblImporte", Importe(ctx.Value(QStringLiteral("TotBruto")).toDouble()));
        fija("memInformacion", informacion(ctx).join(QLatin1Char('\n')));
    };
}

void FijaEmisor(report::Report& r)
{
    const data::DataSet* g = DMComun->DataGenerales.get();
    const std::pair<const char*, const char*> campos[] = {
        {"lblNombreEmisor", "nombre_empresa"},       {"lblDireccionEmisor", "direccion_fiscal"},
        {"lblColoniaEmisor", "colonia_fiscal"},      {"lblDelegacionEmisor", "delegacion_fiscal"},
        {"lblCPEmisor", "cod_postal_fiscal"},        {"lblCiudadEmisor", "ciudad_fiscal"}};
    for (const auto& [item, campo] : campos)
        Fija(r, item, Txt(g, campo));
    Fija(r, "lblRfcEmisor", Txt(g, "sigla_rfc").trimmed() + " " + Txt(g, "rfc"));
}

void FijaCliente(report::Report& r)
{
    const data::DataSet* g = DMComun->DataGenerales.get();
    const data::DataSet* c = DMComun->DataClientes.get();
    const std::pair<const char*, const char*> campos[] = {
        {"lblNombreCliente", "nombre"},         {"lblDireccionCliente", "direccion"},
        {"lblColoniaCliente", "colonia"},       {"lblDelegacionCliente", "delegacion"},
        {"lblCPCliente", "codigo_postal"},      {"lblCiudadCliente", "ciudad"}};
    for (const auto& [item, campo] : campos)
        Fija(r, item, Txt(c, campo));
    const QString rfc = Txt(c, "rfc").trimmed();
    // Without an RFC the whole label is emptied, so the prefix does not print by itself.
    Fija(r, "lblRfcCliente", rfc.isEmpty() ? QString() : Txt(g, "sigla_rfc").trimmed() + " " + rfc);
    const QString telefono = Txt(c, "telefono").trimmed();
    Fija(r, "lblTelefonoCliente", telefono.isEmpty() ? QString() : "Tel. " + telefono);
}

void FijaVenta(report::Report& r, const QString& formaPago, const QString& importeLetra, const QString& moneda)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    // The seller's code decides whether the label appears, though the name is what it prints.
    Fija(r, "lblVendedor", v.FieldByName(QStringLiteral("CodigoVendedor")).AsString().trimmed().isEmpty()
                               ? QString()
                               : "Vendedor " + v.FieldByName(QStringLiteral("NombreVendedor")).AsString());
    // The currency is named only when the exchange rate differs from 1.
    Fija(r, "lblTituloTotal", gTipoCambio != 1 ? "TOTAL " + moneda : QStringLiteral("TOTAL"));
    Fija(r, "lblFormaPago", formaPago);
    Fija(r, "memImporteLetra", importeLetra);
    Fija(r, "memObservaciones", v.FieldByName(QStringLiteral("ObservacionesFactura")).AsString());
}

void FijaImportes(report::Report& r, double subtotal, double total, double descuento)
{
    Fija(r, "lblSubtotal", Importe(subtotal));
    Fija(r, "lblTotal", Importe(total));
    // A document without a discount leaves both title and amount blank; otherwise the amount is
    // shown negative.
    Fija(r, "lblTituloDescuento", descuento != 0 ? QStringLiteral("DESCUENTO") : QString());
    Fija(r, "lblDescuento", descuento != 0 ? Importe(-descuento) : QString());
}

bool MovimientoGlobal()
{
    const QString codigo = TipoMov("codigo_movimiento");
    return codigo == QLatin1String("FAFD") || codigo == QLatin1String("NCFD") || codigo == QLatin1String("FAFM") ||
           codigo == QLatin1String("NCFM");
}

// An empty concept means listing the articles. With a concept, an ordinary movement prints it, but
// a global one does so only when the movement type says "N" to breaking down departments.
bool ModoConcepto(const QString& concepto, bool global)
{
    return !concepto.isEmpty() && (!global || TipoMov("desglosar_departamentos_ffd") == QLatin1String("N"));
}

// The total page count is known only once the report has run, so it runs twice: the first pass
// prints "de 0" and is dropped for its count, the second prints the real total. The source must
// therefore deliver the same rows both times.
report::Document EjecutaConHojas(report::Report& r, report::Band& pie, report::DataSource& fuente)
{
    int paginas = 0;
    // Replaces any callback the footer already had. It captures paginas by reference, so the
    // second run sees the count assigned after the first.
    pie.beforePrint = [&paginas](report::PrintContext& ctx) {
        if (report::Item* i = ctx.Item(QStringLiteral("lblHoja")))
            i->text = "Hoja " + QString::number(ctx.pageNumber) + " de " + QString::number(paginas);
    };
    paginas = r.Run(fuente).PageCount();
    report::Document documento = r.Run(fuente);
    pie.beforePrint = nullptr;   // it names this frame's count
    return documento;
}

} // namespace documento_grafico
