#include "platform/data/Query.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Internal.h"
#include "platform/data/Sql.h"

namespace data {

struct Query::Private {
    Connection* connection = nullptr;
    QString sql;
    QHash<QString, QVariant> params;
    int timeout = 30;
    int rowsAffected = -1;

    // write-back
    QString table;                 // as found in the text
    QString fixedTable;            // set by SetUpdateTable
    QStringList fixedKeys;
    QStringList keys;              // primary key columns
    std::vector<int> keyFields;    // their field indices
    std::vector<bool> writable;    // per field: a column of the table
    std::vector<bool> autoValue;
    QString notUpdatable;          // why posting cannot write back
    bool memoryOnly = false;       // set by the caller: changes stay in memory

    // A change can go to the table: it is one table and the connection is open.
    bool CanWriteBack(QString& error) const;
    // "key = ?" for each key column, its value from row added to binds.
    QStringList KeyConditions(Kind kind, const std::vector<QVariant>& row,
                              QVariantList& binds) const;
    // Prepares sql on the connection, binds the values and runs it.
    bool Run(QSqlQuery& sq, const QString& sql, const QVariantList& binds, QString& error) const;
    // Runs a write aimed at one stored row; when it touched none, the row is
    // gone and error says so with gone.
    bool RunOnRow(const QString& sql, const QVariantList& binds, const QString& gone,
                  QString& error) const;
    // Writes a posted change back through write (false with error set); in
    // memory only nothing is written. A refusal or failure goes to self's
    // LastError.
    template <typename Write>
    bool WriteBack(DataSet& self, Write write) const
    {
        if (memoryOnly)
            return true;
        QString error;
        if (!CanWriteBack(error) || !write(connection->DatabaseKind(), error)) {
            self.SetLastError(error);
            return false;
        }
        return true;
    }
};

namespace {

FieldType TypeOf(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt: return FieldType::Integer;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::LargeInt;
    case QMetaType::Float:
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::QString: return FieldType::String;
    default: return FieldType::Unknown;
    }
}

} // namespace

