#include "platform/data/DataSet.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <map>
#include <numeric>

namespace data {

// --- values -------------------------------------------------------------------

namespace {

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
    const QString t = text.trimmed().toUpper();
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
            n = qRound64(in.toDouble());
        } else if (isText) {
            const QString s = in.toString().trimmed();
            n = s.toLongLong(&ok);
            if (!ok) {
                const double d = s.toDouble(&ok);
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
            QString s = in.toString().trimmed();
            d = s.toDouble(&ok);
            if (!ok && !s.contains(QLatin1Char('.'))) {
                d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            }
        } else {
            d = in.toDouble(&ok);
        }
        if (!ok)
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

} // namespace

// --- filter expressions ------------------------------------------------------------

namespace {

struct Literal {
    enum Kind { Null, Text, Number, Date, Bool } kind = Null;
    QVariant value;
};

class Node {
public:
    virtual ~Node() = default;
    virtual bool Eval(const std::vector<QVariant>& row) const = 0;
};
using NodePtr = std::unique_ptr<Node>;

class AndNode : public Node {
public:
    AndNode(NodePtr a, NodePtr b) : a_(std::move(a)), b_(std::move(b)) {}
    bool Eval(const std::vector<QVariant>& r) const override { return a_->Eval(r) && b_->Eval(r); }
    NodePtr a_, b_;
};

class OrNode : public Node {
public:
    OrNode(NodePtr a, NodePtr b) : a_(std::move(a)), b_(std::move(b)) {}
    bool Eval(const std::vector<QVariant>& r) const override { return a_->Eval(r) || b_->Eval(r); }
    NodePtr a_, b_;
};

class NotNode : public Node {
public:
    explicit NotNode(NodePtr a) : a_(std::move(a)) {}
    bool Eval(const std::vector<QVariant>& r) const override { return !a_->Eval(r); }
    NodePtr a_;
};

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

class CmpNode : public Node {
public:
    CmpNode(int field, FieldType type, CmpOp op, Literal lit)
        : field_(field), type_(type), op_(op)
    {
        // the literal in the field's terms, once
        if (lit.kind == Literal::Null) {
            isNull_ = true;
        } else if (IsTemporal(type_)) {
            QDateTime dt = lit.kind == Literal::Date ? lit.value.toDateTime()
                                                     : ParseDateTime(lit.value.toString());
            value_ = type_ == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
        } else if (type_ == FieldType::Boolean) {
            bool ok;
            value_ = lit.kind == Literal::Text ? TextToBool(lit.value.toString(), &ok)
                                               : lit.value.toBool();
        } else if (IsNumeric(type_) && lit.kind == Literal::Text) {
            bool ok;
            const double d = lit.value.toString().trimmed().toDouble(&ok);
            value_ = ok ? QVariant(d) : lit.value;
            textCompare_ = !ok;
        } else {
            value_ = lit.value;
        }
    }
    bool Eval(const std::vector<QVariant>& r) const override
    {
        const QVariant& v = r[field_];
        if (isNull_) {
            // ADO reads "campo = NULL" as a null test
            return op_ == CmpOp::Ne ? !v.isNull() : (op_ == CmpOp::Eq && v.isNull());
        }
        if (v.isNull())
            return false;
        int c;
        if (textCompare_)
            c = QString::compare(v.toString(), value_.toString(), Qt::CaseInsensitive);
        else if (type_ == FieldType::Date)
            c = CompareValues(type_, QVariant(ToDateTime(v).date()), value_, Qt::CaseInsensitive);
        else
            c = CompareValues(type_, v, value_, Qt::CaseInsensitive);
        switch (op_) {
        case CmpOp::Eq: return c == 0;
        case CmpOp::Ne: return c != 0;
        case CmpOp::Lt: return c < 0;
        case CmpOp::Gt: return c > 0;
        case CmpOp::Le: return c <= 0;
        case CmpOp::Ge: return c >= 0;
        }
        return false;
    }

private:
    int field_;
    FieldType type_;
    CmpOp op_;
    QVariant value_;
    bool isNull_ = false;
    bool textCompare_ = false;
};

class LikeNode : public Node {
public:
    LikeNode(int field, const QString& pattern) : field_(field)
    {
        QString rx;
        for (QChar c : pattern) {
            if (c == QLatin1Char('*') || c == QLatin1Char('%'))
                rx += QLatin1String(".*");
            else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
                rx += QLatin1Char('.');
            else
                rx += QRegularExpression::escape(QString(c));
        }
        re_ = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                 QRegularExpression::CaseInsensitiveOption |
                                     QRegularExpression::DotMatchesEverythingOption);
    }
    bool Eval(const std::vector<QVariant>& r) const override
    {
        const QVariant& v = r[field_];
        return !v.isNull() && re_.match(v.toString()).hasMatch();
    }

private:
    int field_;
    QRegularExpression re_;
};

class IsNullNode : public Node {
public:
    IsNullNode(int field, bool negate) : field_(field), negate_(negate) {}
    bool Eval(const std::vector<QVariant>& r) const override { return r[field_].isNull() != negate_; }

private:
    int field_;
    bool negate_;
};

struct Token {
    enum Kind { End, Name, Text, Number, Date, Op, LParen, RParen } kind = End;
    QString text;
};

class FilterParser {
public:
    FilterParser(const QString& text, std::function<int(const QString&)> findField,
                 std::function<FieldType(int)> typeOf)
        : text_(text), find_(std::move(findField)), type_(std::move(typeOf))
    {
    }

    NodePtr Parse(QString& error)
    {
        Advance();
        NodePtr n = ParseOr();
        if (n && tok_.kind != Token::End)
            Fail(QStringLiteral("texto de más cerca de '%1'").arg(tok_.text));
        if (!error_.isEmpty()) {
            error = error_;
            return nullptr;
        }
        return n;
    }

private:
    void Fail(const QString& what)
    {
        if (error_.isEmpty())
            error_ = what;
    }

