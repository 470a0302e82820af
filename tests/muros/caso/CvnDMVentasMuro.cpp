// A sale document unit that breaks the wall: MuroDocumentoVenta.cmake must
// name both headers. Not compiled.
#include "pos/sale/CvnDMVentas.h"
#include "pos/payments/CvnPagos.h"
#  include "../cut/CvnCorte.h"
