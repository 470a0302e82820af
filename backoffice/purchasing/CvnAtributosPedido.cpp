#include "backoffice/purchasing/CvnAtributosPedido.h"

#include "core/util/CvnNoDisponible.h"

bool CapturaAtributosPedido(const QString&, const QString&, const QString&, int, double&, double&)
{
    return NoDisponible("CapturaAtributosPedido");
}

bool PreparaMatrizAtributos(const QString&, const QString&, int, bool)
{
    return NoDisponible("PreparaMatrizAtributos");
}

bool PreparaSeriesPedido()
{
    return NoDisponible("PreparaSeriesPedido");
}

bool CapturaSeriesPedido()
{
    return NoDisponible("CapturaSeriesPedido");
}

bool GrabaSeriesPedido(QString& error)
{
    return NoDisponible("GrabaSeriesPedido", error);
}
