#pragma once
// Keys of the fields against the keys of their windows, one rule for every
// program (installed once on the application at start).
//
// A line edit, spin or date box, or editable combo claims the Ctrl keys it
// edits with (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and, under the Linux
// key schemes, Ctrl+E, Ctrl+U ...) before any shortcut. With the rule, a
// window's own enabled command on that key runs instead; a key with no
// command still edits the field.
//
// A date or time box leaves on one Tab (Shift+Tab): its parts are reached
// by the arrows and by typing, not by Tab.
//
// A key that two enabled commands claim (a window's own and its main
// window's) runs the one nearest the focus, instead of neither.
class QCoreApplication;
class QKeyEvent;

namespace ui {

// Installs the rule on the application; a second call does nothing.
void InstallFieldKeys(QCoreApplication& app);

// For a filter that sees a field's shortcut override (a cell being edited)
// and must keep the window's command from running for now, e.g. because
// the cell's value was refused: the field keeps the key.
void HoldCommand(QKeyEvent& override);

} // namespace ui
