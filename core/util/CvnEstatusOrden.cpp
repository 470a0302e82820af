#include "core/util/CvnEstatusOrden.h"

const QList<TEstatusOrden>& EstatusOrdenes()
{
    static const QList<TEstatusOrden> estatus = {
        {'R', QStringLiteral("RECIBIDA"), QStringLiteral("Por procesar")},
        {'T', QStringLiteral("TERMINADA"), QStringLiteral("Terminada")},
        {'D', QStringLiteral("DIRECTA TERMINADA"), QStringLiteral("Por entregar")},
        {'I', QStringLiteral("DIRECTA NO TERMINADA"), QStringLiteral("Por terminar")},
        {'C', QStringLiteral("CANCELADA"), QStringLiteral("Cancelada")},
        {'E', QStringLiteral("ENTREGADA"), QStringLiteral("Entregada")},
    };
    return estatus;
}

QString NombreEstatusOrden(QChar letra)
{
    for (const TEstatusOrden& e : EstatusOrdenes())
        if (e.letra == letra)
            return e.nombre;
    return QString(letra);
}

QString NombreEstatusOrdenVenta(QChar letra)
{
    for (const TEstatusOrden& e : EstatusOrdenes())
        if (e.letra == letra)
            return e.nombreVenta;
    return QString(letra);
}
