#pragma once
// The settings that change how money is stored and shown, read from where
// the installation keeps them: each generales column of a tax inside the
// amounts ("..._con_impuesto_incluido"), and a currency other than this one
// (a tender of another rate, the kind an operation type names).
#include <QStringList>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "support/corvanta/BaseCorvanta.h"

namespace test {

// Those columns with their values now, as "update generales set ..." puts
// them back.
inline QString AjustesImpuestoActuales()
{
    QStringList asigna;
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select * from generales");
    if (q.Open())
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.Fields(i).FieldName().toLower().endsWith("_con_impuesto_incluido"))
                asigna << q.Fields(i).FieldName().toLower() + "=" + data::Quote(q.Fields(i).AsString());
    return asigna.join(", ");
}

// Every combination of S and N of those columns, each an assignment list
// for "update generales set ...".
inline QStringList AjustesImpuestoIncluido()
{
    QStringList columnas;
    for (const QString& a : AjustesImpuestoActuales().split(", ", Qt::SkipEmptyParts))
        columnas << a.section('=', 0, 0);
    QStringList r;
    for (int c = 0; c < (1 << columnas.size()); ++c) {
        QStringList asigna;
        for (int i = 0; i < columnas.size(); ++i)
            asigna << columnas[i] + ((c & (1 << i)) ? "='S'" : "='N'");
        r << asigna.join(", ");
    }
    return r;
}

// A tender of another currency (rate above 1): the first there is, or one
// made as the tenders' form makes it, taken away again with this object.
class MonedaExtranjera {
public:
    MonedaExtranjera()
    {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select cod_pago from pagos where tipo_cambio>1 order by cod_pago");
        if (q.Open() && !q.IsEmpty()) {
            codigo_ = q.FieldByName("cod_pago").AsString().trimmed();
            return;
        }
        if (InsertaFila("pagos", {{"cod_pago", "DLS"}, {"descripcion", "DOLARES"}, {"orden_despliegue", 9},
                                  {"tipo_cambio", 17.35}, {"tipo_pago", "N"}, {"limite_pago", 50000}})
                .isEmpty()) {
            codigo_ = QStringLiteral("DLS");
            hecha_ = true;
        }
    }
    ~MonedaExtranjera()
    {
        if (hecha_)
            Exec("delete from pagos where cod_pago='DLS'");
    }
    MonedaExtranjera(const MonedaExtranjera&) = delete;
    MonedaExtranjera& operator=(const MonedaExtranjera&) = delete;
    const QString& Codigo() const { return codigo_; }

private:
    QString codigo_;
    bool hecha_ = false;
};

} // namespace test
