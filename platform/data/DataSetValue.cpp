// The values of dataset fields: the conversions between the stored value of
// a field type and what callers read and write, and the fields themselves.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/data/Internal.h"
#include "platform/data/TypedCell.h"

namespace data {
namespace internal {

bool IsNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float ||
           t == FieldType::Currency;
}

bool IsTemporal(FieldType t)
{
    return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time;
}

QMetaType MetaOf(FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo: return QMetaType::fromType<QString>();
    case FieldType::Integer: return QMetaType::fromType<int>();
    case FieldType::LargeInt: return QMetaType::fromType<qlonglong>();
    case FieldType::Float:
    case FieldType::Currency: return QMetaType::fromType<double>();
    case FieldType::Boolean: return QMetaType::fromType<bool>();
    case FieldType::Date: return QMetaType::fromType<QDate>();
    case FieldType::Time: return QMetaType::fromType<QTime>();
    case FieldType::DateTime: return QMetaType::fromType<QDateTime>();
    case FieldType::Blob: return QMetaType::fromType<QByteArray>();
    case FieldType::Unknown: break;
    }
    return QMetaType();
}

QVariant NullOf(FieldType t)
{
    return QVariant(MetaOf(t));
}

// Texts the users and the system write dates in.
QDateTime ParseDateTime(const QString& text)
{
    static const char* const formats[] = {
        "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy", "d/M/yyyy H:mm:ss", "d/M/yyyy",
        "yyyy/MM/dd hh:mm:ss", "yyyy/MM/dd hh:mm", "yyyy/MM/dd", "yyyy-MM-dd hh:mm:ss",
        "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd",
        "yyyyMMdd",
    };
    const QString t = text.trimmed();
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool TextToBool(const QString& text, bool* ok)
{
    const QString t = text.trimmed().toUpper();   // mayúsculas: palabra de un valor lógico
    *ok = true;
    if (t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("Y") ||
        t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("SI") ||
        t == QStringLiteral("SÍ") || t == QLatin1String("YES") || t == QLatin1String("VERDADERO"))
        return true;
    if (t == QLatin1String("N") || t == QLatin1String("F") || t == QLatin1String("0") ||
        t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("FALSO"))
        return false;
    *ok = false;
    return false;
}

QDateTime ToDateTime(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: return ParseDateTime(v.toString());
    default: return v.toDateTime();
    }
}

