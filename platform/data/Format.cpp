#include "platform/data/Format.h"
#include "platform/data/TypedCell.h"
#include "platform/data/TypedNumberObserver.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <utility>

namespace data {

namespace {

QStringList SplitSections(const QString& mask)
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

// A section of a mask, read once: text before and after the digits and
// what the digit pattern asks.
struct Section {
    bool empty = true;     // nothing written in the mask
    bool digits = false;   // false: the section is text alone (prefix)
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0, minDec = 0, maxDec = 0;
};

Section Parse(const QString& section)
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
    Section r;
    r.empty = section.isEmpty();
    if (first < 0) {
        r.prefix = literal(section);
        return r;
    }
    r.digits = true;
    const QString pattern = section.mid(first, last - first + 1);
    r.prefix = literal(section.left(first));
    r.suffix = literal(section.mid(last + 1));
    // a '.' right after the last digit placeholder is part of the pattern
    const int dot = pattern.indexOf(QLatin1Char('.'));
    r.grouping = pattern.contains(QLatin1Char(','));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    r.minInt = int(intPart.count(QLatin1Char('0')));
    r.minDec = int(decPart.count(QLatin1Char('0')));
    r.maxDec = r.minDec + int(decPart.count(QLatin1Char('#')));
    return r;
}

QString Apply(const Section& s, double value)
{
    if (!s.digits)
        return s.prefix;
    const QString digits = QString::number(std::fabs(value), 'f', s.maxDec);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString ip = dot < 0 ? digits : digits.left(dot);
    QString dp = s.maxDec > 0 && dot >= 0 ? digits.mid(dot + 1) : QString();
    while (dp.size() > s.minDec && dp.endsWith(QLatin1Char('0')))
        dp.chop(1);
    if (ip == QLatin1String("0") && s.minInt == 0)
        ip.clear();
    while (ip.size() < s.minInt)
        ip.prepend(QLatin1Char('0'));
    QString body;
    body.reserve(s.prefix.size() + ip.size() + ip.size() / 3 + dp.size() + 2 + s.suffix.size());
    body += s.prefix;
    if (s.grouping && ip.size() > 3) {
        const qsizetype head = ip.size() % 3 == 0 ? 3 : ip.size() % 3;
        body += QStringView(ip).first(head);
        for (qsizetype i = head; i < ip.size(); i += 3) {
            body += QLatin1Char(',');
            body += QStringView(ip).sliced(i, 3);
        }
    } else {
        body += ip;
    }
    if (!dp.isEmpty()) {
        body += QLatin1Char('.');
        body += dp;
    }
    if (body.size() == s.prefix.size())
        body += QLatin1Char('0');
    body += s.suffix;
    return body;
}

// The sections of a mask, read once: reports format every row with the
// same few masks.
struct Mask {
    QString text;
    QList<Section> sections;
};

const QList<Section>& Sections(const QString& mask)
{
    thread_local std::array<Mask, 8> masks;   // estado: proceso: a ring of parsed masks, a cache
    thread_local int next = 0;   // estado: proceso: a ring of parsed masks, a cache
    for (const Mask& m : masks)
        if (m.text == mask && !m.sections.isEmpty())
            return m.sections;
    Mask& m = masks[size_t(next)];
    next = (next + 1) % int(masks.size());
    m.text = mask;
    m.sections.clear();
    for (const QString& s : SplitSections(mask))
        m.sections << Parse(s);
    return m.sections;
}

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    if (mask.isEmpty())
        return QString::number(value, 'g', 15);
    const QList<Section>& sections = Sections(mask);
    if (value == 0.0 && sections.size() > 2 && !sections.at(2).empty)
        return Apply(sections.at(2), value);
    if (value < 0 && sections.size() > 1 && !sections.at(1).empty)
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

int MaskDecimals(const QString& mask)
{
    if (mask.isEmpty())
        return -1;
    const Section& s = Sections(mask).at(0);
    return s.digits ? s.maxDec : 0;
}

namespace {

testing::TypedNumberObserver& Observed()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static testing::TypedNumberObserver observer;
    return observer;
}

} // namespace

testing::TypedNumberObserver testing::SetTypedNumberObserver(TypedNumberObserver observer)
{
    return std::exchange(Observed(), std::move(observer));
}

