#pragma once
// The printed representation of an electronic invoice or credit note after
// its posting: the letter layout (with the promissory note of a sale on
// credit after it) or, for formats named "CFDI_TICKET" / "CFD_TICKET", the
// ticket layout; issuer, place of issue, receiver, lines, totals and taxes,
// the stamp data, seals and original strings cut for wrapping, and the QR
// code of a stamped CFDI drawn in memory. The PDF goes to gCfdArchivoPDF's
// name and, unless the operation is a reprint, is mailed.
#include <QDate>
#include <QDateTime>
#include <QString>

struct TDatosImpresionCFD {
    bool vistaPrevia = false;
    bool desglosaIeps = false;
    QString archivoPDF, impresora, titulo, leyendaPago, leyendaCredito, importeLetra, moneda, movimientos;
    double subtotal = 0, descuento1 = 0, descuento2 = 0, descuento3 = 0, iva = 0, ieps = 0, total = 0;
    QDateTime fechaFactura;
};

// A blank after every 19 characters, so that a label can wrap the text.
QString EspaciaTexto(const QString& texto);

// "||" version "|" UUID "|" date "|" seal "|" certificate number "||" of the stamp.
QString CadenaTimbreCFDI();

// The promissory note of the installation's template with its markers
// filled; empty when the sale is not on credit or there is no template.
QString TextoPagare(const TDatosImpresionCFD& datos, const QDate& vencimiento);

// The name (no folder, no extension) under which the posting keeps a
// document's signed file: "CFDI" or "CFD", "_de_" + issuer's RFC + "_" +
// date "yyyyMMdd" + "_" + series and number + "_ing" or "_egr" + "_a_" +
// customer's RFC.
QString NombreComprobanteFirmado(bool cfdi, const QString& rfcEmisor, const QString& fecha,
                                 const QString& serieFolio, bool egreso, const QString& rfcCliente);

// A reprint: the stored document of the movement (its invoice date, number,
// stamp and seals into the cfd globals), its own signed file in
// gCfdArchivoFirmado (empty when it is not there) and the reprint's PDF name
// in gCfdArchivoPDF (empty for a branch version other than 2.0 and 3.0).
// Nothing of the document printed before stays. False with "No hubo datos
// para recuperar el movimiento " / "... el documento " + id.
bool LeeDatosComprobante(int idMovimiento, const QDateTime& fechaDocumento, QDateTime& fechaFactura,
                         QString& error);

// Prints, saves the PDF and mails. False with the message when nothing was
// printed; a QR or output problem that does not stop the printout comes back
// in `aviso`. With `correoEnviado` the mail goes only while it is false and
// sets it once sent, so that printing again does not mail the customer again.
bool ImprimeComprobante(const TDatosImpresionCFD& datos, QString& mensaje, QString& aviso,
                        bool* correoEnviado = nullptr);
