#include "exchange/CvnImporta.h"

#include "core/util/CvnNoDisponible.h"

bool ImportaPedidos(const QString&, bool)
{
    return NoDisponible("ImportaPedidos");
}
