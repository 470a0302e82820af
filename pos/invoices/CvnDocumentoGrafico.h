#pragma once
// Graphic documents: the invoice of a CFCBB format and the quotation, as
// page reports (PDF in the month's folder or the work folder, then preview or
// print). Failures come back in mensaje with a false result.
#include <QDateTime>
#include <QString>
#include <functional>

struct TDatosDocumentoGrafico {
    bool vistaPrevia = false;
    QString idsRecuperados;
    QString impresora;
    QString modoImpresora;
    QString abreviaturaMoneda;
    QString importeLetra;
    QString leyendaCredito;
    QString leyendaPago;
    QString titulo;
    QString serie;                // the quotation's series
    QString folio;                // the quotation's number as text
    double total = 0, ieps = 0, iva = 0, bonificacion = 0, descuento2 = 0, descuento1 = 0, bruto = 0;
    QDateTime fechaHora;
};

bool ImprimeFacturaGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje);
bool ImprimeCotizacionGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje);

// Replaceable bodies; empty: the unit's own. Reset with ServiciosDocumentoGrafico = {}.
struct TServiciosDocumentoGrafico {
    std::function<bool(const TDatosDocumentoGrafico&, QString&)> ImprimeFacturaGrafica;
    std::function<bool(const TDatosDocumentoGrafico&, QString&)> ImprimeCotizacionGrafica;
};
extern TServiciosDocumentoGrafico ServiciosDocumentoGrafico;
