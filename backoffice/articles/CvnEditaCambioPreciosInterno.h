#pragma once
// Small helpers the change editor's units share.
#include <QString>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"

namespace cambio {

inline QString Texto(const data::DataSet& d, const char* campo)
{
    return const_cast<data::DataSet&>(d).FieldByName(QLatin1String(campo)).AsString();
}
inline double Numero(const data::DataSet& d, const char* campo)
{
    return const_cast<data::DataSet&>(d).FieldByName(QLatin1String(campo)).AsFloat();
}
inline QString PrimeraPalabra(const QString& t) { return t.trimmed().section(QLatin1Char(' '), 0, 0); }
inline QString Prefijo() { return data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()); }
inline bool Editando(const data::DataSet& d)
{
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}

} // namespace cambio
