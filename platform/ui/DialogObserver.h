#pragma once
// Test side of the dialog seam: one observer sees every message, question,
// prompt and modal window the seam shows, scripted or not, while it is
// shown. A test main checks there what no single test lists (the button
// Enter presses on every question any test reaches).
#include <QDialog>
#include <functional>

#include "platform/ui/DialogScript.h"

namespace ui::testing {

// `dialog` is the window of a Modal record, null for the others.
using Observer = std::function<void(const Record&, QDialog* dialog)>;

// Returns the observer it replaces.
Observer SetObserver(Observer observer);

// Asked as each question is answered (an ui::Ask, or a question window's
// "Sí" or "No"), with the answer it was given: true answers it the other way
// instead. A test main's trial of which answer loses the work. Returns the
// hook it replaces.
using Trial = std::function<bool(const Record&, Answer given)>;
Trial SetTrial(Trial trial);

// The text of the button Enter presses in `dialog` (its mnemonic's '&'
// left out), empty when Enter presses none.
QString EnterButtonText(QDialog& dialog);

// A window that only asks: it shows a text and takes nothing but a choice
// among two or more buttons (no box, list or grid to type into). Such a
// window, whatever its buttons say, is a question: the trial hook is asked
// about it with "Yes" standing for the button Enter presses and "No" for
// any other; answering it "the other way" presses another button.
bool QuestionByShape(QDialog& dialog);

} // namespace ui::testing
