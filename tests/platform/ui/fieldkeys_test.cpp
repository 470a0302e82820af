// The fields' keys against their window's commands, and Tab on a date box,
// in a small window of each kind of field (the test main installs the rule
// as every program's start does).
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/DialogScript.h"
#include "platform/ui/FieldKeys.h"

namespace {

// A window with one command, and one field of each kind.
class FieldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        line = new QLineEdit("12345", &window);
        date = new QDateEdit(QDate(2024, 6, 5), &window);
        date->setDisplayFormat("dd/MM/yyyy");
        combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText("ABC");
        after = new QLineEdit(&window);
        for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(after)})
            layout->addWidget(w);
        command = new QAction("Exporta", &window);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window.addAction(command);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }

    QWidget window;
    QLineEdit* line = nullptr;
    QDateEdit* date = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* after = nullptr;
    QAction* command = nullptr;
};

// From every kind of field the window's command on Ctrl+E, Ctrl+U or Ctrl+X
// runs and the field keeps its text; with the command disabled the field
// cuts as it always did.
TEST_F(FieldKeys, TheWindowsCommandWinsOverTheFieldsEditingKey)
{
    struct Case {
        const char* name;
        QWidget* field;
        std::function<QString()> text;
    };
    const Case cases[] = {
        {"line edit", line, [this] { return line->text(); }},
        {"date box", date, [this] { return date->text(); }},
        {"editable combo", combo, [this] { return combo->currentText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy runs(command, &QAction::triggered);
        command->setEnabled(true);
        Focus(c.field);
        const QString before = c.text();
        // Ctrl+E (end of line) and Ctrl+U (erase the line) are the field's
        // under the Linux key schemes
        for (const Qt::Key key : {Qt::Key_E, Qt::Key_U, Qt::Key_X}) {
            command->setShortcut(QKeySequence(Qt::CTRL | key));
            Key(Qt::Key_A, Qt::ControlModifier);   // no command: the field selects all
            if (key == Qt::Key_X)
                Key(Qt::Key_End);   // a selection would be cut (below)
            Key(key, Qt::ControlModifier);
            EXPECT_EQ(c.text(), before) << QKeySequence(Qt::CTRL | key).toString().toStdString();
        }
        EXPECT_EQ(runs.count(), 3);
        command->setEnabled(false);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(runs.count(), 3);
        if (c.field != date) {   // a date box cannot be emptied
            EXPECT_TRUE(c.text().isEmpty()) << c.text().toStdString();
        }
    }
}

// Copy and Cut on a selected text are the field's, whatever the window's
// commands on them: from a line edit, an editable combo, a spin box and a
// cell editor's line. With nothing selected, in a read-only field for Cut,
// or for Paste, the window's command runs and the field keeps its text.
TEST_F(FieldKeys, ASelectedTextIsCopiedAndCutByTheField)
{
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 99999);
    spin->setValue(678);
    auto* readOnly = new QLineEdit("LEIDO", &window);
    readOnly->setReadOnly(true);
    auto* hidden = new QLineEdit("CLAVE", &window);
    hidden->setEchoMode(QLineEdit::Password);
    for (QWidget* w : {static_cast<QWidget*>(spin), static_cast<QWidget*>(readOnly),
                       static_cast<QWidget*>(hidden)})
        window.layout()->addWidget(w);
    QAction* copy = command;
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    auto* cut = new QAction("Exporta", &window);
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    auto* paste = new QAction("Recupera", &window);
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    window.addActions({cut, paste});
    QApplication::processEvents();
    QSignalSpy copies(copy, &QAction::triggered), cuts(cut, &QAction::triggered),
        pastes(paste, &QAction::triggered);

    struct Case {
        const char* name;
        QWidget* field;
        std::function<QString()> text;
        QString whole;
    };
    const Case cases[] = {
        {"line edit", line, [this] { return line->text(); }, "12345"},
        {"editable combo", combo, [this] { return combo->currentText(); }, "ABC"},
        {"spin box", spin, [spin] { return spin->text(); }, "678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(c.field);
        QApplication::clipboard()->setText("antes");
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.whole);
        EXPECT_EQ(c.text(), c.whole);
        Key(Qt::Key_V, Qt::ControlModifier);   // Paste stays the window's
        EXPECT_EQ(c.text(), c.whole);
        QApplication::clipboard()->setText("antes");
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.whole);
        EXPECT_EQ(c.text(), "");
        // nothing selected: the window's commands
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
    }
    EXPECT_EQ(copies.count(), 3);
    EXPECT_EQ(cuts.count(), 3);
    EXPECT_EQ(pastes.count(), 3);

    // a read-only field copies its selection; Cut is the window's
    Focus(readOnly);
    QApplication::clipboard()->setText("antes");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), 4);
    EXPECT_EQ(readOnly->text(), "LEIDO");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 3);
    EXPECT_EQ(QApplication::clipboard()->text(), "LEIDO");
    // a hidden text is never copied
    Focus(hidden);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 4);
    EXPECT_EQ(QApplication::clipboard()->text(), "LEIDO");
}

