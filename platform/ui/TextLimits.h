#pragma once
// A text past a box's limit is refused aloud, never cut without a word.
//
// A line box (or an editable combo's or a cell editor's line) whose length
// limit refuses what was typed, pasted or dropped keeps what it had, and the
// user is told which field takes how many characters. A paste that would
// pass the limit changes nothing: not even the part that fits goes in. A
// grid's cell editor over a dataset takes the width of its text field, as a
// bound box does, and is named by its column's title.
// Installed once on the application with the field keys (FieldKeys.h).
#include <QString>

class QCoreApplication;
class QWidget;

namespace ui {

// "<field> admite <limit> caracteres y el texto tiene <length>: acórtelo."
// (length 0 or less: unknown, said without it). One text for every place
// that refuses a text for its width.
QString TooLongText(const QString& field, int limit, int length);

// A caption as the user reads it: without its shortcut marks '&', its
// closing ':' or '?' and extra blanks ("&Cantidad ?" reads "Cantidad").
QString CleanCaption(QString text);

// The label that names a box, cleaned: the label whose buddy it is, else
// the one before it on its row (its form row, its grid row, or beside it in
// a box layout); a checkbox's own text. Empty when no label names it.
QString LabelOf(const QWidget* box);

// The caption a user reads for a box: its label (LabelOf), a cell editor's
// column title, else its tooltip, its hint or its object name.
QString FieldCaption(const QWidget* box);

// "Valor numerico invalido en <caption>" for a text typed into `box` that is
// no number: named as FieldCaption names it, never by an object name
// (nothing to name it by: the bare refusal).
QString InvalidNumberIn(const QWidget* box);

// Tells the user that `box` takes `limit` characters and was given `length`.
void RefuseTooLong(const QWidget* box, int limit, int length);

// Installs the rule on the application; a second call does nothing.
void InstallTextLimits(QCoreApplication& app);

} // namespace ui
