/*
 * Rounds a sale's amounts so that the parts add up to the rounded whole: a part is the difference
 * between two rounded running amounts, not a rounding of its own.
 */
#include "pos/sale/CvnRepartoVenta.h"

#include "core/util/CvnRedondeo.h"

double reparto::Centavos(double importe) { return redondeo::Redondea(importe, redondeo::kCentavos); }

using reparto::Centavos;

double ImporteDescuentoFinVenta(double subtotal, double porcentaje)
{
    if (porcentaje == 0)
        return 0;
    return Centavos(subtotal - Centavos(subtotal - subtotal * porcentaje / 100));
}

double TRepartoCentavos::Agrega(const QString& clave, double importe)
{
    // A new key starts at 0. Three lines of 0.333 get 0.33, 0.34 and 0.33, because the running sum
    // rounds to 0.33, 0.67 and 1.00.
    double& suma = sumas_[clave];
    const double antes = Centavos(suma);
    suma += importe;
    return Centavos(Centavos(suma) - antes);
}

QString ClaveIva(const QString& codigo) { return QLatin1String("I:") + codigo.trimmed(); }
QString ClaveIeps(const QString& codigo) { return QLatin1String("E:") + codigo.trimmed(); }

TDescuentosLinea DescuentosLinea(double precio, double cantidad, double porcentaje1, double bonificacion,
                                 double porcentaje2, double total)
{
    const double bruto = precio * cantidad;
    const double tras1 = bruto - bruto * porcentaje1 / 100;
    const double tras2 = tras1 - bonificacion;
    // where the amount stands after each step; the last step given ends on the total
    double paso[3] = {Centavos(tras1), Centavos(tras2), Centavos(tras2 - tras2 * porcentaje2 / 100)};
    // With only a first discount, a gross of 100 and a total of 89.99, all three steps become
    // 89.99, so descuento1 is 10.01 and the others are 0.
    const int ultimo = porcentaje2 != 0 ? 2 : bonificacion != 0 ? 1 : porcentaje1 != 0 ? 0 : -1;
    if (ultimo >= 0)
        for (int i = ultimo; i < 3; ++i)
            paso[i] = Centavos(total);
    TDescuentosLinea d;
    d.bruto = Centavos(bruto);
    d.descuento1 = Centavos(d.bruto - paso[0]);
    d.bonificacion = Centavos(paso[0] - paso[1]);
    d.descuento2 = Centavos(paso[1] - paso[2]);
    return d;
}
