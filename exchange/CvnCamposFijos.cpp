/*
 * Cuts fields out of fixed-column lines and turns them into numbers, dates and times. The campos
 * functions parse and give no value for text they can't read; the DOS readers decide what the
 * caller sees. The lenient ones turn a bad number into 0, while the strict ones return false with
 * 0 in valor, so a caller can tell a bad field from a real zero. Nothing is kept between calls.
 */
#include "exchange/CvnCamposFijos.h"

#include <QDateTime>

#include "core/util/TPString.h"

namespace campos {

QString Crudo(const QString& linea, int desde, int largo)
{
    // Columns count from 1 but mid counts from 0, so column 0 is refused here rather than becoming
    // -1 below.
    if (desde < 1 || largo <= 0 || desde > linea.size())
        return {};
    return linea.mid(desde - 1, largo);
}

QString Texto(const QString& linea, int desde, int largo) { return QuitaEspacios(Crudo(linea, desde, largo)); }

std::optional<double> Implicito(const QString& texto, int decimales)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    // The sign comes off before padding; otherwise "-5" would have its zeros put in front of the
    // minus.
    const QString cuerpo = (negativo || t.startsWith(QLatin1Char('+'))) ? t.mid(1) : t;
    int puntos = 0, digitos = 0;
    for (const QChar ch : cuerpo) {
        if (ch == QLatin1Char('.'))
            ++puntos;
        else if (ch.isDigit() && ch.unicode() < 128)
            ++digitos;
        else
            return std::nullopt;
    }
    if (digitos == 0 || puntos > 1)
        return std::nullopt;
    QString numero = cuerpo;
    // With 2 decimals "12345" becomes "123.45"; the padding leaves at least one digit before the
    // point.
    if (puntos == 0 && decimales > 0) {
        if (numero.size() <= decimales)
            numero = QString(decimales + 1 - numero.size(), QLatin1Char('0')) + numero;
        numero.insert(numero.size() - decimales, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negativo ? -v : v;
}

std::optional<int> Entero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // toInt also fails beyond the range of an int, so an overflow gives no value.
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool Cifras(const QString& campo, int largo, bool signo)
{
    // The field must come uncut and untrimmed, as Crudo gives it; the width check also makes at(0)
    // valid below.
    if (campo.size() != largo || largo <= 0)
        return false;
    qsizetype i = signo && (campo.at(0) == QLatin1Char('-') || campo.at(0) == QLatin1Char('+')) ? 1 : 0;
    int puntos = 0, digitos = 0;
    for (; i < campo.size(); ++i) {
        const QChar ch = campo.at(i);
        if (ch == QLatin1Char('.'))
            ++puntos;
        else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ++digitos;
        else
            return false;
    }
    return puntos <= 1 && digitos > 0;
}

} // namespace campos

QString CampoDOS(const QString& linea, int posicion, int largo) { return campos::Texto(linea, posicion, largo); }

int LeeEnteroDOS(const QString& campo)
{
    // The cut comes before the trim, so leading blanks use up part of the 15 characters.
    const QString t = campo.left(15).trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    const qsizetype inicio = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    if (i == inicio)
        return 0;
    // "12A7" gives 12; digits beyond an int give 0.
    return t.left(i).toInt();
}

bool LeeEnteroEstrictoDOS(const QString& campo, int& valor)
{
    valor = 0;
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return true;
    // Here the width is measured after trimming, so surrounding blanks don't count.
    if (t.size() > 15)
        return false;
    const std::optional<int> v = campos::Entero(t);
    if (!v)
        return false;
    valor = *v;
    return true;
}

double LeeNumeroDOS(const QString& campo, int decimales)
{
    return campos::Implicito(campo.left(15), decimales).value_or(0.0);
}

bool LeeImporteDOS(const QString& campo, int decimales, double& valor)
{
    valor = 0;
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return true;
    // a number wider than the field's 15 characters is no amount of this system
    if (t.size() > 15)
        return false;
    const std::optional<double> v = campos::Implicito(t, decimales);
    if (!v)
        return false;
    valor = *v;
    return true;
}

double LeeCantidadDOS(const QString& campo) { return LeeNumeroDOS(campo, 3); }

QDate LeeFechaDOS(const QString& campo)
{
    const QString t = campo.trimmed();
    if (t.size() != 8)
        return {};
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

QDateTime LeeFechaHoraDOS(const QString& fecha, const QString& hora)
{
    const QDate d = LeeFechaDOS(fecha);
    QString h = hora.trimmed();
    // An hour stored without its leading zeros is filled up: "930" is read as 09:30, and an empty
    // one as midnight.
    if (h.size() < 4)
        h = QString(4 - h.size(), QLatin1Char('0')) + h;
    const QTime t = QTime::fromString(h, QStringLiteral("HHmm"));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}
