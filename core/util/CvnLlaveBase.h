#pragma once
// Matching in memory what a statement would match on the server.
#include <QString>
#include <QStringView>

// A code (or any text of a text column) as this database's collation
// compares it: two texts get the same key exactly when the server takes them
// as equal. Every in-memory look-up of codes read from or meant for the
// database keys by it.
QString LlaveComoBase(QStringView texto);

// Two codes name one row for this database.
inline bool MismoCodigo(QStringView a, QStringView b) { return LlaveComoBase(a) == LlaveComoBase(b); }

// A list entry that begins with the code, as the server compares them.
inline bool EmpiezaConCodigo(QStringView texto, QStringView codigo)
{
    return MismoCodigo(texto.left(codigo.size()), codigo);
}
