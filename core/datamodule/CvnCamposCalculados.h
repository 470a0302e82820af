#pragma once
// Calculated fields added to the module's datasets once; they survive every
// reopen of the dataset by another routine's SQL.
#include "platform/data/DataSet.h"

inline bool TieneCampo(const data::DataSet& ds, const QString& nombre)
{
    for (const data::FieldDef& def : ds.FieldDefs())
        if (def.name.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

inline void AgregaCalculado(data::DataSet& ds, const QString& nombre, data::FieldType tipo,
                            int tamano = 0)
{
    if (!TieneCampo(ds, nombre))
        ds.AddField(nombre, tipo, tamano, data::FieldKind::Calculated);
}
