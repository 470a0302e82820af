#pragma once
// A new article as a copy of another: the master with the new code and
// descriptions (active, changed, a normal article, no alternate code), its
// stock rows of every branch without stock, barcode or history, its kit
// components, this branch's variable prices and its suppliers. One
// transaction with the change log of the article and of each supplier and
// the audit row of the addition: all of it or nothing.
#include <QDateTime>
#include <QString>

namespace data {
class Connection;
}

bool DuplicaArticulo(data::Connection& conexion, const QString& origen, const QString& nuevo,
                     const QString& descripcionCorta, const QString& descripcionLarga, const QDateTime& ahora,
                     QString& error);
