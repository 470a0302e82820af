#pragma once
// Process-wide settings, program identity: which program runs and its
// version. Plain variables: everything runs on the main thread (so every
// CvnTipos* header).
#include <QString>

inline constexpr double gVersionPrograma = 2.68;
extern QString gModulo;                 // "CATALOGOS", "VENTAS", "REPORTES", ...
extern QString gModoPruebas;
