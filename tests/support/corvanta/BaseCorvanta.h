#pragma once
// Tests outside tests/platform: test::DatabaseName() is a fresh Corvanta
// database made by the installer's own creation code (CorvantaMySQL.sql
// plus the seed rows), once per test executable, dropped at the end.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "support/TestDatabase.h"

namespace test {

// The seeded database of this executable (the same as DatabaseName()).
QString CreaBaseCorvanta();

// One more seeded database of this executable, named DatabaseName() + "_" +
// sufijo, made afresh by the same creation code and dropped at the end.
// Empty (and the calling test failed) when it cannot be made.
QString CreaBaseCorvantaExtra(const QString& sufijo);

// Milliseconds the creation took (0 until it was created).
qint64 MilisegundosBaseCorvanta();

// The creation script the fixture runs.
QString ScriptMySQLCorvanta();

using Valores = QList<QPair<QString, QVariant>>;

// "insert into tabla (c1,...) values (v1,...)" on the test database, every
// value through the quoting helper; columns left out keep their defaults.
// Returns the error text or empty.
QString InsertaFila(const QString& tabla, const Valores& valores);
// Security function `id` written again; held by the harness's user "00"
// (group "U") when otorgada. "" or the database error.
QString SiembraFuncion(int id, const QString& descripcion, bool otorgada, bool audita = true);

// First column of the first row of a query on the test database (an invalid
// value when there is no row or the query fails).
QVariant Valor(const QString& sql);

} // namespace test
