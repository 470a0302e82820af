#include "pos/invoices/CvnValidaCFD.h"

#include "core/util/CvnNoDisponible.h"

TServiciosValidaCFD ServiciosValidaCFD;
[[maybe_unused]] const bool kServiciosValidaCFD = RegistraServicios<ServiciosValidaCFD>();

bool ValidaConfiguracionCFD(const QString& formato, QString& mensaje)
{
    if (ServiciosValidaCFD.ValidaConfiguracionCFD)
        return ServiciosValidaCFD.ValidaConfiguracionCFD(formato, mensaje);
    return NoDisponible("ValidaConfiguracionCFD", mensaje);
}
