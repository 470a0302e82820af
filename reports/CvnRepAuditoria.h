#pragma once
// "Reporte de Auditoría": the audit rows of one branch over a range of days,
// optionally for a range of users and of security functions, newest first,
// grouped by user each time the user changes.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaAuditoria();
