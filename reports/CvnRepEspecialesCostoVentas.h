#pragma once
// "Reporte especiales costo de ventas": the units sold in a period, their net
// sale without taxes, their average or last cost, the profit and the profit
// percentage, per article within supplier or category groups (optionally by
// day or month, branch and attributes) or summed per supplier or category.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaEspecialesCostoVentas();
