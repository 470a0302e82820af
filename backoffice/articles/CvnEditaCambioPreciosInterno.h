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
// The key of a line's article and attributes in the calculated fields'
// cache; one text, grown once.
inline QString ClaveCalculo(QStringView articulo, QStringView atributo1, QStringView atributo2)
{
    QString clave;
    clave.reserve(articulo.size() + atributo1.size() + atributo2.size() + 2);
    clave.append(articulo).append(QLatin1Char('|')).append(atributo1).append(QLatin1Char('|')).append(atributo2);
    return clave;
}
inline QString PrimeraPalabra(const QString& t) { return t.trimmed().section(QLatin1Char(' '), 0, 0); }
inline QString Prefijo() { return data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()); }
inline bool Editando(const data::DataSet& d)
{
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}

} // namespace cambio
