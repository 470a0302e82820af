#pragma once
// Shared data operations on the common data module: the audit trail, the
// printer definition every text print reads (gImpresora), the document
// number series of table folios, loyalty points, the business day and two
// helpers of branch reports.
//
// Unless a routine takes a connection, it works on DMComun and its
// connection element 0 (Conexion0), the one postings run their
// transaction on.
#include <QChar>
#include <QString>
#include <QStringList>

class QDate;
class QDateTime;

namespace data {
class Connection;
}

// --- audit --------------------------------------------------------------------
// One auditoria row when the function is audited (fun_funciones.
// registra_auditoria 'S'); datos is emptied once the row is written.
// Uses in the same second by the same user get distinct times, never a lost
// row; a row that cannot be written is logged with its reason.
void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos);

// --- printers -----------------------------------------------------------------
// Loads impresoras row idImpresora into gImpresora (cleared first); true when
// exactly one row was found. A database error is shown.
bool CargaImpresora(const QString& idImpresora);

// --- folios -------------------------------------------------------------------
// Every number is taken under a lock of the series row: inside the caller's
// transaction when the connection has one open (the lock lasts until the
// caller commits), otherwise in a transaction of its own.

// Description written when a series row is created ("Ventas" for VEN...;
// the code itself for any other series).
QString DescripcionFolio(const QString& serie);
void ArmaInsertFolio(const QString& serie, quint8 caja, int folio, QString& sql);

// The next number of the series of that till (till 0: shared by all). 0 and
// the error text (logged) when none could be taken.
int ObtieneFolio(const QString& serie, quint8 caja, QString& error);
int ObtieneFolio(data::Connection& conexion, const QString& serie, quint8 caja, QString& error);

// A block of cantidad consecutive numbers of the shared series (till 0):
// actual = primero = the first, ultimo = primero + cantidad - 1. error is
// empty on success.
void ReservaFolios(const QString& serie, int cantidad, int& actual, int& primero, int& ultimo,
                   QString& error);
void ReservaFolios(data::Connection& conexion, const QString& serie, int cantidad, int& actual,
                   int& primero, int& ultimo, QString& error);

// The number the series would give next, without taking it (1 without a row
// or after 2147483647), and its folio_limite (0 without a row). Inside an
// open transaction the series stays locked until the caller ends it, so that
// the numbers used up to FijaFolio are this till's alone.
int ConsultaFolio(const QString& serie, quint8 caja, int& limite);
int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite);

// Sets the series' current number (creating its row when missing).
bool FijaFolio(const QString& serie, quint8 caja, int valor, QString& error);
bool FijaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int valor,
               QString& error);

// --- loyalty points -------------------------------------------------------------
// Factors and the card prefix come from DMComun->DataGenerales.
bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta);
// tipo: '%' (percentage), 'X' (multiplier) or 'T'. False when the text is
// not a number (valor then stays 0).
bool LeeFactorPuntos(const QString& factor, double& valor, QChar& tipo);
double PesosPorPuntos(int puntos);
int PuntosPorPesos(double importe);
int PuntosParaPagar(double importe);
// Applies the imported clientes_puntos rows of other branches to the
// customers, in one transaction (the caller's when one is open).
bool AplicaPuntosOtrasSucursales(QString& error);

// --- business day ---------------------------------------------------------------
// By generales.hora_inicio_nuevo_dia (its time part; 0 = midnight).
void AjustaInicioDia(QDateTime& fechaHora);
void AjustaFinDia(QDateTime& fechaHora);

// --- branch reports --------------------------------------------------------------
// Open cuts (cortes_resumen.estatus_corte 'A') of the branches in the period;
// the first one is shown.
bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta);
// Fills lineas (the report's rich text) with the days of the period that the
// statement (columns fecha as "yyyy/mm/dd" and sucursal) does not return,
// one line per branch.
void ListaFechasFaltantes(const QString& sql, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta);
// Electronic-wallet sums of a period (modo 2: desde..hasta) or of one cut
// (other modes: cut date-time desde, cashier, folio). Zero without the
// wallet feature.
void SumasMonedero(const QString& sucursalInicial, const QString& sucursalFinal, quint8 modo,
                   const QDateTime& desde, const QDateTime& hasta, const QString& cajero,
                   int folioCorte, QString& error, double& sumaCargos, double& sumaPromociones);
