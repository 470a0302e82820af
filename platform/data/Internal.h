#pragma once
// Shared by the sources of the data layer only.
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/data/DataSet.h"

class QDateTime;
class QSqlError;
class QSqlQuery;

namespace data {

class Connection;

namespace internal {

// The server's own message, else Qt's text.
QString ErrorText(const QSqlError& error);

// Every failed statement on a connection goes through here: returns the
// error's text and notices a transaction that the server cancelled
// (Connection::TransactionLost).
QString StatementFailed(Connection* connection, const QSqlError& error);

// The named placeholders of a text (":name", whole names of letters,
// digits and '_', outside quotes), each spelling once, in order of
// appearance: the names Qt binds.
QStringList Placeholders(const QString& sql);

// A value as it must be bound: an empty (null) QString inside a non-null
// variant is '' and not NULL.
QVariant ForBinding(const QVariant& value);

// Checks the connection is usable (open, no transaction lost); fills
// error otherwise. A session lost outside a transaction is opened again.
bool Ready(Connection* connection, QString& error);

// After a statement failed: true when it never reached the server because
// the session was gone, no transaction was open and the session is open
// again, so the statement may be sent once more; error keeps the reason
// otherwise.
bool SendAgain(Connection* connection, QString& error);

// Sends sql on query, prepared and bound when params are given (only the
// names that occur in the text are bound), under the time-out given
// (Connection::LimitStatement).
bool Run(Connection* connection, QSqlQuery& query, const QString& sql,
         const QHash<QString, QVariant>& params, int timeout, QString& error);
// After a statement that set the session's limit for itself (a text of
// several statements, or anywhere but MariaDB): the session's limit is the
// connection's again, as every other statement finds it.
void RestoreSessionLimit(Connection* connection);

// --- values of dataset fields (DataSetValue.cpp) ----------------------------

bool IsNumeric(FieldType t);
bool IsTemporal(FieldType t);
QMetaType MetaOf(FieldType t);
// The null of a field type (a typed null variant).
QVariant NullOf(FieldType t);
// Texts the users and the system write dates in; invalid when none fits.
QDateTime ParseDateTime(const QString& text);
// S/N, T/F, 1/0, SI/NO...; *ok false when the text is none of them.
bool TextToBool(const QString& text, bool* ok);
QDateTime ToDateTime(const QVariant& v);
// Converts a value to what a field of type t stores. false when it does
// not fit (text that is no number...).
bool Coerce(FieldType t, const QVariant& in, QVariant& out);
// dd/MM/yyyy, with the time when there is one.
QString DateText(const QDateTime& dt);
// Compares two values the way the field's type orders them; nulls first.
int CompareValues(FieldType t, const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs);

// --- filter and sort texts (DataSetFilter.cpp) -------------------------------

// A parsed filter: true when a row (its values by field index) passes.
class FilterNode {
public:
    virtual ~FilterNode() = default;
    virtual bool Eval(const std::vector<QVariant>& row) const = 0;
};

// null + error when the text is malformed or names an unknown field.
std::shared_ptr<FilterNode> ParseFilterText(const DataSet& ds, const QString& text, QString& error);
// "campo ASC, otro DESC" into (field index, descending) pairs.
bool ParseSortText(const DataSet& ds, const QString& text, std::vector<std::pair<int, bool>>& keys,
                   QString& error);

} // namespace internal

// --- the state of a dataset, shared by its sources ---------------------------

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
    std::shared_ptr<internal::FilterNode> filterExpr;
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
    // Drops the current row from the view and the storage; the cursor stays
    // at its place, or on the last row when it was the last. Returns the place.
    int RemoveCurrent()
    {
        const int s = Storage();
        const int at = pos;
        view.erase(view.begin() + at);
        base.erase(std::find(base.begin(), base.end(), s));
        std::vector<QVariant>().swap(rows[s]);
        if (pos >= int(view.size()))
            pos = int(view.size()) - 1;
        return at;
    }
    // No rows, and the cursor before the first.
    void ClearRows()
    {
        rows.clear();
        base.clear();
        view.clear();
        pos = -1;
        bof = eof = true;
    }

    // Insert and Append: a blank row before the current one, or after the
    // last when appending, in Insert state.
    bool NewRow(DataSet& self, bool append);
};

} // namespace data
