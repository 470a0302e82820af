#pragma once
// Subject and body of the mail that carries a printed electronic document
// (its PDF and XML) to the customer.
#include <QDate>
#include <QString>

struct TCorreoComprobante {
    bool CFDI = true;          // stamped CFDI; false: CFD sealed by the branch
    bool NotaCredito = false;
    QString UUID, Serie, Folio;
    QString SiglaRfc;          // generales.sigla_rfc; "RFC" when empty
    QString EmisorRfc, EmisorNombre;
    QString ClienteNombre, ClienteRfc;
    QString Remitente, CiudadSucursal;
    QDate Hoy;
    QString PaginaCFDI = QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/");
    QString PaginaCFD = QStringLiteral("https://www.sat.gob.mx/");
};

QString AsuntoCorreoComprobante(const TCorreoComprobante& c);
QString CuerpoCorreoComprobante(const TCorreoComprobante& c); // CR LF lines

// Mails the printed document's PDF and final XML (gCfdArchivoPDF,
// gCfdArchivoFirmado) to `destinatario` with this branch's mail settings and
// cfd_copia_correo as blind copy. Nothing is attempted for a reprint, without
// server, port, sender, recipient or folio, or when the document is neither
// a stamped CFDI nor a CFD; then resultado is empty. Otherwise resultado is
// what EnviaCorreo says.
bool EnviaCorreoComprobante(const QString& destinatario, bool reimpresion, QString& resultado);
