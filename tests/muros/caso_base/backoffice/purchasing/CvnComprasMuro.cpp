// A purchasing unit that reaches the main window by its header:
// MuroBaseOficina.cmake must name it. Not compiled.
#include "backoffice/base/CvnFormasCatalogo.h"
#  include "../shell/CvnCatalogos.h"
