#include "pos/sale/CvnTarjetasRegaloVenta.h"

#include "core/util/CvnTiposInicializa.h"

QList<TTarjetaRegaloVendida> gTarjetasRegaloVenta;
[[maybe_unused]] const bool kTarjetasRegaloVenta =
    RegistraInicializaGlobales([] { gTarjetasRegaloVenta.clear(); });

QString NumeroTarjetaRegalo(const QString& sucursal, int idTarjeta)
{
    return sucursal.trimmed().rightJustified(3, QLatin1Char('0'), true)
        + QString::number(idTarjeta).rightJustified(10, QLatin1Char('0'));
}
