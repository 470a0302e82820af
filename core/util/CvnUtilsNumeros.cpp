#include "core/util/CvnUtilsNumeros.h"

#include <QLocale>
#include <cmath>

#include "core/util/CvnRedondeo.h"
#include "core/util/TPString.h"
#include "platform/data/Sql.h"

namespace {

QChar SeparadorMilesRegional()
{
    const QString s = QLocale::system().groupSeparator();
    return s.isEmpty() ? QChar() : s.at(0);
}

} // namespace

// ---------------------------------------------------------------------------
// Numbers

double RedondeaDecimales(int decimales, double valor)
{
    return redondeo::Redondea(valor, redondeo::Decimales(decimales));
}

double RedondeaMultiplo(double valor, double paso)
{
    return redondeo::Redondea(valor, redondeo::Multiplo(paso));
}

QString MascaraCantidad(double valor)
{
    return (valor - std::trunc(valor) != 0) ? QStringLiteral("#,###0.000")
                                            : QStringLiteral("#,##0");
}

namespace {

QString GrupoConLetra(qint64 n)
{
    static const char* const centenas[] = {"",           "CIENTO ",      "DOSCIENTOS ",
                                           "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ",
                                           "SEISCIENTOS ", "SETECIENTOS ",  "OCHOCIENTOS ",
                                           "NOVECIENTOS "};
    static const char* const decenas[] = {"",        "DIEZ ",    "VEINTE ",  "TREINTA ",
                                          "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ",
                                          "OCHENTA ", "NOVENTA "};
    static const char* const prefijos[] = {"",            "DIECI",        "VEINTI",
                                           "TREINTA Y ",  "CUARENTA Y ",  "CINCUENTA Y ",
                                           "SESENTA Y ",  "SETENTA Y ",   "OCHENTA Y ",
                                           "NOVENTA Y "};
    static const char* const unidades[] = {"",      "UN ",   "DOS ",   "TRES ", "CUATRO ",
                                           "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};
    static const char* const once[] = {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};

    n %= 1000;
    if (n == 100)
        return QStringLiteral("CIEN ");
    const int h = int(n / 100);
    const int t = int(n / 10 % 10);
    const int u = int(n % 10);
    QString r = QLatin1String(centenas[h]);
    if (t > 0) {
        if (u == 0) {
            r += QLatin1String(decenas[t]);
        } else if (t == 1 && u <= 5) {
            return r + QLatin1String(once[u - 1]);
        } else {
            r += QLatin1String(prefijos[t]);
        }
    }
    if (u > 0)
        r += QLatin1String(unidades[u]);
    return r;
}

} // namespace

QString ImporteConLetra(double importe, const QString& moneda, const QString& sufijo)
{
    // Rounded to cents through its text, as it is printed.
    const double redondeado = QString::number(std::fabs(importe), 'f', 2).toDouble();
    const double entero = std::floor(redondeado);
    int centavos = int(std::nearbyint((redondeado - entero) * 100.0));
    if (centavos == 100)
        centavos = 0;
    const qint64 total = qint64(entero);
    const qint64 u = total % 1000;
    const qint64 t = total / 1000 % 1000;
    const qint64 m = total / 1000000 % 1000;
    const qint64 g = total / 1000000000;

    QString letras;
    if (g > 0)
        letras += GrupoConLetra(g) + QStringLiteral("MIL ");
    if (m > 0 || g > 0) {
        if (m == 1 && g == 0)
            letras += QStringLiteral("UN MILLON ");
        else
            letras += GrupoConLetra(m) + QStringLiteral("MILLONES ");
        if (u == 0 && t == 0)
            letras += QStringLiteral("DE ");
    }
    if (t > 0)
        letras += GrupoConLetra(t) + QStringLiteral("MIL ");
    if (u > 0)
        letras += GrupoConLetra(u);
    if (total == 0)
        letras = QStringLiteral("CERO ");
    return letras + moneda + QLatin1Char(' ')
           + RellenaIzquierdaCon(QString::number(centavos), QLatin1Char('0'), 2)
           + QStringLiteral("/100 ") + sufijo;
}

QString QuitaSeparadorMiles(const QString& texto)
{
    QString r = QuitaEspacios(texto);
    const QChar miles = SeparadorMilesRegional();
    if (!miles.isNull())
        r.remove(miles);
    return r;
}

QString ImporteSinPunto(double importe)
{
    QString r = QString::number(importe, 'f', 2);
    r.remove(QLatin1Char('.'));
    return (QLatin1Char(' ') + r).left(11);
}

QString NumeroATextoSQL(double valor)
{
    // the shortest text that reads back the same value, never with a comma;
    // NULL for a non-number, which a NOT NULL column refuses
    return data::Quote(valor);
}
