#include "backoffice/articles/CvnConsultaSatelite.h"

#include "platform/data/Connection.h"

QVariantMap TConsultaSatelite::Renglon(const std::vector<QVariant>& valores) const
{
    QVariantMap r;
    for (int i = 0; i < FieldCount() && i < int(valores.size()); ++i)
        r.insert(Fields(i).FieldName(), valores[size_t(i)]);
    return r;
}

template <class Escribe>
bool TConsultaSatelite::EnTransaccion(QChar operacion, const std::vector<QVariant>& valores, Escribe escribe)
{
    data::Connection* c = GetConnection();
    const bool propia = c && !c->InTransaction();
    if (propia && !c->BeginTrans()) {
        SetLastError(c->LastError());
        return false;
    }
    bool ok = escribe();
    if (ok && AlEscribir) {
        QString error;
        ok = AlEscribir(operacion, Renglon(valores), error);
        if (!ok)
            SetLastError(error);
    }
    if (propia) {
        if (ok && !c->CommitTrans()) {
            SetLastError(c->LastError());
            ok = false;
        }
        if (!ok)
            c->RollbackTrans();
    }
    return ok;
}

bool TConsultaSatelite::ApplyInsert(std::vector<QVariant>& values)
{
    return EnTransaccion(QLatin1Char('A'), values, [&] { return data::Query::ApplyInsert(values); });
}

bool TConsultaSatelite::ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values)
{
    return EnTransaccion(QLatin1Char('M'), values, [&] { return data::Query::ApplyUpdate(original, values); });
}

bool TConsultaSatelite::ApplyDelete(const std::vector<QVariant>& original)
{
    return EnTransaccion(QLatin1Char('B'), original, [&] { return data::Query::ApplyDelete(original); });
}
