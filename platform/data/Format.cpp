#include "platform/data/Format.h"

#include <QStringList>
#include <cmath>

namespace data {

namespace {

QStringList Sections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString Apply(const QString& section, double value)
{
    // split into text before the digits, the digit pattern, text after
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [](const QString& t) {
        QString out;
        QChar q;
        for (QChar c : t) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                q = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    if (first < 0)
        return literal(section);
    const QString pattern = section.mid(first, last - first + 1);
    QString prefix = literal(section.left(first));
    QString suffix = literal(section.mid(last + 1));
    // a '.' right after the last digit placeholder is part of the pattern
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const bool grouping = pattern.contains(QLatin1Char(','));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));

    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString ip = digits.section(QLatin1Char('.'), 0, 0);
    QString dp = maxDec > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (dp.size() > minDec && dp.endsWith(QLatin1Char('0')))
        dp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping && ip.size() > 3) {
        QString g;
        int n = 0;
        for (int i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip.at(i));
            if (++n % 3 == 0 && i > 0)
                g.prepend(QLatin1Char(','));
        }
        ip = g;
    }
    QString body = ip;
    if (!dp.isEmpty())
        body += QLatin1Char('.') + dp;
    if (body.isEmpty())
        body = QStringLiteral("0");
    return prefix + body + suffix;
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (mask.isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList sections = Sections(mask);
    if (value == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return Apply(sections.at(2), value);
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return Apply(sections.at(1), value);
    const QString text = Apply(sections.at(0), value);
    // negative sign only when something non-zero is shown
    if (value < 0) {
        bool nonZero = false;
        for (QChar c : text)
            nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
        if (nonZero)
            return QLatin1Char('-') + text;
    }
    return text;
}

} // namespace data
