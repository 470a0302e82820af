#include "pos/invoices/CvnDocumentoGrafico.h"

#include "core/util/CvnNoDisponible.h"
#include <QPushButton>

#include "platform/ui/Dialogs.h"
#include "pos/invoices/CvnImprimeFacturaGrafica.h"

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
    return NoDisponible("ImprimeCotizacionGrafica", mensaje);
}
