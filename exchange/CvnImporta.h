#pragma once
// Imports of the exchange engine that other windows call.
#include <QString>

// Change documents from an exchange file (text or workbook) into
// cambios_costos_maestro / cambios_costos_detalle. Not built yet: says so
// and answers false.
bool ImportaCambiosPrecios(const QString& archivo, bool silencioso);
