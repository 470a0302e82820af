#pragma once
// The automatic import: every file that a mask of importacion_automatica
// matches is imported, silently (the till, from its timer) or with a closing
// summary. Shared by the back office, the point of sale and the exchange.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): a silent run
// writes it as one line of the daily log and never shows a box (it runs from
// timers); a run with its summary shows it. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QString>
#include <functional>

class QStatusBar;

// Runs every automatic import of process 'I' for the user (right 664),
// showing "Importando " + file in panel 2 of barra (at least three panels).
// With reporte a closing message tells the outcome; without it nothing is
// shown.
void EjecutaImportacionAutomatica(bool reporte, const QString& usuario, QStatusBar* barra);

// True when importacion_automatica has at least one row.
bool HayImportacionesAutomaticas();

// Replaceable bodies; empty: not available yet. Reset with ServiciosImportacionAutomatica = {}.
struct TServiciosImportacionAutomatica {
    std::function<void(bool, const QString&, QStatusBar*)> EjecutaImportacionAutomatica;
    std::function<bool()> HayImportacionesAutomaticas;
};
extern TServiciosImportacionAutomatica ServiciosImportacionAutomatica;
