#pragma once
// How the variable prices of a branch are read: by TDMComun::BuscaPreciosVariables
// one article at a time, and by the change editor's suggestion for many.
#include <QString>

// The condition on the branch (" and ..." or empty): "Todas" only the rows
// for every branch, another branch its own rows and those for every branch.
QString CondicionSucursalPreciosVariables(const QString& sucursal);
// The order of the rows.
extern const char* const kOrdenPreciosVariables;
