#pragma once
// The cut report written to gDirectorioTrabajo + "Corte_Caja<till>.txt" and
// printed on the till's cut printer, and the detailed cut report shown in the
// report preview (TfrmRepCorteDesglosado). Every body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

// The report of one cut (modes 0 end of shift, 1 count, 4 reprint) or of the
// closed cuts of a period (mode 2, end of day), from the deliveries in
// DMVenta->DataFormasPago (a reprint and the end of day load them first).
bool ImprimeCorte(const QString& sucursalInicial, const QString& sucursalFinal,
                  const QString& cajero, bool inicial, int modo, int folio,
                  const QDateTime& desde, const QDateTime& hasta);

// The deliveries of one cut (modes other than 2) or of the closed cuts of a
// period (mode 2) added into the working amounts of DataFormasPago, with
// DMComun->DataCorteResumen reopened on those cuts. Errors are shown.
void CargaEntregasCortes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QString& cajero, int modo, int folio, const QDateTime& desde,
                         const QDateTime& hasta);

// The detailed report of a closed cut.
bool ImprimeCorteDesglosado(const QString& cajero, const QString& sucursal, int folio, int caja);

// Replaceable bodies; empty: the unit's own. Reset with ServiciosImprimeCorte = {}.
struct TServiciosImprimeCorte {
    std::function<bool(const QString&, const QString&, const QString&, bool, int, int,
                       const QDateTime&, const QDateTime&)>
        ImprimeCorte;
    std::function<bool(const QString&, const QString&, int, int)> ImprimeCorteDesglosado;
};
extern TServiciosImprimeCorte ServiciosImprimeCorte;
