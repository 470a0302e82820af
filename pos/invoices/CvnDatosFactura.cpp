#include "pos/invoices/CvnDatosFactura.h"

#include "core/util/CvnNoDisponible.h"

TServiciosDatosFactura ServiciosDatosFactura;
[[maybe_unused]] const bool kServiciosDatosFactura = RegistraServicios<ServiciosDatosFactura>();

bool PideDatosFactura(bool escPermitido)
{
    if (ServiciosDatosFactura.PideDatosFactura)
        return ServiciosDatosFactura.PideDatosFactura(escPermitido);
    return NoDisponible("PideDatosFactura");
}
