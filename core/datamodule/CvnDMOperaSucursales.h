#pragma once
// Helpers of the branch reports.
#include <QString>
#include <QStringList>

class QDate;
class QDateTime;

namespace data {
class DataSet;
class Fragment;
}

// Open cuts (cortes_resumen.estatus_corte 'A') of the branches in the period;
// the first one is shown.
bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta);
// Fills lineas (the report's rich text) with the days of the period that the
// report's statement (columns fecha as "yyyy/mm/dd" and sucursal) does not
// return, one line per branch. A failing statement leaves it empty; with
// registraError its text goes to the daily log.
void ListaFechasFaltantes(const data::Fragment& sql, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta, bool registraError = false);
// The same list from rows already read that hold every row such a statement
// would see (its FROM and conditions), with the date in campoFecha and the
// branch in campoSucursal. False, with no lines, when the rows lack either.
bool ListaFechasFaltantes(const data::DataSet& filas, const QString& campoFecha,
                          const QString& campoSucursal, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta);
// Electronic-wallet sums of a period (modo 2: desde..hasta) or of one cut
// (other modes: cut date-time desde, cashier, folio). Zero without the
// wallet feature.
void SumasMonedero(const QString& sucursalInicial, const QString& sucursalFinal, quint8 modo,
                   const QDateTime& desde, const QDateTime& hasta, const QString& cajero,
                   int folioCorte, QString& error, double& sumaCargos, double& sumaPromociones);
