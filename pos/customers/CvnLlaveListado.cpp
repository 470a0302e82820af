#include "pos/customers/CvnLlaveListado.h"

#include "core/datamodule/CvnDMComun.h"
#include "platform/report/Report.h"

QVariant LlaveArticuloListado(const report::DataSource& s)
{
    QString k;
    DMComun->UneLlaveArticulo(s.Value("cod_articulo").toString().trimmed(),
                              s.Value("cod_atributo1").toString().trimmed(),
                              s.Value("cod_atributo2").toString().trimmed(), k);
    return k;
}
