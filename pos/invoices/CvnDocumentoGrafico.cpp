#include "pos/invoices/CvnDocumentoGrafico.h"

#include "core/util/CvnServicios.h"
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/Dialogs.h"
#include "pos/invoices/CvnImprimeCotizacionGrafica.h"
#include "pos/invoices/CvnImprimeFacturaGrafica.h"

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosDocumentoGrafico ServiciosDocumentoGrafico;
[[maybe_unused]] const bool kServiciosDocumentoGrafico = RegistraServicios<ServiciosDocumentoGrafico>();

bool ImprimeFacturaGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje)
{
    if (ServiciosDocumentoGrafico.ImprimeFacturaGrafica)
        return ServiciosDocumentoGrafico.ImprimeFacturaGrafica(datos, mensaje);
    TfrmImprimeFacturaGrafica forma(ui::Parent());
    forma.BtnReintentar->setEnabled(false);
    forma.btnSalir->setEnabled(false);
    return forma.ImprimeFactura(datos.vistaPrevia, datos.idsRecuperados, datos.fechaHora, datos.bruto,
                                datos.descuento1, datos.descuento2, datos.bonificacion, datos.iva, datos.ieps,
                                datos.total, datos.titulo, datos.leyendaPago, datos.leyendaCredito,
                                datos.importeLetra, datos.abreviaturaMoneda, datos.impresora, mensaje);
}

bool ImprimeCotizacionGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje)
{
    if (ServiciosDocumentoGrafico.ImprimeCotizacionGrafica)
        return ServiciosDocumentoGrafico.ImprimeCotizacionGrafica(datos, mensaje);
    TfrmImprimeCotizacionGrafica forma(ui::Parent());
    forma.BtnReintentar->setEnabled(false);
    forma.btnSalir->setEnabled(false);
    for (;;) {
        mensaje.clear();
        if (forma.ImprimeCotizacion(datos.vistaPrevia, datos.serie, datos.fechaHora, datos.bruto, datos.descuento1,
                                    datos.descuento2, datos.bonificacion, datos.iva, datos.ieps, datos.total,
                                    datos.folio, datos.titulo, datos.leyendaPago, datos.leyendaCredito,
                                    datos.importeLetra, datos.abreviaturaMoneda, datos.impresora,
                                    datos.modoImpresora, mensaje) &&
            mensaje.isEmpty())
            return true;
        // the failure stays on the status page; the cashier retries or leaves
        forma.Reintentar = false;
        forma.memEstatus->appendPlainText(mensaje);
        forma.BtnReintentar->setEnabled(true);
        forma.btnSalir->setEnabled(true);
        ui::RunModal(forma);
        if (!forma.Reintentar) {
            mensaje.clear();
            return false;
        }
    }
}
