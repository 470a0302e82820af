#include <gtest/gtest.h>

#include <QString>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/util/CvnRedondeo.h"

namespace {

using redondeo::Redondea;

// The roundings as each unit wrote them before they met in one routine: the
// rules must give the very same doubles (sign of zero included).
namespace antes {

double Decimales(int decimales, double valor)
{
    decimales = qBound(0, decimales, 255);
    const double fraccion = valor - std::trunc(valor);
    const QString f = QString::number(fraccion, 'f', 6);
    const qsizetype punto = f.indexOf(QLatin1Char('.'));
    if (punto >= 0 && punto + 3 < f.size() && f.at(punto + 3) == QLatin1Char('5'))
        valor += (valor < 0) ? -0.001 : 0.001;
    return QString::number(valor, 'f', decimales).trimmed().toDouble();
}

double Multiplo(double valor, double paso)
{
    if (paso <= 0)
        return valor;
    return std::round(valor / paso) * paso;
}

double Par(double x)
{
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

qint64 Micras(double valor) { return std::llround(valor * 1e6); }

double Centavos(double valor)
{
    const qint64 m = Micras(valor);
    return double((m >= 0 ? m + 5000 : m - 5000) / 10000) / 100.0;
}

double CincoCentavos(double valor)
{
    const qint64 m = Micras(valor);
    return double((m >= 0 ? m + 25000 : m - 25000) / 50000 * 5) / 100.0;
}

double Version(double valor) { return std::round(valor * 10000.0) / 10000.0; }

double DosDecimales(double valor) { return std::round(valor * 100) / 100; }

double DosDecimalesEnteros(double valor) { return qRound64(valor * 100) / 100.0; }

double SinRuido(double valor) { return double(std::llround(valor * 1e6)) / 1e6; }

double CentavosPar(double valor)
{
    const qint64 diezmilesimos = std::llround(valor * 10000);
    qint64 centavos = diezmilesimos / 100;
    const qint64 resto = diezmilesimos % 100;
    if (resto > 50 || (resto == 50 && centavos % 2 != 0))
        ++centavos;
    else if (resto < -50 || (resto == -50 && centavos % 2 != 0))
        --centavos;
    return double(centavos) / 100;
}

} // namespace antes

bool Igual(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// Halves of every step in use, their binary neighbours, negatives, noise of
// sums and products, and big amounts.
std::vector<double> Valores()
{
    std::vector<double> v = {0.0,        -0.0,          0.005,       0.015,          1.005,
                             2.345,      0.125,         0.25,        0.35,           0.5,
                             1.5,        2.5,           3.5,         0.025,          0.075,
                             0.0049999999, 1.0049999999, 2.6800000667, 7.25,        7.2,
                             12.4,       0.1 + 0.2,     1.1 * 3,     0.07,           99.995,
                             1234567.885, 9999999.995,  123456789.125, 987654321.005, 4.5e12 + 0.025,
                             1e15 + 0.5, 4503599627370497.0};
    for (int i = -3000; i <= 3000; ++i)
        v.push_back(i / 1000.0);
    for (int i = 0; i < 400; ++i)
        v.push_back(i * 0.0125 + 1000.0);
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(-v[i]);
        v.push_back(std::nextafter(v[i], 0.0));
        v.push_back(std::nextafter(v[i], std::numeric_limits<double>::infinity()));
    }
    return v;
}

TEST(Redondeo, EveryRuleGivesWhatItsFormerRoutineGave)
{
    for (const double x : Valores()) {
        const QString cual = QString::number(x, 'g', 17);
        // at two decimals the former push gave halves away from zero, as now
        EXPECT_TRUE(Igual(Redondea(x, redondeo::Decimales(2)), antes::Decimales(2, x)))
            << "decimales 2 de " << cual.toStdString();
        for (const double paso : {0.01, 0.05, 0.5, 1.0, 0.0, -1.0})
            EXPECT_TRUE(Igual(Redondea(x, redondeo::Multiplo(paso)), antes::Multiplo(x, paso)))
                << "multiplo " << paso << " de " << cual.toStdString();
        EXPECT_TRUE(Igual(Redondea(x, redondeo::kEnteroPar), antes::Par(x))) << cual.toStdString();
        EXPECT_EQ(int(Redondea(x, redondeo::kEnteroPar)), int(std::nearbyint(x)))
            << cual.toStdString();
        EXPECT_TRUE(Igual(Redondea(x, redondeo::kVersion), antes::Version(x))) << cual.toStdString();
        EXPECT_TRUE(Igual(Redondea(x, redondeo::kCuatroDecimales), antes::Version(x))) << cual.toStdString();
        if (std::abs(x) < 9e12) {
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kDosDecimales), antes::DosDecimales(x)))
                << cual.toStdString();
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kDosDecimalesEnteros), antes::DosDecimalesEnteros(x)))
                << cual.toStdString();
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kSeisDecimales), antes::SinRuido(x)))
                << cual.toStdString();
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kCentavosPar), antes::CentavosPar(x)))
                << cual.toStdString();
        }
        // the millionths fit a 64-bit integer up to 9.2e12
        if (std::abs(x) < 9e12) {
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kCentavos), antes::Centavos(x)))
                << cual.toStdString();
            EXPECT_TRUE(Igual(Redondea(x, redondeo::kCincoCentavos), antes::CincoCentavos(x)))
                << cual.toStdString();
        }
    }
}

