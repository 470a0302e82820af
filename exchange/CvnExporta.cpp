#include "exchange/CvnExporta.h"

#include "core/util/CvnNoDisponible.h"

bool ExportaPedidos(const QString&, const QString&, const QString&, int, bool, bool, bool&, bool&)
{
    return NoDisponible("ExportaPedidos");
}
