#pragma once
// Test side of the one rule of a typed number (ParseTypedNumber): one
// observer sees every text the rule is asked to read, whoever asks. A test
// types a number into a box and learns whether what its window read went
// through the rule, however the text travelled (a struct, a signal).
#include <QString>
#include <functional>

namespace data::testing {

using TypedNumberObserver = std::function<void(const QString& text)>;

// Returns the observer it replaces.
TypedNumberObserver SetTypedNumberObserver(TypedNumberObserver observer);

} // namespace data::testing
