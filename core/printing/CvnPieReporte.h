#pragma once
// The page footer of the listings: the issue date on the left, the page
// number on the right.
#include "platform/report/Report.h"

void PieFechaHoja(report::Report& r);