    bool IsKeyword(const char* word) const
    {
        return tok_.kind == Token::Name && tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void Advance()
    {
        const qsizetype n = text_.size();
        while (i_ < n && text_.at(i_).isSpace())
            ++i_;
        tok_ = Token();
        if (i_ >= n)
            return;
        const QChar c = text_.at(i_);
        if (c == QLatin1Char('(')) {
            tok_.kind = Token::LParen;
            tok_.text = c;
            ++i_;
        } else if (c == QLatin1Char(')')) {
            tok_.kind = Token::RParen;
            tok_.text = c;
            ++i_;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            tok_.kind = Token::Text;
            ++i_;
            bool closed = false;
            while (i_ < n) {
                if (text_.at(i_) == c) {
                    if (i_ + 1 < n && text_.at(i_ + 1) == c) {
                        tok_.text += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    closed = true;
                    break;
                }
                tok_.text += text_.at(i_++);
            }
            if (!closed)
                Fail(QStringLiteral("falta cerrar una comilla"));
        } else if (c == QLatin1Char('#')) {
            tok_.kind = Token::Date;
            const qsizetype end = text_.indexOf(QLatin1Char('#'), i_ + 1);
            if (end < 0) {
                Fail(QStringLiteral("falta cerrar una fecha (#)"));
                i_ = n;
                return;
            }
            tok_.text = text_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = text_.indexOf(close, i_ + 1);
            if (end < 0) {
                Fail(QStringLiteral("falta cerrar un nombre de campo"));
                i_ = n;
                return;
            }
            tok_.kind = Token::Name;
            tok_.text = text_.mid(i_ + 1, end - i_ - 1);
            quotedName_ = true;
            i_ = end + 1;
            return;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i_ + 1 < n &&
                                   (text_.at(i_ + 1).isDigit() || text_.at(i_ + 1) == QLatin1Char('.')))) {
            tok_.kind = Token::Number;
            qsizetype j = i_ + 1;
            while (j < n && (text_.at(j).isDigit() || text_.at(j) == QLatin1Char('.')))
                ++j;
            tok_.text = text_.mid(i_, j - i_);
            i_ = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i_ + 1;
            while (j < n && (text_.at(j).isLetterOrNumber() || text_.at(j) == QLatin1Char('_') ||
                             text_.at(j) == QLatin1Char('.')))
                ++j;
            tok_.kind = Token::Name;
            tok_.text = text_.mid(i_, j - i_);
            i_ = j;
        } else {
            static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
            for (const char* op : ops) {
                if (text_.mid(i_).startsWith(QLatin1String(op))) {
                    tok_.kind = Token::Op;
                    tok_.text = QLatin1String(op);
                    i_ += qsizetype(strlen(op));
                    quotedName_ = false;
                    return;
                }
            }
            Fail(QStringLiteral("carácter inesperado '%1'").arg(c));
            i_ = n;
        }
        quotedName_ = false;
    }

    NodePtr ParseOr()
    {
        NodePtr left = ParseAnd();
        while (left && IsKeyword("OR")) {
            Advance();
            NodePtr right = ParseAnd();
            if (!right)
                return nullptr;
            left = std::make_unique<OrNode>(std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr ParseAnd()
    {
        NodePtr left = ParseUnary();
        while (left && IsKeyword("AND")) {
            Advance();
            NodePtr right = ParseUnary();
            if (!right)
                return nullptr;
            left = std::make_unique<AndNode>(std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr ParseUnary()
    {
        if (IsKeyword("NOT") && !quotedName_) {
            Advance();
            NodePtr inner = ParseUnary();
            return inner ? std::make_unique<NotNode>(std::move(inner)) : nullptr;
        }
        if (tok_.kind == Token::LParen) {
            Advance();
            NodePtr inner = ParseOr();
            if (!inner)
                return nullptr;
            if (tok_.kind != Token::RParen) {
                Fail(QStringLiteral("falta cerrar un paréntesis"));
                return nullptr;
            }
            Advance();
            return inner;
        }
        return ParseComparison();
    }

    bool TakeLiteral(Literal& lit)
    {
        switch (tok_.kind) {
        case Token::Text:
            lit.kind = Literal::Text;
            lit.value = tok_.text;
            break;
        case Token::Number: {
            bool ok;
            const double d = tok_.text.toDouble(&ok);
            if (!ok) {
                Fail(QStringLiteral("número no válido '%1'").arg(tok_.text));
                return false;
            }
            lit.kind = Literal::Number;
            lit.value = d;
            break;
        }
        case Token::Date: {
            const QDateTime dt = ParseDateTime(tok_.text);
            if (!dt.isValid()) {
                Fail(QStringLiteral("fecha no válida '%1'").arg(tok_.text));
                return false;
            }
            lit.kind = Literal::Date;
            lit.value = dt;
            break;
        }
        case Token::Name:
            if (IsKeyword("NULL")) {
                lit.kind = Literal::Null;
            } else if (IsKeyword("TRUE") || IsKeyword("FALSE")) {
                lit.kind = Literal::Bool;
                lit.value = IsKeyword("TRUE");
            } else {
                return false;
            }
            break;
        default:
            return false;
        }
        Advance();
        return true;
    }

    static CmpOp Mirror(CmpOp op)
    {
        switch (op) {
        case CmpOp::Lt: return CmpOp::Gt;
        case CmpOp::Gt: return CmpOp::Lt;
        case CmpOp::Le: return CmpOp::Ge;
        case CmpOp::Ge: return CmpOp::Le;
        default: return op;
        }
    }

    bool TakeOp(CmpOp& op)
    {
        if (tok_.kind != Token::Op)
            return false;
        const QString& t = tok_.text;
        if (t == QLatin1String("="))
            op = CmpOp::Eq;
        else if (t == QLatin1String("<>") || t == QLatin1String("!="))
            op = CmpOp::Ne;
        else if (t == QLatin1String("<"))
            op = CmpOp::Lt;
        else if (t == QLatin1String(">"))
            op = CmpOp::Gt;
        else if (t == QLatin1String("<="))
            op = CmpOp::Le;
        else
            op = CmpOp::Ge;
        Advance();
        return true;
    }

    int TakeField()
    {
        if (tok_.kind != Token::Name)
            return -1;
        const int f = find_(tok_.text);
        if (f < 0) {
            Fail(QStringLiteral("campo '%1' no encontrado").arg(tok_.text));
            return -1;
        }
        Advance();
        return f;
    }

    NodePtr ParseComparison()
    {
        // literal op field
        Literal lit;
        if (tok_.kind != Token::Name || IsKeyword("NULL") || IsKeyword("TRUE") || IsKeyword("FALSE")) {
            if (!TakeLiteral(lit)) {
                Fail(QStringLiteral("se esperaba un campo"));
                return nullptr;
            }
            CmpOp op;
            if (!TakeOp(op)) {
                Fail(QStringLiteral("se esperaba un operador"));
                return nullptr;
            }
            const int f = TakeField();
            if (f < 0) {
                Fail(QStringLiteral("se esperaba un campo"));
                return nullptr;
            }
            return std::make_unique<CmpNode>(f, type_(f), Mirror(op), lit);
        }
        const int f = TakeField();
        if (f < 0)
            return nullptr;
        if (IsKeyword("IS")) {
            Advance();
            bool negate = false;
            if (IsKeyword("NOT")) {
                negate = true;
                Advance();
            }
            if (!IsKeyword("NULL")) {
                Fail(QStringLiteral("se esperaba NULL"));
                return nullptr;
            }
            Advance();
            return std::make_unique<IsNullNode>(f, negate);
        }
        bool notLike = false;
        if (IsKeyword("NOT")) {
            notLike = true;
            Advance();
        }
        if (IsKeyword("LIKE")) {
            Advance();
            if (tok_.kind != Token::Text) {
                Fail(QStringLiteral("LIKE necesita un texto"));
                return nullptr;
            }
            NodePtr like = std::make_unique<LikeNode>(f, tok_.text);
            Advance();
            if (notLike)
                return std::make_unique<NotNode>(std::move(like));
            return like;
        }
        if (notLike) {
            Fail(QStringLiteral("se esperaba LIKE"));
            return nullptr;
        }
        CmpOp op;
        if (!TakeOp(op)) {
            Fail(QStringLiteral("se esperaba un operador"));
            return nullptr;
        }
        if (!TakeLiteral(lit)) {
            Fail(QStringLiteral("se esperaba un valor"));
            return nullptr;
        }
        return std::make_unique<CmpNode>(f, type_(f), op, lit);
    }

    QString text_;
    std::function<int(const QString&)> find_;
    std::function<FieldType(int)> type_;
    qsizetype i_ = 0;
    Token tok_;
    bool quotedName_ = false;
    QString error_;
};

} // namespace

// --- filter and sort texts ----------------------------------------------------------

namespace {

std::shared_ptr<Node> ParseFilterText(const DataSet& ds, const QString& text, QString& error)
{
    FilterParser parser(
        text,
        [&ds](const QString& n) {
            const Field* f = ds.FindField(n);
            return f ? f->Index() : -1;
        },
        [&ds](int i) { return ds.Fields(i).DataType(); });
    return std::shared_ptr<Node>(parser.Parse(error));
}

bool ParseSortText(const DataSet& ds, const QString& text, std::vector<std::pair<int, bool>>& keys,
                   QString& error)
{
    keys.clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC")) {
                desc = true;
            } else if (dir != QLatin1String("ASC")) {
                error = QStringLiteral("Orden no válido: %1").arg(text);
                return false;
            }
            words.removeLast();
        }
        QString name = words.join(QLatin1Char(' '));
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('`'));
        const Field* f = ds.FindField(name);
        if (!f) {
            error = QStringLiteral("Orden: campo '%1' no encontrado").arg(name);
            return false;
        }
        keys.emplace_back(f->Index(), desc);
    }
    return true;
}

} // namespace

// --- private state ----------------------------------------------------------------

struct DataSet::Private {
    QString name;
    QString error;
    bool active = false;
    DataSetState state = DataSetState::Inactive;
    bool memory = false;
    bool readOnly = false;

    QList<FieldDef> defs;                       // as given by AddFieldDef
    std::vector<std::unique_ptr<Field>> pool;   // every Field ever handed out
    std::vector<Field*> fields;                 // the current ones, by index
    QHash<QString, int> byName;                 // exact spelling
    QHash<QString, int> byLower;                // lower case
    std::unique_ptr<Field> nullField;
    bool hasCalc = false;

    std::vector<std::vector<QVariant>> rows;    // storage; an empty vector is a deleted row
    std::vector<int> base;                      // order of arrival (storage indices)
    std::vector<int> view;                      // visible order
    int pos = -1;
    bool bof = true;
    bool eof = true;

    std::vector<QVariant> buffer;               // edit buffer
    std::vector<QVariant> original;
    bool modified = false;

    std::vector<QVariant>* probe = nullptr;     // row read while filtering / calculating
    bool calculating = false;

    QString filterText;
    std::shared_ptr<Node> filterExpr;
    Predicate predicate;
    bool filtered = false;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys;  // field, descending

    bool aborted = false;
    int disabled = 0;
    bool pending = false;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    int Storage() const { return pos >= 0 && pos < int(view.size()) ? view[pos] : -1; }

    // Insert and Append: a blank row before the current one, or after the
    // last when appending, in Insert state.
    bool NewRow(DataSet& self, bool append);
};

// --- Field ---------------------------------------------------------------------

Field::Field(DataSet* owner, int index, FieldDef def) : owner_(owner), index_(index), def_(std::move(def)) {}

const QString& Field::FieldName() const { return def_.name; }
FieldType Field::DataType() const { return def_.type; }
int Field::Size() const { return def_.size; }
int Field::Precision() const { return def_.precision; }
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

// --- DataSet: basics -----------------------------------------------------------------

DataSet::DataSet() : d(new Private)
{
    d->nullField.reset(new Field(this, -1, FieldDef{}));
}

DataSet::~DataSet()
{
    // grids and bindings may outlive the dataset (members die before a
    // form's child objects): tell them, whatever DisableControls says
    const auto copy = d->listeners;
    for (const auto& [id, listener] : copy)
        listener(DataChange::Destroyed, -1);
}

QString DataSet::Name() const { return d->name; }
void DataSet::SetName(const QString& name) { d->name = name; }
bool DataSet::Active() const { return d->active; }
DataSetState DataSet::State() const { return d->state; }
QString DataSet::LastError() const { return d->error; }
void DataSet::SetLastError(const QString& text) { d->error = text; }

void DataSet::AddFieldDef(const FieldDef& def)
{
    d->defs.append(def);
}

void DataSet::AddField(const QString& name, FieldType type, int size, FieldKind kind)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.kind = kind;
    d->defs.append(def);
}

void DataSet::ClearFieldDefs() { d->defs.clear(); }
const QList<FieldDef>& DataSet::FieldDefs() const { return d->defs; }

const std::vector<QVariant>* DataSet::ActiveValues() const
{
    if (d->probe)
        return d->probe;
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return &d->buffer;
    const int s = d->Storage();
    return s >= 0 ? &d->rows[s] : nullptr;
}

std::vector<QVariant>* DataSet::WritableValues(int field)
{
    if (field < 0) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("Campo no encontrado");
        return nullptr;
    }
    const Field& f = *d->fields[field];
    if (d->calculating && d->probe) {
        if (!f.IsCalculated()) {
            d->error = QStringLiteral("No se puede modificar el campo %1 al calcular").arg(f.FieldName());
            return nullptr;
        }
        return d->probe;
    }
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert) {
        d->error = QStringLiteral("%1 no está en modo de edición o inserción").arg(d->name.isEmpty() ? QStringLiteral("El conjunto de datos") : d->name);
        return nullptr;
    }
    if (f.ReadOnly() && !f.IsCalculated()) {
        d->error = QStringLiteral("El campo %1 es de sólo lectura").arg(f.FieldName());
        return nullptr;
    }
    return &d->buffer;
}

