// Each rule of the taxes' wall broken once.
#include "core/datamodule/CvnDMOperaArticulos.h"

double Neto(double neto, double ptjeIva, double ptjeIeps)
{
    const double ieps = neto * ptjeIeps / 100;
    const TImpuestosCascada t = CalculaImpuestos(neto, {ptjeIeps, ptjeIva});
    const TPorcentajesImpuesto tasas{ptjeIva, ptjeIeps};
    const TImpuestosCascada bien = CalculaImpuestos(neto, {.iva = ptjeIva, .ieps = ptjeIeps});
    return ieps + t.iva + CalculaImpuestosCosto(neto, tasas).iva + bien.iva;
}
