#pragma once
// The graphic quotation: a letter-size page report, written as a PDF into
// the work folder for printers of kind "A", then previewed or printed once.
#include <QDateTime>

#include "pos/invoices/CvnVentanaDocumentoGrafico.h"

class TfrmImprimeCotizacionGrafica : public TfrmDocumentoGrafico {
public:
    explicit TfrmImprimeCotizacionGrafica(QWidget* parent = nullptr);

    // False with the failure in mensaje (data, preview or printing); a PDF
    // that cannot be written is noted in the status and the print goes on.
    bool ImprimeCotizacion(bool vistaPrevia, const QString& serie, const QDateTime& fecha, double subtotal,
                           double descuento1, double descuento2, double bonificacion, double iva, double ieps,
                           double total, const QString& numero, const QString& titulo, const QString& formaPago,
                           const QString& condicionesCredito, const QString& importeLetra,
                           const QString& moneda, const QString& impresora, const QString& tipoImpresora,
                           QString& mensaje);
};

// "COTIZACION_" + series + number + "_" + yyyymmdd + "_" + customer name
// (path separators and control characters as "_") + ".PDF".
QString NombreArchivoCotizacion(const QString& serie, const QString& numero, const QDate& fecha,
                                const QString& cliente);