void DataSet::MakeFields(const QList<FieldDef>& defs)
{
    // Field objects are kept for the dataset's life and reused by name, so
    // a reference a caller kept never dangles (it reads null when gone).
    std::vector<bool> used(d->pool.size(), false);
    for (auto& f : d->pool)
        f->index_ = -1;
    d->fields.clear();
    d->byName.clear();
    d->byLower.clear();
    d->hasCalc = false;
    for (const FieldDef& def : defs) {
        Field* found = nullptr;
        for (size_t i = 0; i < d->pool.size(); ++i) {
            if (!used[i] && d->pool[i]->def_.name.compare(def.name, Qt::CaseInsensitive) == 0) {
                used[i] = true;
                found = d->pool[i].get();
                break;
            }
        }
        if (!found) {
            d->pool.emplace_back(new Field(this, -1, def));
            used.push_back(true);
            found = d->pool.back().get();
        }
        found->def_ = def;
        found->index_ = int(d->fields.size());
        d->fields.push_back(found);
        if (!d->byName.contains(def.name))
            d->byName.insert(def.name, found->index_);
        const QString lower = def.name.toLower();
        if (!d->byLower.contains(lower))
            d->byLower.insert(lower, found->index_);
        if (def.kind == FieldKind::Calculated)
            d->hasCalc = true;
    }
}

