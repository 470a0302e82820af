#include "reports/CvnPiezasVentas.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "reports/CvnDMReporte.h"

namespace reportes {

double AnticiposApartados(const QDateTime& desde, const QDateTime& hasta, bool todas,
                          const QString& ini, const QString& fin)
{
    if (!DMComun || !DMReporte)
        return 0;
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                  data::dialect::Pick(TipoBase(), "SELECT sum (ap.importe_pago) importe_pago",
                                      "SELECT SUM(ap.importe_pago) importe_pago") +
                  " FROM apartados_maestro am INNER JOIN apartados_pagos ap ON am.num_apartado = "
                  "ap.num_apartado WHERE ap.fecha_hora_corte >= " +
                  data::Quote(desde) + " AND ap.fecha_hora_corte <=" + data::Quote(hasta) +
                  " AND (am.estatus <>" + data::Quote("G") + ")";
    if (!todas)
        sql += " AND ap.sucursal >= " + data::Quote(ini) + " AND ap.sucursal <= " + data::Quote(fin);
    data::Query& q = *DMReporte->qryTemp2;
    QString error;
    double importe = 0;
    if (DMComun->AbreConsulta(false, true, q, sql, error) && !q.IsEmpty())
        importe = q.FieldByName("importe_pago").AsFloat();
    q.Close();
    return importe;
}

QString CantidadReporte(double valor)
{
    QString texto;
    if (DMComun)
        DMComun->FormateaCantidad(texto, valor);
    return texto;
}

QString LlaveArticuloFila(const report::DataSource& fila, const QString& codigo,
                          const QString& atributo1, const QString& atributo2)
{
    QString llave;
    if (DMComun)
        DMComun->UneLlaveArticulo(fila.Value(codigo).toString(), fila.Value(atributo1).toString(),
                                  fila.Value(atributo2).toString(), llave);
    return llave;
}

} // namespace reportes
