#pragma once
// The till's services that are not built yet answer through the core's one
// routine (same words, false; a window closes as cancelled).
#include "core/util/CvnNoDisponible.h"
