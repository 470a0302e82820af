#include "core/articles/CvnComponentes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosComponentes ServiciosComponentes;
[[maybe_unused]] const bool kServiciosComponentes = RegistraServicios<ServiciosComponentes>();

void MuestraComponentesArticulo(int idComponente, const QString& codigo,
                                const QString& descripcion)
{
    if (idComponente <= 0)
        return;
    if (ServiciosComponentes.MuestraComponentesArticulo)
        return ServiciosComponentes.MuestraComponentesArticulo(idComponente, codigo, descripcion);
    NoDisponible("MuestraComponentesArticulo");
}
