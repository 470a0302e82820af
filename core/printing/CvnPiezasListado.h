#pragma once
// Pieces the listings share: the company logo in a band and the page
// footer with the issue date and the page number.
#include "platform/report/Report.h"

// The logo (gImagenLogo) at the band's top left in that box; nothing
// without a logo.
void LogoEmpresa(report::Band& banda, double ancho, double alto);

// The page footer: the issue date on the left, the page number on the right.
void PieFechaHoja(report::Report& r);

// A text item of a listing: name, text, box, alignment, bold and size (a
// size above 9 points gets a taller box).
report::Item TextoListado(const QString& nombre, const QString& texto, double left, double ancho, double top = 0,
                          report::Align alinea = report::Align::Left, bool negrita = false, double puntos = 8);
