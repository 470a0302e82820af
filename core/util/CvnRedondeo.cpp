#include "core/util/CvnRedondeo.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

#include "core/util/TPString.h"

namespace redondeo {
namespace {

// 10^n for the step's decimals (exact up to 10^22).
double Potencia(int n)
{
    return std::pow(10.0, n);
}

// Whole number nearest to q. The even half is found from the floor, which
// gives +0 (not -0) for a negative value that rounds to zero.
double Entero(double q, Mitad mitad)
{
    if (mitad == Mitad::AlejaDeCero)
        return std::round(q);
    const double piso = std::floor(q);
    const double resto = q - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

// m / u to the nearest whole number, in integers.
qint64 Cociente(qint64 m, qint64 u, Mitad mitad)
{
    const qint64 q = m / u;
    const qint64 r = m % u;
    const qint64 doble = 2 * (r < 0 ? -r : r);
    const qint64 signo = m < 0 ? -1 : 1;
    if (doble > u || (doble == u && (mitad == Mitad::AlejaDeCero || q % 2 != 0)))
        return q + signo;
    return q;
}

// Read to 10^-lectura first, then to the step in integers.
double PorEnteros(double valor, const Regla& r, int lectura)
{
    const qint64 m = std::llround(valor * Potencia(lectura));
    const qint64 u = std::llround(r.paso * Potencia(lectura - r.decimales));
    const qint64 n = Cociente(m, u, r.mitad);
    return double(n) * r.paso / Potencia(r.decimales);
}

double PorDecimales(double valor, int decimales)
{
    decimales = qBound(0, decimales, 255);
    const double fraccion = valor - std::trunc(valor);
    const QString f = QString::number(fraccion, 'f', 6);
    const qsizetype punto = f.indexOf(QLatin1Char('.'));
    if (punto >= 0 && punto + 3 < f.size() && f.at(punto + 3) == QLatin1Char('5'))
        valor += (valor < 0) ? -0.001 : 0.001;
    return QuitaEspacios(QString::number(valor, 'f', decimales)).toDouble();
}

} // namespace

double Redondea(double valor, const Regla& regla)
{
    switch (regla.lectura) {
    case Lectura::Decimal:
        return PorDecimales(valor, regla.decimales);
    case Lectura::Micras:
        return PorEnteros(valor, regla, 6);
    case Lectura::Diezmilesimas:
        return PorEnteros(valor, regla, 4);
    case Lectura::Binaria:
    case Lectura::Entera:
        break;
    }
    if (regla.paso <= 0)
        return valor;
    const double escala = Potencia(regla.decimales);
    const double q = valor * escala / regla.paso;
    if (regla.lectura == Lectura::Entera)
        return double(qRound64(q)) * regla.paso / escala;
    return Entero(q, regla.mitad) * regla.paso / escala;
}

} // namespace redondeo
