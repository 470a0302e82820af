#include "exchange/CvnExportaVentasNomina.h"

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnNoDisponible.h"

bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, bool silencioso,
                         int opcion, bool excel)
{
    if (!silencioso)
        return NoDisponible("ExportaVentasNomina");
    MuestraAviso(true, true, TextoNoDisponible("ExportaVentasNomina"));
    return false;
}