QString InvalidNumberText(const QString& field)
{
    const QString nombre = field.simplified();
    return nombre.isEmpty() ? QStringLiteral("Valor numerico invalido")
                            : QStringLiteral("Valor numerico invalido en ") + nombre;
}

std::optional<double> ParseTypedNumber(const QString& typed, int decimals)
{
    if (Observed())
        Observed()(typed);
    const QString text = typed.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    QString whole, fraction;
    bool point = false;
    // the digits after the last comma; -1 before any comma
    qsizetype group = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fraction : whole) += c;
            if (!point && group >= 0)
                ++group;
        } else if (c == QLatin1Char(',') && !point) {
            // a comma groups thousands: one to three digits before the first
            // (not led by a zero), three after each; never a decimal point
            if (group >= 0 ? group != 3 : whole.isEmpty() || whole.size() > 3 || whole.at(0) == QLatin1Char('0'))
                return std::nullopt;
            group = 0;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if ((group >= 0 && group != 3) || (whole.isEmpty() && fraction.isEmpty()) || (point && decimals == 0))
        return std::nullopt;
    if (decimals >= 0 && fraction.size() > decimals) {
        const bool up = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
        if (up) {
            // one unit more in the last place kept, carried through the digits
            QString digits = whole + fraction;
            qsizetype k = digits.size() - 1;
            for (; k >= 0 && digits.at(k) == QLatin1Char('9'); --k)
                digits[k] = QLatin1Char('0');
            if (k >= 0)
                digits[k] = QChar(digits.at(k).unicode() + 1);
            else
                digits.prepend(QLatin1Char('1'));
            whole = digits.left(digits.size() - fraction.size());
            fraction = digits.right(fraction.size());
        }
    }
    // A double keeps 15 digits: the number as the cell shows it (its whole
    // digits and the decimals of its mask) has no more, so it reads back.
    qsizetype lead = 0;
    while (lead < whole.size() && whole.at(lead) == QLatin1Char('0'))
        ++lead;
    const qsizetype wholeDigits = whole.size() - lead;
    if (wholeDigits > 15 || (decimals >= 0 && wholeDigits + decimals > 15))
        return std::nullopt;
    QString significant = whole + fraction;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    while (significant.endsWith(QLatin1Char('0')))
        significant.chop(1);
    if (significant.size() > 15)
        return std::nullopt;
    bool ok = false;
    const double value = (QLatin1String(negative ? "-0" : "0") + whole + QLatin1Char('.') + fraction +
                          QLatin1Char('0')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value == 0.0 ? 0.0 : value;
}

namespace {

const char* const kMesesCortos[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                      "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
const char* const kMeses[12] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
const char* const kDiasCortos[7] = {"Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"};
const char* const kDias[7] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};

// The format with its month and day names already written, as quoted text.
QString NombresEnEspanol(const QString& format, const QDate& fecha)
{
    QString r;
    qsizetype i = 0;
    const auto nombre = [&r](const char* texto) {
        r += QLatin1Char('\'');
        r += QString::fromUtf8(texto);
        r += QLatin1Char('\'');
    };
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype fin = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype hasta = fin < 0 ? format.size() : fin + 1;
            r += format.mid(i, hasta - i);
            i = hasta;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        if (c == QLatin1Char('M') && n >= 3 && fecha.isValid())
            nombre(n == 3 ? kMesesCortos[fecha.month() - 1] : kMeses[fecha.month() - 1]);
        else if (c == QLatin1Char('d') && n >= 3 && fecha.isValid())
            nombre(n == 3 ? kDiasCortos[fecha.dayOfWeek() - 1] : kDias[fecha.dayOfWeek() - 1]);
        else
            r += format.mid(i, n);
        i += n;
    }
    return r;
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    return value.toString(NombresEnEspanol(format, value.date()));
}

QString FormatDate(const QString& format, const QDate& value)
{
    return value.toString(NombresEnEspanol(format, value));
}

bool IsZeroDate(const QDate& value)
{
    return value == QDate(1899, 12, 30) || value == QDate(1900, 1, 1);
}

bool IsZeroDateTime(const QDateTime& value)
{
    // a time of day alone is kept on the zero date: only midnight is no date
    return IsZeroDate(value.date()) && value.time() == QTime(0, 0);
}

} // namespace data
