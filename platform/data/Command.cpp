/*
 * Runs one SQL text with named parameters on a Connection it does not own: Execute passes
 * internal::Ready, then internal::Run, and keeps text and parameters for the next run.
 */
#include "platform/data/Command.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include "platform/data/Connection.h"
#include "platform/data/Internal.h"

namespace data {

Command::Command() = default;
Command::Command(Connection* connection) : connection_(connection) {}

void Command::SetConnection(Connection* connection) { connection_ = connection; }
void Command::SetCommandText(const QString& sql) { sql_ = sql; }
QString Command::CommandText() const { return sql_; }
// The name goes without its colon, since RunOnce looks up ":id" as "id"; setting a name again
// replaces its value.
void Command::SetParam(const QString& name, const QVariant& value) { params_.insert(name, value); }
void Command::ClearParams() { params_.clear(); }
int Command::CommandTimeout() const { return timeout_; }
void Command::SetCommandTimeout(int seconds) { timeout_ = qMax(0, seconds); }
int Command::RowsAffected() const { return rowsAffected_; }
QString Command::LastError() const { return error_; }

bool Command::Execute()
{
    // Cleared before the first check, so a refused run does not show the count of an earlier one.
    rowsAffected_ = 0;
    error_.clear();
    if (!internal::Ready(connection_, error_))
        return false;
    QSqlQuery q(connection_->Database());
    q.setForwardOnly(true);
    if (!internal::Run(connection_, q, sql_, params_, timeout_, error_))
        return false;
    rowsAffected_ = q.numRowsAffected();
    return true;
}

bool Command::Execute(const QString& sql)
{
    sql_ = sql;
    return Execute();
}

} // namespace data
