#include "platform/data/FaultInjection.h"
#include "platform/data/Connection.h"

#include <memory>

namespace data {

namespace {
StatementFault& Hook()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static StatementFault hook;
    return hook;
}

CommitFault& CommitHook()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static CommitFault hook;
    return hook;
}

} // namespace

void SetStatementFault(StatementFault fault) { Hook() = std::move(fault); }
void SetCommitFault(CommitFault fault) { CommitHook() = std::move(fault); }

StatementFault FailNthStatement(int k, const QString& text, int* counter)
{
    auto seen = std::make_shared<int>(0);
    return [k, text, counter, seen](Connection&, const QString&) {
        ++*seen;
        if (counter)
            *counter = *seen;
        return *seen == k ? text : QString();
    };
}

namespace internal {
bool InjectedFault(Connection* connection, const QString& sql, QString& error)
{
    const StatementFault& hook = Hook();
    if (!hook || !connection)
        return false;
    const QString text = hook(*connection, sql);
    if (text.isEmpty())
        return false;
    error = text;
    connection->SetLastError(text);
    return true;
}

bool InjectedCommitFault(Connection* connection, QString& error)
{
    const CommitFault& hook = CommitHook();
    if (!hook || !connection)
        return false;
    const QString text = hook(*connection);
    if (text.isEmpty())
        return false;
    error = text;
    return true;
}
} // namespace internal

} // namespace data
