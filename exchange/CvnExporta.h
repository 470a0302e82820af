#pragma once
// Exports of the exchange file that the back office calls. Until the
// exchange builds them, each reports plainly that it is not available yet
// ("Función no disponible todavía: <routine>") and answers false.
#include <QString>

// One order (numeroPedido >= 1) of that branch, or the orders of the period.
// pideOpciones: the options dialog first (Cancel: false, nothing written);
// the choices come back through agregar and excel.
bool ExportaPedidos(const QString& fechaDesde, const QString& fechaHasta, const QString& sucursal,
                    int numeroPedido, bool pideOpciones, bool exportaArticulos, bool& agregar,
                    bool& excel);
