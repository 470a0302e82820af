#include "pos/cut/CvnImprimeCorte.h"

#include "core/util/CvnNoDisponible.h"

TServiciosImprimeCorte ServiciosImprimeCorte;
[[maybe_unused]] const bool kServiciosImprimeCorte = RegistraServicios<ServiciosImprimeCorte>();

bool ImprimeCorte(const QString& sucursalInicial, const QString& sucursalFinal,
                  const QString& cajero, bool inicial, int modo, int folio,
                  const QDateTime& desde, const QDateTime& hasta)
{
    if (ServiciosImprimeCorte.ImprimeCorte)
        return ServiciosImprimeCorte.ImprimeCorte(sucursalInicial, sucursalFinal, cajero, inicial,
                                                  modo, folio, desde, hasta);
    return NoDisponible("ImprimeCorte");
}

bool ImprimeCorteDesglosado(const QString& cajero, const QString& sucursal, int folio, int caja)
{
    if (ServiciosImprimeCorte.ImprimeCorteDesglosado)
        return ServiciosImprimeCorte.ImprimeCorteDesglosado(cajero, sucursal, folio, caja);
    return NoDisponible("ImprimeCorteDesglosado");
}
