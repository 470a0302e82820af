#pragma once
// What the CvnCatUtilerias*.cpp slices share among themselves; no other unit
// includes it. Defined in CvnCatUtilerias.cpp.
#include <QString>

namespace data {
class Query;
}

namespace catutilerias {

// Opens sql on q with the error shown and logged.
bool Abre(data::Query& q, const QString& sql);

// DMCorvanta->qryTemp, the work query of these routines.
data::Query& Temporal();

} // namespace catutilerias
