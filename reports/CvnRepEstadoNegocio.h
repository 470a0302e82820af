#pragma once
#include <QDateTime>
#include <QString>

#include "core/reporting/CvnTablaReporte.h"

namespace reportes {

// One page of a period and a range of branches: sales, purchases, profit,
// receivables and the stock value from the opening stock rebuilt from the
// movements to the computed closing stock (TfrmRepEstadoNegocio).
const TTablaReporte& TablaEstadoNegocio();

// The figures of a run.
struct TEstadoNegocio {
    double inventarioInicial = 0, ventasBrutas = 0, devolucionesClientes = 0, ventasNetas = 0,
           comprasBrutas = 0, devolucionesProveedores = 0, comprasNetas = 0, costoVenta = 0,
           costoServicios = 0, utilidad = 0, porcentajeUtilidad = 0, cargos = 0, pagos = 0,
           rebajas = 0, porCobrar = 0, ajustesEntrada = 0, ajustesSalida = 0,
           traspasosEntrada = 0, traspasosSalida = 0, inventarioFinal = 0, revaluacion = 0;
    // the figures that follow from the ones read; porPrecio: "(Precio - Costo) / Precio"
    void Calcula(bool porPrecio);
    // The closing stock is the stock's value at the end of the period; what
    // the movements above do not explain (a receipt over a negative stock
    // revalues the units sold before it at its new cost) is `revaluacion`,
    // in cents, so the sheet adds up to it.
    void Revalua();
};

} // namespace reportes
