#include "pos/customers/CvnUtilsVenta.h"

#include <cmath>

#include "core/util/CvnNoDisponible.h"
#include "pos/customers/CvnUtilsVentaInterno.h"

TServiciosUtilsVenta ServiciosUtilsVenta;
[[maybe_unused]] const bool kServiciosUtilsVenta = RegistraServicios<ServiciosUtilsVenta>();

bool ActualizaClienteVenta(int idMovimiento, int folio, QString& mensaje,
                           const QDateTime& fechaHora)
{
    if (ServiciosUtilsVenta.ActualizaClienteVenta)
        return ServiciosUtilsVenta.ActualizaClienteVenta(idMovimiento, folio, mensaje, fechaHora);
    return utilsventa::ActualizaClienteVentaPropio(idMovimiento, folio, mensaje, fechaHora);
}

void CalculaPuntos(QChar tipo, int& puntos, double factor, double importe)
{
    puntos = 0;
    if (importe <= 0 || factor <= 0)
        return;
    // std::nearbyint rounds halves to the even neighbour (default rounding mode).
    puntos = static_cast<int>(std::nearbyint(tipo == u'%' ? importe * factor : importe / factor));
}
