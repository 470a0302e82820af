#pragma once
// Test seam: a hook asked before every statement a connection sends (plain
// statements, commands, query opens and dataset write-backs). When it answers
// a text, the statement is not sent and fails with that text, as if the server
// had refused it; the transaction, when one is open, stays open. Tests use it
// to fail the k-th statement of an operation and check that nothing of it
// remains. Empty (no hook) in the programs.
#include <QString>
#include <functional>

#include "platform/sys/ParaPruebas.h"

namespace data {

class Connection;

using StatementFault = std::function<QString(Connection& connection, const QString& sql)>;

// Sets the hook (an empty function removes it).
CVN_PARA_PRUEBAS void SetStatementFault(StatementFault fault);

// A hook that fails the k-th statement sent (1-based) on any connection from
// now on, with the given text, and counts every statement it sees in
// *counter when given.
CVN_PARA_PRUEBAS StatementFault FailNthStatement(int k, const QString& text, int* counter = nullptr);

// A hook asked before every commit. A text refuses the commit as the
// server would (CommitTrans then rolls back); it may also act on the
// session itself (a test kills it) and answer nothing.
using CommitFault = std::function<QString(Connection& connection)>;
CVN_PARA_PRUEBAS void SetCommitFault(CommitFault fault);

namespace internal {
// True and the text when the hook refuses this statement.
bool InjectedFault(Connection* connection, const QString& sql, QString& error);
// True and the text when the commit hook refuses this commit.
bool InjectedCommitFault(Connection* connection, QString& error);
}

} // namespace data
