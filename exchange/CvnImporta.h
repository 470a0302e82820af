#pragma once
// Imports of the exchange file that the back office calls. Until the
// exchange builds them, each reports plainly that it is not available yet
// ("Función no disponible todavía: <routine>") and answers false.
#include <QString>

// The orders of an exchange file (workbook, text, or a DOS file "PXE*.*").
bool ImportaPedidos(const QString& archivo, bool bandera);
