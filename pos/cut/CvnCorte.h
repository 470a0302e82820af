#pragma once
// Cashier assignment, cut records and the posting of a finished operation.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>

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

// --- cut records (on connection element 0, in the caller's transaction) --------
// A value of ActualizaCorteResumen that is not given is left as stored; a
// given one is written even when it is 0.
struct TValoresCorte {
    std::optional<int> RecoleccionesRealizo;
    std::optional<double> ImporteRecolecciones;
    std::optional<double> EfectivoEnCaja;   // written never below 0
    std::optional<double> TotalArticulos;
    std::optional<double> TotalVenta;
    std::optional<double> FondoInicio;
};

bool RegistraCorteResumen(int folio, const QString& cajero, const QString& nombreCajero,
                          const QDateTime& fechaHoraCorte, const QString& estatusProceso,
                          QChar estatusCorte, int caja, int cajon, double fondo,
                          QString& mensaje);
// Sets the given values and always estatus_corte, estatus_proceso and
// caja_corte of the cut by its key. False when the cut row is not there.
bool ActualizaCorteResumen(const QString& cajero, int folio, const QDateTime& fechaHoraCorte,
                           QChar estatusCorte, const QString& estatusProceso, int caja,
                           const TValoresCorte& valores, QString& mensaje);
// One cortes_detalle row with the sale document's customer; idPago grows
// by one when it was written.
bool RegistraCorteDetalle(const QString& cajero, int folio, int idMovimiento,
                          const QDateTime& fechaHoraCorte, int folioDocumento, int apartado,
                          const QDateTime& fechaHoraMovim, const QString& siglaPago,
                          const QString& codigo, const QString& numDocumento,
                          const QString& autorizacion, const QString& idSeguimiento,
                          const QString& quienAutorizo, double importeVenta, double pesos,
                          double dolares, double tipoCambio, int doctos, int& idPago,
                          QString& mensaje);
// Adds the cut's rows (fund movements aside) to the amounts to deliver of
// DMVenta->DataFormasPago, per tender; errors are shown.
void AcumulaPorEntregar(const QString& cajero, int folio, const QDateTime& fechaHoraCorte);
// Records a declaration of the cut (modo 1 a count, else the end of the
// shift): its deliveries replaced and its status, in one transaction (the
// caller's when one is open). A failure is shown and logged. True: committed.
bool GuardaCorte(const QString& cajero, int folio, int modo, const QDateTime& fechaHoraCorte);

// The assigned cashier's current cut: its folio and opening date-time (set
// when his cut is opened or continued; cleared when he is released).
extern int gFolioCorte;
extern QDateTime gFechaHoraCorte;
