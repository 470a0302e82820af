// A payment unit that breaks the wall: MuroCaja.cmake must name both
// headers. Not compiled.
#include "pos/payments/CvnPagos.h"
#include "pos/till/CvnTerminaVenta.h"
#  include "../till/CvnVentas.h"
