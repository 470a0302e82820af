#pragma once
// Stamping and cancellation of a CFDI at the certification provider, over
// HTTPS with the provider's certificate checked and a hand-written SOAP
// envelope. The stamp is read from the TimbreFiscalDigital of the returned
// document and accepted only when its UUID has the 8-4-4-4-12 form and its
// selloCFD is our own seal; of the answer archive only the expected entry
// is taken. Nothing is posted here: the caller stores the stamp.
#include <QByteArray>
#include <QString>

struct TConfiguracionPAC {
    QString Pac = QStringLiteral("EDICOM");
    QString Url, Usuario, Password;
    QString FormatoCFD;            // [CFD] FormatoCFD: "", "EDICOM_TEST", "EDICOM_SIN_CONEXION"
    bool ModoConfiguraFormato = false;
    QString ArchivoCA;             // authorities to trust (tests); empty: the system's
};

struct TTimbreCFDI {
    QString Version, UUID, FechaTimbrado, NoCertificadoSAT, SelloCFD, SelloSAT;
    QByteArray XMLTimbrado;        // the stamped document as returned
};

// Sends the sealed document (zipped as `nombreXML`) and takes the entry
// `nombreFirmado` of the answer. `fechaDocumento` and `selloPropio` are
// the document's own; the offline modes stamp with fixed test values.
bool TimbraCFDI(const TConfiguracionPAC& pac, const QByteArray& xmlSellado, const QString& nombreXML,
                const QString& nombreFirmado, const QString& fechaDocumento, const QString& selloPropio,
                TTimbreCFDI& timbre, QString& error);

// The stamp of a stamped document.
bool LeeTimbreCFDI(const QByteArray& xml, const QString& selloPropio, TTimbreCFDI& timbre, QString& error);

// Cancels a stamped document. The answer's archive holds the cancelling
// document stamped, as entry `nombreFirmado`: its stamp comes back in
// `timbre`. An answer that names other documents than `uuid` is refused.
bool CancelaCFDI(const TConfiguracionPAC& pac, const QString& rfc, const QString& uuid,
                 const QString& certificado, const QString& passwordCertificado, const QString& nombreXML,
                 const QString& nombreFirmado, TTimbreCFDI& timbre, QString& error);
