/*
 * Holds the identity of the assigned cashier's open cut, shared by the cut and sale code, and adds
 * the customer of the current sale to each detail row before handing it to the internal writer in
 * namespace corte.
 */
#include "pos/cut/CvnCorte.h"

#include "platform/data/DataSet.h"
#include "core/util/CvnTiposInicializa.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/sale/CvnDMVentas.h"

int gFolioCorte = 0;   // estado: proceso: the cashier's open cut, which spans operations
QDateTime gFechaHoraCorte;   // estado: proceso: the cashier's open cut, which spans operations
// The constant exists only so that its initialiser registers the reset at program start. Folio and
// date-time are cleared together because both form part of the cut's key.
[[maybe_unused]] const bool kCorteActual = RegistraInicializaGlobales([] {
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
});

// Needs DMVenta with its DataVenta in place, since the customer number and branch come from there
// and not from the caller. The movement time is passed as a local copy, so the caller's value
// cannot change.
bool RegistraCorteDetalle(const QString& cajero, int folio, int idMovimiento,
                          const QDateTime& fechaHoraCorte, int folioDocumento, int apartado,
                          const QDateTime& fechaHoraMovim, const QString& siglaPago,
                          const QString& codigo, const QString& numDocumento,
                          const QString& autorizacion, const QString& idSeguimiento,
                          const QString& quienAutorizo, double importeVenta, double pesos,
                          double dolares, double tipoCambio, int doctos, int& idPago,
                          QString& mensaje)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    QDateTime momento = fechaHoraMovim;
    return corte::RegistraCorteDetalle(
        cajero, folio, idMovimiento, fechaHoraCorte, folioDocumento, apartado, momento,
        siglaPago, codigo, numDocumento, autorizacion, idSeguimiento, quienAutorizo, importeVenta,
        pesos, dolares, tipoCambio, doctos, v.FieldByName("NumeroCliente").AsInteger(),
        v.FieldByName("SucursalCliente").AsString(), idPago, mensaje);
}
