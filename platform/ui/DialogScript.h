#pragma once
// Test side of the dialog seam. While a Script exists, ui::Message, ui::Ask,
// ui::AskYesNoCancel, ui::Input and ui::RunModal show nothing that waits:
// they take the next queued answer and record what they would have shown.
//
//   ui::testing::Script script;
//   script.Yes()                                   // first question: Yes
//         .Modal([](QDialog& d) {                  // then a modal window
//             QTest::mouseClick(d.findChild<QPushButton*>("BtnSi"), Qt::LeftButton);
//             return ui::testing::DialogResult;    // whatever the click left
//         });
//   RunTheFeature();
//   EXPECT_TRUE(script.Done()) << script.Report().toStdString();
//   EXPECT_EQ(script.Records()[0].text, "...");
//
// A call with no fitting answer queued never blocks: it is recorded as
// unanswered, reported as a failure and given the default answer (No,
// Cancel, Rejected). Without any Script on the offscreen platform the same
// happens, so a forgotten dialog in a test fails instead of hanging.
// Answers still queued when the script goes away (or is cleared) are
// reported as a failure too, each named, with the place the script was made:
// a dialog the test expected never came.
#include <QList>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <source_location>

#include "platform/ui/Dialogs.h"

namespace ui::testing {

enum class Kind { Message, Ask, Input, Modal };

// What one call of the seam showed.
struct Record {
    Kind kind = Kind::Message;
    QString caption;     // caption given, or the dialog's window title
    QString text;        // message / question / prompt; for Modal the texts of
                         // the dialog's visible labels and text boxes, one a line
    Icon icon = Icon::None;
    QString objectName;  // Modal: the dialog's object name
    QString className;   // Modal: the dialog's class name
    bool answered = true;
    Answer defaultAnswer = Answer::Yes;   // Ask: the button Enter presses
};

// A modal handler returning this gives the dialog's own result code.
constexpr int DialogResult = INT_MIN;

using ModalHandler = std::function<int(QDialog&)>;

class Script {
public:
    // Becomes the active script (scripts nest; the newest answers).
    explicit Script(std::source_location where = std::source_location::current());
    ~Script();   // reports the answers never taken
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Answers, taken in the order queued.
    Script& Yes();                             // Ask / AskYesNoCancel
    Script& No();
    Script& Cancel();                          // AskYesNoCancel; an Ask takes it as No
    // The question shown as the programs show it, its box active: the
    // handler gives it keys (to the focused button) or clicks, and the
    // answer is the button that closed it (Esc: "Cancelar", or "No" where
    // there is none). A box the handler leaves open is a failure; it then
    // answers as Esc would. The handler's result is not used.
    Script& Box(ModalHandler handler);
    Script& Input(const QString& value);       // Input answered "Aceptar" with `value`
    Script& CancelInput();
    Script& Modal(int code);                   // the dialog is closed with `code`
                                               // (accept() for 1, reject() for 0, else done())
    // The handler runs with the dialog shown (and active): it may fill widgets
    // and click buttons with QTest. Its result is the code returned, or
    // DialogResult for the dialog's own result. A dialog still open after it
    // is closed with that code (or rejected, reported, when DialogResult).
    Script& Modal(ModalHandler handler);
    // Runs while each message, question or prompt is "on screen" (before
    // the call returns): what a real box does to the windows under it, such
    // as taking the activation, can be played here.
    Script& WhileShown(std::function<void(const Record&)> action);

    const QList<Record>& Records() const;
    QList<Record> Records(Kind kind) const;
    QStringList Texts() const;                 // text of every record
    QStringList Failures() const;              // unanswered calls, wrong answers
    int Pending() const;                       // queued answers not yet taken
    QStringList PendingAnswers() const;        // those answers, readable ("Yes", "Modal(1)")
    bool Done() const;                         // nothing pending, no failures
    QString Report() const;                    // readable summary for a test failure
    void Clear();                              // forget records, failures and answers
                                               // (answers not taken are reported first)

    struct Impl;
private:
    Impl* d;
};

// Where failures go besides the script's list (default: qCritical). A test
// main routes them into the test framework; a test that listens for them
// itself puts the previous reporter back (it is returned).
std::function<void(const QString&)> SetFailureReporter(std::function<void(const QString&)> reporter);

// True while a Script is active or the platform is offscreen: dialogs are
// then answered by script, never shown for a user.
bool Scripted();

} // namespace ui::testing
