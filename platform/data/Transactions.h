#pragma once
// What holds a transaction now: nothing may wait for a person meanwhile,
// since a till selling the same articles waits on what it locked.
#include <QStringList>

namespace data {

// The connections made by the calling thread that hold an open transaction,
// by name (their SQL name when unnamed). A program's are its window
// thread's; the dialog seam's tests fail a dialog shown while one is listed.
QStringList OpenTransactions();

} // namespace data