// The text a box selects as the focus arrives (Tab, Shift+Tab, a cell's
// editor opening with its text selected) is not the user's: Copy and Cut
// run the window's commands and the box keeps its text and the clipboard
// its own. What the user selects there afterwards (Shift+Home, a double
// click) the box copies and cuts.
TEST_F(FieldKeys, OnlyASelectionTheUserMadeIsCopiedOrCut)
{
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 99999);
    spin->setValue(678);
    window.layout()->addWidget(spin);   // last in the Tab order
    auto* copy = new QAction("Exporta COI", &window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    window.addAction(copy);
    QApplication::processEvents();
    QSignalSpy cuts(command, &QAction::triggered), copies(copy, &QAction::triggered);

    struct Case {
        const char* name;
        QWidget* from;
        Qt::Key key;
        QWidget* field;
        QLineEdit* edit;
        QString whole;
    };
    const Case cases[] = {
        {"line edit, Tab", spin, Qt::Key_Tab, line, line, "12345"},
        {"line edit, Shift+Tab", date, Qt::Key_Backtab, line, line, "12345"},
        {"editable combo, Tab", date, Qt::Key_Tab, combo, combo->lineEdit(), "ABC"},
        {"spin box, Tab", after, Qt::Key_Tab, spin, spin->findChild<QLineEdit*>(), "678"},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(c.from);
        Key(c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        ASSERT_EQ(c.edit->selectedText(), c.whole);
        QApplication::clipboard()->setText("antes");
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_X, Qt::ControlModifier);
        ++runs;
        EXPECT_EQ(copies.count(), runs);
        EXPECT_EQ(cuts.count(), runs);
        EXPECT_EQ(c.edit->text(), c.whole);
        EXPECT_EQ(QApplication::clipboard()->text(), "antes");
        // selected by the user: the box's
        Key(Qt::Key_End);
        Key(Qt::Key_Home, Qt::ShiftModifier);
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.whole);
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(c.edit->text(), "");
        EXPECT_EQ(copies.count(), runs);
        EXPECT_EQ(cuts.count(), runs);
        c.edit->setText(c.whole);
    }

    // a cell's editor selects its text as it opens: the price stays
    Focus(after);
    after->setText("12.50");
    after->selectAll();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), runs + 1);
    EXPECT_EQ(after->text(), "12.50");
    // a double click selects a word by hand
    after->setText("uno dos");
    QTest::mouseDClick(after, Qt::LeftButton, {}, QPoint(6, after->height() / 2));
    ASSERT_EQ(after->selectedText(), "uno");
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cuts.count(), runs + 1);
    EXPECT_EQ(after->text(), " dos");
}

// A key that the window's part holding the focus and the window itself both
// claim runs the part's command, from a field or not; outside the part, the
// window's.
TEST_F(FieldKeys, TheCommandNearestTheFocusWinsAnAmbiguousKey)
{
    auto* part = new QWidget(&window);
    auto* inside = new QLineEdit(part);
    window.layout()->addWidget(part);
    auto* own = new QAction("Ajusta", part);
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    own->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    part->addAction(own);
    auto* general = new QAction("Desasigna", &window);
    general->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    window.addAction(general);
    QApplication::processEvents();
    QSignalSpy ownRuns(own, &QAction::triggered), generalRuns(general, &QAction::triggered);
    Focus(inside);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ownRuns.count(), 1);
    EXPECT_EQ(generalRuns.count(), 0);
    Focus(line);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ownRuns.count(), 1);
    EXPECT_EQ(generalRuns.count(), 1);
}

// A filter that holds the command (a refused cell) keeps the key for the
// field; the next key is free again.
TEST_F(FieldKeys, AHeldCommandWaits)
{
    struct Hold : QObject {
        bool hold = true;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::ShortcutOverride && hold)
                ui::HoldCommand(*static_cast<QKeyEvent*>(e));
            return false;
        }
    } filter;
    line->installEventFilter(&filter);
    QSignalSpy runs(command, &QAction::triggered);
    Focus(line);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(runs.count(), 0);
    filter.hold = false;
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(runs.count(), 1);
}

// One Tab leaves a date box from any part, Shift+Tab goes back from any part;
// the arrows and typing still move along its parts and change them.
TEST_F(FieldKeys, OneTabLeavesADateBox)
{
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        Focus(date);
        date->setCurrentSectionIndex(part);
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), combo);
        Focus(date);
        date->setCurrentSectionIndex(part);
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), line);
    }
    Focus(date);
    date->setCurrentSectionIndex(0);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
    Key(Qt::Key_Up);
    EXPECT_EQ(date->date(), QDate(2024, 7, 5));
    // entered by Tab, typed digits fill one part after another
    Focus(line);
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(QApplication::focusWidget(), "15032025");
    EXPECT_EQ(date->date(), QDate(2025, 3, 15)) << date->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), date);
}

