#pragma once
// Cashier assignment, cut records and the posting of a finished operation.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>

// With a cashier already in DataVenta.Cajero: true and "Ya hay " +
// generales.nombre_cajero + " asignado". Otherwise asks the authorisation of
// security function 1 (which must ask for a user key), puts the user into
// DataVenta.Cajero and NombreCajero, opens or continues his cut (gFolioCorte,
// gFechaHoraCorte), undone when the cut cannot be opened. True: a cashier is
// assigned.
bool AsignaCajero(QString& mensaje);

// Marks the assigned cashier's cut row and clears DataVenta.Cajero,
// NombreCajero and the current-cut globals; a failure is shown.
void DesasignaCajero();

// AsignaCajero when there is no cashier; when there is still none, shows its
// message and "No hay " + generales.nombre_cajero + " asignado". True: a cashier
// is assigned.
bool VerificaCajeroAsignado();

// Reopens DMComun->DataCorteResumen on this branch's cortes_resumen: with a
// status (not blank) by estatus_corte, cajero_corte and this till; with a blank
// by fecha_hora_corte, cajero_corte and folio_corte. True: exactly one row.
bool AbreCorteResumen(const QString& cajero, QChar estatus, int folioCorte, QString& mensaje,
                      const QDateTime& fechaHoraCorte);

// Posts the operation held in DMVenta (header, lines, tenders, kit
// components, serial numbers, recovery variables) in one transaction on
// connection element 0, then prints its receipt, ticket or invoice. importe is
// the fund of a fund movement, else 0. Gives back the folio and the movement
// id. On failure rolls back and shows and logs the failing step's message.
// True: posted.
bool RegistraOperacion(const QString& codigo, const QString& usuario, int& folio, double importe,
                       double cambio, int& idMovimiento);

// The assigned cashier's current cut: its folio and opening date-time (set
// when his cut is opened or continued; cleared when he is released).
extern int gFolioCorte;
extern QDateTime gFechaHoraCorte;

// Replaceable bodies; empty: not available yet. Reset with ServiciosCorte = {}.
struct TServiciosCorte {
    std::function<bool(QString&)> AsignaCajero;
    std::function<void()> DesasignaCajero;
    std::function<bool()> VerificaCajeroAsignado;
    std::function<bool(const QString&, QChar, int, QString&, const QDateTime&)> AbreCorteResumen;
    std::function<bool(const QString&, const QString&, int&, double, double, int&)>
        RegistraOperacion;
};
extern TServiciosCorte ServiciosCorte;
