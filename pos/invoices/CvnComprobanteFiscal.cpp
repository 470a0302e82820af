#include "pos/invoices/CvnComprobanteFiscal.h"

#include "core/util/CvnNoDisponible.h"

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
    return NoDisponible("GeneraComprobanteFiscal", mensaje);
}

bool GeneraArchivoFacturaElectronica(const TDatosArchivoFactura& datos, QString& mensaje)
{
    if (ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica)
        return ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica(datos, mensaje);
    return NoDisponible("GeneraArchivoFacturaElectronica", mensaje);
}