// A key the window owns stays the window's while its command is off (an
// order not saved yet, a child of the program's work area): from a field
// reached by Tab, or with nothing selected, it neither cuts nor pastes, and
// runs nothing. A hidden command owns no key: the field's own key works.
TEST(FieldKeysOff, AKeyOfACommandSwitchedOffDoesNothingInTheField)
{
    QMainWindow principal;
    auto* area = new QMdiArea;
    principal.setCentralWidget(area);
    auto* forma = new QWidget;
    auto* layout = new QVBoxLayout(forma);
    auto* antes = new QLineEdit("uno");
    auto* observaciones = new QLineEdit("OBSERVACIONES");
    layout->addWidget(antes);
    layout->addWidget(observaciones);
    auto* menu = new QMenu(forma);
    QAction* comandos[2];
    for (int i = 0; i < 2; ++i) {
        comandos[i] = new QAction(i ? "Pega" : "Exporta Pedido", forma);
        comandos[i]->setShortcut(QKeySequence(Qt::CTRL | (i ? Qt::Key_V : Qt::Key_X)));
        comandos[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        comandos[i]->setEnabled(false);
        forma->addAction(comandos[i]);
        menu->addAction(comandos[i]);
    }
    QSignalSpy runs(comandos[0], &QAction::triggered);
    area->addSubWindow(forma);
    principal.resize(800, 600);
    principal.show();
    QApplication::setActiveWindow(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    QApplication::clipboard()->setText("PEGADO");
    const auto llega = [&] {
        antes->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(antes, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), observaciones);
        EXPECT_EQ(observaciones->selectedText(), "OBSERVACIONES");
    };
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_V}) {
        for (const bool selected : {true, false}) {
            SCOPED_TRACE(QKeySequence(Qt::CTRL | key).toString().toStdString() + (selected ? " tab" : " none"));
            ASSERT_NO_FATAL_FAILURE(llega());
            if (!selected)
                observaciones->deselect();
            QTest::keyClick(observaciones, key, Qt::ControlModifier);
            EXPECT_EQ(observaciones->text(), "OBSERVACIONES");
        }
    }
    EXPECT_EQ(runs.count(), 0);
    // select all changes nothing: with its command off (a catalogue's
    // refresh while a record is edited) it selects, so that typing replaces,
    // and what it selected is the user's to cut
    auto* actualiza = new QAction("Actualizar", forma);
    actualiza->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    actualiza->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actualiza->setEnabled(false);
    forma->addAction(actualiza);
    ASSERT_NO_FATAL_FAILURE(llega());
    observaciones->deselect();
    QTest::keyClick(observaciones, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(observaciones->selectedText(), "OBSERVACIONES");
    QTest::keyClick(observaciones, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(observaciones->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "OBSERVACIONES");
    observaciones->setText("OBSERVACIONES");
    // hidden, the command owns nothing: the field cuts what Tab selected
    comandos[0]->setVisible(false);
    ASSERT_NO_FATAL_FAILURE(llega());
    QTest::keyClick(observaciones, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(observaciones->text(), "");
}

// The same for a key Qt holds otherwise: an action's second key, a
// standalone shortcut. Off, each keeps its key from the field (Tab's
// selection is not cut); on, each runs and the field keeps its text.
TEST(FieldKeysOff, ASecondKeyOrAStandaloneShortcutOffDoesNothingInTheField)
{
    QWidget forma;
    auto* layout = new QVBoxLayout(&forma);
    auto* antes = new QLineEdit("uno");
    auto* campo = new QLineEdit("OBSERVACIONES");
    layout->addWidget(antes);
    layout->addWidget(campo);
    auto* accion = new QAction("Exporta", &forma);
    accion->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_X)});
    accion->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    forma.addAction(accion);
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), &forma);
    atajo->setContext(Qt::WidgetWithChildrenShortcut);
    QSignalSpy accionCorre(accion, &QAction::triggered), atajoCorre(atajo, &QShortcut::activated);
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    QApplication::clipboard()->setText("PEGADO");
    for (const bool encendidos : {false, true}) {
        accion->setEnabled(encendidos);
        atajo->setEnabled(encendidos);
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_V}) {
            SCOPED_TRACE(QKeySequence(Qt::CTRL | key).toString().toStdString() + (encendidos ? " on" : " off"));
            antes->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            QTest::keyClick(antes, Qt::Key_Tab);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), campo);
            EXPECT_EQ(campo->selectedText(), "OBSERVACIONES");
            QTest::keyClick(campo, key, Qt::ControlModifier);
            EXPECT_EQ(campo->text(), "OBSERVACIONES");
        }
        EXPECT_EQ(accionCorre.count(), encendidos ? 1 : 0);
        EXPECT_EQ(atajoCorre.count(), encendidos ? 1 : 0);
    }
}

