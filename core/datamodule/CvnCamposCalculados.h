#pragma once
// Calculated fields added to the module's datasets once; they survive every
// reopen of the dataset by another routine's SQL.
#include "core/util/CvnTiposEstado.h"
#include "platform/data/DataSet.h"

inline bool TieneCampo(const data::DataSet& ds, const QString& nombre)
{
    for (const data::FieldDef& def : ds.FieldDefs())
        if (def.name.compare(nombre, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de campo
            return true;
    return false;
}

inline void AgregaCalculado(data::DataSet& ds, const QString& nombre, data::FieldType tipo,
                            int tamano = 0)
{
    if (!TieneCampo(ds, nombre))
        ds.AddField(nombre, tipo, tamano, data::FieldKind::Calculated);
}

// Look-ups that need neither the article's nor the stock row's calculated
// fields (which run further look-ups for every row, and reopen
// DataExistencias) switch them off while this lives.
class SinCamposCalculados {
public:
    SinCamposCalculados() : previo_(gCalculaCamposExistencias) { gCalculaCamposExistencias = false; }
    ~SinCamposCalculados() { gCalculaCamposExistencias = previo_; }
    SinCamposCalculados(const SinCamposCalculados&) = delete;
    SinCamposCalculados& operator=(const SinCamposCalculados&) = delete;

private:
    bool previo_;
};
