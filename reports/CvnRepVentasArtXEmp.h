#pragma once
// "Reporte ventas de articulos por empleado": the commissions of cashiers
// or salespeople over the period, by the category's or the employee's own
// percentage, per employee and article, per employee and category, or per
// employee, document and article; credit sales earn once they are paid.
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasArtXEmp();
