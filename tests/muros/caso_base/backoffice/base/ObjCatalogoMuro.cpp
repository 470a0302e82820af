// A base unit that breaks the wall: MuroBaseOficina.cmake must name the
// catalogue it includes. Not compiled.
#include "backoffice/base/ObjCatalogo.h"
#include "backoffice/catalogs/CvnCatImpuesto.h"
