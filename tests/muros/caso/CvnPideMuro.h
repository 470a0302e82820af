// A prompt of the sale folder that breaks the wall: MuroDocumentoVenta.cmake
// must name both headers, not only those of the document's units. Not compiled.
#pragma once
#include <pos/till/CvnVentas.h>
#include "../customers/CvnPideCliente.h"
