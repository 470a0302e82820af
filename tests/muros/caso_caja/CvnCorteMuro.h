// A header below the till that breaks the wall: MuroCaja.cmake must name
// it too, not only the units' bodies. Not compiled.
#pragma once
#include <pos/till/CvnVentasInterno.h>
