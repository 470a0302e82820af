/*
 * Builds the quotation in three stages: the page bands are laid out with named items, the texts
 * are then set by those names, and the report is run over the lines in DataImpresionFacturas.
 * Figures arrive as arguments, while issuer, customer, flags and tax names are read from the
 * shared data modules, which must already stand on the right sale and customer. The finished pages
 * stay in the member Documento, and the PDF, the preview and the printer all take them from there.
 * A PDF is written first, and then the pages are either previewed or sent to the printer.
 */
#include "pos/invoices/CvnImprimeCotizacionGrafica.h"

#include <tuple>

#include <QPlainTextEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "pos/invoices/CvnReporteDocumento.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"

using namespace documento_grafico;

using namespace campos_documento;

QString NombreArchivoCotizacion(const QString& serie, const QString& numero, const QDate& fecha,
                                const QString& cliente)
{
    // Series "A", number "15", 2 March 2024 and customer "UNO/DOS" give
    // "COTIZACION_A15_20240302_UNO_DOS.PDF".
    QString nombre = "COTIZACION_" + serie + numero + "_" + fecha.toString(QStringLiteral("yyyyMMdd")) + "_" +
                     cliente + ".PDF";
    // the name comes from data: it never leaves the work folder
    for (QChar& c : nombre)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    return nombre;
}

TfrmImprimeCotizacionGrafica::TfrmImprimeCotizacionGrafica(QWidget* parent)
    : TfrmDocumentoGrafico(QStringLiteral("frmImprimeCotizacionGrafica"),
                           QStringLiteral("Generación de Cotrización"), 620, parent)
{
}