// A date box is typed from its start however it is reached: Shift+Tab into
// it, or Home, puts the typing on the day, so "15" is the 15th; End on the
// year. A part typed halfway ("1" of a year) is refused as the box is left
// by Tab or Enter and before a command runs: "Fecha invalida", the focus
// stays and nothing reads the date it no longer shows.
TEST_F(FieldKeys, ADateBoxIsTypedFromItsStartOrRefused)
{
    ui::testing::Script script;
    Focus(combo);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(QApplication::focusWidget(), "15");
    EXPECT_EQ(date->date(), QDate(2024, 6, 15)) << date->text().toStdString();
    Key(Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), "0107");
    EXPECT_EQ(date->date(), QDate(2024, 7, 1)) << date->text().toStdString();
    Key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "2025");
    EXPECT_EQ(date->date(), QDate(2025, 7, 1)) << date->text().toStdString();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    QSignalSpy runs(command, &QAction::triggered);
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [] { Key(Qt::Key_Tab); }},
        {"Shift+Tab", [] { Key(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", [] { Key(Qt::Key_Return); }},
        {"a command", [] { Key(Qt::Key_X, Qt::ControlModifier); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        script.Clear();
        Focus(date);
        Key(Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), "1");
        ASSERT_FALSE(date->hasAcceptableInput()) << date->text().toStdString();
        w.leave();
        QApplication::processEvents();
        EXPECT_EQ(script.Texts(), QStringList{"Fecha invalida"});
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_EQ(runs.count(), 0);
        // typed whole, it goes
        Key(Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), "2026");
        EXPECT_EQ(date->date(), QDate(2026, 7, 1)) << date->text().toStdString();
    }
}

// A paste over a date box's selected part replaces that part when the box
// then shows a date, a whole date pasted replaces the date; anything else
// is refused with the date kept whole (never "/06/2024" left on screen).
TEST_F(FieldKeys, APasteOverADatesPartReplacesItOrIsRefused)
{
    const struct {
        int part;
        const char* clip;
        QDate date;
        int after;   // the part selected afterwards
    } cases[] = {
        {0, "15", QDate(2024, 6, 15), 0},
        {1, "11", QDate(2024, 11, 5), 1},
        {2, "2026", QDate(2026, 6, 5), 2},
        {0, "20/01/2025", QDate(2025, 1, 20), 0},
        {0, " 07\r\n", QDate(2024, 6, 7), 0},
        {0, "", QDate(2024, 6, 5), 0},
        {0, "hola", QDate(2024, 6, 5), 0},
        {0, "31", QDate(2024, 6, 5), 0},   // June has no 31st
        {1, "13", QDate(2024, 6, 5), 1},
        {0, "1003", QDate(2024, 6, 5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " on part " + std::to_string(c.part));
        date->setDate(QDate(2024, 6, 5));
        Focus(date);
        date->setCurrentSectionIndex(c.part);
        date->setSelectedSection(date->currentSection());
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(date->date(), c.date);
        EXPECT_EQ(date->text(), c.date.toString("dd/MM/yyyy"));
        EXPECT_TRUE(date->hasAcceptableInput());
        EXPECT_EQ(date->currentSectionIndex(), c.after);
    }
}

} // namespace

// The OK button of a dialog whose Enter walks the fields accepts only with
// the focus: its letter presses it from any field; another button's letter
// leaves the focus where it was.
TEST(BotonPorDefecto, SuLetraLoOprimeConElFocoDesdeUnCampo)
{
    QDialog dialogo;
    auto* layout = new QVBoxLayout(&dialogo);
    auto* campo = new QLineEdit(&dialogo);
    auto* aceptar = new QPushButton("&Aceptar", &dialogo);
    auto* limpiar = new QPushButton("&Limpiar", &dialogo);
    aceptar->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(campo), static_cast<QWidget*>(aceptar),
                       static_cast<QWidget*>(limpiar)})
        layout->addWidget(w);
    QStringList oprimidos;
    QObject::connect(aceptar, &QPushButton::clicked, [&] {
        oprimidos << (aceptar->hasFocus() ? "Aceptar con foco" : "Aceptar sin foco");
    });
    QObject::connect(limpiar, &QPushButton::clicked, [&] {
        oprimidos << (campo->hasFocus() ? "Limpiar, foco en el campo" : "Limpiar, foco fuera");
    });
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    campo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(oprimidos.size(), 1);
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(oprimidos.size(), 2);
    EXPECT_EQ(oprimidos, (QStringList{"Limpiar, foco en el campo", "Aceptar con foco"}));
}
