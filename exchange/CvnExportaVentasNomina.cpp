#include "exchange/CvnExportaVentasNomina.h"

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnNoDisponible.h"

TServiciosExportaVentasNomina ServiciosExportaVentasNomina;
[[maybe_unused]] const bool kServiciosExportaVentasNomina =
    RegistraServicios<ServiciosExportaVentasNomina>();

bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, bool silencioso,
                         int opcion, bool excel)
{
    if (ServiciosExportaVentasNomina.ExportaVentasNomina)
        return ServiciosExportaVentasNomina.ExportaVentasNomina(fecha, sucursal, silencioso,
                                                                opcion, excel);
    if (!silencioso)
        return NoDisponible("ExportaVentasNomina");
    MuestraAviso(true, true, TextoNoDisponible("ExportaVentasNomina"));
    return false;
}
