/*
 * Turns an amount into whole points; 250 over a factor of 100 is 2.5, which rounds to 2.
 */
#include "pos/customers/CvnUtilsVenta.h"

#include "core/util/CvnRedondeo.h"
#include "pos/customers/CvnUtilsVentaInterno.h"

void CalculaPuntos(QChar tipo, int& puntos, double factor, double importe)
{
    puntos = 0;
    if (importe <= 0 || factor <= 0)
        return;
    puntos = static_cast<int>(
        redondeo::Redondea(tipo == u'%' ? importe * factor : importe / factor, redondeo::kEnteroPar));
}
