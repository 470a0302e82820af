#include "pos/sale/CvnTarjetasRegaloVenta.h"

#include "core/util/CvnEstadoOperacion.h"

QList<TTarjetaRegaloVendida> gTarjetasRegaloVenta;   // estado: operación
// the cards sold belong to the sale that sells them
[[maybe_unused]] const bool kTarjetasRegaloVenta =
    RegistraInicializaOperacion([] { gTarjetasRegaloVenta.clear(); });

QString NumeroTarjetaRegalo(const QString& sucursal, int idTarjeta)
{
    return sucursal.trimmed().rightJustified(3, QLatin1Char('0'), true)
        + QString::number(idTarjeta).rightJustified(10, QLatin1Char('0'));
}