// --- fields --------------------------------------------------------------------------

int DataSet::FieldCount() const { return int(d->fields.size()); }

Field& DataSet::Fields(int index)
{
    if (index < 0 || index >= int(d->fields.size()))
        return *d->nullField;
    return *d->fields[index];
}

const Field& DataSet::Fields(int index) const
{
    return const_cast<DataSet*>(this)->Fields(index);
}

Field* DataSet::FindField(const QString& name)
{
    auto it = d->byName.constFind(name);
    if (it != d->byName.constEnd())
        return d->fields[it.value()];
    it = d->byLower.constFind(name.toLower());
    if (it != d->byLower.constEnd())
        return d->fields[it.value()];
    return nullptr;
}

const Field* DataSet::FindField(const QString& name) const
{
    return const_cast<DataSet*>(this)->FindField(name);
}

Field& DataSet::FieldByName(const QString& name)
{
    if (Field* f = FindField(name))
        return *f;
    d->error = QStringLiteral("%1: campo '%2' no encontrado")
                   .arg(d->name.isEmpty() ? QStringLiteral("Conjunto de datos") : d->name, name);
    qWarning("data: %s", qPrintable(d->error));
    return *d->nullField;
}

const Field& DataSet::FieldByName(const QString& name) const
{
    return const_cast<DataSet*>(this)->FieldByName(name);
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const Field* f : d->fields)
        names << f->FieldName();
    return names;
}

QVariant DataSet::FieldValues(const QString& names) const
{
    const QStringList list = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list.size() == 1)
        return FieldByName(list.first().trimmed()).AsVariant();
    QVariantList values;
    for (const QString& n : list)
        values << FieldByName(n.trimmed()).AsVariant();
    return values;
}

// --- events and notifications --------------------------------------------------------------

bool DataSet::RunBefore(const Event& event)
{
    if (!event)
        return true;
    d->aborted = false;
    event(*this);
    if (d->aborted) {
        d->aborted = false;
        if (d->error.isEmpty())
            d->error = QStringLiteral("Operación cancelada");
        return false;
    }
    return true;
}

void DataSet::RunEvent(const Event& event)
{
    if (event)
        event(*this);
}

void DataSet::Abort(const QString& reason)
{
    d->aborted = true;
    d->error = reason;
}

void DataSet::DisableControls() { ++d->disabled; }

void DataSet::EnableControls()
{
    if (d->disabled > 0 && --d->disabled == 0 && d->pending) {
        d->pending = false;
        Notify(DataChange::Reset);
    }
}

bool DataSet::ControlsDisabled() const { return d->disabled > 0; }

int DataSet::AddListener(Listener listener)
{
    const int id = d->nextListener++;
    d->listeners.emplace(id, std::move(listener));
    return id;
}

void DataSet::RemoveListener(int id) { d->listeners.erase(id); }

void DataSet::Notify(DataChange change, int row)
{
    if (d->disabled > 0) {
        d->pending = true;
        return;
    }
    if (d->listeners.empty())
        return;
    const auto copy = d->listeners;   // a listener may remove itself
    for (const auto& [id, listener] : copy) {
        if (d->listeners.count(id))
            listener(change, row);
    }
}

void DataSet::Scrolled()
{
    Notify(DataChange::Scroll, d->pos);
    RunEvent(AfterScroll);
}

