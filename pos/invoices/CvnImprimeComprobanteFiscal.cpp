/*
 * Prints the fiscal document of a sale on letter pages or a narrow ticket, and writes its PDF.
 * LeeDatosComprobante reloads the cfd globals of a stored movement; ImprimeComprobante takes
 * series, number, seals and stamp from those globals and the rest from the data modules and
 * TDatosImpresionCFD. It gathers the texts in one Contenido, builds bands whose items are filled
 * by name, and runs the report twice so that the footers know the page total. Then it exports,
 * mails, and prints or previews. On letter paper the promissory note of TextoPagare follows the
 * sale's pages.
 */
#include "pos/invoices/CvnImprimeComprobanteFiscal.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QTextStream>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "pos/invoices/CvnCodigoQRCFD.h"
#include "pos/invoices/CvnCorreoComprobante.h"
#include "pos/invoices/CvnReporteDocumento.h"
#include "pos/invoices/CvnXMLComprobante.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"

using namespace documento_grafico;

using namespace campos_documento;

namespace {

// Positions and sizes are in the units of the page measures below, 96 to the inch.
report::Item Imagen(const QImage& imagen, double left, double top, double width, double height)
{
    report::Item i;
    i.kind = report::ItemKind::Image;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    i.image = imagen;
    return i;
}

// Everything the layouts print, filled once.
struct Contenido {
    // Several lines in one text are parted by line breaks. Two empty values change the layout:
    // without qr its room is given up, and without pagare no promissory note is added.
    QString emisor, expedido, receptor, documento, datos, totales, impuestos, letra, observaciones, sellos,
        leyenda, pagare;
    QImage qr;
};

// The XML's own series and number are the printed document's (the number
// without the zeros in front: the file holds it without them).
bool XMLDelDocumento(const QByteArray& xml, const QString& serie, const QString& folio)
{
    // Makes both numbers comparable: "00000123" becomes "123", and "0000" becomes "0", since the
    // last character is kept.
    const auto sinCeros = [](QString t) {
        t = t.trimmed();
        while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
            t.remove(0, 1);
        return t;
    };
    QXmlStreamReader lector(xml);
    while (!lector.atEnd())
        if (lector.readNext() == QXmlStreamReader::StartElement) {
            // Only the root element counts, as the first start element ends the search. A missing
            // attribute reads as empty text and so matches only an empty series. Content that
            // breaks off before any element ends the loop and gives false.
            const QXmlStreamAttributes a = lector.attributes();
            return a.value(QStringLiteral("serie")).toString() == serie.trimmed() &&
                   sinCeros(a.value(QStringLiteral("folio")).toString()) == sinCeros(folio);
        }
    return false;
}

// The line break goes between lines, not after them. An empty line added to an empty text leaves
// no trace, so a receiver without a number starts directly with the name; an empty line added
// later does leave a blank one.
void AgregaLinea(QString& texto, const QString& linea)
{
    if (!texto.isEmpty())
        texto += QLatin1Char('\n');
    texto += linea;
}

} // namespace

// A seal has no blanks, so without these it would be one word with no place to wrap. The loop
// counts over the original length while t grows, which puts a blank after every 19 characters: 40
// characters get blanks at positions 19 and 39 and become groups of 19, 19 and 2.
QString EspaciaTexto(const QString& texto)
{
    QString t = texto;
    for (int i = 1; i <= texto.size(); ++i)
        if (i % 20 == 0)
            t.insert(i - 1, QLatin1Char(' '));
    return t;
}

// The values come straight from the globals, so they must be those of the stamp: GeneraComprobante
// has by then replaced version and certificate number by the stamped ones, or LeeDatosComprobante
// has read them from the invoice row.
QString CadenaTimbreCFDI()
{
    return "||" + gCfdVersion + "|" + gCfdUUID + "|" + gCfdFecha + "|" + gCfdSelloCadena + "|" + gCfdNoCertificado +
           "||";
}

// Fills the text template of the credit terms for this sale. It returns empty text when the sale
// has no credit legend or the template can't be opened, and ImprimeComprobante then prints no
// note.
QString TextoPagare(const TDatosImpresionCFD& d, const QDate& vencimiento)
{
    QFile f(gDirectorioScripts + "LeyendaCondicionesCredito.txt");
    if (d.leyendaCredito.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const data::DataSet* c = DMComun->DataClientes.get();
    const QString ciudad = DMComun->LocalizaSucursal(gSucursal) ? Txt(DMComun->DataSucursales.get(), "ciudad")
                                                                 : QString();
    // Each pair is a mark of the template and its value, worked out once before the lines are
    // read. Series and number come from the cfd globals, so these must already be set.
    const QString marcas[][2] = {
        {"@.CIUDADSUCURSAL", ciudad},
        {"@.NOMBREEMPRESA", Txt(DMComun->DataGenerales.get(), "nombre_empresa")},
        {"@.FECHAFACTURA", FormateaFechaHora(QStringLiteral("dd mmm yyyy"), d.fechaFactura)},
        {"@.FECHAVENCIMIENTO", FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(vencimiento, QTime()))},
        {"@.TOTALFACTURA", FormateaNumero(gFormatoMoneda, d.total).trimmed()},
        {"@.TOTALLETRASFACTURA", d.importeLetra},
        {"@.DEUDOR", Txt(c, "nombre")},
        {"@.DIRECCIONDEUDOR", Txt(c, "direccion")},
        {"@.COLONIADEUDOR", Txt(c, "colonia")},
        {"@.DELEGACIONDEUDOR", Txt(c, "delegacion")},
        {"@.CPOSTALDEUDOR", Txt(c, "codigo_postal")},
        {"@.CIUDADDEUDOR", Txt(c, "ciudad")},
        {"@.SERIEDOCUMENTO", gCfdSerie},
        {"@.NUMERODOCUMENTO", gCfdFolio},
    };
    QString texto;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        QString linea = in.readLine();
        if (linea.contains(QLatin1String("@.")))
            for (const auto& m : marcas) {
                // Each mark is replaced once per line, at its first place; a second use of the
                // same mark in one line stays as written. Different marks can share a line.
                const qsizetype p = linea.indexOf(m[0]);
                if (p >= 0)
                    linea.replace(p, m[0].size(), m[1]);
            }
        texto += linea + "\r\n";
    }
    return texto;
}

