#pragma once
// The detail grid lives in core now (the exchange program uses it too).
#include "core/search/CvnRejillaDetalle.h"
