#include "platform/data/Dialect.h"

#include <QRegularExpression>
#include "platform/data/DialectCompare.h"
#include "platform/data/DialectLotes.h"

#include <algorithm>
#include <QDate>
#include <QDateTime>

#include "platform/data/Sql.h"

namespace data::dialect {

QString QuoteName(Kind kind, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    QStringList out;
    for (const QString& p : parts) {
        if (kind == Kind::MySql)
            out << QLatin1Char('`') + QString(p).replace(QLatin1Char('`'), QLatin1String("``")) +
                       QLatin1Char('`');
        else
            out << QLatin1Char('[') + QString(p).replace(QLatin1Char(']'), QLatin1String("]]")) +
                       QLatin1Char(']');
    }
    return out.join(QLatin1Char('.'));
}

QString Now(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("CURRENT_TIMESTAMP()") : QStringLiteral("getdate()");
}

QString IsNull(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("ifnull") : QStringLiteral("isnull");
}

QString ServerDateTimeSelect(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("select CURRENT_TIMESTAMP() as fecha")
                               : QStringLiteral("select getdate () as fecha");
}

QString Top(Kind kind, int n)
{
    return kind == Kind::MySql ? QString() : QStringLiteral("top %1 ").arg(n);
}

QString Limit(Kind kind, int n)
{
    return kind == Kind::MySql ? QStringLiteral(" limit %1").arg(n) : QString();
}

QString DatePrefix(Kind kind)
{
    return kind == Kind::MySql ? QString() : QStringLiteral("set dateformat ymd ");
}

QString DatePrefixDMY(Kind kind)
{
    return kind == Kind::MySql ? QString() : QStringLiteral("set dateformat dmy ");
}

bool StartsWithDatePrefix(const QString& sql, int* prefixLength)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    for (const QLatin1String p : {QLatin1String("set dateformat ymd"), QLatin1String("set dateformat dmy")}) {
        if (sql.mid(i, p.size()).compare(p, Qt::CaseInsensitive) != 0)   // mayúsculas: palabra de SQL
            continue;
        int end = i + p.size();
        // An optional ';' ends the SET as a statement of its own.
        while (end < sql.size() && (sql.at(end).isSpace() || sql.at(end) == QLatin1Char(';')))
            ++end;
        if (prefixLength)
            *prefixLength = end;
        return true;
    }
    if (prefixLength)
        *prefixLength = 0;
    return false;
}

bool CarriesYearFirstDateLiteral(const QString& sql)
{
    static const QRegularExpression fecha(
        QStringLiteral(R"(^\d{4}[-/.]\d{1,2}[-/.]\d{1,2}(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d{1,7})?)?)?$)"));
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.at(i) != QLatin1Char('\''))
            continue;
        // the literal, its doubled quotes kept as they stand
        qsizetype fin = i + 1;
        while (fin < sql.size()) {
            if (sql.at(fin) == QLatin1Char('\'')) {
                if (fin + 1 < sql.size() && sql.at(fin + 1) == QLatin1Char('\'')) {
                    fin += 2;
                    continue;
                }
                break;
            }
            ++fin;
        }
        const qsizetype largo = fin - i - 1;
        if (largo >= 8 && largo <= 30 && fecha.match(QStringView(sql).mid(i + 1, largo)).hasMatch())
            return true;
        i = fin;
    }
    return false;
}

QString WithDatePrefix(Kind kind, const QString& sql)
{
    if (kind == Kind::MySql || StartsWithDatePrefix(sql) || !CarriesYearFirstDateLiteral(sql))
        return sql;
    // a view, procedure, function or trigger must open its batch
    static const QRegularExpression propio(
        QStringLiteral(R"(^\s*(?:create|alter)\s+(?:or\s+alter\s+)?(?:view|proc|procedure|function|trigger)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    if (propio.match(sql).hasMatch())
        return sql;
    // ended with ';': a statement that must be the first of its batch's
    // text (a WITH) follows it as well
    return DatePrefix(kind).trimmed() + QStringLiteral("; ") + sql;
}

QString DateLiteral(const QDate& date)
{
    return Quote(date);
}

QString DateTimeLiteral(const QDateTime& value)
{
    return Quote(value);
}

QString DateOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("date (") + column + QLatin1Char(')');
    return QStringLiteral("convert (char (10),") + column + QStringLiteral(",103)");
}

QString DayTextOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%Y/%m/%d')");
    return QStringLiteral("convert (char (10),") + column + QStringLiteral(",111)");
}