// --- opening and closing ----------------------------------------------------------------------

bool DataSet::Open()
{
    if (d->active)
        return true;
    return CreateDataSet();
}

void DataSet::BeginLoad(const QList<FieldDef>& dataFields)
{
    QList<FieldDef> all = dataFields;
    for (const FieldDef& def : d->defs) {
        if (def.kind == FieldKind::Calculated)
            all.append(def);
    }
    d->memory = false;
    MakeFields(all);
    d->rows.clear();
    d->base.clear();
    d->view.clear();
    d->buffer.clear();
    d->original.clear();
    d->pos = -1;
}

void DataSet::ReserveRows(qsizetype count)
{
    if (count > 0)
        d->rows.reserve(size_t(count));
}

void DataSet::LoadRow(std::vector<QVariant>&& values)
{
    if (d->hasCalc) {
        if (values.size() < d->fields.size()) {
            const size_t from = values.size();
            values.resize(d->fields.size());
            for (size_t i = from; i < values.size(); ++i)
                values[i] = NullOf(d->fields[i]->DataType());
        }
        if (OnCalcFields)
            Calculate(values);
    }
    d->rows.push_back(std::move(values));
}

void DataSet::EndLoad()
{
    d->base.resize(d->rows.size());
    std::iota(d->base.begin(), d->base.end(), 0);
    FinishOpen();
}

bool DataSet::FinishOpen()
{
    d->active = true;
    d->state = DataSetState::Browse;
    d->modified = false;
    // Filter and sort survive a reopen, resolved against the new fields; a
    // filter that no longer fits shows no rows, a sort that no longer fits
    // is left out.
    d->filterExpr.reset();
    if (!d->filterText.isEmpty()) {
        QString error;
        d->filterExpr = ParseFilterText(*this, d->filterText, error);
        if (!d->filterExpr)
            d->error = QStringLiteral("Filtro no válido (%1): %2").arg(error, d->filterText);
    }
    d->sortKeys.clear();
    if (!d->sortText.isEmpty()) {
        QString error;
        if (!ParseSortText(*this, d->sortText, d->sortKeys, error))
            d->error = error;
    }
    Rebuild();
    d->pos = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    Notify(DataChange::Reset);
    RunEvent(AfterOpen);
    RunEvent(AfterScroll);
    return true;
}

void DataSet::Close()
{
    if (!d->active)
        return;
    if (!RunBefore(BeforeClose))
        return;
    DoClose();
    d->active = false;
    d->state = DataSetState::Inactive;
    d->rows.clear();
    d->rows.shrink_to_fit();
    d->base.clear();
    d->view.clear();
    d->buffer.clear();
    d->original.clear();
    d->pos = -1;
    d->bof = d->eof = true;
    d->modified = false;
    MakeFields({});
    Notify(DataChange::Reset);
    RunEvent(AfterClose);
}

void DataSet::DoClose() {}

bool DataSet::CreateDataSet()
{
    if (d->active)
        Close();
    d->error.clear();
    if (d->defs.isEmpty()) {
        d->error = QStringLiteral("El conjunto de datos no tiene campos definidos");
        return false;
    }
    if (!RunBefore(BeforeOpen))
        return false;
    d->memory = true;
    MakeFields(d->defs);
    d->rows.clear();
    d->base.clear();
    d->view.clear();
    return FinishOpen();
}

void DataSet::EmptyDataSet()
{
    if (!d->active)
        return;
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert) {
        d->state = DataSetState::Browse;
        d->buffer.clear();
    }
    d->rows.clear();
    d->base.clear();
    d->view.clear();
    d->pos = -1;
    d->bof = d->eof = true;
    Notify(DataChange::Reset);
    RunEvent(AfterScroll);
}

bool DataSet::CopyFrom(const DataSet& other)
{
    if (&other == this)
        return true;
    if (!other.d->active) {
        d->error = QStringLiteral("El conjunto de datos de origen no está abierto");
        return false;
    }
    QList<FieldDef> defs;
    for (const Field* f : other.d->fields)
        defs.append(f->Def());
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(other.d->view.size());
    for (int s : other.d->view)
        rows.push_back(other.d->rows[s]);
    Close();
    if (d->active)
        return false;
    if (!RunBefore(BeforeOpen))
        return false;
    d->defs = defs;
    d->memory = true;
    MakeFields(defs);
    d->rows = std::move(rows);
    if (d->hasCalc && OnCalcFields) {
        for (auto& r : d->rows)
            Calculate(r);
    }
    d->base.resize(d->rows.size());
    std::iota(d->base.begin(), d->base.end(), 0);
    d->view.clear();
    return FinishOpen();
}

// --- cursor ----------------------------------------------------------------------------

int DataSet::RecordCount() const { return int(d->view.size()); }
bool DataSet::IsEmpty() const { return d->view.empty(); }
bool DataSet::Eof() const { return d->eof; }
bool DataSet::Bof() const { return d->bof; }
int DataSet::RecNo() const { return d->pos + 1; }

bool DataSet::MoveTo(int position, bool runScroll)
{
    if (!d->active)
        return false;
    if (!CheckBrowseMode())
        return false;
    if (d->view.empty()) {
        d->pos = -1;
        d->bof = d->eof = true;
        return false;
    }
    position = std::clamp(position, 0, int(d->view.size()) - 1);
    const bool moved = position != d->pos;
    d->pos = position;
    d->bof = d->eof = false;
    if (moved && runScroll)
        Scrolled();
    return true;
}

bool DataSet::First()
{
    if (!MoveTo(0))
        return false;
    d->bof = true;
    return true;
}

bool DataSet::Last()
{
    if (!MoveTo(int(d->view.size()) - 1))
        return false;
    d->eof = true;
    return true;
}

bool DataSet::Next()
{
    if (!d->active || !CheckBrowseMode())
        return false;
    if (d->pos + 1 >= int(d->view.size())) {
        d->eof = true;
        d->bof = d->view.empty();
        return false;
    }
    MoveTo(d->pos + 1);
    return true;
}