QString Query::SingleTableOf(const QString& text, QString* alias)
{
    if (alias)
        alias->clear();
    // "set dateformat ymd select ..." as the SQL Server texts are sent
    int prefix = 0;
    dialect::StartsWithDatePrefix(text, &prefix);
    const QString sql = text.mid(prefix);
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(?!distinct\b)(.+?)\s+from\s+([\w.$#]+|\[[^\]]+\](?:\.\[[^\]]+\])*|`[^`]+`)(?:\s+(?:as\s+)?(?!where\b|order\b|with\b|for\b|limit\b)(\w+))?\s*(?:(where|order\s+by|for\s+update|limit|with)\b.*)?;?\s*$)"),
        // mayúsculas: palabras de SQL
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression many(QStringLiteral(R"(\b(join|union|group\s+by|having)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);   // mayúsculas: palabras de SQL
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch() || many.match(sql).hasMatch())
        return {};
    // a sub-select in the column list or in the from clause
    if (m.captured(1).contains(QLatin1String("select"), Qt::CaseInsensitive))
        return {};
    QString table = m.captured(2);
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('`'));
    if (alias)
        *alias = m.captured(3);
    return table;
}

Query::Query() : q(new Private) {}
Query::Query(Connection* connection) : q(new Private) { q->connection = connection; }
Query::~Query() = default;

void Query::SetConnection(Connection* connection) { q->connection = connection; }
Connection* Query::GetConnection() const { return q->connection; }

void Query::SetSQL(const QString& sql)
{
    Close();
    q->sql = sql;
}

QString Query::SQL() const { return q->sql; }
void Query::SetParam(const QString& name, const QVariant& value) { q->params.insert(name, value); }
QVariant Query::Param(const QString& name) const { return q->params.value(name); }
void Query::ClearParams() { q->params.clear(); }
int Query::CommandTimeout() const { return q->timeout; }
void Query::SetCommandTimeout(int seconds) { q->timeout = qMax(0, seconds); }
int Query::RowsAffected() const { return q->rowsAffected; }
QString Query::UpdateTable() const { return q->notUpdatable.isEmpty() ? q->table : QString(); }
QStringList Query::KeyFields() const { return q->keys; }

void Query::SetUpdateTable(const QString& table, const QStringList& keyFields)
{
    q->fixedTable = table;
    q->fixedKeys = keyFields;
}

void Query::SetMemoryOnly(bool on) { q->memoryOnly = on; }
bool Query::MemoryOnly() const { return q->memoryOnly; }

bool Query::Open()
{
    if (Active())
        return true;
    SetLastError({});
    q->rowsAffected = -1;
    QString error;
    if (!internal::Ready(q->connection, error)) {
        SetLastError(error);
        return false;
    }
    if (q->sql.trimmed().isEmpty()) {
        SetLastError(QStringLiteral("La consulta no tiene instrucción SQL"));
        return false;
    }
    if (!RunBefore(BeforeOpen))
        return false;
    QSqlQuery sq(q->connection->Database());
    sq.setForwardOnly(true);
    if (!internal::Run(q->connection, sq, q->sql, q->params, q->timeout, error)) {
        SetLastError(error);
        return false;
    }
    if (!sq.isSelect()) {
        q->rowsAffected = sq.numRowsAffected();
        SetLastError(QStringLiteral("La instrucción no devolvió registros"));
        return false;
    }

    const QSqlRecord rec = sq.record();
    const int n = rec.count();
    const bool mysql = q->connection->DatabaseKind() == Kind::MySql;
    QList<FieldDef> defs;
    defs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        FieldDef def;
        def.name = f.name();
        def.type = TypeOf(f);
        def.size = qMax(0, f.length());
        // the MariaDB client counts bytes of the session's utf8mb4
        if (mysql && def.type == FieldType::String && def.size > 0)
            def.size /= 4;
        if (def.type == FieldType::String && def.size > 8000)
            def.type = FieldType::Memo;
        if (def.type != FieldType::String && def.type != FieldType::Memo)
            def.size = 0;
        def.precision = qMax(0, f.precision());
        def.required = f.requiredStatus() == QSqlField::Required;
        def.readOnly = f.isReadOnly();
        def.autoValue = f.isAutoValue();
        defs.append(def);
    }
    BeginLoad(defs);

    // Write-back: one table, its primary key present among the fields.
    q->table.clear();
    q->keys.clear();
    q->keyFields.clear();
    q->writable.assign(size_t(n), false);
    q->autoValue.assign(size_t(n), false);
    q->notUpdatable.clear();
    QString alias;
    q->table = q->fixedTable.isEmpty() ? SingleTableOf(q->sql, &alias) : q->fixedTable;
    if (q->table.isEmpty()) {
        q->notUpdatable = QStringLiteral("la consulta no es de una sola tabla");
    } else {
        const QString shortName = q->table.section(QLatin1Char('.'), -1);
        bool anyTable = false;
        for (int i = 0; i < n; ++i)
            anyTable = anyTable || !rec.field(i).tableName().isEmpty();
        for (int i = 0; i < n; ++i) {
            const QString t = rec.field(i).tableName();
            // mayúsculas: nombre de tabla
            q->writable[i] = !anyTable || t.compare(shortName, Qt::CaseInsensitive) == 0 ||
                             // mayúsculas: nombre de tabla
                             (!alias.isEmpty() && t.compare(alias, Qt::CaseInsensitive) == 0);
            q->autoValue[i] = rec.field(i).isAutoValue();
        }
        q->keys = q->fixedKeys.isEmpty() ? q->connection->PrimaryKey(q->table) : q->fixedKeys;
        if (q->keys.isEmpty())
            q->notUpdatable = QStringLiteral("la tabla %1 no tiene llave primaria").arg(q->table);
        for (const QString& k : q->keys) {
            int idx = -1;
            for (int i = 0; i < n; ++i) {
                // mayúsculas: nombre de campo
                if (q->writable[i] && rec.fieldName(i).compare(k, Qt::CaseInsensitive) == 0) {
                    idx = i;
                    break;
                }
            }
            if (idx < 0) {
                q->notUpdatable = QStringLiteral("el campo %1 de la llave no está en la consulta").arg(k);
                break;
            }
            q->keyFields.push_back(idx);
        }
    }

    const int total = FieldCount();
    const int size = sq.size();
    if (size > 0)
        ReserveRows(size);
    while (sq.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(total));
        for (int i = 0; i < n; ++i)
            row.push_back(sq.value(i));
        LoadRow(std::move(row));
    }
    if (sq.lastError().isValid()) {
        QString text = internal::ErrorText(sq.lastError());
        if (!text.isEmpty()) {
            text = internal::StatementFailed(q->connection, sq.lastError());
            SetLastError(text);
            EndLoad();
            Close();
            SetLastError(text);
            return false;
        }
    }
    EndLoad();
    return true;
}

