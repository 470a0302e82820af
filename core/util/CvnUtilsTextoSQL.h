#pragma once
// Texts made ready for SQL statements and codes turned into characters.
#include <QByteArray>
#include <QChar>
#include <QString>

// Dialect: 0 SQL Server, 1 MySQL; TipoBase() when implicit.
// The date prefixes and the date of a column forward to data::dialect.
QString QuitaComillas(const QString& texto);
QString QuitaDiagonalInversa(const QString& texto);
QString PrefijoFormatoFecha(int dialecto);
QString ExpresionFechaSQL(int dialecto, const QString& columna);
QString TextoAIdentificador(const QString& texto);
QString CodigosATexto(const QString& lista);
// The bytes a sequence of CodigosATexto stands for, 0-255 each: what a
// printer or a drawer must receive (never "?" for 128-159).
QByteArray TextoACodigos(const QString& secuencia);
// The accounting chart's tipo_poliza holds letters ("IO"): an account
// serves an entry type when its value holds the letter, empty counting as
// income ('I'). The condition on that column.
QString CondicionTipoPoliza(const QString& columna, QChar tipo);