bool DataSet::Prior()
{
    if (!d->active || !CheckBrowseMode())
        return false;
    if (d->pos <= 0) {
        d->bof = true;
        d->eof = d->view.empty();
        return false;
    }
    MoveTo(d->pos - 1);
    return true;
}

int DataSet::MoveBy(int distance)
{
    if (!d->active || d->view.empty() || !CheckBrowseMode())
        return 0;
    const int from = d->pos;
    const int target = std::clamp(from + distance, 0, int(d->view.size()) - 1);
    MoveTo(target);
    if (from + distance >= int(d->view.size()))
        d->eof = true;
    if (from + distance < 0)
        d->bof = true;
    return target - from;
}

QVariant DataSet::RowValue(int row, int field) const
{
    if (row < 0 || row >= int(d->view.size()) || field < 0 || field >= int(d->fields.size()))
        return {};
    if (row == d->pos && (d->state == DataSetState::Edit || d->state == DataSetState::Insert))
        return d->buffer[field];
    const auto& values = d->rows[d->view[row]];
    return field < int(values.size()) ? values[field] : QVariant();
}

int DataSet::CurrentRow() const { return d->pos; }

bool DataSet::SetRecNo(int recNo)
{
    if (recNo < 1 || recNo > int(d->view.size()))
        return false;
    return MoveTo(recNo - 1);
}

DataSet::Bookmark DataSet::GetBookmark() const
{
    const int s = d->Storage();
    return s < 0 ? 0 : Bookmark(s) + 1;
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    if (bookmark <= 0 || bookmark > Bookmark(d->rows.size()))
        return false;
    return std::find(d->view.begin(), d->view.end(), int(bookmark - 1)) != d->view.end();
}

bool DataSet::GotoBookmark(Bookmark bookmark)
{
    if (bookmark <= 0)
        return false;
    const auto it = std::find(d->view.begin(), d->view.end(), int(bookmark - 1));
    if (it == d->view.end()) {
        d->error = QStringLiteral("El registro ya no está disponible");
        return false;
    }
    return MoveTo(int(it - d->view.begin()));
}

bool DataSet::Locate(const QString& fields, const QVariant& values, LocateOptions options)
{
    if (!d->active)
        return false;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return false;
    QVariantList wanted;
    if (names.size() == 1 && values.metaType().id() != QMetaType::QVariantList)
        wanted << values;
    else
        wanted = values.toList();
    if (wanted.size() != names.size()) {
        d->error = QStringLiteral("Locate: %1 campos y %2 valores").arg(names.size()).arg(wanted.size());
        return false;
    }
    std::vector<int> idx;
    std::vector<QVariant> target;
    for (int i = 0; i < names.size(); ++i) {
        const Field* f = FindField(names[i].trimmed());
        if (!f) {
            d->error = QStringLiteral("Locate: campo '%1' no encontrado").arg(names[i].trimmed());
            return false;
        }
        idx.push_back(f->Index());
        const FieldType t = f->DataType();
        QVariant v;
        if (t == FieldType::String || t == FieldType::Memo || wanted[i].isNull() || !Coerce(t, wanted[i], v))
            v = wanted[i];
        target.push_back(v);
    }
    if (!CheckBrowseMode())
        return false;
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int p = 0; p < int(d->view.size()); ++p) {
        const std::vector<QVariant>& row = d->rows[d->view[p]];
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const QVariant& have = row[idx[k]];
            const QVariant& want = target[k];
            if (have.isNull() || want.isNull()) {
                match = have.isNull() && want.isNull();
                continue;
            }
            const FieldType t = d->fields[idx[k]]->DataType();
            if (t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown) {
                const QString h = have.toString(), w = want.toString();
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else if (t == FieldType::Date) {
                match = ToDateTime(have).date() == ToDateTime(want).date();
            } else {
                match = CompareValues(t, have, want, cs) == 0;
            }
        }
        if (match) {
            MoveTo(p);
            return true;
        }
    }
    return false;
}

// --- filter and sort --------------------------------------------------------------------

