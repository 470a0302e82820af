#pragma once
// Matching in memory what a statement would match on the server.
#include <QString>
#include <QStringView>

// A code (or any text of a text column) as this database's collation
// compares it: two texts get the same key exactly when the server takes them
// as equal. Every in-memory look-up of codes read from or meant for the
// database keys by it.
QString LlaveComoBase(QStringView texto);
