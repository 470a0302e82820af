#pragma once
// One statement prepared once on a connection and run many times with
// positional values ("?"), for loops that send the same statement for every
// line of a file. Goes through the connection's checks like any other
// statement (fault hook, lost transaction or session); prepared again when
// the session was opened anew. Runs under the connection's command time-out.
// A select's rows are read forward-only.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace data {

class Connection;

class Prepared {
public:
    Prepared(Connection* connection, const QString& sql);
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Runs the statement with the values in order; false + LastError().
    bool Execute(const QVariantList& values);
    // The next row of a select; false at the end.
    bool Next();
    QVariant Value(int column) const;
    int ColumnCount() const;
    // Lets the result go (a select read as far as needed).
    void Finish();
    int RowsAffected() const;
    QString LastError() const;
    const QString& Sql() const { return sql_; }

private:
    bool Prepare(QString& error);
    Connection* connection_;
    QString sql_;
    QSqlQuery query_;
    int generation_ = -1;
    int columns_ = -1;
    QString error_;
};

} // namespace data
