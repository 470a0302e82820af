// The filter and sort texts of a dataset (ADO's syntax), parsed into a tree
// that is evaluated on each row.
#include <QDateTime>
#include <QRegularExpression>
#include <functional>

#include "platform/data/DataSet.h"
#include "platform/data/Internal.h"

namespace data::internal {

namespace {

struct Literal {
    enum Kind { Null, Text, Number, Date, Bool } kind = Null;
    QVariant value;
};

using Node = FilterNode;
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
            // mayúsculas: filtro de texto como el de ADO
            c = QString::compare(v.toString(), value_.toString(), Qt::CaseInsensitive);
        else if (type_ == FieldType::Date)
            // mayúsculas: filtro de texto como el de ADO
            c = CompareValues(type_, QVariant(ToDateTime(v).date()), value_, Qt::CaseInsensitive);
        else
            c = CompareValues(type_, v, value_, Qt::CaseInsensitive);   // mayúsculas: filtro de texto como el de ADO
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
                                 // mayúsculas: filtro de texto como el de ADO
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
        // mayúsculas: palabra del filtro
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

std::shared_ptr<FilterNode> ParseFilterText(const DataSet& ds, const QString& text, QString& error)
{
    FilterParser parser(
        text,
        [&ds](const QString& n) {
            const Field* f = ds.FindField(n);
            return f ? f->Index() : -1;
        },
        [&ds](int i) { return ds.Fields(i).DataType(); });
    return std::shared_ptr<FilterNode>(parser.Parse(error));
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
            const QString dir = words.last().toUpper();   // mayúsculas: palabra del orden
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

} // namespace data::internal
