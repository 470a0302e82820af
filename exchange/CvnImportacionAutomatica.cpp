#include "exchange/CvnImportacionAutomatica.h"

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnNoDisponible.h"

TServiciosImportacionAutomatica ServiciosImportacionAutomatica;
[[maybe_unused]] const bool kServiciosImportacionAutomatica =
    RegistraServicios<ServiciosImportacionAutomatica>();

void EjecutaImportacionAutomatica(bool reporte, const QString& usuario, QStatusBar* barra)
{
    if (ServiciosImportacionAutomatica.EjecutaImportacionAutomatica)
        return ServiciosImportacionAutomatica.EjecutaImportacionAutomatica(reporte, usuario,
                                                                           barra);
    if (reporte)
        NoDisponible("EjecutaImportacionAutomatica");
    else
        EscribeBitacora(TextoNoDisponible("EjecutaImportacionAutomatica"));
}

bool HayImportacionesAutomaticas()
{
    if (ServiciosImportacionAutomatica.HayImportacionesAutomaticas)
        return ServiciosImportacionAutomatica.HayImportacionesAutomaticas();
    // Asked at start and from timers: never a box.
    EscribeBitacora(TextoNoDisponible("HayImportacionesAutomaticas"));
    return false;
}
