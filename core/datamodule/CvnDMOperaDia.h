#pragma once
// The business day.

class QDateTime;

// By generales.hora_inicio_nuevo_dia (its time part; 0 = midnight): the
// start is the previous day at that time plus one second, the end the day at
// that time (23:59:59 at midnight).
void AjustaInicioDia(QDateTime& fechaHora);
void AjustaFinDia(QDateTime& fechaHora);