// Decimals asked: a value already exact at them is kept, a half (binary
// noise included) goes away from zero.
TEST(Redondeo, DecimalsKeepAnExactValueAndTakeHalvesAwayFromZero)
{
    const struct {
        int decimales;
        double valor, esperado;
    } casos[] = {
        // two decimals: the halves go up, 2.675 being stored as 2.67499999...
        {2, 2.675, 2.68},
        {2, -2.675, -2.68},
        {2, 1.005, 1.01},
        {2, 0.125, 0.13},
        {2, 2.6749, 2.67},
        {2, 2.345, 2.35},
        {2, 12.4, 12.4},
        {2, 99.995, 100},
        // three decimals: a weighed quantity is kept (formerly 0.756)
        {3, 0.755, 0.755},
        {3, -0.755, -0.755},
        {3, 0.755 + 0.755, 1.51},
        {3, 12.505, 12.505},
        {3, 0.7555, 0.756},
        {3, 0.7554, 0.755},
        {3, 1.2345, 1.235},
        {3, -0.0005, -0.001},
        {3, 0.9995, 1},
        // four decimals: a price or a stock read back (formerly 12.506, 0.0065)
        {4, 12.505, 12.505},
        {4, 0.0055, 0.0055},
        {4, -0.0055, -0.0055},
        {4, 0.755, 0.755},
        {4, 0.12345, 0.1235},
        {4, 1.00005, 1.0001},
        {4, 12.50549, 12.5055},
        // fewer decimals: a half stored below itself goes up as 0.25 does
        {1, 0.15, 0.2},
        {1, 0.25, 0.3},
        {1, 1.45, 1.5},
        {0, 2.5, 3},
        {0, -2.5, -3},
        {0, 12.4, 12},
    };
    for (const auto& c : casos)
        EXPECT_TRUE(Igual(Redondea(c.valor, redondeo::Decimales(c.decimales)), c.esperado))
            << c.decimales << " decimales de " << QString::number(c.valor, 'g', 17).toStdString()
            << " dan " << QString::number(Redondea(c.valor, redondeo::Decimales(c.decimales)), 'g', 17).toStdString();
    // every value with three or four decimals comes back as the same double
    for (int i = -200000; i <= 200000; ++i) {
        const double milesimas = i / 1000.0, diezmilesimas = i / 10000.0;
        ASSERT_TRUE(Igual(Redondea(milesimas, redondeo::Decimales(3)), milesimas)) << i;
        ASSERT_TRUE(Igual(Redondea(diezmilesimas, redondeo::Decimales(4)), diezmilesimas)) << i;
        ASSERT_TRUE(Igual(Redondea(diezmilesimas, redondeo::Decimales(5)), diezmilesimas)) << i;
    }
}

// What sets the rules apart, value by value.
TEST(Redondeo, RulesDifferOnHalvesAndNoise)
{
    const struct {
        double valor;
        redondeo::Regla regla;
        double esperado;
    } casos[] = {
        // 1.005 is stored as 1.00499999...: only the millionths and the
        // third-decimal push see a half in it
        {1.005, redondeo::kCentavos, 1.01},
        {1.005, redondeo::Decimales(2), 1.01},
        {1.005, redondeo::Multiplo(0.01), 1.0},
        {-1.005, redondeo::kCentavos, -1.01},
        {-0.005, redondeo::Decimales(2), -0.01},
        // five cents: halves away from zero
        {1.025, redondeo::kCincoCentavos, 1.05},
        {-1.025, redondeo::kCincoCentavos, -1.05},
        {1.02, redondeo::Multiplo(0.05), 1.0},
        // points: halves to the even whole number
        {2.5, redondeo::kEnteroPar, 2},
        {3.5, redondeo::kEnteroPar, 4},
        {-2.5, redondeo::kEnteroPar, -2},
        {2.5, redondeo::Decimales(0), 3},
        // margin percentages: read to ten-thousandths, then halves to even
        {1.125, redondeo::kCentavosPar, 1.12},
        {1.135, redondeo::kCentavosPar, 1.14},
        {1.014951, redondeo::kCentavosPar, 1.02},
        {1.014951, redondeo::kCentavos, 1.01},
        {-1.125, redondeo::kCentavosPar, -1.12},
        // versions read back from a single-precision float
        {2.6800000667, redondeo::kVersion, 2.68},
        // big amounts keep their cents
        {987654321.005, redondeo::kCentavos, 987654321.01},
        {1234567.885, redondeo::Decimales(2), 1234567.89},
        // no step: the value as it is
        {7.25, redondeo::Multiplo(0), 7.25},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Redondea(c.valor, c.regla), c.esperado) << c.valor;
    // the step's multiple, not the decimal: 35 * 0.01 is 0.35000000000000003
    EXPECT_NE(Redondea(0.35, redondeo::Multiplo(0.01)), 0.35);
    EXPECT_EQ(Redondea(0.35, redondeo::kCentavos), 0.35);
}

} // namespace