bool TfrmImprimeCotizacionGrafica::ImprimeCotizacion(
    bool vistaPrevia, const QString& serie, const QDateTime& fecha, double subtotal, double descuento1,
    double descuento2, double bonificacion, double iva, double ieps, double total, const QString& numero,
    const QString&, const QString& formaPago, const QString&, const QString& importeLetra, const QString& moneda,
    const QString& impresora, const QString& tipoImpresora, QString& mensaje)
{
    using report::Align;
    // DMVenta and DMComun are dereferenced without a test, so both must exist before this is
    // called.
    TDMVenta& venta = *DMVenta;
    const data::DataSet* g = DMComun->DataGenerales.get();
    const data::DataSet* c = DMComun->DataClientes.get();
    const data::DataSet& v = *venta.DataVenta;

    report::Report r;
    r.title = QStringLiteral("Cotización");
    PaginaCarta(r);

    report::Band& enc = r.AddBand(report::BandKind::PageHeader, 119, QStringLiteral("QRPageHeaderNE"));
    // The two frames share the printing width with the logo: the logo ends at 171, the first frame
    // runs from 172 to 568 and the second from 569 to 740. Widening one means moving the others.
    enc.Add(Marco(172, 1, 396, 116));
    enc.Add(Marco(569, 1, 171, 116));
    enc.Add(Texto("lblNombreEmisor", 174, 3, 392, 19, 13, true, Align::Center));
    enc.Add(Texto("lblDireccionEmisor", 174, 24, 392, 15, 11));
    enc.Add(Texto("lblColoniaEmisor", 174, 40, 392, 15, 11));
    enc.Add(Texto("lblDelegacionEmisor", 174, 56, 392, 15, 11));
    enc.Add(Texto("lblCPEmisor", 174, 72, 40, 15, 11));
    enc.Add(Texto("lblCiudadEmisor", 218, 72, 349, 15, 11));
    enc.Add(Texto("lblTelefonoEmisor", 174, 88, 163, 15, 11));
    enc.Add(Texto("lblRfcEmisor", 377, 88, 190, 17, 13, true, Align::Center));
    enc.Add(Texto("lblTitulo", 571, 3, 168, 21, 11, true, Align::Center));
    enc.Add(Texto("lblFolio", 571, 24, 168, 17, 13, true, Align::Center));
    enc.Add(Texto("lblFecha", 571, 56, 168, 17, 13, true, Align::Center));
    // Without a logo image no item is added at all, and the space left of the issuer's frame stays
    // blank.
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.kind = report::ItemKind::Image;
        logo.left = 1;
        logo.top = 3;
        logo.width = 170;
        logo.height = 60;
        logo.image = gImagenLogo;
        enc.Add(logo);
    }

    report::Band& cli = r.AddBand(report::BandKind::ColumnHeader, 154, QStringLiteral("QRCliente"));
    cli.Add(Marco(0, 3, 473, 121));
    cli.Add(Marco(475, 3, 265, 121));
    // a long name or address prints smaller, else cut, inside the customer
    // frame: each stops at the empty mark that closes its line at 471
    for (const auto& [nombre, top, size, negrita] :
         {std::tuple{"lblNombreCliente", 8.0, 13.0, true}, std::tuple{"lblDireccionCliente", 28.0, 12.0, false},
          std::tuple{"lblColoniaCliente", 46.0, 12.0, false}, std::tuple{"lblDelegacionCliente", 65.0, 12.0, false}}) {
        // The text starts at 3 and is 468 wide, so it ends at 471, exactly where the empty mark
        // stands; change the two together.
        report::Item texto = Texto(QLatin1String(nombre), 3, top, 468, 17, size, negrita);
        texto.clip = true;
        cli.Add(texto);
        cli.Add(Texto(QString(), 471, top, 1, 17, size));
    }
    cli.Add(Texto("lblCPCliente", 3, 84, 43, 17, 12));
    cli.Add(Texto("lblCiudadCliente", 48, 84, 423, 17, 12));
    cli.Add(Texto("lblTelefonoCliente", 3, 103, 152, 17, 12));
    cli.Add(Texto("lblNumeroCliente", 161, 104, 117, 17, 11, false, Align::Center));
    cli.Add(Texto("lblRfcCliente", 288, 103, 183, 17, 12, true, Align::Center));
    cli.Add(Texto("lblMovimiento", 477, 8, 260, 17, 11));
    cli.Add(Texto("lblVendedor", 477, 28, 260, 17, 11));
    cli.Add(Texto("lblFormaPago", 477, 103, 260, 17, 11, false, Align::Center));
    // The column titles go at 127, below the customer frames, which end at 3 + 121 = 124, and
    // inside the band's height of 154.
    TitulosColumnas(cli, 127);

    report::Band& det = BandaDetalle(r);

    report::Band& tot = r.AddBand(report::BandKind::Summary, 124, QStringLiteral("QRTotales"));
    tot.Add(Marco(0, 2, 550, 60));
    tot.Add(Memo("memObservaciones", 2, 6, 531, 52, 11, true, Align::Center));
    tot.Add(Marco(0, 65, 550, 56));
    tot.Add(Memo("memImporteLetra", 2, 70, 531, 48, 11, true, Align::Center));
    tot.Add(Marco(553, 2, 187, 119));
    // Each row pairs a title with its amount at the same height. The flag makes only the title
    // bold; the amounts are bold in every row.
    const struct {
        const char* titulo;
        const char* valor;
        double top;
        bool negrita;
    } totales[] = {{"lblTituloSubtotal", "lblSubtotal", 4, false},
                   {"lblTituloDescuento", "lblDescuento", 30, false},
                   {"lblTituloIeps", "lblIeps", 55, false},
                   {"lblTituloIva", "lblIva", 78, false},
                   {"lblTituloTotal", "lblTotal", 101, true}};
    for (const auto& t : totales) {
        // Titles end at 555 + 75 = 630 and amounts run from 632 to 735, which keeps both inside
        // the frame that ends at 740.
        tot.Add(Texto(t.titulo, 555, t.top, 75, 17, 11, t.negrita, Align::Right));
        tot.Add(Texto(t.valor, 632, t.top, 103, 17, 13, true, Align::Right));
    }

    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 17, QStringLiteral("QRFooter"));
    pie.Add(Texto("lblHoja", 580, 1, 155, 15, 9, true, Align::Right));

    // issuer and document
    FijaEmisor(r);
    Fija(r, "lblTelefonoEmisor", Txt(g, "telefono_empresa"));
    // The heading is the movement type's own description, not one of the arguments.
    Fija(r, "lblTitulo", TipoMov("descripcion"));
    Fija(r, "lblFolio", serie + numero);
    Fija(r, "lblFecha", "Fecha: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha));

    // customer
    const QString nombreCliente = Txt(c, "nombre");
    FijaCliente(r);
    Fija(r, "lblNumeroCliente", "No. " + Cantidad(Txt(c, "numero_cliente").toInt()));
    // Whether the customer has an RFC decides below if the tax line is shown.
    const QString rfc = Txt(c, "rfc").trimmed();
    Fija(r, "lblMovimiento", QString());
    FijaVenta(r, formaPago, importeLetra, moneda);

    // totals
    Fija(r, "lblTituloSubtotal", QStringLiteral("SUBTOTAL"));
    // The three discounts are printed as one figure: 10, 5 and 2.50 show as 17.50.
    FijaImportes(r, subtotal, total, descuento1 + descuento2 + bonificacion);
    // IEPS needs both a positive amount and the sale's own flag; otherwise title and amount are
    // both blanked, so that neither prints alone.
    const bool muestraIeps = ieps > 0 && v.FieldByName(QStringLiteral("DesglosarIEPS")).AsBoolean();
    Fija(r, "lblTituloIeps", muestraIeps ? QStringLiteral("IEPS") : QString());
    Fija(r, "lblIeps", muestraIeps ? Importe(ieps) : QString());
    QString tituloIva;
    // A customer without RFC gets neither the IVA title nor its amount; the total is printed
    // unchanged.
    if (!rfc.isEmpty()) {
        tituloIva = QStringLiteral("IVA");
        data::DataSet& tax = *venta.DataTaxFactura;
        // The title starts as "IVA" and is replaced by the description of each row that has a
        // code, is of type "I" and is not exempt. There is no early exit, so the last such row
        // wins: "IVA 16%" followed by "IVA EXENTO" leaves "IVA 16%".
        for (tax.First(); !tax.Eof(); tax.Next())
            if (!tax.FieldByName("CodImpuesto").AsString().trimmed().isEmpty() &&
                tax.FieldByName("TipoImpuesto").AsString().trimmed() == QLatin1String("I") &&
                !tax.FieldByName("Descripcion").AsString().toUpper().contains(QLatin1String("EXENTO")))
                tituloIva = tax.FieldByName("Descripcion").AsString();
    }
    Fija(r, "lblTituloIva", tituloIva);
    Fija(r, "lblIva", rfc.isEmpty() ? QString() : Importe(iva));

    // lines
    const QString concepto = v.FieldByName(QStringLiteral("ConceptoFactura")).AsString();
    LineasDocumento(enc, det, ModoConcepto(concepto, MovimientoGlobal()), concepto, subtotal, InformacionLinea);
    report::DataSetSource fuente(*venta.DataImpresionFacturas);
    // Run only now, when the layout and the texts are complete, because the result is what gets
    // exported, previewed and printed.
    Documento = EjecutaConHojas(r, pie, fuente);
    // No pages is not a failure: nothing is written or printed, and mensaje is left as it was.
    if (Documento.IsEmpty())
        return true;

    const QString nombreImpresora = report::ResolvePrinter(impresora.trimmed());
    if (tipoImpresora == QLatin1String("A")) {
        ArchivoPDF = gDirectorioTrabajo + NombreArchivoCotizacion(serie, numero, fecha.date(), nombreCliente);
        memEstatus->appendHtml("<font color=navy>Generando Documento " + ArchivoPDF.toHtmlEscaped() + "</font>");
        QString error;
        if (!report::ExportPdf(Documento, ArchivoPDF, error))
            memEstatus->appendPlainText(error);   // the quotation is still previewed or printed
    }
    // A preview ends the job here; this method does not print after it.
    if (vistaPrevia) {
        report::Preview(Documento, nombreImpresora, this);
        return true;
    }
    QString error;
    // mensaje is written only when printing fails, so a caller can take an empty one as success.
    if (!report::Print(Documento, nombreImpresora, error)) {
        mensaje = error;
        return false;
    }
    return true;
}
