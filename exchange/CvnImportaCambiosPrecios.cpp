/*
 * Answers a price-change import with NoDisponible's result, ignoring both arguments.
 */
#include "core/util/CvnNoDisponible.h"
#include "exchange/CvnImporta.h"

bool ImportaCambiosPrecios(const QString&, bool) { return NoDisponible("ImportaCambiosPrecios"); }
