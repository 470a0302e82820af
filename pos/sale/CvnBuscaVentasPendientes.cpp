#include "pos/sale/CvnBuscaVentasPendientes.h"

#include "core/util/CvnNoDisponible.h"

TServiciosBuscaVentasPendientes ServiciosBuscaVentasPendientes;
[[maybe_unused]] const bool kServiciosBuscaVentasPendientes =
    RegistraServicios<ServiciosBuscaVentasPendientes>();

bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave)
{
    codigoOperacion.clear();
    llave.clear();
    if (ServiciosBuscaVentasPendientes.BuscaVentaPendiente)
        return ServiciosBuscaVentasPendientes.BuscaVentaPendiente(codigoOperacion, llave);
    return NoDisponible("BuscaVentaPendiente");
}

bool BorraVentaPendiente(int caja, const QString& cajero, const QDateTime& fechaHora,
                         QString& mensaje)
{
    if (ServiciosBuscaVentasPendientes.BorraVentaPendiente)
        return ServiciosBuscaVentasPendientes.BorraVentaPendiente(caja, cajero, fechaHora, mensaje);
    return NoDisponible("BorraVentaPendiente", mensaje);
}
