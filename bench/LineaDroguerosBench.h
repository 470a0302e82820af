#pragma once
// A DROGUEROS catalogue line of a benchmark's article n: code, name, price,
// cost and its EAN-13 bar code, in the wholesaler's fixed columns.
#include <QString>

// EAN-13 of a 12-digit prefix.
inline QString Ean(qint64 n)
{
    const QString s = QString::number(750200000000LL + n);
    int t = 0;
    for (int i = 0; i < 12; ++i)
        t += (s[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return s + QString::number((10 - t % 10) % 10);
}

inline QString Campo(const QString& t, int largo) { return t.leftJustified(largo, QLatin1Char(' '), true); }

inline QString Linea(qint64 n, int precio)
{
    // concatenated: in a format "%500000" would be taken as placeholder 50
    return QString::number(n % 1000000).rightJustified(6, QLatin1Char('0')) + QLatin1Char('A') +
           Campo(QStringLiteral("ARTICULO ") + QString::number(n), 30) +
           QString::number(precio).rightJustified(9, QLatin1Char('0')) +
           QString::number(precio / 2).rightJustified(9, QLatin1Char('0')) + QString(9, QLatin1Char(' ')) +
           QLatin1Char('M') + Campo(Ean(n), 14) + QStringLiteral("00000");
}
