#pragma once
// What the CvnDMCatalogo*.cpp slices share among themselves; no other unit
// includes it. Defined in CvnDMCatalogo.cpp.
#include <QString>

#include "platform/data/Query.h"

namespace dmcatalogo {

// Closes a query when the operation leaves, whatever the path.
class Cierra {
public:
    explicit Cierra(data::Query& q) : q_(q) {}
    ~Cierra() { q_.Close(); }
    Cierra(const Cierra&) = delete;
    Cierra& operator=(const Cierra&) = delete;

private:
    data::Query& q_;
};

// Opens sql on q with the error shown and logged; true when it gave a row.
bool AbreConRenglon(data::Query& q, const QString& sql);
// The same, and q closed again.
bool HayRenglon(data::Query& q, const QString& sql);
// The column campo of the statement's first row; false when none (q closed).
bool LeeTexto(data::Query& q, const QString& sql, const QString& campo, QString& valor);
// Runs sql on DMComun with the error shown and logged.
void Ejecuta(const QString& sql);

} // namespace dmcatalogo
