#pragma once
// The one rounding routine. The system rounds amounts, points and versions in
// a few ways that must give what they always gave (stored totals depend on
// them), so a rule names the step, how an exact half goes and how the double
// is read before it is rounded.

namespace redondeo {

// Where an exact half goes.
enum class Mitad { AlejaDeCero, AlPar };

// How the double is read.
enum class Lectura {
    // As it is: valor * 10^decimales / paso rounded to a whole number, which
    // is then multiplied by paso and divided by 10^decimales.
    Binaria,
    // First to the millionth, so that binary noise (1.005 is stored as
    // 1.00499999...) does not make an exact half less than one; the result
    // is the double nearest to the decimal. Up to 9.2e12 and 6 decimals.
    Micras,
    // As Binaria, but the whole number is an integer (qRound64), so that a
    // value that rounds to zero gives +0, never -0.
    Entera,
    // First to the ten-thousandth, as a currency column holds it, then
    // as Micras.
    Diezmilesimas,
    // By its decimal digits read to the millionth (up to six decimals),
    // halves away from zero; a value exact at the decimals asked is kept.
    // Steps of one unit of the last decimal (paso 1).
    Decimal,
};

// The step is paso / 10^decimales.
struct Regla {
    double paso = 1;
    int decimales = 0;
    Mitad mitad = Mitad::AlejaDeCero;
    Lectura lectura = Lectura::Binaria;
};

// valor to the nearest step of the rule; a paso of zero or less leaves it as it is.
double Redondea(double valor, const Regla& regla);

// --- the rules in use --------------------------------------------------------------
// Amounts of the sale's totals: cents and five cents (the change in pesos).
inline constexpr Regla kCentavos{1, 2, Mitad::AlejaDeCero, Lectura::Micras};
inline constexpr Regla kCincoCentavos{5, 2, Mitad::AlejaDeCero, Lectura::Micras};
// Loyalty points and bonuses: whole numbers, halves to the even one.
inline constexpr Regla kEnteroPar{1, 0, Mitad::AlPar};
// A stored version read back from a single-precision float: 4 decimals.
inline constexpr Regla kVersion{1, 4};
// The double as it is to cents and to ten-thousandths (amounts as a
// currency column holds them); cents through an integer; millionths (sums
// without binary noise, as the cents' rule reads them).
inline constexpr Regla kDosDecimales{1, 2};
inline constexpr Regla kCuatroDecimales{1, 4};
inline constexpr Regla kDosDecimalesEnteros{1, 2, Mitad::AlejaDeCero, Lectura::Entera};
inline constexpr Regla kSeisDecimales{1, 6, Mitad::AlejaDeCero, Lectura::Micras};
// Percentages of the margin reports: cents, halves to the even one, read
// as a currency value first.
inline constexpr Regla kCentavosPar{1, 2, Mitad::AlPar, Lectura::Diezmilesimas};
// Amounts with a configured number of decimals.
constexpr Regla Decimales(int decimales)
{
    return {1, decimales, Mitad::AlejaDeCero, Lectura::Decimal};
}
// Any multiple of paso (0.01, 0.05, 0.5), halves away from zero.
constexpr Regla Multiplo(double paso) { return {paso, 0}; }

} // namespace redondeo