// Converts a value to what a field of type t stores. false when it does
// not fit (text that is no number...).
bool Coerce(FieldType t, const QVariant& in, QVariant& out)
{
    if (in.isNull() || !in.isValid()) {
        out = NullOf(t);
        return true;
    }
    const bool isText = in.metaType().id() == QMetaType::QString;
    // An empty text empties any field that is not text.
    if (isText && t != FieldType::String && t != FieldType::Memo && t != FieldType::Unknown &&
        in.toString().trimmed().isEmpty()) {
        out = NullOf(t);
        return true;
    }
    bool ok = true;
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
        {
            QString text = in.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(in.toByteArray())
                                                                       : in.toString();
            // an empty text is '' and not NULL (Qt binds a null QString as NULL)
            if (text.isNull())
                text = QLatin1String("");
            out = text;
        }
        return true;
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qint64 n;
        const int id = in.metaType().id();
        if (id == QMetaType::Double || id == QMetaType::Float) {
            if (!std::isfinite(in.toDouble()))
                return false;
            n = qRound64(in.toDouble());
        } else if (isText) {
            const QString s = in.toString().trimmed();
            n = s.toLongLong(&ok);
            if (!ok) {
                double d = s.toDouble(&ok);
                if (!ok) {
                    const std::optional<double> typed = ParseTypedNumber(s, -1);
                    ok = typed.has_value();
                    d = typed.value_or(0);
                }
                if (!ok || !std::isfinite(d) || std::fabs(d) > 9.2e18)
                    return false;
                n = qRound64(d);
            }
        } else if (id == QMetaType::Bool) {
            n = in.toBool() ? 1 : 0;
        } else {
            n = in.toLongLong(&ok);
        }
        if (!ok)
            return false;
        if (t == FieldType::Integer && n >= INT_MIN && n <= INT_MAX)
            out = QVariant(int(n));
        else
            out = QVariant(qlonglong(n));
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d;
        if (isText) {
            // the plain form a peer, a file or the server writes ("12.5",
            // "1e-05"), else a number as a person types it, whose comma only
            // groups thousands ("1,250" is 1250, "12,5" no number)
            const QString s = in.toString().trimmed();
            d = s.toDouble(&ok);
            if (!ok) {
                const std::optional<double> typed = ParseTypedNumber(s, -1);
                ok = typed.has_value();
                d = typed.value_or(0);
            }
        } else {
            d = in.toDouble(&ok);
        }
        // "nan" and "inf" parse, but no stored amount can hold them
        if (!ok || !std::isfinite(d))
            return false;
        out = QVariant(d);
        return true;
    }
    case FieldType::Boolean: {
        bool b;
        if (isText)
            b = TextToBool(in.toString(), &ok);
        else
            b = in.toBool();
        if (!ok)
            return false;
        out = QVariant(b);
        return true;
    }
    case FieldType::Date: {
        const QDateTime dt = ToDateTime(in);
        if (!dt.isValid())
            return false;
        out = QVariant(dt.date());
        return true;
    }
    case FieldType::DateTime: {
        const QDateTime dt = ToDateTime(in);
        if (!dt.isValid())
            return false;
        out = QVariant(dt);
        return true;
    }
    case FieldType::Time: {
        if (in.metaType().id() == QMetaType::QTime) {
            out = in;
            return true;
        }
        QTime tm;
        if (isText) {
            const QString s = in.toString().trimmed();
            tm = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
            if (!tm.isValid())
                tm = QTime::fromString(s, QStringLiteral("hh:mm"));
            if (!tm.isValid())
                tm = ParseDateTime(s).time();
        } else {
            tm = ToDateTime(in).time();
        }
        if (!tm.isValid())
            return false;
        out = QVariant(tm);
        return true;
    }
    case FieldType::Blob:
        if (isText)
            out = in.toString().toLatin1();
        else
            out = in.toByteArray();
        return true;
    case FieldType::Unknown:
        out = in;
        return true;
    }
    out = in;
    return true;
}

