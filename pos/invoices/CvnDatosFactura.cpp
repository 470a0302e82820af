#include "pos/invoices/CvnDatosFactura.h"

#include "platform/ui/Dialogs.h"

TServiciosDatosFactura ServiciosDatosFactura;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

bool PideDatosFactura(bool escPermitido)
{
    if (ServiciosDatosFactura.PideDatosFactura)
        return ServiciosDatosFactura.PideDatosFactura(escPermitido);
    ui::Message(NoDisponible("PideDatosFactura"));
    return false;
}
