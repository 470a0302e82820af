#pragma once
// Keys of the fields against the keys of their windows, one rule for every
// program (installed once on the application at start).
//
// A line edit, spin or date box, or editable combo claims the Ctrl keys it
// edits with (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and, under the Linux
// key schemes, Ctrl+E, Ctrl+U ...) before any shortcut. With the rule, a
// window's own enabled command on that key runs instead; a key with no
// command, or whose command is hidden, still edits the field. A key whose
// command is shown but off stays the window's and does nothing (Ctrl+X never
// cuts what Tab selected while an export is off), except Ctrl+A, which
// changes nothing and selects. Copy and Cut on a selection the user made are
// the field's (see FieldTakesKey).
//
// A date or time box leaves on one Tab (Shift+Tab): its parts are reached
// by the arrows and by typing, not by Tab. It is typed from its first part
// however the keys reach it (Shift+Tab too); Home and End select its first
// and last part. A part typed halfway is refused ("Fecha invalida") before
// Tab, Enter or a command would read a date the box no longer shows.
//
// The letter of a dialog's default (OK) button gives it the focus before
// it clicks: the dialogs whose Enter walks the fields accept only from it.
//
// A key that two enabled commands claim (a window's own and its main
// window's) runs the one nearest the focus, instead of neither.
class QCoreApplication;
class QKeyEvent;

namespace ui {

// True when the text field `focus` (a line edit, an editable combo, a spin
// or date box, a cell editor, a text box) keeps `key` from the window's
// commands: Copy with text selected, Cut with text selected in a field that
// can be edited, when the user selected it (Shift with a movement key,
// Ctrl+A, the mouse) since the focus came. With nothing selected, or with
// the text the focus selected on arriving (Tab, a cell's editor opening),
// the window's command on the key runs (the till's Ctrl+C, an export's
// Ctrl+X); Paste is always the window's. The application's
// filter asks it before a widget's own filter sees the key; a window that
// filters the application's events itself (installed later, it runs
// first) asks it too.
bool FieldTakesKey(const QObject* focus, const QKeyEvent& key);

// Installs the rule on the application; a second call does nothing.
void InstallFieldKeys(QCoreApplication& app);

// For a filter that sees a field's shortcut override (a cell being edited)
// and must keep the window's command from running for now, e.g. because
// the cell's value was refused: the field keeps the key.
void HoldCommand(QKeyEvent& override);

} // namespace ui
