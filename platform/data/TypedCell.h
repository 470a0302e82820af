#pragma once
// What a grid cell typed as text takes: numbers read by the decimals the
// cell's mask shows, and a refused cell told after the view's commit and
// opened again on what was typed, for any model.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace data {

// The decimals a mask shows (the digit places after the point of its first
// section); -1 for an empty mask, which shows a number as it is.
int MaskDecimals(const QString& mask);

// A number typed into a cell, as a shop in Mexico writes it: an optional
// sign, digits and at most one decimal point '.'; a comma only groups
// thousands before the point ("1,250", "12,345.50": one to three digits,
// then groups of three) and is dropped, any other comma ("12,5", "0,755")
// is refused, as are letters and exponents. What a cell shows with its
// mask's grouping so reads back. `decimals` is what the cell shows: 0
// takes a whole number only (a point is refused, never dropped), more
// rounds the typed digits to that many (halves away from zero), -1 takes
// them as they are. At most 15 digits, counting the decimals shown (what a
// double keeps). Empty when the text is no such number.
std::optional<double> ParseTypedNumber(const QString& text, int decimals);
// The refusal of a text that is no number, naming the box or column it was
// typed into (its label or title; none: the bare refusal).
QString InvalidNumberText(const QString& field);

// Whether `view` holds an editor open on the cell (it is committing it).
bool CellEditing(const QAbstractItemView* view, const QModelIndex& index);
// Runs `action` once the view's commit of the cell's editor is over
// (nothing that opens a window may run inside it); when the action says
// false and the cell was `editing`, it opens again on `typed`. `index` is
// of the view's model.
void AfterCellCommit(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed, bool editing,
                     std::function<bool()> action);
// A typed cell refused: the message is told once the commit is over and the
// cell that was being typed opens again on its text. The key that made the
// commit goes no further (see CommitTypedCell): keys that reach the view
// before control is back in the event loop are dropped.
void RefuseTypedCell(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed,
                     const QString& message);
// The same with a telling of its own (a notice that also logs, a rule's
// message box).
void RefuseTypedCell(QAbstractItemView* view, const QModelIndex& index, const QVariant& typed,
                     std::function<void()> tell);

// The editor's text written into its cell and the editor closed, as a key
// that leaves the cell does it. False when the cell refused the text (its
// refusal is told and the cell opens again on it once the commit is over):
// the key or command that asked for the commit must then not act, so that
// nothing moves past, posts or saves without what was typed.
bool CommitTypedCell(QAbstractItemView* view, QWidget* editor);
// True for an editor closed by its cell's refusal: keys still sent to it
// before it goes are dropped. An editor merely not shown yet takes them.
bool EditorRefused(const QWidget* editor);
// How many typed cells were refused so far: a commit after which it grew
// was refused.
quint64 TypedCellRefusals();

} // namespace data