// The parts are joined as they come, without replacing any character, so a caller that looks for
// an existing file must pass the same trimmed texts that named it. A sale gives CFDI_de_, the
// issuer's RFC, the date, series with number, _ing_a_ and the customer's RFC; the extension is
// left to the caller.
QString NombreComprobanteFirmado(bool cfdi, const QString& rfcEmisor, const QString& fecha,
                                 const QString& serieFolio, bool egreso, const QString& rfcCliente)
{
    return QString::fromLatin1(cfdi ? "CFDI" : "CFD") + "_de_" + rfcEmisor + "_" + fecha + "_" + serieFolio +
           (egreso ? "_egr" : "_ing") + "_a_" + rfcCliente;
}

// Needs the customer, movement type and company rows in place, because the file names are built
// from them. It returns false with error set when a query fails or when either the movement or its
// invoice row is missing; by then the file globals are already empty.
bool LeeDatosComprobante(int idMovimiento, const QDateTime& fechaDocumento, QDateTime& fechaFactura,
                         QString& error)
{
    error.clear();
    // the files of the document printed before are not this one's
    gCfdArchivoXML.clear();
    gCfdArchivoFirmado.clear();
    gCfdArchivoPDF.clear();
    AgregaEstatusComprobante(QStringLiteral("Obteniendo informacion del documento a imprimir"));
    // Both queries use the same condition. The movement number is looked up together with the
    // branch, so a number of another branch is not found.
    const QString donde = " WHERE id_movimiento=" + data::QuoteAsText(idMovimiento) +
                          " AND sucursal=" + data::Quote(gSucursal);
    data::Query q;
    q.SetConnection(DMComun->Conexion0());
    if (!DMComun->AbreConsulta(false, true, q, "SELECT fecha_hora_factura FROM movimientos_maestro " + donde, error))
        return false;
    if (q.IsEmpty()) {
        error = "No hubo datos para recuperar el movimiento " + QString::number(idMovimiento);
        return false;
    }
    // Set before the invoice row is read, so fechaFactura may already be changed when the second
    // query makes the function return false.
    fechaFactura = q.FieldByName(QStringLiteral("fecha_hora_factura")).AsDateTime();
    q.Close();
    if (!DMComun->AbreConsulta(false, true, q, "SELECT * FROM movimientos_facturas " + donde, error))
        return false;
    if (q.IsEmpty()) {
        error = "No hubo datos para recuperar el documento " + QString::number(idMovimiento);
        return false;
    }
    auto campo = [&](const char* nombre) { return q.FieldByName(QLatin1String(nombre)).AsString(); };
    // The number is padded to eight characters, "123" to "00000123", the form that goes into the
    // file names and onto the sheet. A longer number is kept whole, because rightJustified doesn't
    // cut here.
    gCfdFolio = campo("num_documento").trimmed().rightJustified(8, QLatin1Char('0'));
    gCfdSerie = campo("serie_documento");
    gCfdVersion = campo("cfd_version");
    gCfdUUID = campo("cfd_UUID");
    gCfdFecha = campo("cfd_fecha");
    gCfdNoCertificado = campo("cfd_certificado");
    gCfdAnoAprobacion = campo("cfd_ano_aprobacion");
    gCfdNoAprobacion = campo("cfd_num_aprobacion");
    gCfdSelloSAT = campo("cfd_sello_sat");
    gCfdSelloCadena = campo("cfd_sello_cadena");
    // The row is read for one seal of the issuer, which serves both globals: the 2.0 sheet prints
    // gCfdSello and the CFDI sheet gCfdSelloCadena.
    gCfdSello = gCfdSelloCadena;

    const QString version =
        DMComun->LocalizaSucursal(gSucursal) ? Txt(DMComun->DataSucursales.get(), "cfd_version").trimmed() : QString();
    // With any other version, or with a branch that isn't found, the three file globals stay
    // empty.
    if (version == QLatin1String("3.0") || version == QLatin1String("2.0")) {
        QString carpeta;
        DirectorioCFD(carpeta, fechaDocumento.date());
        // a global credit note printed again is the "egreso" its posting named
        const QString codigo = TipoMov("codigo_movimiento");
        const bool notaGlobal = gGenerandoNotaCreditoGlobal ||
                                (gOperacionReimpresion &&
                                 (codigo == QLatin1String("NCFD") || codigo == QLatin1String("NCFM")));
        const bool ingreso = (TipoMov("tipo_movim") != QLatin1String("E") && !notaGlobal) ||
                             gNotaCreditoGlobalRecuperada;
        // the texts come from data: anything but letters, digits, '-', '_' and '&' becomes '_'
        QString nombre = (version == QLatin1String("3.0") ? "CFDI_de_" : "CFD_de_") +
                         Txt(DMComun->DataGenerales.get(), "rfc") + "_" + fechaDocumento.toString("yyyyMMdd") + "_" +
                         gCfdSerie + gCfdFolio + (ingreso ? "_ing_a_" : "_egr_a_") +
                         Txt(DMComun->DataClientes.get(), "rfc");
        // The replacement runs over the bare name, before folder and extension are joined to it,
        // so the separators of carpeta and the dot of the extension survive.
        for (QChar& ch : nombre)
            if (!ch.isLetterOrNumber() && ch != QLatin1Char('-') && ch != QLatin1Char('_') && ch != QLatin1Char('&'))
                ch = QLatin1Char('_');
        // the PDF its posting wrote, named as the signed file it goes with
        gCfdArchivoPDF = carpeta + nombre + ".pdf";
        // the signed file under the name its posting gave it
        const QString firmado =
            carpeta + NombreComprobanteFirmado(version == QLatin1String("3.0"),
                                               Txt(DMComun->DataGenerales.get(), "rfc").trimmed(),
                                               fechaDocumento.toString("yyyyMMdd"), gCfdSerie + gCfdFolio, !ingreso,
                                               Txt(DMComun->DataClientes.get(), "rfc").trimmed()) +
            ".xml";
        // The path is set only when the file is there. Otherwise gCfdArchivoFirmado stays empty,
        // and on a 2.0 document ImprimeComprobante prints the reason in place of the original
        // string. The PDF path above is set without such a check.
        if (QFile::exists(firmado))
            gCfdArchivoFirmado = firmado;
    }
    return true;
}

