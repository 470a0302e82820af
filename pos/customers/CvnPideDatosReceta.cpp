#include "pos/customers/CvnPideDatosReceta.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnTipos.h"
#include "platform/data/DataSet.h"
#include "core/util/CvnNoDisponible.h"
#include "pos/sale/CvnDMVentas.h"

TServiciosPideDatosReceta ServiciosPideDatosReceta;
[[maybe_unused]] const bool kServiciosPideDatosReceta =
    RegistraServicios<ServiciosPideDatosReceta>();

namespace {

// The cases that need no prescription at all.
bool RecetaNecesaria()
{
    if (!gEsFarmacia || gOperacionReimpresion || !DMComun || !DMComun->EsPerfil027() || !DMVenta)
        return false;
    const data::DataSet& renglon = *DMVenta->DataGridVenta;
    if (!renglon.Active() || renglon.IsEmpty())
        return false;
    return !renglon.FieldByName(QStringLiteral("Codigo")).AsString().trimmed().isEmpty()
        && renglon.FieldByName(QStringLiteral("CodCate4")).AsString().trimmed()
        == QLatin1String("AC");
}

} // namespace

bool PideDatosReceta(bool editable)
{
    if (!RecetaNecesaria())
        return true;
    if (ServiciosPideDatosReceta.PideDatosReceta)
        return ServiciosPideDatosReceta.PideDatosReceta(editable);
    return NoDisponible("PideDatosReceta");
}
