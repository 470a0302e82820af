// Resuming a suspended sale in the sale window. Its body comes with the
// suspended sales; until then it says so and the start goes back to the
// selector.
#include "core/util/CvnNoDisponible.h"
#include "pos/sale/CvnVentas.h"

bool TfrmVentas::RecuperaVentaPendiente()
{
    return NoDisponible("RecuperaVentaPendiente");
}
