#pragma once
// The document number series of table folios.
// Unless a routine takes a connection, it works on DMComun and its
// connection element 0 (Conexion0), the one postings run their transaction on.
#include <QString>

namespace data {
class Connection;
}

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
void ReservaFolios(data::Connection& conexion, const QString& serie, int cantidad, int& actual,
                   int& primero, int& ultimo, QString& error);

// The number the series would give next, without taking it (1 without a row
// or after 2147483647), and its folio_limite (0 without a row). Inside an
// open transaction the series stays locked until the caller ends it, so that
// the numbers used up to FijaFolio are this till's alone. -1 when the series
// could not be read: the error is logged and left in error (and shown, out
// of a transaction; inside one the caller shows it after its rollback), and
// the caller uses no number.
int ConsultaFolio(const QString& serie, quint8 caja, int& limite, QString& error);
int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite,
                  QString& error);

// Sets the series' current number (creating its row when missing).
bool FijaFolio(const QString& serie, quint8 caja, int valor, QString& error);
bool FijaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int valor,
               QString& error);
