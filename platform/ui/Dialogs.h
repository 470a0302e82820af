#pragma once
// The one way the programs show message boxes, ask questions, prompt for a
// text and run modal windows. In the programs they are real dialogs; under a
// test (see DialogScript.h) a script answers them and records what was shown.
#include <QString>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

enum class Answer { Yes, No, Cancel };

// Plain message box with an "Aceptar" button. An empty caption takes the
// application's name.
void Message(const QString& text, const QString& caption = QString(), Icon icon = Icon::None);

// Yes/No question; true = Yes. Esc answers No. Every call names the button
// Enter presses (Answer::No makes Enter answer No).
bool Ask(const QString& question, const QString& caption, Answer defaultButton,
         Icon icon = Icon::Question);
// Yes/No/Cancel question; Esc answers Cancel.
Answer AskYesNoCancel(const QString& question, const QString& caption, Answer defaultButton,
                      Icon icon = Icon::Question);

// One-line text prompt with "Aceptar" and "Cancelar"; `value` is shown at
// first and receives the typed text on "Aceptar". True = "Aceptar".
bool Input(const QString& caption, const QString& prompt, QString& value, bool password = false);

// Runs `dialog` modally and returns its result code. No window is ever run
// with QDialog::exec() anywhere else.
int RunModal(QDialog& dialog);

// The window a new dialog should be centred on (the active window, if any).
QWidget* Parent();

// Places a question or a notice over the middle of the window it was opened
// from, or of the screen when it has none; it stays inside the screen.
void Centra(QWidget& ventana);

} // namespace ui
