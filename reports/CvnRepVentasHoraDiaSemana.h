#pragma once
// "Reporte de ventas por hora y dia de la semana": units and amount sold
// in each hour band of each weekday over whole calendar days, summed in
// memory and printed from this till's work table.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <array>

#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaVentasHoraDiaSemana();

namespace reportes {

// The hour band of a moment: "hh:00 a hh:59" up to 22, then "23:00 23:59".
QString BandaHoraria(const QTime& hora);

// The cells of the grid: per band, fp01 .. fp14 (units and amount of
// Monday .. Sunday, by ISO weekday).
using TCeldasHorario = QMap<QString, std::array<double, 14>>;

} // namespace reportes
