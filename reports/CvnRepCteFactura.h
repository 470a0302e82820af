#pragma once
// "Reporte de Facturas y Notas de Crédito": the invoices and credit notes of
// a period, by day and kind (optionally with their article lines) or as one
// list by series and number; from the list, the tax authority's monthly
// file of issued electronic documents.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaCteFactura();

// One document of the monthly file, as the list gives it.
struct TRenglonSAT {
    QString rfc;            // the receiver's
    QString serie;
    qint64 folio = 0;
    QDateTime fecha;
    double total = 0;       // converted, negative for an issued credit note
    double iva = 0;
    bool cancelado = false;
};

// The file's bytes: one "|"-separated line per document, CR LF, Windows-1252,
// amounts with "." and `decimales` decimals and no thousands separator.
QByteArray GeneraArchivoSAT(const QList<TRenglonSAT>& renglones, const QString& aprobacion,
                            int decimales);
// "1" + the company's RFC + "mmyyyy" + ".txt"; empty when the RFC could
// leave the folder ("/", "\" or "..").
QString NombreArchivoSAT(const QString& rfcEmpresa, const QDate& fechaFinal);
// Writes through a temporary file renamed when complete: an earlier file
// is replaced, a failed write leaves none. False with the error.
bool EscribeArchivoSAT(const QString& archivo, const QByteArray& bytes, QString& error);
