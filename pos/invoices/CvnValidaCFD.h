#pragma once
// The check of a print format against this branch's electronic-invoice
// set-up, run before an operation that prints such a document starts and
// again before the document is printed. It records the format's kind in the
// sale state (gFormatoImpresion, gEsFormatoCFDI, gEsFormatoCFD,
// gEsFormatoCFCBB, gEsCotizacionGrafica).
// Nothing is written; the caller shows the message and refuses the
// operation or the printing. A test may put a double into the hook below.
#include <QString>
#include <functional>

// True when mensaje is empty; it may hold several lines (CR LF).
bool ValidaConfiguracionCFD(const QString& formato, QString& mensaje);

// The same check of the format editor's file (a whole path): its sample
// prints the file being edited, not the operation type's format.
bool ValidaFormatoMuestra(const QString& archivo, QString& mensaje);

// Replaceable body; empty: the unit's own. Reset with ServiciosValidaCFD = {}.
struct TServiciosValidaCFD {
    std::function<bool(const QString&, QString&)> ValidaConfiguracionCFD;
};
extern TServiciosValidaCFD ServiciosValidaCFD;
