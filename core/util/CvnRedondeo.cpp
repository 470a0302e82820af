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

// By the decimal digits of the value read to the millionth (so that binary
// noise never makes a half less than one, 2.675 being 2.67499999...), halves
// away from zero. A value already exact at the decimals asked is kept: 0.755
// at three decimals stays 0.755. Beyond six decimals the value is written as
// it is.
double PorDecimales(double valor, int decimales)
{
    decimales = qBound(0, decimales, 255);
    if (!std::isfinite(valor) || decimales >= 6)
        return QuitaEspacios(QString::number(valor, 'f', decimales)).toDouble();
    if (valor == 0)
        return 0;   // -0 too, as its text "0" read back
    const bool negativo = valor < 0;
    double entero = std::trunc(std::abs(valor));
    // the fraction is exact; read to the millionth it may reach a whole one
    qint64 micras = std::llround((std::abs(valor) - entero) * 1e6);
    if (micras >= 1000000) {
        entero += 1;
        micras -= 1000000;
    }
    const qint64 unidad = qint64(Potencia(6 - decimales));
    qint64 digitos = micras / unidad;
    if (2 * (micras % unidad) >= unidad)
        ++digitos;
    const qint64 completo = qint64(Potencia(decimales));
    if (digitos >= completo) {
        entero += 1;
        digitos -= completo;
    }
    // the decimal text read back gives the double nearest to it
    QString texto = QString::number(entero, 'f', 0);
    if (decimales > 0)
        texto += QLatin1Char('.') + QString::number(digitos).rightJustified(decimales, QLatin1Char('0'));
    if (negativo)
        texto.prepend(QLatin1Char('-'));
    return texto.toDouble();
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
