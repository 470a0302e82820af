// A writer unit that reaches up: the wall check must name both includes.
#include "core/movements/CvnMovimientos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Sql.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "../../backoffice/purchasing/CvnDMPedidos.h"
