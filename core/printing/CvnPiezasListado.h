#pragma once
// Pieces the listings share: the company logo in a band and the page
// footer with the issue date and the page number.
#include "platform/report/Report.h"

// The logo (gImagenLogo) at the band's top left in that box; nothing
// without a logo.
void LogoEmpresa(report::Band& banda, double ancho, double alto);

// The page footer: the issue date on the left, the page number on the right.
void PieFechaHoja(report::Report& r);
