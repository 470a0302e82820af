#pragma once
// Small reads shared by the two past-sale windows (the sale search and the
// recovery of sales): how they open their queries and the calculated fields
// of the lines and tenders they show.
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace consultaventas {

// A field of the current movement kind.
inline QString TipoMov(const char* campo)
{
    return DMComun->DataTipoMov->FieldByName(QLatin1String(campo)).AsString().trimmed();
}

inline bool Abre(data::Query& q, const QString& sql)
{
    q.Close();
    q.SetConnection(DMComun->Conexion0());
    QString error;
    return DMComun->AbreConsulta(true, true, q, sql, error);
}

// The first column of the first row, trimmed; empty when there is none.
inline QString Lectura(const QString& sql)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    return q.Open() && !q.IsEmpty() ? q.Fields(0).AsString().trimmed() : QString();
}

// Calculated "NombreArticulo" of a movement line.
inline void CalculaDetalle(data::DataSet& c)
{
    c.FieldByName("NombreArticulo")
        .SetAsString(Lectura(" select descripcion_larga from articulos_maestro where" +
                             QStringLiteral(" cod_articulo=") +
                             data::Quote(c.FieldByName("codigo_articulo").AsString())));
}

// Calculated "ImportePago" of a tender: the dollars when there are, else the pesos.
inline void CalculaPagos(data::DataSet& c)
{
    const double dolares = c.FieldByName("importe_pago_dolares").AsFloat();
    c.FieldByName("ImportePago")
        .SetAsFloat(dolares > 0 ? dolares : c.FieldByName("importe_pago_pesos").AsFloat());
}

// A read-only grid that selects whole rows; Tab leaves it for the next
// control, as in every grid of the sale's past movements.
inline QTableView* Rejilla(QWidget* padre, const char* nombre)
{
    auto* r = new QTableView(padre);
    r->setObjectName(QLatin1String(nombre));
    r->setEditTriggers(QAbstractItemView::NoEditTriggers);
    r->setSelectionBehavior(QAbstractItemView::SelectRows);
    r->setTabKeyNavigation(false);
    return r;
}

} // namespace consultaventas