bool Query::ExecSQL()
{
    Close();
    SetLastError({});
    q->rowsAffected = 0;
    QString error;
    if (!internal::Ready(q->connection, error)) {
        SetLastError(error);
        return false;
    }
    QSqlQuery sq(q->connection->Database());
    sq.setForwardOnly(true);
    if (!internal::Run(q->connection, sq, q->sql, q->params, q->timeout, error)) {
        SetLastError(error);
        return false;
    }
    q->rowsAffected = sq.numRowsAffected();
    return true;
}

bool Query::Requery()
{
    if (!Active())
        return Open();
    if (!CheckBrowseMode())
        return false;
    QVariantList key;
    for (int f : q->keyFields)
        key << Fields(f).AsVariant();
    const QString keyNames = q->keys.join(QLatin1Char(';'));
    const int recNo = RecNo();
    const bool hadKey = q->notUpdatable.isEmpty() && !key.isEmpty() && !IsEmpty();
    Close();
    if (!Open())
        return false;
    if (hadKey && Locate(keyNames, key.size() == 1 ? key.first() : QVariant(key)))
        return true;
    if (recNo > 0)
        SetRecNo(qMin(recNo, RecordCount()));
    return true;
}

// --- write-back ---------------------------------------------------------------------

namespace {

QString NoWriteBack(const QString& why)
{
    return QStringLiteral("No se pueden guardar los cambios: %1").arg(why);
}

} // namespace

bool Query::Private::CanWriteBack(QString& error) const
{
    if (!notUpdatable.isEmpty()) {
        error = NoWriteBack(notUpdatable);
        return false;
    }
    return internal::Ready(connection, error);
}

QStringList Query::Private::KeyConditions(Kind kind, const std::vector<QVariant>& row,
                                          QVariantList& binds) const
{
    QStringList where;
    for (size_t k = 0; k < keyFields.size(); ++k) {
        where << dialect::QuoteName(kind, keys[k]) + QStringLiteral(" = ?");
        binds << row[keyFields[k]];
    }
    return where;
}

bool Query::Private::Run(QSqlQuery& sq, const QString& texto, const QVariantList& binds,
                         QString& error) const
{
    const QString sql = dialect::WithDatePrefix(connection->DatabaseKind(), texto);
    if (internal::InjectedFault(connection, sql, error))
        return false;
    for (bool first = true;; first = false) {
        QString text = sql;
        bool ok = connection->LimitStatement(timeout, text);
        if (!ok) {
            error = connection->LastError();
        } else {
            ok = sq.prepare(text);
            if (ok) {
                for (const QVariant& v : binds)
                    sq.addBindValue(internal::ForBinding(v));
                ok = sq.exec();
            }
            if (!ok)
                error = internal::StatementFailed(connection, sq.lastError());
            internal::RestoreSessionLimit(connection);
        }
        if (ok)
            return true;
        if (!first || !internal::SendAgain(connection, error))
            return false;
    }
}

