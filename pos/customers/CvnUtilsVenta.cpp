#include "pos/customers/CvnUtilsVenta.h"

#include <cmath>

#include "pos/customers/CvnUtilsVentaInterno.h"

void CalculaPuntos(QChar tipo, int& puntos, double factor, double importe)
{
    puntos = 0;
    if (importe <= 0 || factor <= 0)
        return;
    // std::nearbyint rounds halves to the even neighbour (default rounding mode).
    puntos = static_cast<int>(std::nearbyint(tipo == u'%' ? importe * factor : importe / factor));
}
