/*
 * Builds the letter-size page report of one invoice or credit note, writes it as a PDF and opens
 * its preview. ImprimeFactura first lays out the bands with named, mostly empty elements, then
 * fills them by name, runs the report over the sale's print lines, and last names, exports and
 * previews the result. Amounts and texts come in as parameters, while issuer, customer, movement
 * and folio data are read from DMComun, DMVenta and the g globals, which must be loaded
 * beforehand. While the detail is composed, DetalleSeriesPedimentos supplies the serial and
 * customs text of each sale line.
 */
#include "pos/invoices/CvnImprimeFacturaGrafica.h"

#include <QDir>
#include <QPlainTextEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/invoices/CvnReporteDocumento.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"

using namespace campos_documento;

using namespace documento_grafico;

namespace {

// True for a global movement in course and also when a global invoice or credit note has been
// recovered. The result picks the text of lblMovimiento and goes into ModoConcepto for the detail
// lines.
bool EsGlobal()
{
    return MovimientoGlobal() || gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada;
}

} // namespace

// Walks the assigned series twice, so that the serial numbers come out on one line ahead of the
// customs lines. Gives an empty list when the dataset is missing or closed. Both walks move the
// cursor of the shared DataGridSeriesAsignadas and leave it at the end, so a caller that needs its
// position must save it.
QStringList DetalleSeriesPedimentos(int idRenglon)
{
    QStringList lineas;
    if (!DMComun || !DMComun->DataGridSeriesAsignadas || !DMComun->DataGridSeriesAsignadas->Active())
        return lineas;
    data::DataSet& s = *DMComun->DataGridSeriesAsignadas;
    QString lista;
    for (s.First(); !s.Eof(); s.Next()) {
        // IdSerie is matched against the sale line's id here; the serial itself is in NumeroSerie.
        if (s.FieldByName("IdSerie").AsInteger() != idRenglon)
            continue;
        const QString numero = s.FieldByName("NumeroSerie").AsString();
        // Entries starting with PEDI are kept out of the serial list, but the second walk does not
        // look at NumeroSerie, so their customs data still prints. With PEDI entries alone there
        // is no "Serie(s)" line at all.
        if (!numero.startsWith(QLatin1String("PEDI")))
            lista += numero.trimmed() + " ";
    }
    if (!lista.isEmpty())
        lineas << "Serie(s): " + lista;
    QString ultimo;
    for (s.First(); !s.Eof(); s.Next()) {
        if (s.FieldByName("IdSerie").AsInteger() != idRenglon)
            continue;
        // FindField is tested for null, here and for the date and customs office below, so a
        // dataset without these columns still works: without NumPedimento there are no customs
        // lines, without the others their place stays blank.
        const data::Field* p = s.FindField(QStringLiteral("NumPedimento"));
        const QString pedimento = p ? p->AsString().trimmed() : QString();
        // Drops repeats that follow one another, not repeats in general: rows P1, P1, P2, P1 give
        // three lines, P1, P2 and P1. Blank rows do not reset ultimo, so P1, blank, P1 gives one
        // line. Date and customs office come from the first row of each run.
        if (pedimento.isEmpty() || pedimento == ultimo)
            continue;
        const data::Field* fecha = s.FindField(QStringLiteral("FechaEntrada"));
        const data::Field* aduana = s.FindField(QStringLiteral("Aduana"));
        lineas << "Pedimento " + pedimento + " Fecha " +
                      (fecha ? fecha->AsDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString()) + " Aduana " +
                      (aduana ? aduana->AsString().trimmed() : QString()) + " ";
        ultimo = pedimento;
    }
    return lineas;
}

TfrmImprimeFacturaGrafica::TfrmImprimeFacturaGrafica(QWidget* parent)
    : TfrmDocumentoGrafico(QStringLiteral("frmImprimeFacturaGrafica"), QStringLiteral("Generación de Factura"), 584,
                           parent)
{
}

