#pragma once
// A dataset filled by one SQL text on a connection. A query on a single
// table (select ... from t [where ...] [order by ...]) writes its posted
// changes back by the table's primary key. Post and Delete fail with the
// reason on any result that cannot be written back (a join, a group, a
// union, a table without a usable key), unless the query is marked
// memory-only: then every change stays in memory and nothing is written.
#include <QString>
#include <QVariant>

#include "platform/data/DataSet.h"
#include "platform/sys/ParaPruebas.h"

namespace data {

class Connection;

class Query : public DataSet {
public:
    Query();
    explicit Query(Connection* connection);
    ~Query() override;

    // The query keeps its own connection; rebinding is just this call.
    void SetConnection(Connection* connection);
    Connection* GetConnection() const;

    void SetSQL(const QString& sql);   // closes the query first
    QString SQL() const;

    // Named parameters (":name" in the text), bound by value. Without
    // parameters the text is sent as it is.
    void SetParam(const QString& name, const QVariant& value);
    QVariant Param(const QString& name) const;
    void ClearParams();

    // Seconds; 0 = no limit. ADO's default is 30.
    CVN_PARA_PRUEBAS int CommandTimeout() const;
    void SetCommandTimeout(int seconds);

    // Reads every row (forward-only). false + LastError() (the server's
    // text) on failure; a statement that returns no rows is an error too.
    bool Open() override;
    // Runs the text as a statement that returns no rows.
    bool ExecSQL();
    // Closes and opens again with the same text; tries to keep the
    // current row by its primary key, else its position.
    bool Requery();
    CVN_PARA_PRUEBAS int RowsAffected() const;

    // The table that posted changes go to ("" when not a single table) and
    // its primary key; known after Open.
    CVN_PARA_PRUEBAS QString UpdateTable() const;
    CVN_PARA_PRUEBAS QStringList KeyFields() const;
    // Overrides the table / key found in the text and the metadata.
    void SetUpdateTable(const QString& table, const QStringList& keyFields = {});

    // Changes edit the rows in memory only and are never written (a result
    // shown for editing on screen, a joined set used as a work list). Kept
    // across Close/Open.
    void SetMemoryOnly(bool on);
    CVN_PARA_PRUEBAS bool MemoryOnly() const;

    // The table a text reads when it reads one table only, else "" (joins,
    // unions, groups, distinct, sub-selects). SQL Server's date-format
    // prefix in front of the select is skipped. alias gets the table's alias.
    static QString SingleTableOf(const QString& sql, QString* alias = nullptr);

protected:
    bool ApplyInsert(std::vector<QVariant>& values) override;
    bool ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values) override;
    bool ApplyDelete(const std::vector<QVariant>& original) override;

private:
    struct Private;
    std::unique_ptr<Private> q;
};

} // namespace data
