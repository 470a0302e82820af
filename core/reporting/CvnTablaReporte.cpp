/*
 * Builds a report's heading lines and cuts a column expression down to its field name.
 */
#include "core/reporting/CvnTablaReporte.h"

namespace reportes {

QList<TLinea> EncabezadoMarco(bool conTipos)
{
    QList<TLinea> lineas{
        {"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"}};
    if (conTipos)
        lineas << TLinea{"QRLblTipoMovto", "Tipo Movimiento: {tipos}"};
    lineas << TLinea{"QRLblSucursal", "Sucursal:  {sucursales}"};
    return lineas;
}

QString CampoDeColumna(const QString& columna)
{
    // Trimmed first, since a leading blank would leave section 0 empty.
    const QString expresion = columna.trimmed().section(QLatin1Char(' '), 0, 0);
    // Without a prefix, section -1 is the whole name.
    return expresion.section(QLatin1Char('.'), -1);
}

} // namespace reportes