// Returns false with mensaje when there is no number or stamp to print, or when a copy fails to
// print. Lesser troubles, such as a missing original string, a QR code that can't be made or a PDF
// that can't be written, go into aviso and don't stop the printing. correoEnviado may be null;
// when given, it is read as well as set.
bool ImprimeComprobante(const TDatosImpresionCFD& d, QString& mensaje, QString& aviso, bool* correoEnviado)
{
    using report::Align;
    mensaje.clear();
    aviso.clear();
    TDMVenta& venta = *DMVenta;
    const data::DataSet* g = DMComun->DataGenerales.get();
    const data::DataSet* c = DMComun->DataClientes.get();
    const data::DataSet& v = *venta.DataVenta;
    const bool sucursal = DMComun->LocalizaSucursal(gSucursal);
    const data::DataSet* s = sucursal ? DMComun->DataSucursales.get() : nullptr;
    const QString version = Txt(s, "cfd_version").trimmed();
    // Any version but "2.0", an empty one included, gets the texts of a CFDI.
    const bool cfdi = version != QLatin1String("2.0");

    // A number is required in every case, and a 3.0 document needs its UUID too, because the sheet
    // prints the stamp data.
    if (gCfdFolio.isEmpty() || (version == QLatin1String("3.0") && gCfdUUID.isEmpty())) {
        mensaje = QStringLiteral("No se genera documento porque no hubo folio asignado");
        return false;
    }
    // The paper is chosen by the name of the print format; every format without one of these two
    // texts in its name is laid out on letter pages.
    const bool ticket = gFormatoImpresion.contains(QLatin1String("CFDI_TICKET")) ||
                        gFormatoImpresion.contains(QLatin1String("CFD_TICKET"));
    // toInt gives 0 for an empty or unreadable number of days, which makes the invoice date itself
    // the due date.
    const QDate vencimiento = d.fechaFactura.date().addDays(Txt(c, "dias_credito").toInt());
    const QString fechaVence = FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(vencimiento, QTime()));

    Contenido k;
    // issuer
    k.emisor = Txt(g, "nombre_empresa");
    for (const char* campo : {"direccion_fiscal", "colonia_fiscal", "delegacion_fiscal"})
        AgregaLinea(k.emisor, Txt(g, campo));
    AgregaLinea(k.emisor, Txt(g, "cod_postal_fiscal") + "  " + Txt(g, "ciudad_fiscal"));
    AgregaLinea(k.emisor, Txt(g, "sigla_rfc").trimmed() + "  " + Txt(g, "rfc"));
    if (!Txt(g, "telefono_empresa").isEmpty())
        AgregaLinea(k.emisor, "Tel: " + Txt(g, "telefono_empresa"));
    // place of issue
    const QString ciudadSucursal = Txt(s, "ciudad");
    // The place of issue is printed only when the branch was found and its street differs from the
    // fiscal address; otherwise k.expedido stays empty.
    if (s && Txt(g, "direccion_fiscal") != Txt(s, "direccion")) {
        const QString sangria = ticket ? QStringLiteral("  ") : QStringLiteral("   ");
        const QString tel = Txt(s, "telefono").trimmed();
        k.expedido = "Expedido en:  " + gNombreSucursal;
        AgregaLinea(k.expedido, sangria + Txt(s, "direccion"));
        AgregaLinea(k.expedido, sangria + Txt(s, "colonia") + "   " + Txt(s, "delegacion"));
        AgregaLinea(k.expedido, sangria + Txt(s, "codigo_postal") + "  " + Txt(s, "ciudad") +
                                    (tel.isEmpty() ? QString() : "    Tel: " + tel));
    }
    // receiver
    const int numeroCliente = Txt(c, "numero_cliente").toInt();
    k.receptor = numeroCliente >= 1 ? "No. " + QString::number(numeroCliente) : QString();
    AgregaLinea(k.receptor, Txt(c, "nombre"));
    AgregaLinea(k.receptor, Txt(g, "sigla_rfc").trimmed() + "  " + Txt(c, "rfc"));
    for (const char* campo : {"direccion", "colonia", "delegacion"})
        AgregaLinea(k.receptor, Txt(c, campo));
    const QString telCliente = Txt(c, "telefono").trimmed();
    AgregaLinea(k.receptor, Txt(c, "codigo_postal") + "  " + Txt(c, "ciudad") +
                                (telCliente.isEmpty() ? QString() : "    Tel. " + telCliente));
    const QString entrega = Txt(c, "direccion_entrega");
    // The delivery address appears only when one is set and it differs from the customer's own
    // street.
    if (!entrega.isEmpty() && entrega != Txt(c, "direccion")) {
        AgregaLinea(k.receptor, QStringLiteral("ENTREGAR EN:"));
        AgregaLinea(k.receptor, entrega);
        AgregaLinea(k.receptor, Txt(c, "colonia_entrega"));
        AgregaLinea(k.receptor, Txt(c, "delegacion_entrega"));
        AgregaLinea(k.receptor, Txt(c, "codigo_postal_entrega") + "  " + Txt(c, "ciudad_entrega"));
    }
    // document block
    k.documento = d.titulo;
    if (cfdi) {
        AgregaLinea(k.documento, "Folio Fiscal:  " + gCfdUUID);
        AgregaLinea(k.documento, "Referencia:   " + gCfdSerie + " " + gCfdFolio);
        AgregaLinea(k.documento, "Fecha/Hora Certificacion: " + gCfdFecha);
    } else {
        AgregaLinea(k.documento, "Folio:  " + gCfdSerie + " " + gCfdFolio);
        AgregaLinea(k.documento, "No. Aprobacion: " + gCfdNoAprobacion);
        AgregaLinea(k.documento, "Año Aprobación: " + gCfdAnoAprobacion);
    }
    AgregaLinea(k.documento, ciudadSucursal);
    AgregaLinea(k.documento, "Fecha: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), d.fechaFactura));
    AgregaLinea(k.documento, "No. Certificado: " + gCfdNoCertificado);
    // movement, payment form, seller
    const QString codigo = TipoMov("codigo_movimiento");
    // Counts as global by movement code or by the two flags of a recovered document. It decides
    // both the movement text below and whether the lines may be reduced to one concept.
    const bool global = codigo == QLatin1String("FAFD") || codigo == QLatin1String("NCFD") ||
                        codigo == QLatin1String("FAFM") || codigo == QLatin1String("NCFM") ||
                        gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada;
    const bool perfil059 = DMComun->EsPerfil059();
    // A global document shows its concept instead of the movement's description. Profile 059
    // leaves out the code in parentheses and gets a line with series and number instead.
    QString movimiento = global ? v.FieldByName(QStringLiteral("ConceptoFactura")).AsString()
                                : TipoMov("descripcion") + (perfil059 ? QString() : " (" + codigo + ")");
    if (perfil059)
        movimiento += "\n" + gCfdSerie + " " + gCfdFolio;
    k.datos = movimiento;
    AgregaLinea(k.datos, "Id.Movim: " + d.movimientos);
    AgregaLinea(k.datos, d.leyendaPago);
    if (!d.leyendaCredito.isEmpty())
        AgregaLinea(k.datos, "Vencimiento " + fechaVence);
    if (!v.FieldByName(QStringLiteral("CodigoVendedor")).AsString().trimmed().isEmpty())
        AgregaLinea(k.datos, "Vendedor " + v.FieldByName(QStringLiteral("NombreVendedor")).AsString());
    k.observaciones = v.FieldByName(QStringLiteral("ObservacionesFactura")).AsString();
    k.letra = d.importeLetra;
    // totals and taxes
    k.totales = "SUBTOTAL " + Importe(d.subtotal);
    // The three discounts are printed as one negative amount: 5, 0 and 3 give a single line of -8.
    // A sum of zero prints no line.
    const double descuento = d.descuento1 + d.descuento2 + d.descuento3;
    if (descuento != 0)
        AgregaLinea(k.totales, "DESCUENTO " + Importe(-descuento));
    data::DataSet& tax = *venta.DataTaxFactura;
    QString gravados;
    // Width the amount is padded to on its left. An amount of 8 characters gets 11 blanks on the
    // ticket and 23 on letter paper, after a description that keeps its stored blanks only on
    // letter paper.
    const int ancho = ticket ? 19 : 31;
    // The rows are walked twice, so that IEPS lines come before IVA lines whatever the order of
    // the set. The text in gravados grows only in the second pass; otherwise each row would be in
    // it twice.
    for (const bool ieps : {true, false})
        for (tax.First(); tax.Active() && !tax.Eof(); tax.Next()) {
            const QString tipo = tax.FieldByName(QStringLiteral("TipoImpuesto")).AsString().trimmed();
            const QString descripcion = tax.FieldByName(QStringLiteral("Descripcion")).AsString();
            if (tax.FieldByName(QStringLiteral("CodImpuesto")).AsString().trimmed().isEmpty())
                continue;
            const QString importe = Importe(tax.FieldByName(QStringLiteral("ImporteImpuesto")).AsFloat());
            const QString linea = (ticket ? descripcion.trimmed() : descripcion) + importe.rightJustified(ancho);
            // IEPS is listed only when the sale breaks it down and its total is above zero.
            if (ieps && d.desglosaIeps && tipo == QLatin1String("E") && d.ieps > 0)
                AgregaLinea(k.impuestos, linea);
            // Rows described as exempt are kept out of the tax lines, but they still enter
            // gravados below with their rate and sale amount.
            if (!ieps && tipo == QLatin1String("I") && !descripcion.toUpper().contains(QLatin1String("EXENTO")))
                AgregaLinea(k.impuestos, linea);
            if (!ieps)
                gravados += (gravados.isEmpty() ? QString() : QStringLiteral(" / ")) +
                            (tipo == QLatin1String("I") ? "IVA " : "IEPS ") +
                            Cantidad(tax.FieldByName(QStringLiteral("porcentaje")).AsFloat()) + "% " +
                            FormateaNumero(gFormatoMoneda, tax.FieldByName(QStringLiteral("ImporteVenta")).AsFloat())
                                .trimmed();
        }
    if (perfil059 && !gravados.isEmpty())
        AgregaLinea(k.impuestos, "Actos Grabados: " + gravados);
    // The currency is named beside the total only when the exchange rate isn't 1.
    AgregaLinea(k.totales, (gTipoCambio != 1 ? "TOTAL " + d.moneda : QStringLiteral("TOTAL")) + " " + Importe(d.total));
    // stamp, seals and original strings
    if (cfdi) {
        k.sellos = "Sello Digital del CFDI\n" + EspaciaTexto(gCfdSelloCadena);
        if (!gCfdSelloSAT.isEmpty())
            k.sellos += "\nSello del SAT\n" + EspaciaTexto(gCfdSelloSAT);
        // This expression also stores the string in gCfdCadenaTimbre, so the global holds what the
        // sheet shows, without the added blanks.
        k.sellos += "\nCadena original del complemento de certificación digital del SAT\n" +
                    EspaciaTexto(gCfdCadenaTimbre = CadenaTimbreCFDI());
        k.leyenda = QStringLiteral("Este documento es una representación impresa de un CFDI");
    } else {
        // the original string of the document as it was sealed: rebuilt from its stored XML,
        // when that file is this document's
        QByteArray cadena;
        QFile xml(gCfdArchivoFirmado);
        QString error, motivo;
        const QString documento = gCfdSerie.trimmed() + " " + gCfdFolio.trimmed();
        // An empty path, a file that can't be opened and an empty file all give empty content, and
        // so the same first reason in the chain below. The order of the checks matters: the
        // document is identified before its original string is rebuilt, so the string of another
        // sale is not printed here.
        const QByteArray contenido =
            !gCfdArchivoFirmado.isEmpty() && xml.open(QIODevice::ReadOnly) ? xml.readAll() : QByteArray();
        if (contenido.isEmpty())
            motivo = "no se encontró el archivo XML firmado del documento " + documento;
        else if (!XMLDelDocumento(contenido, gCfdSerie, gCfdFolio))
            motivo = "el archivo " + gCfdArchivoFirmado + " no es del documento " + documento;
        else if (!CadenaOriginalDeXMLCFD(contenido, cadena, error))
            motivo = "no se pudo leer el archivo " + gCfdArchivoFirmado + (error.isEmpty() ? QString() : ": " + error);
        // without its file the sheet and the cashier say why the string is missing
        const QString textoCadena = motivo.isEmpty() ? EspaciaTexto(QString::fromUtf8(cadena))
                                                     : "No se imprime: " + motivo + ".";
        if (!motivo.isEmpty())
            aviso = "La cadena original no se imprimió: " + motivo + ".";
        k.sellos = "Sello Digital\n" + EspaciaTexto(gCfdSello) + "\nCadena original\n" + textoCadena;
        k.leyenda = QStringLiteral("Este documento es una impresión de un comprobante fiscal digital");
    }
    // The code is built from both RFCs, the total and the UUID, so a document without a UUID has
    // none and k.qr stays null.
    if (!gCfdUUID.isEmpty()) {
        QString error;
        if (!GeneraCodigoQR(ContenidoQRCFDI(Txt(g, "rfc"), Txt(c, "rfc"), d.total, gCfdUUID), 4, k.qr, error))
            aviso = error;
    }
    k.pagare = ticket ? QString() : TextoPagare(d, vencimiento);

    // the layout
    const double pagina = ticket ? 80.4 / 25.4 * 96 : 816;
    const double margen = (ticket ? 5 : 10) / 25.4 * 96;
    const double w = pagina - 2 * margen;
    const double letra = ticket ? 8 : 10;
    // Serves the first band of the sale and, on letter paper, the band of the promissory note, so
    // both carry the same heading. On letter paper all five texts share the band at fixed places;
    // on the ticket only the document block is put here.
    auto armaEncabezado = [&](report::Band& b) {
        if (!gImagenLogo.isNull())
            b.Add(Imagen(gImagenLogo, 0, 0, ticket ? w : 170, 60));
        // The logo is 60 high, so the ticket's text starts at 62 below it, or at 0 without a logo.
        // The height of the ticket's first band follows from this: 62 + 16 = 78, or just 16.
        const double y = gImagenLogo.isNull() ? 0 : 62;
        if (ticket) {
            // the other texts in bands of their own (below)
            b.Add(Memo("memDocumento", 0, y, w, 14, letra, true));
        } else {
            b.Add(Memo("memEmisor", 172, 0, 320, 14, letra, true));
            b.Add(Memo("memDocumento", 496, 0, w - 496, 14, letra - 2, true));
            b.Add(Memo("memExpedido", 0, 130, 360, 14, letra));
            b.Add(Memo("memReceptor", 0, 200, 470, 14, letra));
            b.Add(Memo("memDatos", 476, 200, w - 476, 14, letra));
        }
    };
    // Offers every text to the report it is given, though each report holds only some of these
    // items. It has to run after the bands are added, since the items are looked up by name.
    auto fija = [&](report::Report& r) {
        Fija(r, "memEmisor", k.emisor);
        Fija(r, "memExpedido", k.expedido);
        Fija(r, "memReceptor", k.receptor);
        Fija(r, "memDocumento", k.documento);
        Fija(r, "memDatos", k.datos);
        Fija(r, "memObservaciones", k.observaciones);
        Fija(r, "memLetra", k.letra);
        Fija(r, "memTotales", k.totales);
        Fija(r, "memImpuestos", k.impuestos);
        Fija(r, "memSellos", k.sellos);
        Fija(r, "lblLeyenda", k.leyenda);
        Fija(r, "memPagare", k.pagare);
    };

    report::Report r;
    r.title = d.titulo;
    r.page.paperWidth = pagina;
    r.page.paperHeight = ticket ? 300 / 25.4 * 96 : 1056;
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = margen;
    // On letter paper the heading is a page header; on the ticket it is a title. The name is the
    // same for both, because the lookup that attaches the event to this band further down uses it.
    armaEncabezado(r.AddBand(ticket ? report::BandKind::Title : report::BandKind::PageHeader,
                             ticket ? (gImagenLogo.isNull() ? 16 : 78) : 330, QStringLiteral("QRPageHeaderNE")));
    // on the ticket one band a text: each starts below the lines the one before took
    if (ticket)
        for (const char* nombre : {"memEmisor", "memExpedido", "memReceptor", "memDatos"})
            r.AddBand(report::BandKind::Title, 16, QStringLiteral("QRTitulo") + QLatin1String(nombre))
                .Add(Memo(QLatin1String(nombre), 0, 2, w, 14, letra));
    report::Band& cols = r.AddBand(report::BandKind::ColumnHeader, 20, QStringLiteral("QRColumnas"));
    // The letter columns add up to 740, just within w. The ticket's are tied to w: with w at 266
    // the description gets 93, the price starts at 123 and the amount at 193, and its 73 end at
    // the margin. The detail items below repeat these places, so both have to change together.
    const struct { const char* texto; double left, width; } columnasCarta[] = {
        {"CANTIDAD", 0, 60}, {"CODIGO", 60, 90}, {"DESCRIPCION", 150, 420}, {"PRECIO", 570, 80}, {"IMPORTE", 650, 90}},
                                                             columnasTicket[] = {
        {"CANT", 0, 30}, {"DESCRIPCION", 30, w - 173}, {"PRECIO", w - 143, 70}, {"IMPORTE", w - 73, 73}};
    if (ticket)
        for (const auto& col : columnasTicket)
            cols.Add(Texto(QString(), col.left, 2, col.width, 14, letra, true, Align::Center, col.texto));
    else
        for (const auto& col : columnasCarta)
            cols.Add(Texto(QString(), col.left, 2, col.width, 14, letra, true, Align::Center, col.texto));
    report::Band& det = r.AddBand(report::BandKind::Detail, 18, QStringLiteral("QRDetalleArticulos"));
    if (ticket) {
        // the columns within the paper's printable width
        det.Add(Texto("lblCantidad", 0, 0, 30, 14, letra, false, Align::Center));
        det.Add(Texto("lblDescripcion", 30, 0, w - 173, 14, letra));
        det.Add(Texto("lblPrecio", w - 143, 0, 70, 14, letra, false, Align::Right));
        det.Add(Texto("lblImporte", w - 73, 0, 73, 14, letra, false, Align::Right));
        // Starts at 15 with a height of 1, so it ends at 16, inside the band's 18.
        det.Add(Memo("memInformacion", 30, 15, w - 30, 1, letra - 1));
    } else {
        det.Add(Texto("lblCantidad", 0, 0, 60, 14, letra, false, Align::Center));
        det.Add(Texto("lblCodigo", 60, 0, 90, 14, letra - 2, false, Align::Center));
        det.Add(Texto("lblDescripcion", 150, 0, 420, 14, letra));
        det.Add(Texto("lblPrecio", 570, 0, 80, 14, letra, false, Align::Right));
        det.Add(Texto("lblImporte", 650, 0, 90, 14, letra, false, Align::Right));
        det.Add(Memo("memInformacion", 150, 15, 420, 1, letra - 1));
    }
    // Side of the QR image, 0 without one. The summary band of the ticket is sized from it, 112
    // with a code and 2 without, and so is the room of the seals on letter paper: with a code they
    // start at 148.
    const double lado = k.qr.isNull() ? 0 : (ticket ? 110 : 140);
    report::Band& sum =
        r.AddBand(report::BandKind::Summary, ticket ? lado + 2 : 300, QStringLiteral("QRResumen"));
    if (ticket) {
        if (!k.qr.isNull())
            sum.Add(Imagen(k.qr, (w - lado) / 2, 0, lado, lado));
        // one band a text: the taxes never print over the totals' lines
        const struct {
            const char* nombre;
            bool negrita;
            Align alineacion;
            double letra;
        } textos[] = {{"memTotales", true, Align::Right, letra},      {"memImpuestos", false, Align::Right, letra},
                      {"memLetra", false, Align::Left, letra},        {"memObservaciones", false, Align::Left, letra},
                      {"lblLeyenda", false, Align::Left, letra},      {"memSellos", false, Align::Left, letra - 2}};
        // The order of the array is the order on the paper, below the QR code: totals, taxes,
        // amount in words, observations, legend and seals.
        for (const auto& t : textos)
            r.AddBand(report::BandKind::Summary, 16, QStringLiteral("QRResumen") + QLatin1String(t.nombre))
                .Add(Memo(QLatin1String(t.nombre), 0, 2, w, 14, t.letra, t.negrita, t.alineacion));
    } else {
        sum.Add(Memo("memObservaciones", 0, 4, 480, 14, letra));
        sum.Add(Memo("memLetra", 0, 40, 480, 14, letra, true));
        sum.Add(Memo("memTotales", 490, 4, w - 490, 14, letra, true, Align::Right));
        sum.Add(Memo("memImpuestos", 400, 80, w - 400, 14, letra, false, Align::Right));
        if (!k.qr.isNull())
            sum.Add(Imagen(k.qr, 0, 130, lado, lado));
        // without a QR image the seals take its room
        sum.Add(Memo("memSellos", lado == 0 ? 1 : lado + 8, 130, w - (lado == 0 ? 1 : lado + 8), 14, letra - 2));
    }
    // The footers read both by reference while a report runs. Their values must be set before the
    // run that counts, and they must live until both reports have been run.
    int paginas = 0, desplazamiento = 0;
    auto pie = [&](report::Report& rep) {
        report::Band& p = rep.AddBand(report::BandKind::PageFooter, 16, QStringLiteral("QRFooter"));
        p.Add(Texto("lblLeyenda", 0, 1, w - 160, 14, letra - 1));
        p.Add(Texto("lblHoja", w - 155, 1, 155, 14, letra - 1, true, Align::Right));
        p.beforePrint = [&](report::PrintContext& ctx) {
            if (report::Item* i = ctx.Item(QStringLiteral("lblHoja")))
                i->text = "Hoja " + QString::number(ctx.pageNumber + desplazamiento) + " de " +
                          QString::number(paginas);
        };
    };
    // The ticket gets no page numbers; its legend is one of the summary texts above.
    if (!ticket)
        pie(r);
    fija(r);

    bool primeraDePagina = true;
    const QString concepto = v.FieldByName(QStringLiteral("ConceptoFactura")).AsString();
    // The lines are replaced by one concept only when there is a concept, the document is global
    // and the movement type says "N" to breaking down departments.
    const bool modoConcepto = !concepto.isEmpty() && global && TipoMov("desglosar_departamentos_ffd") == "N";
    // Reset each time the heading prints. The report runs twice, and without this the second run,
    // the one that is printed, would find the flag already false and lose the concept line.
    r.FindBand(QStringLiteral("QRPageHeaderNE"))->beforePrint = [&](report::PrintContext&) { primeraDePagina = true; };
    det.beforePrint = [&](report::PrintContext& ctx) {
        auto pon = [&](const char* nombre, const QString& texto) {
            if (report::Item* i = ctx.Item(QLatin1String(nombre)))
                i->text = texto;
        };
        // In concept mode the function returns before this memo is filled, so it is emptied first.
        pon("memInformacion", QString());
        if (modoConcepto) {
            // The report still walks every line of the sale. The first one after a heading becomes
            // the concept line, with quantity 1 and the subtotal as both price and amount, and the
            // others are suppressed.
            if (!primeraDePagina) {
                ctx.SetPrintBand(false);
                return;
            }
            primeraDePagina = false;
            pon("lblCantidad", QStringLiteral("1"));
            pon("lblCodigo", QString());
            pon("lblDescripcion", concepto);
            pon("lblPrecio", Importe(d.subtotal));
            pon("lblImporte", Importe(d.subtotal));
            return;
        }
        pon("lblCantidad", Cantidad(ctx.Value(QStringLiteral("Cantidad")).toDouble()));
        // The ticket has no item with this name; pon passes over items the band doesn't hold, so
        // both layouts share this code.
        pon("lblCodigo", ctx.Value(QStringLiteral("Codigo")).toString());
        pon("lblDescripcion", ctx.Value(QStringLiteral("DescripcionLarga")).toString());
        pon("lblPrecio", Importe(ctx.Value(QStringLiteral("PrecioBruto")).toDouble()));
        pon("lblImporte", Importe(ctx.Value(QStringLiteral("TotBruto")).toDouble()));
        QStringList info = InformacionLinea(ctx);
        QString series;
        QString ultimo;
        QStringList pedimentos;
        if (data::DataSet* gs = DMComun->DataGridSeriesAsignadas.get(); gs && gs->Active()) {
            const QString renglon = ctx.Value(QStringLiteral("IdRenglonVenta")).toString();
            for (gs->First(); !gs->Eof(); gs->Next()) {
                // Matched by the line's own id, so two lines of one article each show their own
                // series. The XML matches by article code instead.
                if (gs->FieldByName(QStringLiteral("IdSerie")).AsString() != renglon)
                    continue;
                const QString numero = gs->FieldByName(QStringLiteral("NumeroSerie")).AsString().trimmed();
                // An entry starting with "PEDI" is not printed as a serial number, but its customs
                // data are still taken below.
                if (!numero.startsWith(QLatin1String("PEDI")))
                    series += numero + " ";
                const QString pedimento = gs->FieldByName(QStringLiteral("NumPedimento")).AsString().trimmed();
                // Only a number equal to the one just before is dropped, so A, A, B prints two
                // customs lines. This relies on equal numbers standing next to each other in the
                // set.
                if (!pedimento.isEmpty() && pedimento != ultimo) {
                    pedimentos << "Pedimento " + pedimento + " Fecha " +
                                      gs->FieldByName(QStringLiteral("FechaEntrada")).AsDateTime().toString("dd/MM/yyyy") +
                                      " Aduana " + gs->FieldByName(QStringLiteral("Aduana")).AsString().trimmed() + " ";
                    ultimo = pedimento;
                }
            }
        }
        if (!series.isEmpty())
            info << "Serie(s): " + series;
        info << pedimentos;
        pon("memInformacion", info.join(QLatin1Char('\n')));
    };

    // the promissory note of a sale on credit follows the letter pages
    report::Report p;
    p.title = d.titulo;
    p.page = r.page;
    // Without a note p stays without bands and is not run. That holds for every ticket, since
    // k.pagare is empty there, so the fixed letter positions below never meet ticket paper.
    if (!k.pagare.isEmpty()) {
        report::Band& t = p.AddBand(report::BandKind::Title, 600, QStringLiteral("QRPagare"));
        armaEncabezado(t);
        t.Add(Memo("memTotales", 490, 340, w - 490, 14, letra, true, Align::Right));
        t.Add(Memo("memLetra", 0, 340, 480, 14, letra, true));
        t.Add(Memo("memPagare", 0, 420, w, 14, letra));
        pie(p);
        fija(p);
    }

    report::DataSetSource fuente(*venta.DataImpresionFacturas);
    // The first run is only for counting: its footers still show a total of 0, and its pages are
    // replaced by those of the second run.
    report::Document documento = r.Run(fuente);
    report::Document pagare = k.pagare.isEmpty() ? report::Document() : p.Run();
    paginas = documento.PageCount() + pagare.PageCount();
    // Runs again now that paginas is known. The offset is still 0 here, so the sale's own pages
    // count from their first.
    documento = r.Run(fuente);
    if (!k.pagare.isEmpty()) {
        // The note continues the numbering: after two pages of the sale its single page prints
        // "Hoja 3 de 3". The offset must be set before p runs, and the pages are then joined so
        // that PDF, preview and printer get one document.
        desplazamiento = documento.PageCount();
        pagare = p.Run();
        documento.pages.insert(documento.pages.end(), pagare.pages.begin(), pagare.pages.end());
    }
    // With no pages there is nothing to export, mail or print, and the call counts as done.
    if (documento.IsEmpty())
        return true;

    AgregaEstatusComprobante("Generando Documento " + d.archivoPDF, kColorEsperaComprobante);
    if (!d.archivoPDF.isEmpty()) {
        QString error;
        // A failed export only adds its message to aviso, and printing goes on. The mail is sent
        // only after the PDF has been written, not on a reprint, and not when the caller's flag
        // says it has gone out already.
        if (!report::ExportPdf(documento, d.archivoPDF, error))
            aviso += (aviso.isEmpty() ? QString() : QStringLiteral("\r\n")) + error;
        else if (!gOperacionReimpresion && !(correoEnviado && *correoEnviado)) {
            QString resultado;
            if (EnviaCorreoComprobante(v.FieldByName(QStringLiteral("CorreoDocumento")).AsString(), false,
                                       resultado) &&
                correoEnviado)
                *correoEnviado = true;
        }
    }
    const QString impresora = report::ResolvePrinter(d.impresora.trimmed());
    // A preview ends the call here, after the PDF and the mail but before any copy is sent to the
    // printer.
    if (d.vistaPrevia) {
        report::Preview(documento, impresora);
        return true;
    }
    const int copias = qMax(1, int(TipoMov("numero_copias_a_imprimir").toDouble()));
    // Stops at the first copy that fails and returns its message; copies sent before it are not
    // taken back.
    for (int i = 0; i < copias; ++i) {
        QString error;
        if (!report::Print(documento, impresora, error)) {
            mensaje = error;
            return false;
        }
    }
    return true;
}
