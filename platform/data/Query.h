#pragma once
// A dataset filled by one SQL text on a connection. A query on a single
// table (select ... from t [where ...] [order by ...]) writes its posted
// changes back by the table's primary key (and Post fails when the key is
// unknown or not among the fields); the changes to any other result (joins,
// groups, unions) stay in memory.
#include <QString>
#include <QVariant>

#include "platform/data/DataSet.h"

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
    int CommandTimeout() const;
    void SetCommandTimeout(int seconds);

    // Reads every row (forward-only). false + LastError() (the server's
    // text) on failure; a statement that returns no rows is an error too.
    bool Open() override;
    // Runs the text as a statement that returns no rows.
    bool ExecSQL();
    // Closes and opens again with the same text; tries to keep the
    // current row by its primary key, else its position.
    bool Requery();
    int RowsAffected() const;

    // The table that posted changes go to ("" when not a single table) and
    // its primary key; known after Open.
    QString UpdateTable() const;
    QStringList KeyFields() const;
    // Overrides the table / key found in the text and the metadata.
    void SetUpdateTable(const QString& table, const QStringList& keyFields = {});

protected:
    bool ApplyInsert(std::vector<QVariant>& values) override;
    bool ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values) override;
    bool ApplyDelete(const std::vector<QVariant>& original) override;

private:
    struct Private;
    std::unique_ptr<Private> q;
};

} // namespace data
