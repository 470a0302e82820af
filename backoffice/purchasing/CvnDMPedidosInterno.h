#pragma once
// Field helpers shared by the order data module's units.
#include <QString>
#include <QVariant>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace pedidos {

double Num(const data::DataSet& d, const char* campo);
int Ent(const data::DataSet& d, const char* campo);
QString Txt(const data::DataSet& d, const char* campo);
void Fija(data::DataSet& d, const char* campo, const QVariant& valor);
// generales.decimales and another general value (trimmed text).
int Decimales();
QString General(const char* campo);
// The quantity a line's amount is taken on: received or supplied on a closed
// order and in receive mode, ordered otherwise.
double CantidadRenglon(const data::DataSet& g, const QString& estatus);
// One statement on the connection; false and its error text.
bool Ejecuta(data::Connection& con, const QString& sql, QString& error);
// The date prefix of the database kind, and a trimmed text literal.
QString Prefijo();
QString Q(const QString& texto);

} // namespace pedidos
