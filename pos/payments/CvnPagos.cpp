#include "pos/payments/CvnPagos.h"

#include "platform/ui/Dialogs.h"
#include "core/util/CvnNoDisponible.h"

TFrmPagos* FrmPagos = nullptr;
TServiciosPagos ServiciosPagos;
[[maybe_unused]] const bool kServiciosPagos = RegistraServicios<ServiciosPagos>();

TFrmPagos::TFrmPagos(QWidget* owner) : TVentanaNoDisponible("TFrmPagos", owner)
{
    setObjectName("FrmPagos");
    setWindowTitle("Pago");
}

int TFrmPagos::ShowModal()
{
    if (ServiciosPagos.ShowModal)
        return ServiciosPagos.ShowModal(*this);
    return ui::RunModal(*this);
}

bool TFrmPagos::TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe)
{
    if (ServiciosPagos.TransaccionTerminal)
        return ServiciosPagos.TransaccionTerminal(*this, tipo, aprobado, mensaje, importe);
    aprobado = false;
    return NoDisponible("TransaccionTerminal", mensaje);
}