QString DateTimeTextOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%Y-%m-%d %H:%i:%s')");
    return QStringLiteral("convert (char (19),") + column + QStringLiteral(",120)");
}

QString DateTimeFractionTextOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%Y-%m-%d %H:%i:%s.%f')");
    return QStringLiteral("convert (char (23),") + column + QStringLiteral(",121)");
}

QString CollationKey(Kind kind, QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    QString key(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ch = text[i].unicode();
        if ((ch >= u'a' && ch <= u'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7))
            ch = char16_t(ch - 0x20);
        else if (kind != Kind::MySql) {
            switch (ch) {
            case 0x0161: ch = 0x0160; break;    // š
            case 0x0153: ch = 0x0152; break;    // œ
            case 0x017E: ch = 0x017D; break;    // ž
            case 0x00FF: ch = 0x0178; break;    // ÿ
            default: break;
            }
        }
        key[i] = QChar(ch);
    }
    return key;
}

QString PackedColumns(Kind kind, const QStringList& expressions)
{
    if (!PacksColumns(kind) || expressions.isEmpty())
        return {};
    QStringList partes;
    for (const QString& e : expressions)
        partes << QStringLiteral("ifnull(concat(char_length(") + e + QStringLiteral("),':',") + e
                      + QStringLiteral("),'-')");
    return QStringLiteral("concat(") + partes.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool UnpackColumnViews(QStringView packed, int count, QList<QStringView>& views, QList<bool>& nulls)
{
    views.clear();
    nulls.clear();
    views.reserve(count);
    nulls.reserve(count);
    qsizetype i = 0;
    const qsizetype n = packed.size();
    while (views.size() < count) {
        if (i < n && packed[i] == u'-') {
            views << QStringView();
            nulls << true;
            ++i;
            continue;
        }
        qsizetype largo = 0;
        const qsizetype cifras = i;
        while (i < n && packed[i] >= u'0' && packed[i] <= u'9' && i - cifras < 10)
            largo = largo * 10 + (packed[i++].unicode() - u'0');
        if (i == cifras || i >= n || packed[i] != u':')
            return false;
        const qsizetype desde = ++i;
        // the server counts characters: one outside the BMP is two units
        // here (a text without surrogates is its length in units)
        if (largo > n - i)
            return false;
        const QChar* unidades = packed.data() + i;
        if (std::any_of(unidades, unidades + largo, [](QChar ch) { return ch.isSurrogate(); })) {
            for (qsizetype k = 0; k < largo; ++k) {
                if (i >= n)
                    return false;
                i += packed[i].isHighSurrogate() && i + 1 < n && packed[i + 1].isLowSurrogate() ? 2 : 1;
            }
        } else {
            i += largo;
        }
        views << packed.mid(desde, i - desde);
        nulls << false;
    }
    return i == n;
}

namespace {

// The `count` parts of a text joined by `separador`, as views of it, and
// which of them stand for null; false when the text does not part so.
bool PartesDe(QStringView texto, char16_t separador, QStringView marcaNula, bool tomaVacias, int count,
              QList<QStringView>& views, QList<bool>& nulls)
{
    if (count <= 0) {
        views.clear();
        nulls.clear();
        return false;
    }
    // written in place: every stored row of a look-up is parted here, and a
    // list's append per column would cost more than finding the column
    views.resize(count);
    nulls.resize(count);
    QStringView* vista = views.data();
    bool* nulo = nulls.data();
    const char16_t* datos = texto.utf16();
    const qsizetype n = texto.size();
    int k = 0;
    qsizetype desde = 0;
    for (;;) {
        qsizetype fin = desde;
        while (fin < n && datos[fin] != separador)
            ++fin;
        const QStringView parte(datos + desde, fin - desde);
        if ((parte.isEmpty() && !tomaVacias) || k == count)
            return false;
        nulo[k] = parte == marcaNula;
        vista[k] = nulo[k] ? QStringView() : parte;
        ++k;
        if (fin == n)
            return k == count;
        desde = fin + 1;
    }
}

} // namespace

QString PackedFigures(Kind kind, const QStringList& expressions)
{
    if (!PacksColumns(kind) || expressions.isEmpty())
        return {};
    QStringList partes;
    for (const QString& e : expressions)
        partes << QStringLiteral("ifnull(") + e + QStringLiteral(",'-')");
    return QStringLiteral("concat_ws(',',") + partes.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool UnpackFigureViews(QStringView packed, int count, QList<QStringView>& views, QList<bool>& nulls)
{
    // a figure is never empty: an empty part means the text was not ours
    return PartesDe(packed, u',', u"-", false, count, views, nulls);
}

QString DmyTextOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%d/%m/%Y')");
    return QStringLiteral("convert (char(10),") + column + QStringLiteral(",103)");
}

QString Aggregate(Kind kind, const QString& name)
{
    return Call(kind, name);
}

QString Call(Kind kind, const QString& name)
{
    return name + (kind == Kind::MySql ? QStringLiteral("(") : QStringLiteral(" ("));
}

QString FullJoin(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("LEFT JOIN") : QStringLiteral("FULL OUTER JOIN");
}

QString DoubleType(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("double") : QStringLiteral("float");
}

QString DayMonthYearOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE(") + column + QLatin1Char(')');
    return QStringLiteral("convert (char(11),") + column + QStringLiteral(",113)");
}

QString DaysUntilToday(Kind kind, const QString& expression)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATEDIFF(CURDATE(), ") + expression + QLatin1Char(')');
    return QStringLiteral("DateDiff (day,") + expression + QStringLiteral(",GetDate())");
}

QString AddDays(Kind kind, const QString& expression, const QString& days)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_ADD(") + expression + QStringLiteral(", INTERVAL ") + days +
               QStringLiteral(" DAY)");
    return expression + QLatin1Char('+') + days;
}

QString ZeroPadded(Kind kind, const QString& expression, int width)
{
    const QString w = QString::number(width);
    if (kind == Kind::MySql)
        return QStringLiteral("LPAD(") + expression + QStringLiteral(", ") + w + QStringLiteral(", '0')");
    return QStringLiteral("RIGHT(REPLICATE('0', ") + w + QStringLiteral(") + ") + expression +
           QStringLiteral(", ") + w + QLatin1Char(')');
}

QString DayKeyOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%Y%m%d')");
    return QStringLiteral("convert(char(8),") + column + QStringLiteral(",112)");
}

QString MonthKeyOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%Y%m')");
    return QStringLiteral("convert(char(6),") + column + QStringLiteral(",112)");
}

QString TimeTextOfColumn(Kind kind, const QString& column)
{
    if (kind == Kind::MySql)
        return QStringLiteral("DATE_FORMAT(") + column + QStringLiteral(",'%H:%i:%s')");
    return QStringLiteral("convert (char (8),") + column + QStringLiteral(",108)");
}

QString WorkTextColumn(Kind kind, int size)
{
    const QString tipo = QStringLiteral("varchar(%1)").arg(size);
    if (kind == Kind::MySql)
        return tipo;
    return tipo + QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AS");
}

QString WorkCollate(Kind kind)
{
    if (kind == Kind::MySql)
        return QStringLiteral(" CHARACTER SET latin1 COLLATE latin1_general_ci");
    return QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AS");
}

QString Upsert(Kind kind, const QString& table, const QString& insertSql, const QString& updateSet,
               const QString& keyCondition)
{
    if (kind == Kind::MySql)
        return insertSql + QStringLiteral(" on duplicate key update ") + updateSet;
    return QStringLiteral("if exists (select * from ") + table + QStringLiteral(" where ") +
           keyCondition + QStringLiteral(") update ") + table + QStringLiteral(" set ") + updateSet +
           QStringLiteral(" where ") + keyCondition + QStringLiteral(" else ") + insertSql;
}

QString InsertDefaultValues(Kind kind, const QString& table)
{
    if (kind == Kind::MySql)
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" () VALUES ()");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
}