QString DateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Compares a stored value with another value the way the field's type
// orders them. Nulls come first.
int CompareValues(FieldType t, const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsNumeric(t)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (t == FieldType::Boolean) {
        const int x = a.toBool(), y = b.toBool();
        return x - y;
    }
    if (IsTemporal(t)) {
        const QDateTime x = ToDateTime(a), y = ToDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QString::compare(a.toString(), b.toString(), cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace internal

using namespace internal;

// --- Field ---------------------------------------------------------------------

Field::Field(DataSet* owner, int index, FieldDef def) : owner_(owner), index_(index), def_(std::move(def)) {}

const QString& Field::FieldName() const { return def_.name; }
FieldType Field::DataType() const { return def_.type; }
int Field::Size() const { return def_.size; }
bool Field::Required() const { return def_.required; }
bool Field::ReadOnly() const { return def_.readOnly; }
FieldKind Field::Kind() const { return def_.kind; }
bool Field::IsCalculated() const { return def_.kind == FieldKind::Calculated; }
int Field::Index() const { return index_; }
bool Field::IsValid() const { return index_ >= 0; }
const FieldDef& Field::Def() const { return def_; }

const QVariant& Field::Raw() const
{
    static const QVariant null;
    if (index_ < 0)
        return null;
    const std::vector<QVariant>* values = owner_->ActiveValues();
    if (!values || index_ >= int(values->size()))
        return null;
    return (*values)[index_];
}

bool Field::IsNull() const { return Raw().isNull(); }
QVariant Field::AsVariant() const { return Raw(); }

QString Field::AsString() const
{
    const QVariant& v = Raw();
    if (v.isNull())
        return {};
    switch (def_.type) {
    case FieldType::String:
    case FieldType::Memo: return v.toString();
    case FieldType::Float:
    case FieldType::Currency: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Date: return ToDateTime(v).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return DateText(ToDateTime(v));
    case FieldType::Time: return ToDateTime(v).toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

qint64 Field::AsLargeInt() const
{
    const QVariant& v = Raw();
    if (v.isNull())
        return 0;
    switch (def_.type) {
    case FieldType::Float:
    case FieldType::Currency: return qRound64(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::String:
    case FieldType::Memo: {
        bool ok;
        const QString s = v.toString().trimmed();
        const qint64 n = s.toLongLong(&ok);
        return ok ? n : qRound64(s.toDouble());
    }
    default: return v.toLongLong();
    }
}

int Field::AsInteger() const
{
    if (def_.type == FieldType::Integer) {
        const QVariant& v = Raw();
        return v.isNull() ? 0 : v.toInt();
    }
    return int(AsLargeInt());
}

double Field::AsFloat() const
{
    const QVariant& v = Raw();
    if (v.isNull())
        return 0.0;
    if (def_.type == FieldType::String || def_.type == FieldType::Memo)
        return v.toString().trimmed().toDouble();
    if (IsTemporal(def_.type))
        return 0.0;
    return v.toDouble();
}

bool Field::AsBoolean() const
{
    const QVariant& v = Raw();
    if (v.isNull())
        return false;
    if (def_.type == FieldType::String || def_.type == FieldType::Memo) {
        bool ok;
        return TextToBool(v.toString(), &ok);
    }
    return v.toBool();
}

QDateTime Field::AsDateTime() const
{
    const QVariant& v = Raw();
    if (v.isNull())
        return {};
    return ToDateTime(v);
}

QDate Field::AsDate() const { return AsDateTime().date(); }

QVariant Field::OldValue() const
{
    if (index_ < 0)
        return {};
    const auto& d = owner_->d;
    if ((d->state == DataSetState::Edit) && index_ < int(d->original.size()))
        return d->original[index_];
    if (d->state == DataSetState::Insert)
        return NullOf(def_.type);
    return Raw();
}

bool Field::SetAsVariant(const QVariant& value)
{
    std::vector<QVariant>* values = owner_->WritableValues(index_);
    if (!values)
        return false;
    QVariant converted;
    if (!Coerce(def_.type, value, converted)) {
        owner_->SetLastError(QStringLiteral("'%1' no es un valor válido para el campo %2")
                                 .arg(value.toString(), def_.name));
        return false;
    }
    (*values)[index_] = std::move(converted);
    if (!owner_->d->calculating) {
        owner_->d->modified = true;
        if (owner_->d->hasCalc && owner_->OnCalcFields)
            owner_->Calculate(*values);
        owner_->Notify(DataChange::Row, owner_->d->pos);
    }
    return true;
}

bool Field::SetAsString(const QString& value) { return SetAsVariant(QVariant(value)); }
bool Field::SetAsInteger(int value) { return SetAsVariant(QVariant(value)); }
bool Field::SetAsLargeInt(qint64 value) { return SetAsVariant(QVariant(qlonglong(value))); }
bool Field::SetAsFloat(double value) { return SetAsVariant(QVariant(value)); }
bool Field::SetAsBoolean(bool value)
{
    // text fields of this system hold booleans as 'S' / 'N'
    if (def_.type == FieldType::String)
        return SetAsVariant(QVariant(value ? QStringLiteral("S") : QStringLiteral("N")));
    return SetAsVariant(QVariant(value));
}
bool Field::SetAsDateTime(const QDateTime& value) { return SetAsVariant(value.isValid() ? QVariant(value) : QVariant()); }
bool Field::SetAsDate(const QDate& value) { return SetAsVariant(value.isValid() ? QVariant(value) : QVariant()); }
bool Field::Clear() { return SetAsVariant(QVariant()); }

} // namespace data
