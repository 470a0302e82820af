#pragma once
// "Reporte operaciones monedero": the electronic-wallet operations of a
// period and a range of cards, grouped by card with its holder, from this
// branch's database or, away from the head office, from the head office's.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaOperaMonedero();
