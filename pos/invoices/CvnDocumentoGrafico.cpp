#include "pos/invoices/CvnDocumentoGrafico.h"

#include "core/util/CvnNoDisponible.h"

TServiciosDocumentoGrafico ServiciosDocumentoGrafico;
[[maybe_unused]] const bool kServiciosDocumentoGrafico = RegistraServicios<ServiciosDocumentoGrafico>();

bool ImprimeFacturaGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje)
{
    if (ServiciosDocumentoGrafico.ImprimeFacturaGrafica)
        return ServiciosDocumentoGrafico.ImprimeFacturaGrafica(datos, mensaje);
    return NoDisponible("ImprimeFacturaGrafica", mensaje);
}

bool ImprimeCotizacionGrafica(const TDatosDocumentoGrafico& datos, QString& mensaje)
{
    if (ServiciosDocumentoGrafico.ImprimeCotizacionGrafica)
        return ServiciosDocumentoGrafico.ImprimeCotizacionGrafica(datos, mensaje);
    return NoDisponible("ImprimeCotizacionGrafica", mensaje);
}
