#pragma once
// What holds a transaction now: nothing may wait for a person meanwhile,
// since a till selling the same articles waits on what it locked.
#include <QStringList>

namespace data {

// The connections made by the calling thread that hold an open transaction,
// by name (their SQL name when unnamed). A program's are its window
// thread's; the dialog seam's tests fail a dialog shown while one is listed.
QStringList OpenTransactions();

class Connection;

namespace testing {
// The transaction open now on the connection stands for another
// operation's, one the code under test did not begin and must refuse to
// run inside: what that code shows while it lasts is no wait of its own, and
// OpenTransactions leaves it out until it ends.
void TransactionOfAnotherOperation(const Connection& connection);
} // namespace testing

} // namespace data
