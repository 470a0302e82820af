#pragma once
// The check of a print format against this branch's electronic-invoice
// set-up, run before an operation that prints such a document starts and
// again before the document is printed. It records the format's kind in the
// sale state (gFormatoImpresion, gEsFormatoCFDI, gEsFormatoCFD,
// gEsFormatoCFCBB, gEsCotizacionGrafica).
// Until this unit is built the routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>") in its message
// argument with a false result. Its body can be put into the replaceable
// hook below (a test puts its double there).
#include <QString>
#include <functional>

// True when mensaje is empty; it may hold several lines (CR LF).
bool ValidaConfiguracionCFD(const QString& formato, QString& mensaje);

// Replaceable bodies; empty: not available yet. Reset with ServiciosValidaCFD = {}.
struct TServiciosValidaCFD {
    std::function<bool(const QString&, QString&)> ValidaConfiguracionCFD;
};
extern TServiciosValidaCFD ServiciosValidaCFD;
