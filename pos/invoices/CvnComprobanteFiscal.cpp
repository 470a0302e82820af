#include "pos/invoices/CvnComprobanteFiscal.h"

#include "core/util/CvnNoDisponible.h"
#include "pos/invoices/CvnArchivoFacturaElectronica.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/sale/CvnDMVentas.h"

QString gCfdUUIDCancela;
bool gCfdArchivosHabilitado = false;

TServiciosComprobanteFiscal ServiciosComprobanteFiscal;
[[maybe_unused]] const bool kServiciosComprobanteFiscal = RegistraServicios<ServiciosComprobanteFiscal>();
[[maybe_unused]] const bool kUUIDCancela = RegistraInicializaGlobales([] {
    gCfdUUIDCancela.clear();
    gCfdArchivosHabilitado = false;
});

bool GeneraComprobanteFiscal(const TDatosComprobanteFiscal& datos, QString& mensaje)
{
    if (ServiciosComprobanteFiscal.GeneraComprobanteFiscal)
        return ServiciosComprobanteFiscal.GeneraComprobanteFiscal(datos, mensaje);
    mensaje.clear();
    if (!datos.prepara || gOperacionReimpresion)
        return NoDisponible("ImprimeComprobante", mensaje);
    TArgumentosCFD a;
    a.Fecha = datos.fechaHora;
    a.FormaPago = datos.leyendaPago;
    a.SubTotal = datos.bruto;
    a.Descuento = datos.descuento1 + datos.descuento2 + datos.bonificacion;
    a.Total = datos.total;
    a.DesglosaIeps = datos.desglosaIeps;
    a.NotaCredito = gGenerandoNotaCreditoGlobal;
    a.UUIDCancela = gCfdUUIDCancela;
    return GeneraComprobante(a, mensaje);
}

bool GeneraArchivoFacturaElectronica(const TDatosArchivoFactura& datos, QString& mensaje)
{
    if (ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica)
        return ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica(datos, mensaje);
    return GeneraArchivoFacturaElectronica(datos.numero, datos.moneda, datos.abreviaturaMoneda, datos.bruto,
                                           datos.descuentos, datos.total, datos.iva, datos.ieps, datos.fechaHora,
                                           datos.leyendaPago, datos.leyendaCredito, mensaje);
}