void DataSet::Rebuild()
{
    d->view.clear();
    const bool useExpr = d->filtered && d->filterExpr;
    const bool usePred = d->filtered && d->predicate;
    if (!useExpr && !usePred && d->filtered && !d->filterText.isEmpty()) {
        // a filter text that no longer fits the fields hides every row
    } else if (!useExpr && !usePred) {
        d->view = d->base;
    } else {
        d->view.reserve(d->base.size());
        for (int s : d->base) {
            std::vector<QVariant>& row = d->rows[s];
            if (useExpr && !d->filterExpr->Eval(row))
                continue;
            if (usePred) {
                d->probe = &row;
                const bool keep = d->predicate(*this);
                d->probe = nullptr;
                if (!keep)
                    continue;
            }
            d->view.push_back(s);
        }
    }
    if (!d->sortKeys.empty()) {
        const auto& keys = d->sortKeys;
        std::stable_sort(d->view.begin(), d->view.end(), [&](int a, int b) {
            const auto& ra = d->rows[a];
            const auto& rb = d->rows[b];
            for (const auto& [f, desc] : keys) {
                const int c = CompareValues(d->fields[f]->DataType(), ra[f], rb[f], Qt::CaseInsensitive);
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

bool DataSet::SetFilter(const QString& text)
{
    const QString trimmed = text.trimmed();
    std::shared_ptr<Node> expr;
    // Before opening the text is only kept; it is checked when the fields exist.
    if (!trimmed.isEmpty() && d->active) {
        QString error;
        expr = ParseFilterText(*this, trimmed, error);
        if (!expr) {
            d->error = QStringLiteral("Filtro no válido (%1): %2").arg(error, trimmed);
            return false;
        }
    }
    if (d->active && !CheckBrowseMode())
        return false;
    d->filterText = trimmed;
    d->filterExpr = expr;
    if (d->active && d->filtered) {
        Rebuild();
        d->pos = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
        Notify(DataChange::Reset);
        RunEvent(AfterScroll);
    }
    return true;
}

QString DataSet::Filter() const { return d->filterText; }

void DataSet::SetFilterPredicate(Predicate predicate)
{
    if (d->active)
        CheckBrowseMode();
    d->predicate = std::move(predicate);
    if (d->active && d->filtered) {
        Rebuild();
        d->pos = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
        Notify(DataChange::Reset);
        RunEvent(AfterScroll);
    }
}

bool DataSet::SetFiltered(bool on)
{
    if (on == d->filtered)
        return true;
    if (d->active && !CheckBrowseMode())
        return false;
    d->filtered = on;
    if (d->active) {
        Rebuild();
        d->pos = d->view.empty() ? -1 : 0;
        d->bof = true;
        d->eof = d->view.empty();
        Notify(DataChange::Reset);
        RunEvent(AfterScroll);
    }
    return true;
}

bool DataSet::Filtered() const { return d->filtered; }

bool DataSet::SetSort(const QString& text)
{
    std::vector<std::pair<int, bool>> keys;
    if (d->active) {
        QString error;
        if (!ParseSortText(*this, text, keys, error)) {
            d->error = error;
            return false;
        }
    }
    if (d->active && !CheckBrowseMode())
        return false;
    d->sortText = text.trimmed();
    d->sortKeys = keys;
    if (d->active) {
        const Bookmark b = GetBookmark();
        Rebuild();
        const auto it = std::find(d->view.begin(), d->view.end(), int(b - 1));
        d->pos = d->view.empty() ? -1 : (it != d->view.end() ? int(it - d->view.begin()) : 0);
        d->bof = d->pos <= 0;
        d->eof = d->view.empty();
        Notify(DataChange::Reset);
        RunEvent(AfterScroll);
    }
    return true;
}

QString DataSet::Sort() const { return d->sortText; }

// --- editing -------------------------------------------------------------------------------

bool DataSet::CanModify() const { return d->active && !d->readOnly; }
void DataSet::SetReadOnly(bool on) { d->readOnly = on; }
bool DataSet::ReadOnly() const { return d->readOnly; }
bool DataSet::Modified() const { return d->modified; }

bool DataSet::CheckBrowseMode()
{
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return d->modified ? Post() : Cancel();
    return true;
}

void DataSet::Calculate(std::vector<QVariant>& values)
{
    if (!d->hasCalc || !OnCalcFields)
        return;
    if (values.size() < d->fields.size())
        values.resize(d->fields.size());
    for (const Field* f : d->fields) {
        if (f->IsCalculated())
            values[f->Index()] = NullOf(f->DataType());
    }
    std::vector<QVariant>* saveProbe = d->probe;
    const bool saveCalc = d->calculating;
    const DataSetState saveState = d->state;
    d->probe = &values;
    d->calculating = true;
    d->state = DataSetState::CalcFields;
    OnCalcFields(*this);
    d->state = saveState;
    d->calculating = saveCalc;
    d->probe = saveProbe;
}

void DataSet::RefreshCalcFields()
{
    if (!d->active || !d->hasCalc || !OnCalcFields)
        return;
    for (auto& r : d->rows) {
        if (!r.empty())
            Calculate(r);
    }
    Notify(DataChange::Reset);
}

bool DataSet::Edit()
{
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return true;
    if (d->view.empty())
        return Insert();
    if (!CanModify()) {
        d->error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    if (!RunBefore(BeforeEdit))
        return false;
    d->original = d->rows[d->Storage()];
    d->buffer = d->original;
    d->modified = false;
    d->state = DataSetState::Edit;
    Notify(DataChange::State, d->pos);
    RunEvent(AfterEdit);
    return true;
}

bool DataSet::Private::NewRow(DataSet& self, bool append)
{
    if (!active) {
        error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (!self.CheckBrowseMode())
        return false;
    if (!self.CanModify()) {
        error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    if (!self.RunBefore(self.BeforeInsert))
        return false;
    const int storage = int(rows.size());
    std::vector<QVariant> blank(fields.size());
    for (size_t i = 0; i < blank.size(); ++i)
        blank[i] = NullOf(fields[i]->DataType());
    rows.push_back(blank);
    int at;
    if (append) {
        base.push_back(storage);
        view.push_back(storage);
        at = int(view.size()) - 1;
    } else {
        at = pos < 0 ? 0 : pos;
        if (pos < 0 || base.empty()) {
            base.push_back(storage);
        } else {
            auto it = std::find(base.begin(), base.end(), view[pos]);
            base.insert(it, storage);
        }
        view.insert(view.begin() + at, storage);
    }
    pos = at;
    bof = eof = false;
    buffer = std::move(blank);
    original.clear();
    state = DataSetState::Insert;
    modified = false;
    self.Notify(DataChange::RowInserted, at);
    self.RunEvent(self.OnNewRecord);
    self.Notify(DataChange::State, at);
    self.RunEvent(self.AfterInsert);
    self.Scrolled();
    return true;
}

bool DataSet::Insert()
{
    return d->NewRow(*this, false);
}

bool DataSet::Append()
{
    return d->NewRow(*this, true);
}

bool DataSet::Post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return d->active;
    d->error.clear();
    if (!RunBefore(BeforePost))
        return false;
    if (d->memory) {
        for (const Field* f : d->fields) {
            if (f->Required() && !f->IsCalculated() && d->buffer[f->Index()].isNull()) {
                d->error = QStringLiteral("El campo %1 debe tener un valor").arg(f->FieldName());
                return false;
            }
        }
    }
    std::vector<QVariant> values = d->buffer;
    bool ok;
    if (d->state == DataSetState::Insert)
        ok = ApplyInsert(values);
    else
        ok = ApplyUpdate(d->original, values);
    if (!ok) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("No se pudo guardar el registro");
        return false;
    }
    Calculate(values);
    d->rows[d->Storage()] = std::move(values);
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    d->state = DataSetState::Browse;
    Notify(DataChange::Row, d->pos);
    Notify(DataChange::State, d->pos);
    RunEvent(AfterPost);
    return true;
}

bool DataSet::Cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return true;
    if (!RunBefore(BeforeCancel))
        return false;
    const bool wasInsert = d->state == DataSetState::Insert;
    d->state = DataSetState::Browse;
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    if (wasInsert) {
        const int s = d->Storage();
        const int at = d->pos;
        d->view.erase(d->view.begin() + at);
        d->base.erase(std::find(d->base.begin(), d->base.end(), s));
        std::vector<QVariant>().swap(d->rows[s]);
        if (d->pos >= int(d->view.size()))
            d->pos = int(d->view.size()) - 1;
        d->bof = d->eof = d->view.empty();
        Notify(DataChange::RowRemoved, at);
    } else {
        Notify(DataChange::Row, d->pos);
    }
    Notify(DataChange::State, d->pos);
    RunEvent(AfterCancel);
    if (wasInsert)
        Scrolled();
    return true;
}

bool DataSet::Delete()
{
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (d->state == DataSetState::Insert)
        return Cancel();
    if (d->view.empty()) {
        d->error = QStringLiteral("No hay registros para borrar");
        return false;
    }
    if (!CanModify()) {
        d->error = QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura");
        return false;
    }
    if (d->state == DataSetState::Edit && !Cancel())
        return false;
    d->error.clear();
    if (!RunBefore(BeforeDelete))
        return false;
    const int s = d->Storage();
    if (!ApplyDelete(d->rows[s])) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("No se pudo borrar el registro");
        return false;
    }
    const int at = d->pos;
    d->view.erase(d->view.begin() + at);
    d->base.erase(std::find(d->base.begin(), d->base.end(), s));
    std::vector<QVariant>().swap(d->rows[s]);
    if (d->pos >= int(d->view.size()))
        d->pos = int(d->view.size()) - 1;
    d->bof = d->pos <= 0;
    d->eof = d->view.empty();
    Notify(DataChange::RowRemoved, at);
    RunEvent(AfterDelete);
    Scrolled();
    return true;
}

bool DataSet::ApplyInsert(std::vector<QVariant>&) { return true; }
bool DataSet::ApplyUpdate(const std::vector<QVariant>&, std::vector<QVariant>&) { return true; }
bool DataSet::ApplyDelete(const std::vector<QVariant>&) { return true; }

// --- files ----------------------------------------------------------------------------------

namespace {
constexpr quint32 kMagic = 0x43564453;   // "CVDS"
constexpr quint16 kVersion = 1;

void WriteValue(QDataStream& out, FieldType t, const QVariant& v)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo: out << v.toString(); break;
    case FieldType::Integer:
    case FieldType::LargeInt: out << qint64(v.toLongLong()); break;
    case FieldType::Float:
    case FieldType::Currency: out << v.toDouble(); break;
    case FieldType::Boolean: out << v.toBool(); break;
    case FieldType::Date: out << ToDateTime(v).date(); break;
    case FieldType::Time: out << ToDateTime(v).time(); break;
    case FieldType::DateTime: out << ToDateTime(v); break;
    case FieldType::Blob: out << v.toByteArray(); break;
    case FieldType::Unknown: out << v; break;
    }
}

QVariant ReadValue(QDataStream& in, FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo: { QString s; in >> s; return s; }
    case FieldType::Integer: { qint64 n; in >> n; return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(qlonglong(n)); }
    case FieldType::LargeInt: { qint64 n; in >> n; return QVariant(qlonglong(n)); }
    case FieldType::Float:
    case FieldType::Currency: { double x; in >> x; return x; }
    case FieldType::Boolean: { bool b; in >> b; return b; }
    case FieldType::Date: { QDate x; in >> x; return x; }
    case FieldType::Time: { QTime x; in >> x; return x; }
    case FieldType::DateTime: { QDateTime x; in >> x; return x; }
    case FieldType::Blob: { QByteArray x; in >> x; return x; }
    case FieldType::Unknown: { QVariant x; in >> x; return x; }
    }
    return {};
}
} // namespace

bool DataSet::SaveToFile(const QString& path)
{
    d->error.clear();
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (!CheckBrowseMode())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        d->error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << quint32(d->fields.size());
    for (const Field* f : d->fields) {
        const FieldDef& def = f->Def();
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.precision)
            << quint8((def.required ? 1 : 0) | (def.readOnly ? 2 : 0)) << quint8(def.kind);
    }
    out << quint32(d->view.size());
    for (int s : d->view) {
        const auto& row = d->rows[s];
        for (const Field* f : d->fields) {
            const QVariant& v = row[f->Index()];
            if (v.isNull()) {
                out << quint8(0);
            } else {
                out << quint8(1);
                WriteValue(out, f->DataType(), v);
            }
        }
    }
    if (out.status() != QDataStream::Ok || !file.commit()) {
        d->error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool DataSet::LoadFromFile(const QString& path)
{
    d->error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    const QString bad = QStringLiteral("El archivo %1 no es un conjunto de datos válido").arg(path);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version == 0 || version > kVersion) {
        d->error = bad;
        return false;
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > 4096) {
        d->error = bad;
        return false;
    }
    QList<FieldDef> defs;
    for (quint32 i = 0; i < count; ++i) {
        FieldDef def;
        quint8 type, flags, kind;
        qint32 size, precision;
        in >> def.name >> type >> size >> precision >> flags >> kind;
        if (type > quint8(FieldType::Blob) || kind > 1) {
            d->error = bad;
            return false;
        }
        def.type = FieldType(type);
        def.size = size;
        def.precision = precision;
        def.required = flags & 1;
        def.readOnly = flags & 2;
        def.kind = FieldKind(kind);
        defs.append(def);
    }
    quint32 rowCount = 0;
    in >> rowCount;
    std::vector<std::vector<QVariant>> rows;
    for (quint32 r = 0; r < rowCount && in.status() == QDataStream::Ok; ++r) {
        std::vector<QVariant> row(defs.size());
        for (qsizetype f = 0; f < defs.size(); ++f) {
            quint8 present = 0;
            in >> present;
            row[f] = present ? ReadValue(in, defs[f].type) : NullOf(defs[f].type);
        }
        rows.push_back(std::move(row));
    }
    if (in.status() != QDataStream::Ok) {
        d->error = bad;
        return false;
    }
    Close();
    if (d->active)
        return false;
    if (!RunBefore(BeforeOpen))
        return false;
    d->defs = defs;
    d->memory = true;
    MakeFields(defs);
    d->rows = std::move(rows);
    d->base.resize(d->rows.size());
    std::iota(d->base.begin(), d->base.end(), 0);
    d->view.clear();
    return FinishOpen();
}

} // namespace data
