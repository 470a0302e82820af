#pragma once
// "Reporte control de recetas": the lines of controlled medicines with
// prescription or batch data over whole days: sales with their
// prescription and doctor, purchases with batch, expiry and supplier, or
// both in one list.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaEspecialesRecetas();
