#include "backoffice/articles/CvnDialogosArticulo.h"

#include "core/util/CvnNoDisponible.h"

bool MuestraProvedoresArticulo(const QString&, const QString&)
{
    return NoDisponible("MuestraProvedoresArticulo");
}

bool CambiaEstatusArticulo(const QString&)
{
    return NoDisponible("CambiaEstatusArticulo");
}
