#pragma once
// Generation of the electronic document of the current sale: the
// document's data from the data modules, the branch's certificate and key
// read in memory, the original string sealed, the XML written into the
// month folder, and for the provider ("EDICOM") the stamp, which replaces
// the sealed XML by the stamped one. The cfd globals of the sale are set
// as the printout and the posting read them; gCfdNoCertificado holds the
// issuer's certificate number until a stamp replaces it by the authority's
// (noCertificadoSAT), which the stamp chain and the invoice row carry.
#include <QDateTime>
#include <QString>

#include "pos/invoices/CvnXMLComprobante.h"

struct TArgumentosCFD {
    QDateTime Fecha;
    QString FormaPago;
    double SubTotal = 0, Descuento = 0, Total = 0; // Descuento: the three discounts added
    bool DesglosaIeps = false;
    bool NotaCredito = false;   // besides a movement type "E"
    QString UUIDCancela;        // a stamped document to cancel instead
};

// Authorities to trust for the provider instead of the system's (a test's
// own provider); empty in the store.
extern QString gCfdArchivoCAPac;

// The document as the modules hold it (branch row located first).
TComprobanteCFD ComprobanteDeModulos(const TArgumentosCFD& argumentos);

// False with the user's message; nothing is left half-written.
bool GeneraComprobante(const TArgumentosCFD& argumentos, QString& error);
