#pragma once
// Readable Qt values in GoogleTest failure messages (every test gets this
// through the precompiled header). Control characters and, in byte arrays,
// bytes above 126 are written as escapes, so a printer job or a file
// compared byte for byte shows where it differs.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdio>
#include <ostream>

namespace test::print_detail {

inline void Escaped(unsigned code, std::ostream* os)
{
    switch (code) {
    case '\n': *os << "\\n"; return;
    case '\r': *os << "\\r"; return;
    case '\t': *os << "\\t"; return;
    case '"': *os << "\\\""; return;
    case '\\': *os << "\\\\"; return;
    default: break;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", code);
    *os << buffer;
}

} // namespace test::print_detail

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"';
    QString plain;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || u == '"' || u == '\\') {
            *os << plain.toStdString();
            plain.clear();
            test::print_detail::Escaped(u, os);
        } else {
            plain += c;
        }
    }
    *os << plain.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"';
    for (const char ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 32 || u > 126 || u == '"' || u == '\\')
            test::print_detail::Escaped(u, os);
        else
            *os << ch;
    }
    *os << '"';
}

inline void PrintTo(const QChar& c, std::ostream* os)
{
    *os << "QChar(";
    PrintTo(QString(c), os);
    *os << ')';
}

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("QDate(invalid)"));
}

inline void PrintTo(const QTime& t, std::ostream* os)
{
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string("QTime(invalid)"));
}

inline void PrintTo(const QDateTime& dt, std::ostream* os)
{
    *os << (dt.isValid() ? dt.toString(Qt::ISODateWithMs).toStdString()
                         : std::string("QDateTime(invalid)"));
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (!v.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << v.typeName() << '(';
    switch (v.typeId()) {
    case QMetaType::QByteArray: PrintTo(v.toByteArray(), os); break;
    case QMetaType::QDate: PrintTo(v.toDate(), os); break;
    case QMetaType::QTime: PrintTo(v.toTime(), os); break;
    case QMetaType::QDateTime: PrintTo(v.toDateTime(), os); break;
    case QMetaType::QString: PrintTo(v.toString(), os); break;
    default:
        if (v.isNull())
            *os << "null";
        else
            *os << v.toString().toStdString();
        break;
    }
    *os << ')';
}
