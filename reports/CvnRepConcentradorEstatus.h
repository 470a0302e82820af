#pragma once
// "Reporte de procesos del concentrador": the steps the head office's
// concentrator recorded in concentrador_estatus over whole days, by table,
// process, status and the processing, origin and destination branches.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaConcentradorEstatus();
