#pragma once
// The graphic invoice or credit note of a CFCBB format: a letter-size page
// report written as a PDF into the month's electronic-document folder, then
// previewed (the user prints from the preview). Its window holds the status
// page of the run.
#include <QDateTime>

#include "pos/invoices/CvnVentanaDocumentoGrafico.h"

class TfrmImprimeFacturaGrafica : public TfrmDocumentoGrafico {
public:
    explicit TfrmImprimeFacturaGrafica(QWidget* parent = nullptr);

    // Prepares, writes and previews the document, in the type's number of
    // copies. A file that cannot be written is shown and logged here and
    // the caller goes on (the document was issued); mensaje stays empty.
    bool ImprimeFactura(bool vistaPrevia, const QString& idsMovimientos, const QDateTime& fecha,
                        double subtotal, double descuento1, double descuento2, double bonificacion,
                        double iva, double ieps, double total, const QString& titulo,
                        const QString& formaPago, const QString& condicionesCredito,
                        const QString& importeLetra, const QString& moneda, const QString& impresora,
                        QString& mensaje);
};

// "Serie(s): A1 B2 " and the customs lines of a sale line's assigned series.
QStringList DetalleSeriesPedimentos(int idRenglon);
