#pragma once
// The one clock of the programs: the log, the reports and listings, the
// electronic purse's requests and the monthly backup of the invoice files
// all read the time here, so that a test pins one clock for all of them.
#include <QDate>
#include <QDateTime>
#include <functional>

// Replaceable bodies; empty: the system's time and a real wait. A test sets
// them (a pause may move its own time on) and puts them back with Reloj = {};
// InicializaVariablesGlobales empties them too.
struct TReloj {
    std::function<QDateTime()> Ahora;
    std::function<void(int milisegundos)> Pausa;
};
extern TReloj Reloj;

// The current local date and time.
QDateTime AhoraReloj();
// Its date and its time of day.
QDate HoyReloj();
QTime HoraReloj();
// Waits the milliseconds given.
void PausaReloj(int milisegundos);
