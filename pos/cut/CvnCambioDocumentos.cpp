#include "pos/cut/CvnCambioDocumentos.h"

#include "platform/ui/Dialogs.h"
#include "core/util/CvnNoDisponible.h"

TServiciosCambioDocumentos ServiciosCambioDocumentos;
[[maybe_unused]] const bool kServiciosCambioDocumentos =
    RegistraServicios<ServiciosCambioDocumentos>();

TFrmCambioDocumentos::TFrmCambioDocumentos(QWidget* owner)
    : TVentanaNoDisponible("TFrmCambioDocumentos", owner)
{
    setObjectName("FrmCambioDocumentos");
    setWindowTitle(QStringLiteral("Cambio Documentos por Efectivo"));
}

int TFrmCambioDocumentos::ShowModal()
{
    if (ServiciosCambioDocumentos.ShowModal)
        return ServiciosCambioDocumentos.ShowModal(*this);
    return ui::RunModal(*this);
}