QString DropTableIfExists(Kind kind, const QString& table)
{
    if (kind == Kind::MySql)
        return QStringLiteral("drop table if exists ") + table;
    return QStringLiteral("if exists ( select * from dbo.sysobjects where name = ") + Quote(table) +
           QStringLiteral(" ) drop table [") + table + QLatin1Char(']');
}

QString TemporaryTable(Kind kind, const QString& name)
{
    return kind == Kind::MySql ? name : QLatin1Char('#') + name;
}

QString CreateTemporaryTable(Kind kind, const QString& name, const QString& columns)
{
    return (kind == Kind::MySql ? QStringLiteral("create temporary table ")
                                : QStringLiteral("create table ")) +
           TemporaryTable(kind, name) + QStringLiteral(" (") + columns + QLatin1Char(')');
}

QString JoinedColumns(Kind kind, const QStringList& expressions, const QList<bool>& nullable)
{
    if (kind != Kind::MySql || expressions.isEmpty())
        return {};
    QStringList partes;
    for (qsizetype i = 0; i < expressions.size(); ++i)
        partes << (nullable.value(i, true) ? QStringLiteral("ifnull(") + expressions[i] + QStringLiteral(", '\x1e')")
                                           : expressions[i]);
    return QStringLiteral("concat_ws('\x1f', ") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool SplitJoinedColumns(QStringView joined, int count, QList<QStringView>& views, QList<bool>& nulls)
{
    return PartesDe(joined, u'\x1f', u"\x1e", true, count, views, nulls);
}

QString DropTemporaryTableIfExists(Kind kind, const QString& name)
{
    if (kind == Kind::MySql)
        return QStringLiteral("drop temporary table if exists ") + name;
    return QStringLiteral("if object_id('tempdb..#") + name + QStringLiteral("') is not null drop table #") +
           name;
}

QString UpsertRows(Kind kind, const QString& table, const QStringList& columns, const QStringList& keys,
                   const QStringList& update, const QList<QStringList>& rows)
{
    QStringList values;
    values.reserve(rows.size());
    for (const QStringList& row : rows)
        values << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList set;
    if (kind == Kind::MySql) {
        for (const QString& c : update)
            set << c + QStringLiteral(" = values(") + c + QLatin1Char(')');
        return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
               + QStringLiteral(") values ") + values.join(QStringLiteral(", ")) + QStringLiteral(" on duplicate key update ")
               + set.join(QStringLiteral(", "));
    }
    QStringList on, fromSource;
    for (const QString& k : keys)
        on << QStringLiteral("d.") + k + QStringLiteral(" = s.") + k;
    for (const QString& c : update)
        set << c + QStringLiteral(" = s.") + c;
    for (const QString& c : columns)
        fromSource << QStringLiteral("s.") + c;
    return QStringLiteral("merge into ") + table + QStringLiteral(" as d using (values ") + values.join(QStringLiteral(", "))
           + QStringLiteral(") as s (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") on ")
           + on.join(QStringLiteral(" and ")) + QStringLiteral(" when matched then update set ")
           + set.join(QStringLiteral(", ")) + QStringLiteral(" when not matched then insert (")
           + columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") + fromSource.join(QStringLiteral(", "))
           + QStringLiteral(");");
}

QString CreateTemporaryTableOf(Kind kind, const QString& name, const QString& table, const QStringList& columns,
                               const QStringList& keys)
{
    if (kind == Kind::MySql)
        return QStringLiteral("create temporary table ") + name + QStringLiteral(" (primary key (")
               + keys.join(QStringLiteral(", ")) + QStringLiteral(")) select ") + columns.join(QStringLiteral(", "))
               + QStringLiteral(" from ") + table + QStringLiteral(" where 1 = 0");
    return QStringLiteral("select top 0 ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" into ")
           + TemporaryTable(kind, name) + QStringLiteral(" from ") + table;
}

QString UpdateFromTemporary(Kind kind, const QString& table, const QString& name, const QStringList& keys,
                            const QStringList& set)
{
    QStringList on, assign;
    for (const QString& k : keys)
        on << QStringLiteral("d.") + k + QStringLiteral(" = t.") + k;
    if (kind == Kind::MySql) {
        for (const QString& c : set)
            assign << QStringLiteral("d.") + c + QStringLiteral(" = t.") + c;
        // the temporary table drives: its rows are few beside the table's
        return QStringLiteral("update ") + name + QStringLiteral(" t straight_join ") + table + QStringLiteral(" d on ")
               + on.join(QStringLiteral(" and ")) + QStringLiteral(" set ") + assign.join(QStringLiteral(", "));
    }
    for (const QString& c : set)
        assign << c + QStringLiteral(" = t.") + c;
    return QStringLiteral("update d set ") + assign.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table
           + QStringLiteral(" d inner join ") + TemporaryTable(kind, name) + QStringLiteral(" t on ")
           + on.join(QStringLiteral(" and "));
}

QString DatabaseSizeSelect(Kind kind)
{
    if (kind == Kind::MySql)
        return QStringLiteral("select round(sum(data_length + index_length) / 1048576, 1) as mb "
                              "from information_schema.tables where table_schema = database()");
    // size counts 8 KB pages
    return QStringLiteral("select cast(sum(cast(size as bigint)) * 8 / 1024.0 as decimal(18, 1)) as mb "
                          "from sys.database_files");
}

QString IdentityType(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("int NOT NULL AUTO_INCREMENT")
                               : QStringLiteral("int IDENTITY (1, 1) NOT NULL");
}

QString LastIdentitySelect(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral("select last_insert_id() as id")
                               : QStringLiteral("select @@identity as id");
}

QString LongestValueSelect(Kind kind, const QString& column, const QString& table)
{
    if (kind == Kind::MySql)
        return QStringLiteral("select MAX(CHAR_LENGTH(") + column + QStringLiteral(")) longitud from ") + table;
    return QStringLiteral("select top 1 ") + column + QStringLiteral(", len (") + column +
           QStringLiteral(") longitud from ") + table + QStringLiteral(" order by len (") + column +
           QStringLiteral(") desc");
}

QString Concat(Kind kind, const QStringList& expressions)
{
    if (kind == Kind::MySql)
        return QStringLiteral("concat(") + expressions.join(QStringLiteral(", ")) + QLatin1Char(')');
    return expressions.join(QStringLiteral(" + "));
}

QString LockedSelect(Kind kind, const QString& columns, const QString& table, const QString& rest,
                     LockHint hint, int rows)
{
    if (kind == Kind::MySql)
        return QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + rest +
               (rows > 0 ? QStringLiteral(" limit 0,%1").arg(rows) : QString()) +
               QStringLiteral(" for update");
    const char* hints = hint == LockHint::Range ? " with (updlock, holdlock)"
                        : hint == LockHint::Row ? " with (updlock, rowlock)"
                                                : " with (updlock, holdlock, rowlock)";
    return QStringLiteral("select ") + (rows > 0 ? Top(kind, rows) : QString()) + columns +
           QStringLiteral(" from ") + table + QLatin1String(hints) + rest;
}

QString ShareLockHint(Kind kind)
{
    return kind == Kind::MySql ? QString() : QStringLiteral(" with (holdlock)");
}

QString ShareLockTail(Kind kind)
{
    return kind == Kind::MySql ? QStringLiteral(" lock in share mode") : QString();
}

QString SessionStatementLimit(bool mariaDb, int seconds)
{
    return mariaDb ? QStringLiteral("SET SESSION max_statement_time=%1").arg(seconds)
                   : QStringLiteral("SET SESSION max_execution_time=%1").arg(qint64(seconds) * 1000);
}

QString WithStatementLimit(int seconds, const QString& sql)
{
    return QStringLiteral("SET STATEMENT max_statement_time=%1 FOR ").arg(seconds) + sql;
}

bool OneStatement(const QString& sql)
{
    QChar closing;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            // a doubled quote closes and opens again: the same as staying inside
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            closing = c;
        } else if (c == QLatin1Char('#') ||
                   (i + 1 < n && ((c == QLatin1Char('-') && sql.at(i + 1) == QLatin1Char('-')) ||
                                  (c == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*'))))) {
            return false;
        } else if (c == QLatin1Char(';')) {
            for (qsizetype j = i + 1; j < n; ++j)
                if (!sql.at(j).isSpace())
                    return false;
            return true;
        }
    }
    return closing.isNull();
}

QString Filler(Kind kind, FillerKind filler)
{
    const bool mysql = kind == Kind::MySql;
    switch (filler) {
    case FillerKind::Number:
        return mysql ? QStringLiteral("0") : QStringLiteral("'0'");
    case FillerKind::Date:
        return mysql ? QStringLiteral("CAST('1900-01-01' AS DATE)") : QStringLiteral("'01/01/1900'");
    case FillerKind::Time:
        return mysql ? QStringLiteral("CAST('00:00:00' AS TIME)") : QStringLiteral("'01/01/1900'");
    case FillerKind::DateTime:
        return mysql ? QStringLiteral("CAST('1900-01-01' AS DATETIME)") : QStringLiteral("'01/01/1900'");
    case FillerKind::Text:
        break;
    }
    return QStringLiteral("''");
}

} // namespace data::dialect
