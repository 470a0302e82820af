#pragma once
// Fields at fixed columns, shared by the old system's files and the
// wholesalers' files. Columns count from 1; a field cut short by the end of
// its line holds what is there (nothing when the line ends before it).
#include <QDate>
#include <QString>
#include <optional>

namespace campos {

// The characters at columns desde..desde+largo-1, as they stand.
QString Crudo(const QString& linea, int desde, int largo);
// The same trimmed of blanks and control characters.
QString Texto(const QString& linea, int desde, int largo);

// A number with `decimales` implied decimals: a text holding a '.' is read as
// it stands; otherwise its digits are scaled (a short text is left-padded
// with zeros first: "5" with 2 decimals is 0.05). Optional sign. Empty, or
// anything but digits, one point and a sign: no value.
std::optional<double> Implicito(const QString& texto, int decimales);
// A whole number: optional sign and digits only; no value otherwise.
std::optional<int> Entero(const QString& texto);
// An amount as the fixed-column files write it: digits over the field's
// whole width (zeros in front), at most one point among them, and with
// `signo` a sign in the first column. A blank in front is what a line
// shifted right slides into a field: never an amount.
bool Cifras(const QString& campo, int largo, bool signo = false);

} // namespace campos

// --- the old system's conversions ---------------------------------------------------
// The field trimmed of blanks and control characters.
QString CampoDOS(const QString& linea, int posicion, int largo);
// Leading sign and digits of the first 15 characters; empty = 0. What
// follows the digits is ignored: a record's whole numbers are checked with
// LeeEnteroEstrictoDOS before they are read.
int LeeEnteroDOS(const QString& campo);
// The same, strictly: false when the trimmed field is anything but a sign
// and digits (or wider than 15, or beyond an int); empty is 0 and true.
bool LeeEnteroEstrictoDOS(const QString& campo, int& valor);
// n with d implied decimals (first 15 characters); empty or unreadable = 0.
double LeeNumeroDOS(const QString& campo, int decimales);
// The same, strictly: false when the field holds anything but a number;
// an empty field is 0 and true (the caller decides whether it may be empty).
bool LeeImporteDOS(const QString& campo, int decimales, double& valor);
// A quantity with 3 implied decimals (a field holding a point stays).
double LeeCantidadDOS(const QString& campo);
// yyyymmdd; an empty or impossible date is invalid.
QDate LeeFechaDOS(const QString& campo);
// A date yyyymmdd and a time hhmm; invalid when they do not form one.
QDateTime LeeFechaHoraDOS(const QString& fecha, const QString& hora);
