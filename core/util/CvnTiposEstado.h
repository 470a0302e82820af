#pragma once
// Process-wide working state shared by several windows.
#include <QChar>

extern bool gEnterSiguienteControl;
extern bool gModoConfiguraFormato;
extern bool gCancelaProceso;
extern bool gLectorHuellaDisponible;
extern bool gCorreoDisponible;
extern bool gCalculaCamposExistencias;
extern bool gActivaDesplazaMovMaestro;
extern bool gCalculaCamposMovMaestro;
extern QChar gModoEdicion;
