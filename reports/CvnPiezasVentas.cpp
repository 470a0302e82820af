#include "reports/CvnPiezasVentas.h"

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "reports/CvnDMReporte.h"

namespace reportes {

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
