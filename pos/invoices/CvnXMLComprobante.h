#pragma once
// The XML of an electronic invoice or credit note, version "2.0" (sealed
// by the branch) or "3.0" (stamped afterwards by the provider), and its
// original string. Both come from one sequence of elements whose
// attributes follow the authority's field order for the version, so what
// is sealed is exactly what the document says. Values are kept as written
// (normalised white space only) and escaped in the XML; numbers always
// use "." whatever the regional settings.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "pos/invoices/CvnCadenaOriginal.h"
#include "pos/invoices/CvnSelloCFD.h"

struct TDomicilioCFD {
    QString Calle, Colonia, Municipio, Estado, CodigoPostal;
};

struct TAduanaCFD {
    QString Numero;
    QDate Fecha;
    QString Aduana;
};

struct TConceptoCFD {
    double Cantidad = 0;
    QString Descripcion;
    double ValorUnitario = 0;
    double Importe = 0;
    QList<TAduanaCFD> Aduanas;
};

struct TTrasladoCFD {
    QString Impuesto; // "IVA" or "IEPS"
    double Tasa = 0;
    double Importe = 0;
};

// What one document says; the caller has already chosen the lines, the
// taxes and whether the place of issue differs from the fiscal address.
struct TComprobanteCFD {
    QString Version;            // "2.0" or "3.0"
    QDateTime Fecha;
    QString TipoDeComprobante;  // "ingreso" / "egreso"
    QString FormaDePago;
    double SubTotal = 0, Descuento = 0, Total = 0;
    double TipoCambio = 1;      // not 1: TipoCambio and Moneda "USD"
    int Decimales = 2;          // of every amount
    QString Serie, Folio, NoAprobacion, AnoAprobacion; // 2.0 only
    QString EmisorRfc, EmisorNombre;
    TDomicilioCFD DomicilioFiscal;
    bool ConExpedidoEn = false;
    TDomicilioCFD ExpedidoEn;
    QString ReceptorRfc, ReceptorNombre;
    TDomicilioCFD DomicilioReceptor;
    QList<TConceptoCFD> Conceptos;
    QList<TTrasladoCFD> Traslados;
};

// One element of the document, with its attribute values by name; Cierra
// marks the closing tag of an element that has children.
struct TElementoCFD {
    QString Nombre;
    QMap<QString, QString> Valores;
    int Nivel = 0;
    bool TieneHijos = false;
    bool Cierra = false;
};

QString ImporteCFD(double valor, int decimales = 2);
QString CantidadCFD(double valor);   // "3", "2.500"
QString Decimales3CFD(double valor); // unit value and exchange rate

// The elements of a document; number, certificate and seal fill the root.
QList<TElementoCFD> ElementosCFD(const TComprobanteCFD& comprobante, const QString& noCertificado,
                                 const QString& certificado, const QString& sello);
// The document's bytes (UTF-8, CR LF lines, a final CR LF).
QByteArray EscribeXMLCFD(const QString& version, const QList<TElementoCFD>& elementos);
// The fields of the original string, in the version's order.
QList<TCampoCFD> CamposCadenaCFD(const QString& version, const QList<TElementoCFD>& elementos);

struct TResultadoCFD {
    QString NoCertificado, Certificado, Sello;
    QByteArray Cadena; // UTF-8, what was sealed
    QByteArray XML;
};

// Number and certificate from `csd`, the original string, its verified
// seal, then the sealed XML. False with the user's message on failure.
bool GeneraComprobanteCFD(const TComprobanteCFD& comprobante, const TCertificadoCFD& csd,
                          TResultadoCFD& resultado, QString& error);

// The original string of a stored document, rebuilt from its own XML (a
// reprint shows what was sealed, not today's data).
bool CadenaOriginalDeXMLCFD(const QByteArray& xml, QByteArray& cadena, QString& error);
