/*
 * Builds the electronic fiscal document of the current sale, seals it, writes its XML and, with
 * the provider that stamps, has it stamped or cancels an earlier one. GeneraComprobante clears the
 * cfd globals, locates the branch, works out the file paths and reads the certificate; then it
 * either cancels or seals what ComprobanteDeModulos gathers. The data modules must already stand
 * on the customer, movement type and lines of the sale, and gCfdSerie and gCfdFolio must be set.
 * Results leave through the cfd globals, which are filled step by step, so after a failure some of
 * them already hold values.
 */
#include "pos/invoices/CvnGeneraCFD.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "pos/invoices/CvnTimbradoCFDI.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"

QString gCfdArchivoCAPac;   // estado: proceso: a setting fixed at start (or by tests)

namespace {

QString Campo(const data::DataSet& ds, const char* nombre)
{
    return ds.FieldByName(QLatin1String(nombre)).AsString();
}

double Numero(const data::DataSet& ds, const char* nombre)
{
    return ds.FieldByName(QLatin1String(nombre)).AsFloat();
}

// QSaveFile writes to a temporary file and puts it in place of the target only at commit. When
// opening, writing or committing fails, a file that already had this name keeps its old content
// and error carries the path.
bool Escribe(const QString& archivo, const QByteArray& datos, QString& error)
{
    QSaveFile f(archivo);
    if (f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size() && f.commit())
        return true;
    error = "No se pudo crear archivo \r\n" + archivo;
    return false;
}

} // namespace

// Reads the rows the modules stand on and moves only the cursors of the lines, the assigned series
// and the taxes, which it leaves at their ends. A caller that walks those sets afterwards has to
// start with First().
TComprobanteCFD ComprobanteDeModulos(const TArgumentosCFD& a)
{
    const data::DataSet& g = *DMComun->DataGenerales;
    const data::DataSet& s = *DMComun->DataSucursales;
    const data::DataSet& cl = *DMComun->DataClientes;
    TComprobanteCFD c;
    c.Version = Campo(s, "cfd_version");
    c.Fecha = a.Fecha;
    // Either sign is enough for an "egreso": the argument or a movement type "E". Everything else
    // is an "ingreso".
    c.TipoDeComprobante = (a.NotaCredito || Campo(*DMComun->DataTipoMov, "tipo_movim") == QLatin1String("E"))
                              ? QStringLiteral("egreso")
                              : QStringLiteral("ingreso");
    c.FormaDePago = a.FormaPago;
    c.SubTotal = a.SubTotal;
    c.Descuento = a.Descuento;
    c.Total = a.Total;
    c.TipoCambio = gTipoCambio;
    c.Decimales = g.FieldByName(QStringLiteral("decimales")).AsInteger();
    c.Serie = gCfdSerie;
    c.Folio = gCfdFolio;
    c.NoAprobacion = Campo(s, "cfd_num_aprobacion");
    c.AnoAprobacion = Campo(s, "cfd_ano_aprobacion");
    c.EmisorRfc = Campo(g, "rfc");
    c.EmisorNombre = Campo(g, "nombre_empresa");
    c.DomicilioFiscal = {Campo(g, "direccion_fiscal"), Campo(g, "colonia_fiscal"), Campo(g, "delegacion_fiscal"),
                         Campo(g, "ciudad_fiscal"), Campo(g, "cod_postal_fiscal")};
    // The place of issue is given only when the branch set holds exactly one row and its street
    // differs from the fiscal one. The comparison is by exact text, so a different spacing already
    // counts as another address.
    c.ConExpedidoEn = s.RecordCount() == 1 && Campo(g, "direccion_fiscal") != Campo(s, "direccion");
    if (c.ConExpedidoEn)
        c.ExpedidoEn = {Campo(s, "direccion"), Campo(s, "colonia"), Campo(s, "delegacion"), Campo(s, "ciudad"),
                        Campo(s, "codigo_postal")};
    c.ReceptorRfc = Campo(cl, "rfc");
    c.ReceptorNombre = Campo(cl, "nombre");
    c.DomicilioReceptor = {Campo(cl, "direccion"), Campo(cl, "colonia"), Campo(cl, "delegacion"), Campo(cl, "ciudad"),
                           Campo(cl, "codigo_postal")};

    data::DataSet& lineas = *DMVenta->DataImpresionFacturas;
    data::DataSet* series = DMComun->DataGridSeriesAsignadas.get();
    for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        TConceptoCFD l{Numero(lineas, "Cantidad"), Campo(lineas, "Descripcion"), Numero(lineas, "PrecioBruto"),
                       Numero(lineas, "TotBruto"), {}};
        const QString codigo = Campo(lineas, "Codigo");
        QString ultimo;
        if (series && series->Active())
            for (series->First(); !series->Eof(); series->Next()) {
                const QString numero = Campo(*series, "NumPedimento").trimmed();
                // Series are matched by article code, and ultimo drops a customs number equal to
                // the one taken just before. Numbers in the order A, A, B give two entries, A and
                // B; A, B, A gives three, because only neighbours are compared.
                if (Campo(*series, "Articulo") != codigo || numero.isEmpty() || numero == ultimo)
                    continue;
                l.Aduanas.append({numero, series->FieldByName(QStringLiteral("FechaEntrada")).AsDateTime().date(),
                                  Campo(*series, "Aduana")});
                ultimo = numero;
            }
        c.Conceptos.append(l);
    }
    data::DataSet& impuestos = *DMVenta->DataTaxFactura;
    for (impuestos.First(); !impuestos.Eof(); impuestos.Next()) {
        const bool ieps = Campo(impuestos, "TipoImpuesto") == QLatin1String("E");
        // Rows without a tax code are no tax. An IEPS row (type "E") is left out unless the sale
        // breaks that tax down, and every other type is reported as IVA.
        if (Campo(impuestos, "CodImpuesto").isEmpty() || (ieps && !a.DesglosaIeps))
            continue;
        c.Traslados.append({ieps ? QStringLiteral("IEPS") : QStringLiteral("IVA"), Numero(impuestos, "porcentaje"),
                            Numero(impuestos, "ImporteImpuesto")});
    }
    return c;
}

