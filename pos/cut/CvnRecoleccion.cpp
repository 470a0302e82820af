#include "pos/cut/CvnRecoleccion.h"

#include "platform/ui/Dialogs.h"
#include "core/util/CvnNoDisponible.h"

TServiciosRecoleccion ServiciosRecoleccion;
[[maybe_unused]] const bool kServiciosRecoleccion = RegistraServicios<ServiciosRecoleccion>();

TFrmRecoleccion::TFrmRecoleccion(QWidget* owner) : TVentanaNoDisponible("TFrmRecoleccion", owner)
{
    setObjectName("FrmRecoleccion");
    setWindowTitle(QStringLiteral("Recolección parcial"));
}

int TFrmRecoleccion::ShowModal()
{
    if (ServiciosRecoleccion.ShowModal)
        return ServiciosRecoleccion.ShowModal(*this);
    return ui::RunModal(*this);
}