// Every path returns true, even with no folio, an empty document or a failed export, so the result
// does not tell the caller whether a PDF exists. The unnamed parameters (vistaPrevia, iva,
// condicionesCredito and mensaje) have no effect here. DMVenta and DMComun are used without a null
// test and must exist.
bool TfrmImprimeFacturaGrafica::ImprimeFactura(bool, const QString& idsMovimientos, const QDateTime& fecha,
                                               double subtotal, double descuento1, double descuento2,
                                               double bonificacion, double, double ieps, double total,
                                               const QString& titulo, const QString& formaPago, const QString&,
                                               const QString& importeLetra, const QString& moneda,
                                               const QString& impresora, QString&)
{
    using report::Align;
    TDMVenta& venta = *DMVenta;
    const data::DataSet* g = DMComun->DataGenerales.get();
    const data::DataSet* c = DMComun->DataClientes.get();
    const data::DataSet& v = *venta.DataVenta;

    report::Report r;
    r.title = QStringLiteral("Factura Electronica");
    PaginaCarta(r);

    // 1. page header
    report::Band& enc = r.AddBand(report::BandKind::PageHeader, 215, QStringLiteral("QRPageHeaderNE"));
    // Positions are left, top, width and height within the band. The names are the keys the Fija
    // calls further down use, so a rename has to be made in both places.
    enc.Add(Memo("lblExpedido", 173, 5, 260, 60, 11));
    enc.Add(Texto("lblCiudadSucursal", 173, 70, 261, 17, 12, false, Align::Center));
    enc.Add(Texto("lblFecha", 173, 89, 261, 17, 13, true, Align::Center));
    enc.Add(Texto("lblTitulo", 435, 5, 186, 17, 12, true, Align::Center));
    enc.Add(Texto("lblFolio", 435, 23, 186, 17, 12, true, Align::Center));
    enc.Add(Texto("lblCertificado", 435, 41, 186, 13, 9, false, Align::Center));
    enc.Add(Marco(0, 108, 481, 101));
    enc.Add(Texto("lblEmisor", 3, 111, 55, 15, 9, true, Align::Left, QStringLiteral("Emisor")));
    enc.Add(Texto("lblRfcEmisor", 58, 111, 190, 17, 12, true));
    enc.Add(Texto("lblNombreEmisor", 3, 129, 474, 19, 12, true));
    enc.Add(Texto("lblDireccionEmisor", 3, 150, 474, 15, 11));
    enc.Add(Texto("lblColoniaEmisor", 3, 164, 474, 15, 11));
    enc.Add(Texto("lblDelegacionEmisor", 3, 178, 474, 15, 11));
    enc.Add(Texto("lblCPEmisor", 3, 192, 37, 15, 11));
    enc.Add(Texto("lblCiudadEmisor", 42, 192, 337, 15, 11));
    enc.Add(Texto("lblTelefonoEmisor", 380, 192, 92, 15, 9, false, Align::Right));

    // 2. customer and movement, on every page before the lines
    report::Band& cli = r.AddBand(report::BandKind::ColumnHeader, 136, QStringLiteral("QRCliente"));
    // The two frames share the 740 width: 0 to 481 for the customer, 482 to 740 for the movement.
    // Both end at 102, which leaves room for the column titles at 108 in a band of 136.
    cli.Add(Marco(0, 1, 481, 101));
    cli.Add(Marco(482, 1, 258, 101));
    cli.Add(Texto("lblReceptor", 3, 3, 47, 15, 9, true, Align::Left, QStringLiteral("Receptor")));
    cli.Add(Texto("lblRfcCliente", 50, 3, 192, 17, 12, true));
    cli.Add(Texto("lblNumeroCliente", 344, 3, 130, 17, 9, false, Align::Right));
    cli.Add(Texto("lblNombreCliente", 3, 20, 474, 17, 12, true));
    cli.Add(Texto("lblDireccionCliente", 3, 39, 474, 15, 11));
    cli.Add(Texto("lblColoniaCliente", 3, 54, 474, 15, 11));
    cli.Add(Texto("lblDelegacionCliente", 3, 69, 474, 15, 11));
    cli.Add(Texto("lblCPCliente", 3, 85, 37, 15, 11));
    cli.Add(Texto("lblCiudadCliente", 41, 85, 340, 15, 11));
    cli.Add(Texto("lblTelefonoCliente", 382, 85, 91, 15, 9, false, Align::Right));
    cli.Add(Texto("lblMovimiento", 484, 3, 254, 17, 9, false, Align::Center));
    cli.Add(Memo("lblIdsMovimiento", 484, 21, 254, 33, 9));
    cli.Add(Texto("lblVendedor", 484, 56, 254, 17, 9));
    cli.Add(Texto("lblFormaPago", 484, 83, 254, 17, 11, false, Align::Center));
    TitulosColumnas(cli, 108);

    // 3. detail
    report::Band& det = BandaDetalle(r);

    // 4. totals
    report::Band& tot = r.AddBand(report::BandKind::Summary, 130, QStringLiteral("QRTotales"));
    tot.Add(Marco(0, 2, 532, 69));
    tot.Add(Memo("memObservaciones", 1, 6, 503, 63, 11, true, Align::Center));
    tot.Add(Marco(0, 73, 532, 56));
    tot.Add(Memo("memImporteLetra", 1, 78, 503, 48, 11, true, Align::Center));
    tot.Add(Marco(534, 2, 206, 127));
    tot.Add(Texto("lblTituloSubtotal", 536, 4, 92, 17, 11, false, Align::Right, QStringLiteral("SUBTOTAL")));
    tot.Add(Texto("lblSubtotal", 630, 4, 105, 17, 13, true, Align::Right));
    tot.Add(Texto("lblTituloDescuento", 536, 22, 92, 17, 11, false, Align::Right));
    tot.Add(Texto("lblDescuento", 630, 22, 105, 17, 13, true, Align::Right));
    // The tax lines share the space from 38 to 110, between the discount row and the total row at
    // 111; a taller memo would run into the total.
    tot.Add(Memo("memImpuestos", 536, 38, 199, 72, 11, false, Align::Right));
    tot.Add(Texto("lblTituloTotal", 536, 111, 92, 17, 11, true, Align::Right));
    tot.Add(Texto("lblTotal", 630, 111, 105, 17, 13, true, Align::Right));

    // 6. page footer
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 34, QStringLiteral("QRFooter"));
    pie.Add(Texto("lblHoja", 624, 16, 111, 15, 9, true, Align::Right));

    // issuer
    FijaEmisor(r);
    const QString telefono = Txt(g, "telefono_empresa").trimmed();
    // The label is joined to the number, so an empty telephone leaves no lone "Tel:" on the page.
    Fija(r, "lblTelefonoEmisor", telefono.isEmpty() ? QString() : "Tel: " + telefono);

    // place of issue
    if (DMComun->LocalizaSucursal(gSucursal)) {
        const data::DataSet* s = DMComun->DataSucursales.get();
        Fija(r, "lblCiudadSucursal", Txt(s, "ciudad"));
        // The place of issue prints when the branch address differs from the fiscal one, compared
        // as exact text, so a difference in spacing also counts. The city above prints in either
        // case; if the branch is not found, both stay empty.
        if (Txt(g, "direccion_fiscal") != Txt(s, "direccion")) {
            const QString tel = Txt(s, "telefono").trimmed();
            Fija(r, "lblExpedido",
                 "Expedido en:  " + gNombreSucursal + " (" + gSucursal + ")" +
                     (tel.isEmpty() ? QString() : "        Tel: " + tel) + "\n   " + Txt(s, "direccion") + "\n   " +
                     Txt(s, "colonia") + "   " + Txt(s, "delegacion") + "\n   " + Txt(s, "codigo_postal") + "  " +
                     Txt(s, "ciudad"));
        }
    }

    // customer
    const int numeroCliente = Txt(c, "numero_cliente").toInt();
    // toInt gives 0 for an empty or non-numeric customer number, which leaves the label blank.
    Fija(r, "lblNumeroCliente", numeroCliente >= 1 ? "No. " + Cantidad(numeroCliente) : QString());
    FijaCliente(r);
    const QString rfcCliente = Txt(c, "rfc").trimmed();

    // document
    Fija(r, "lblFecha", "Fecha: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha));
    Fija(r, "lblCertificado", gCfdNoCertificado.isEmpty() ? QString() : "No. Certificado: " + gCfdNoCertificado);
    Fija(r, "lblTitulo", titulo);
    Fija(r, "lblFolio", gCfdSerie + " " + gCfdFolio);
    const bool global = EsGlobal();
    const QString concepto = v.FieldByName(QStringLiteral("ConceptoFactura")).AsString();
    Fija(r, "lblMovimiento",
         global ? concepto : TipoMov("descripcion") + " (" + TipoMov("codigo_movimiento") + ")");
    Fija(r, "lblIdsMovimiento", "Id.Movim: " + idsMovimientos);
    FijaVenta(r, formaPago, importeLetra, moneda);

    // totals
    FijaImportes(r, subtotal, total, descuento1 + descuento2 + bonificacion);
    // Without an RFC the amounts carry their taxes (the lines show them so):
    // a tax line under them would count them twice, as the quotation knows.
    QStringList impuestos;
    data::DataSet& tax = *venta.DataTaxFactura;
    for (const char* tipo : {"E", "I"}) {
        if (rfcCliente.isEmpty())
            break;
        // The ieps parameter decides for the whole E group: at zero or less, its rows are left out
        // even if the dataset has them.
        if (QLatin1String(tipo) == QLatin1String("E") && ieps <= 0)
            continue;
        for (tax.First(); !tax.Eof(); tax.Next()) {
            if (tax.FieldByName("CodImpuesto").AsString().trimmed().isEmpty() ||
                tax.FieldByName("TipoImpuesto").AsString().trimmed() != QLatin1String(tipo))
                continue;
            const QString descripcion = tax.FieldByName("Descripcion").AsString();
            if (QLatin1String(tipo) == QLatin1String("I") && descripcion.toUpper().contains(QLatin1String("EXENTO")))
                continue;
            impuestos << descripcion + RellenaIzquierda(Importe(tax.FieldByName("ImporteImpuesto").AsFloat()), 31);
        }
    }
    Fija(r, "memImpuestos", impuestos.join(QLatin1Char('\n')));

    // detail lines
    LineasDocumento(enc, det, ModoConcepto(concepto, global), concepto, subtotal, [](const report::PrintContext& ctx) {
        return InformacionLinea(ctx) << DetalleSeriesPedimentos(ctx.Value(QStringLiteral("IdRenglonVenta")).toInt());
    });

    // Stops before the report is run, so Documento, ArchivoPDF and gCfdArchivoPDF keep the values
    // they had.
    if (gCfdFolio.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No se genera documento porque no hubo folio asignado"));
        return true;
    }
    report::DataSetSource fuente(*venta.DataImpresionFacturas);
    Documento = EjecutaConHojas(r, pie, fuente);
    if (Documento.IsEmpty())
        return true;

    // For a credit note the file name also takes the date, series and folio of the recovered
    // invoice, so those globals must be set by then; otherwise a null date, an empty series and 0
    // are passed. This E is the movement type, unrelated to the tax type E above.
    const bool credita = TipoMov("tipo_movim") == QLatin1String("E") || gGenerandoNotaCreditoGlobal;
    QString nombre;
    NombreArchivoCFD(QStringLiteral("CFDB_"), gCfdSerie, gCfdFolio.toInt(), fecha.date(),
                     credita ? gFechaHoraFacturaRecuperada.date() : QDate(), rfcCliente, QStringLiteral("pdf"),
                     credita ? gSerieFacturaRecuperada : QString(), credita ? gFolioFacturaRecuperada : 0, nombre);
    ArchivoPDF = nombre;
    // Member and global are set before the export, so they hold the name even when writing the
    // file fails.
    gCfdArchivoPDF = ArchivoPDF;
    // The name is escaped because appendHtml would read an ampersand or angle bracket in it as
    // markup.
    memEstatus->appendHtml("<font color=navy>Generando Documento " + ArchivoPDF.toHtmlEscaped() + "</font>");
    QString error;
    if (!report::ExportPdf(Documento, ArchivoPDF, error)) {
        // the document stands without its file: said here once, and the
        // posting goes on with what follows it
        MuestraAviso(false, true, error + "\r\n" + "Al crear " + ArchivoPDF);
        // Leaving here also skips the preview, although Documento stays filled.
        return true;
    }
    report::Preview(Documento, report::ResolvePrinter(impresora.trimmed()), this,
                    TipoMov("numero_copias_a_imprimir").toInt());
    return true;
}
