#include "platform/data/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cmath>

namespace data {

QString Quote(const QString& text)
{
    QString out;
    qsizetype quote = text.indexOf(QLatin1Char('\''));
    out.reserve(text.size() + 2 + (quote < 0 ? 0 : 8));
    out += QLatin1Char('\'');
    // the quotes doubled, the runs between them copied whole
    qsizetype from = 0;
    while (quote >= 0) {
        out += QStringView(text).sliced(from, quote + 1 - from);
        out += QLatin1Char('\'');
        from = quote + 1;
        quote = text.indexOf(QLatin1Char('\''), from);
    }
    out += QStringView(text).sliced(from);
    out += QLatin1Char('\'');
    return out;
}

QString Quote(qint64 value)
{
    return QString::number(value);
}

QString Quote(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // 15 significant digits: what a double holds without noise ("0.1").
    return QString::number(value, 'g', 15);
}

QString DateTimeText(const QDateTime& value)
{
    // written by hand: Qt's formatting of a pattern is most of the time of
    // a statement that names dates; any other year goes through it
    const QDate d = value.date();
    if (!value.isValid() || d.year() < 1 || d.year() > 9999)
        return value.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    const QTime t = value.time();
    char texto[19];
    auto pon = [&texto](int desde, int ancho, int valor) {
        for (int i = desde + ancho - 1; i >= desde; --i, valor /= 10)
            texto[i] = char('0' + valor % 10);
    };
    pon(0, 4, d.year());
    texto[4] = '/';
    pon(5, 2, d.month());
    texto[7] = '/';
    pon(8, 2, d.day());
    texto[10] = ' ';
    pon(11, 2, t.hour());
    texto[13] = ':';
    pon(14, 2, t.minute());
    texto[16] = ':';
    pon(17, 2, t.second());
    return QString::fromLatin1(texto, 19);
}

QString Quote(const QDateTime& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + DateTimeText(value) + QLatin1Char('\'');
}

QString Quote(const QDate& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + value.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\'');
}

QString QuoteValue(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Quote(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Quote(value.toDouble());
    case QMetaType::QDate:
        return Quote(value.toDate());
    case QMetaType::QDateTime:
        return Quote(value.toDateTime());
    case QMetaType::QTime:
        return Quote(value.toTime().toString(QStringLiteral("hh:mm:ss")));
    default:
        return Quote(value.toString());
    }
}

QString Number(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    return QString::number(value, 'f', decimals);
}

QString QuoteList(const QStringList& values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString& v : values)
        quoted << Quote(v);
    return quoted.join(QLatin1Char(','));
}

QString QuoteAsText(double value)
{
    return Quote(Quote(value));
}

QString QuoteAsText(qint64 value)
{
    return Quote(QString::number(value));
}

QString QuoteMinute(const QDateTime& value)
{
    return Quote(value.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
}

QString QuoteDay(const QDate& value)
{
    return Quote(value.toString(QStringLiteral("yyyy/MM/dd")));
}

QString QuoteDateTime(const QDateTime& value)
{
    return Quote(DateTimeText(value));
}

QString QuoteDateOr1900(const QDate& value)
{
    return Quote(value.isValid() ? value : QDate(1900, 1, 1));
}

QString QuoteDateTimeOr1900(const QDateTime& value)
{
    return Quote(value.isValid() ? value : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

bool IsIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

} // namespace data

namespace data {

QString QuoteTrimmed(const QString& text)
{
    return Quote(text.trimmed());
}

QString QuoteDateTimeOrZero(const QDateTime& value)
{
    return value.isValid() ? Quote(value) : QStringLiteral("'1899/12/30 00:00:00'");
}

} // namespace data
