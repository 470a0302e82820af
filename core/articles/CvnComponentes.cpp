#include "core/articles/CvnComponentes.h"

#include "core/util/CvnNoDisponible.h"

void MuestraComponentesArticulo(int idComponente, const QString& codigo,
                                const QString& descripcion)
{
    if (idComponente <= 0)
        return;
    NoDisponible("MuestraComponentesArticulo");
}
