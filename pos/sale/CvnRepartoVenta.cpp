#include "pos/sale/CvnRepartoVenta.h"

#include "core/util/CvnRedondeo.h"

namespace {

double Centavos(double importe) { return redondeo::Redondea(importe, redondeo::kCentavos); }

} // namespace

double ImporteDescuentoFinVenta(double subtotal, double porcentaje)
{
    if (porcentaje == 0)
        return 0;
    return Centavos(subtotal - Centavos(subtotal - subtotal * porcentaje / 100));
}

double TRepartoCentavos::Agrega(const QString& clave, double importe)
{
    double& suma = sumas_[clave];
    const double antes = Centavos(suma);
    suma += importe;
    return Centavos(Centavos(suma) - antes);
}

double TRepartoCentavos::Repartido(const QString& clave) const
{
    return Centavos(sumas_.value(clave));
}

QString ClaveIva(const QString& codigo) { return QLatin1String("I:") + codigo.trimmed(); }
QString ClaveIeps(const QString& codigo) { return QLatin1String("E:") + codigo.trimmed(); }