bool Query::Private::RunOnRow(const QString& sql, const QVariantList& binds, const QString& gone,
                              QString& error) const
{
    QSqlQuery sq(connection->Database());
    if (!Run(sq, sql, binds, error))
        return false;
    if (sq.numRowsAffected() == 0) {
        error = QStringLiteral("No se encontró el registro en la tabla %1; %2").arg(table, gone);
        return false;
    }
    return true;
}

bool Query::ApplyInsert(std::vector<QVariant>& values)
{
    if (q->memoryOnly)
        return true;
    QString error;
    if (!q->CanWriteBack(error)) {
        SetLastError(error);
        return false;
    }
    const Kind kind = q->connection->DatabaseKind();
    QStringList columns, marks;
    QVariantList binds;
    for (size_t i = 0; i < q->writable.size(); ++i) {
        if (!q->writable[i] || values[i].isNull())
            continue;
        columns << dialect::QuoteName(kind, Fields(int(i)).FieldName());
        marks << QStringLiteral("?");
        binds << values[i];
    }
    const QString table = dialect::QuoteName(kind, q->table);
    QString sql;
    if (columns.isEmpty())
        sql = dialect::InsertDefaultValues(kind, table);
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery sq(q->connection->Database());
    if (!q->Run(sq, sql, binds, error)) {
        SetLastError(error);
        return false;
    }
    // the server's number for an auto-increment key
    for (size_t i = 0; i < q->autoValue.size(); ++i) {
        if (q->autoValue[i] && values[i].isNull()) {
            const QVariant id = sq.lastInsertId();
            if (id.isValid())
                values[i] = QVariant(id.toLongLong());
        }
    }
    // read the row back, so defaults of the table show
    QStringList where;
    QVariantList keyValues;
    for (size_t k = 0; k < q->keyFields.size(); ++k) {
        const QVariant& v = values[q->keyFields[k]];
        if (v.isNull())
            return true;
        where << dialect::QuoteName(kind, q->keys[k]) + QStringLiteral(" = ?");
        keyValues << v;
    }
    QSqlQuery back(q->connection->Database());
    back.setForwardOnly(true);
    if (back.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))))) {
        for (const QVariant& v : keyValues)
            back.addBindValue(internal::ForBinding(v));
        if (back.exec() && back.next()) {
            const QSqlRecord rec = back.record();
            for (size_t i = 0; i < q->writable.size(); ++i) {
                if (!q->writable[i])
                    continue;
                const int c = rec.indexOf(Fields(int(i)).FieldName());
                if (c >= 0) {
                    QVariant v = back.value(c);
                    values[i] = v;
                }
            }
        }
    }
    return true;
}

bool Query::ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values)
{
    return q->WriteBack(*this, [&](Kind kind, QString& error) {
        QStringList sets;
        QVariantList binds;
        for (size_t i = 0; i < q->writable.size(); ++i) {
            if (!q->writable[i])
                continue;
            const QVariant& a = original[i];
            const QVariant& b = values[i];
            if (a.isNull() == b.isNull() && (a.isNull() || a == b))
                continue;
            sets << dialect::QuoteName(kind, Fields(int(i)).FieldName()) + QStringLiteral(" = ?");
            binds << b;
        }
        if (sets.isEmpty())
            return true;
        const QStringList where = q->KeyConditions(kind, original, binds);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(dialect::QuoteName(kind, q->table), sets.join(QStringLiteral(", ")),
                                     where.join(QStringLiteral(" AND ")));
        return q->RunOnRow(sql, binds,
                           QStringLiteral("otro usuario pudo haberlo borrado o cambiado su llave"), error);
    });
}

bool Query::ApplyDelete(const std::vector<QVariant>& original)
{
    return q->WriteBack(*this, [&](Kind kind, QString& error) {
        QVariantList binds;
        const QStringList where = q->KeyConditions(kind, original, binds);
        return q->RunOnRow(QStringLiteral("DELETE FROM %1 WHERE %2")
                               .arg(dialect::QuoteName(kind, q->table), where.join(QStringLiteral(" AND "))),
                           binds, QStringLiteral("otro usuario pudo haberlo borrado"), error);
    });
}

} // namespace data