bool GeneraComprobante(const TArgumentosCFD& a, QString& error)
{
    error.clear();
    // nothing of a document read or made before stays with this one: a CFD
    // is stamped by nobody, and its row and printout take no other's stamp
    for (QString* valor : {&gCfdSello, &gCfdCertificado, &gCfdNoCertificado, &gCfdUUID, &gCfdFecha,
                           &gCfdSelloCadena, &gCfdSelloSAT, &gCfdCadenaTimbre, &gCfdArchivoXML,
                           &gCfdArchivoFirmado, &gCfdArchivoPDF})
        valor->clear();
    // This positions DataSucursales; the reference s below reads that same row to the end of the
    // function, so nothing in between may move it to another branch.
    if (!DMComun->LocalizaSucursal(gSucursal)) {
        error = "No existe sucursal " + gSucursal + " en catalogo sucursales";
        return false;
    }
    const data::DataSet& s = *DMComun->DataSucursales;
    gCfdVersion = Campo(s, "cfd_version");
    gCfdNoAprobacion = Campo(s, "cfd_num_aprobacion");
    gCfdAnoAprobacion = Campo(s, "cfd_ano_aprobacion");
    const QString pac = Campo(s, "cfd_pac");
    if (pac != QLatin1String("EDICOM") && pac != QLatin1String("CFD2")) {
        error = "PAC indefinido para sucursal " + gSucursal;
        return false;
    }
    QString carpeta;
    DirectorioCFD(carpeta, a.Fecha.date());
    const QString ts = a.Fecha.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const bool edicom = pac == QLatin1String("EDICOM");
    // With ts standing for the date and time, the stamping provider gives CFDI_ts.xml for the
    // sealed file, SIGN_CFDI_ts.xml for the stamped one and SIGN_CFDI_ts.pdf. The other gives
    // CFD_ts.xml for both XML paths and CFD_ts.pdf.
    gCfdArchivoXML = carpeta + (edicom ? "CFDI_" : "CFD_") + ts + ".xml";
    gCfdArchivoFirmado = edicom ? carpeta + "SIGN_" + QFileInfo(gCfdArchivoXML).fileName() : gCfdArchivoXML;
    gCfdArchivoPDF = QFileInfo(gCfdArchivoFirmado).path() + "/" + QFileInfo(gCfdArchivoFirmado).completeBaseName() +
                     ".pdf";

    AgregaEstatusComprobante("Generando archivos CFD para " + pac);
    TCertificadoCFD csd;
    if (!LeeCertificadoCFD(Campo(s, "cfd_archivo_cer"), Campo(s, "cfd_archivo_key"), Campo(s, "cfd_password_cer"),
                           a.Fecha, csd, error))
        return false;
    gCfdNoCertificado = csd.NoCertificado;
    gCfdCertificado = csd.Certificado;

    TConfiguracionPAC configuracion;
    configuracion.Pac = pac;
    configuracion.Url = Campo(s, "cfd_url_pac");
    configuracion.Usuario = Campo(s, "cfd_usuario_pac");
    configuracion.Password = Campo(s, "cfd_password_pac");
    configuracion.FormatoCFD = gFormatoCFD;
    configuracion.ModoConfiguraFormato = gModoConfiguraFormato;
    configuracion.ArchivoCA = gCfdArchivoCAPac;

    // what the provider stamped, for the invoice row and the printout
    const auto tomaTimbre = [](const TTimbreCFDI& timbre) {
        gCfdVersion = timbre.Version;
        gCfdUUID = timbre.UUID;
        gCfdFecha = timbre.FechaTimbrado;
        gCfdSelloCadena = timbre.SelloCFD;
        gCfdSelloSAT = timbre.SelloSAT;
        // the stamp chain and the invoice row carry the authority's certificate;
        // the offline stamp has none and keeps the branch's
        if (!timbre.NoCertificadoSAT.isEmpty())
            gCfdNoCertificado = timbre.NoCertificadoSAT;
    };

    if (!a.UUIDCancela.isEmpty()) {
        // A document that was only sealed has no provider to tell, so its cancellation succeeds
        // here with nothing sent or written.
        if (!edicom)
            return true;
        TTimbreCFDI timbre;
        if (!CancelaCFDI(configuracion, Campo(*DMComun->DataGenerales, "rfc"), a.UUIDCancela, gCfdCertificado,
                         Campo(s, "cfd_password_cer"), gCfdArchivoXML, gCfdArchivoFirmado, timbre, error))
            return false;
        // Logged before the file is written, so the accepted cancellation leaves a trace even when
        // the write below fails and the function returns false.
        EscribeBitacora("Cancelación aceptada por " + pac + ": UUID " + a.UUIDCancela);
        if (timbre.UUID.isEmpty())   // the format editor's sample calls no provider
            return true;
        if (!Escribe(gCfdArchivoFirmado, timbre.XMLTimbrado, error))
            return false;
        tomaTimbre(timbre);
        EscribeBitacora("Timbre de la cancelación recibido de " + pac + ": UUID " + timbre.UUID);
        return true;
    }

    TResultadoCFD r;
    if (!GeneraComprobanteCFD(ComprobanteDeModulos(a), csd, r, error))
        return false;
    if (!Escribe(gCfdArchivoXML, r.XML, error))
        return false;
    gCfdSello = r.Sello;
    // Without a stamp the sealed file is already the final document: gCfdArchivoFirmado holds the
    // same path as gCfdArchivoXML, and the removal further down must not be reached.
    if (!edicom)
        return true;

    TTimbreCFDI timbre;
    // The && keeps the order: the stamped XML is written only after the provider has answered with
    // success. Either failure gives false with the message of the step that failed.
    const bool timbrado =
        TimbraCFDI(configuracion, r.XML, gCfdArchivoXML, gCfdArchivoFirmado,
                   a.Fecha.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")), r.Sello, timbre, error) &&
        Escribe(gCfdArchivoFirmado, timbre.XMLTimbrado, error);
    QFile::remove(gCfdArchivoXML); // for the provider the final document is the stamped one
    if (!timbrado)
        return false;
    // The stamp reaches the globals only once its XML is on disk, so a failed write leaves
    // gCfdUUID empty.
    tomaTimbre(timbre);
    EscribeBitacora("Timbre recibido de " + pac + ": UUID " + timbre.UUID + " FechaTimbrado " + timbre.FechaTimbrado +
                    " noCertificadoSAT " + timbre.NoCertificadoSAT);
    return true;
}
