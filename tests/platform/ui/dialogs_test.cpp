#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/data/Connection.h"
#include "platform/data/Transactions.h"
#include "support/PreguntasConSi.h"
#include "support/TestDatabase.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"

using ui::testing::Kind;
using ui::testing::Script;

namespace {

// Failures of the seam land here instead of the log, so a test can see them.
// The questions here are made up to try the routines.
const auto* const kInventadas = ::testing::AddGlobalTestEnvironment(new test::PreguntasInventadas);

class DialogSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = ui::testing::SetFailureReporter([this](const QString& f) { reported << f; });
    }
    // The test main's reporter comes back, so later tests still fail on a
    // forgotten dialog.
    void TearDown() override { ui::testing::SetFailureReporter(previous); }
    QStringList reported;
    std::function<void(const QString&)> previous;
};

// A small window: a caption, a visible and a hidden label, a text box, an
// edit and two buttons; OK accepts only with a name typed.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        setWindowTitle("Nombre");
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel("Escriba el nombre", this);
        auto* hidden = new QLabel("no se ve", this);
        hidden->hide();
        notes = new QTextEdit(this);
        notes->setPlainText("Línea uno\nLínea dos");
        edit = new QLineEdit(this);
        edit->setObjectName("edtNombre");
        ok = new QPushButton("Aceptar", this);
        ok->setObjectName("btnAceptar");
        auto* other = new QPushButton("Otro", this);
        other->setObjectName("btnOtro");
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(hidden),
                           static_cast<QWidget*>(notes), static_cast<QWidget*>(edit),
                           static_cast<QWidget*>(ok), static_cast<QWidget*>(other)})
            layout->addWidget(w);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(other, &QPushButton::clicked, this, [this] { done(7); });
    }
    void accept() override
    {
        acceptCalls++;
        if (!edit->text().isEmpty())
            QDialog::accept();
    }
    QLineEdit* edit;
    QTextEdit* notes;
    QPushButton* ok;
    int acceptCalls = 0;
};

} // namespace

TEST_F(DialogSeam, AnswersInOrderAndRecordsWhatWasShown)
{
    Script script;
    script.Yes().No().Cancel().Cancel().Input("abc").CancelInput();

    ui::Message("Hola", "Aviso", ui::Icon::Warning);
    EXPECT_TRUE(ui::Ask("¿Seguro?", "Confirmación", ui::Answer::Yes));
    EXPECT_FALSE(ui::Ask("¿Otra vez?", {}, ui::Answer::Yes));
    EXPECT_EQ(ui::AskYesNoCancel("¿Guardar?", {}, ui::Answer::Yes), ui::Answer::Cancel);
    EXPECT_FALSE(ui::Ask("Cancel answers a yes/no box as No", {}, ui::Answer::No));
    QString value = "inicial";
    EXPECT_TRUE(ui::Input("Clave", "Escriba la clave", value));
    EXPECT_EQ(value, "abc");
    EXPECT_FALSE(ui::Input("Clave", "Otra", value));
    EXPECT_EQ(value, "abc");

    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 7);
    const auto first = script.Records()[0];
    EXPECT_EQ(first.kind, Kind::Message);
    EXPECT_EQ(first.caption, "Aviso");
    EXPECT_EQ(first.text, "Hola");
    EXPECT_EQ(first.icon, ui::Icon::Warning);
    EXPECT_EQ(script.Records(Kind::Ask).size(), 4);
    // the button Enter would press is recorded with each question
    EXPECT_EQ(script.Records(Kind::Ask)[0].defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(script.Records(Kind::Ask)[3].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(script.Records(Kind::Input)[0].text, "Escriba la clave");
    EXPECT_TRUE(reported.isEmpty());
}

// The question's own box answers a user's keys, given to its focused button:
// Esc is "Cancelar" where the box has one and "No" where it has not, Enter
// the default button.
TEST_F(DialogSeam, TheBoxAnswersTheKeysItIsGiven)
{
    struct Caso {
        bool conCancelar;
        ui::Answer porOmision;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        ui::Answer respuesta;
    } casos[] = {
        {true, ui::Answer::Yes, Qt::Key_Escape, Qt::NoModifier, ui::Answer::Cancel},
        {true, ui::Answer::No, Qt::Key_Escape, Qt::NoModifier, ui::Answer::Cancel},
        {true, ui::Answer::Yes, Qt::Key_Return, Qt::NoModifier, ui::Answer::Yes},
        {true, ui::Answer::No, Qt::Key_Return, Qt::NoModifier, ui::Answer::No},
        {false, ui::Answer::Yes, Qt::Key_Escape, Qt::NoModifier, ui::Answer::No},
        {false, ui::Answer::Yes, Qt::Key_Return, Qt::NoModifier, ui::Answer::Yes},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.conCancelar << " " << int(c.porOmision) << " " << c.tecla);
        Script script;
        bool enLaCaja = false;
        script.Box([&](QDialog& caja) {
            QWidget* foco = QApplication::focusWidget();
            enLaCaja = foco && caja.isAncestorOf(foco);
            QTest::keyClick(foco ? foco : &caja, c.tecla, c.modificadores);
            return 0;
        });
        const ui::Answer r = c.conCancelar
                                 ? ui::AskYesNoCancel("¿Guardar?", {}, c.porOmision)
                                 : (ui::Ask("¿Seguro?", {}, c.porOmision) ? ui::Answer::Yes : ui::Answer::No);
        EXPECT_EQ(r, c.respuesta);
        EXPECT_TRUE(enLaCaja);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // a box its handler leaves open fails, and answers as Esc would
    Script script;
    script.Box([](QDialog&) { return 0; });
    EXPECT_EQ(ui::AskYesNoCancel("¿Guardar?", {}, ui::Answer::Yes), ui::Answer::Cancel);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("left open")) << reported[0].toStdString();
    EXPECT_TRUE(QApplication::topLevelWidgets().end() ==
                std::find_if(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST_F(DialogSeam, UnansweredOrMismatchedCallsFailWithoutBlocking)
{
    Script script;
    script.Modal(1);
    // The queue holds a Modal answer: the question must not take it.
    EXPECT_FALSE(ui::Ask("¿Borrar?", {}, ui::Answer::Yes));
    EXPECT_EQ(ui::AskYesNoCancel("¿Guardar?", {}, ui::Answer::Yes), ui::Answer::Cancel);
    QString value = "x";
    EXPECT_FALSE(ui::Input("C", "P", value));
    EXPECT_EQ(value, "x");
    EXPECT_EQ(script.Pending(), 1);
    ASSERT_EQ(script.Records().size(), 3);
    EXPECT_FALSE(script.Records()[0].answered);
    EXPECT_EQ(script.Failures().size(), 3);
    EXPECT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported[0].contains("¿Borrar?"));
    EXPECT_FALSE(script.Done());

    // The answer left in the queue still serves the window it was meant for.
    NameDialog dialog;
    dialog.edit->setText("x");
    EXPECT_EQ(ui::RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(script.Pending(), 0);
    script.Clear();
    NameDialog another;
    EXPECT_EQ(ui::RunModal(another), QDialog::Rejected);
    EXPECT_FALSE(another.isVisible());
    EXPECT_FALSE(script.Records()[0].answered);
}

TEST_F(DialogSeam, NoScriptOnTheOffscreenPlatformStillNeverBlocks)
{
    ASSERT_TRUE(ui::testing::Scripted());
    EXPECT_FALSE(ui::Ask("¿Sin guion?", {}, ui::Answer::Yes));
    NameDialog dialog;
    EXPECT_EQ(ui::RunModal(dialog), QDialog::Rejected);
    ui::Message("solo se registra");
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported[0].contains("no script"));
}

TEST_F(DialogSeam, ModalCodeClosesThroughTheDialogsOwnSlots)
{
    Script script;
    script.Modal(QDialog::Accepted).Modal(QDialog::Rejected).Modal(7);

    NameDialog refuses;   // accept() refuses with the name empty
    EXPECT_EQ(ui::RunModal(refuses), QDialog::Accepted);
    EXPECT_EQ(refuses.acceptCalls, 1);
    EXPECT_FALSE(refuses.isVisible());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("refused to close"));

    NameDialog rejected;
    EXPECT_EQ(ui::RunModal(rejected), QDialog::Rejected);
    NameDialog seven;
    EXPECT_EQ(ui::RunModal(seven), 7);
    EXPECT_EQ(seven.result(), 7);
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(DialogSeam, HandlerDrivesTheShownActiveWindow)
{
    Script script;
    bool wasActive = false, wasModal = false;
    script.Modal([&](QDialog& d) {
        wasActive = QApplication::activeWindow() == &d;
        wasModal = d.isModal() || d.testAttribute(Qt::WA_ShowModal);
        QTest::keyClicks(d.findChild<QLineEdit*>("edtNombre"), "Ana");
        QTest::mouseClick(d.findChild<QPushButton*>("btnAceptar"), Qt::LeftButton);
        return ui::testing::DialogResult;
    });

    NameDialog dialog;
    EXPECT_EQ(ui::RunModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasActive);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(dialog.edit->text(), "Ana");
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_ShowModal));
    ASSERT_EQ(script.Records().size(), 1);
    const auto r = script.Records()[0];
    EXPECT_EQ(r.kind, Kind::Modal);
    EXPECT_EQ(r.caption, "Nombre");
    // Visible labels and text boxes, in widget order; the hidden label is not shown.
    EXPECT_EQ(r.text, "Escriba el nombre\nLínea uno\nLínea dos");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(DialogSeam, HandlerResultsAndTimersInsideTheModalRun)
{
    Script script;
    // Its own result, from a button that calls done(7).
    script.Modal([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("btnOtro"), Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    // A code returned with the window still open closes it with that code.
    script.Modal([](QDialog&) { return 9; });
    // Waiting inside the handler lets the window's timers run, as under exec().
    script.Modal([](QDialog& d) {
        QTimer::singleShot(50, &d, [&d] { d.done(5); });
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 2000));
        return ui::testing::DialogResult;
    });
    // Left open with DialogResult: rejected and reported.
    script.Modal([](QDialog&) { return ui::testing::DialogResult; });

    NameDialog a, b, c, e;
    EXPECT_EQ(ui::RunModal(a), 7);
    EXPECT_EQ(ui::RunModal(b), 9);
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(ui::RunModal(c), 5);
    EXPECT_EQ(ui::RunModal(e), QDialog::Rejected);
    EXPECT_FALSE(e.isVisible());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("left open"));
}

TEST_F(DialogSeam, DialogsOpenedFromInsideAModalTakeTheNextAnswers)
{
    Script script;
    QStringList order;
    script.Modal([&](QDialog& d) {
        order << "modal";
        if (ui::Ask("¿Dentro?", {}, ui::Answer::Yes))
            order << "yes";
        d.done(3);
        return ui::testing::DialogResult;
    });
    script.Yes();
    NameDialog dialog;
    EXPECT_EQ(ui::RunModal(dialog), 3);
    EXPECT_EQ(order, QStringList({"modal", "yes"}));
    ASSERT_EQ(script.Records().size(), 2);
    EXPECT_EQ(script.Records()[0].kind, Kind::Modal);
    EXPECT_EQ(script.Records()[1].text, "¿Dentro?");
}

TEST_F(DialogSeam, ScriptsNestAndUnusedAnswersAreReported)
{
    Script outer;
    outer.Yes();
    {
        Script inner;
        inner.No().No();
        EXPECT_FALSE(ui::Ask("interior", {}, ui::Answer::Yes));
        EXPECT_EQ(inner.Records().size(), 1);
    }
    // Each answer left is named, with the place the script was made.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith("1 scripted answer(s) never used (script made at "))
        << reported[0].toStdString();
    EXPECT_TRUE(reported[0].contains("dialogs_test.cpp:")) << reported[0].toStdString();
    EXPECT_TRUE(reported[0].endsWith("): No")) << reported[0].toStdString();
    EXPECT_TRUE(ui::Ask("exterior", {}, ui::Answer::Yes));
    EXPECT_EQ(outer.Texts(), QStringList({"exterior"}));
    EXPECT_TRUE(outer.Done()) << outer.Report().toStdString();
}

TEST_F(DialogSeam, ClearingAScriptReportsTheAnswersItDrops)
{
    Script script;
    script.Yes().Input("7").CancelInput().Modal(2).Modal([](QDialog&) { return 0; }).Cancel();
    EXPECT_TRUE(ui::Ask("primera", {}, ui::Answer::Yes));
    EXPECT_EQ(script.PendingAnswers(),
              QStringList({"Input(\"7\")", "CancelInput", "Modal(2)", "Modal(handler)", "Cancel"}));
    EXPECT_TRUE(script.Report().endsWith("5 answer(s) pending: Input(\"7\"), CancelInput, Modal(2), "
                                         "Modal(handler), Cancel"))
        << script.Report().toStdString();
    script.Clear();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].endsWith(
        "Input(\"7\"), CancelInput, Modal(2), Modal(handler), Cancel"))
        << reported[0].toStdString();
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(script.Records().isEmpty());
}

// A dialog gives the keys back to the field of the window that opened it,
// whatever the work area or the window manager made active meanwhile (here
// the other child, as a second window open beside it does): a modal run and
// a question alike.
TEST_F(DialogSeam, TheKeysGoBackToTheFieldThatOpenedTheDialog)
{
    QMainWindow ventana;
    auto* area = new QMdiArea(&ventana);
    ventana.setCentralWidget(area);
    ventana.resize(800, 600);
    QLineEdit* campos[2];
    QMdiSubWindow* marcos[2];
    for (int i = 0; i < 2; ++i) {
        auto* hijo = new QWidget;
        auto* v = new QVBoxLayout(hijo);
        v->addWidget(new QLineEdit(hijo));
        campos[i] = new QLineEdit(hijo);
        v->addWidget(campos[i]);
        marcos[i] = area->addSubWindow(hijo);
        marcos[i]->show();
    }
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    const auto otraActiva = [&] {
        area->setActiveSubWindow(marcos[1]);
        campos[1]->setFocus();
    };
    Script script;
    script.Modal([&](QDialog&) {
        otraActiva();
        return int(QDialog::Rejected);
    });
    script.Box([&](QDialog& caja) {
        otraActiva();
        QTest::keyClick(&caja, Qt::Key_Escape);
        return 0;
    });
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "modal" : "question");
        area->setActiveSubWindow(marcos[0]);
        campos[0]->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), campos[0]);
        if (vez == 0) {
            NameDialog dialogo;
            ui::RunModal(dialogo);
        } else {
            ui::Ask("Pregunta", {}, ui::Answer::Yes);
        }
        QApplication::processEvents();
        EXPECT_EQ(area->activeSubWindow(), marcos[0]);
        EXPECT_EQ(QApplication::focusWidget(), campos[0]);
        EXPECT_EQ(QApplication::activeWindow(), &ventana);
    }
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Whatever is shown while a connection of this thread holds an open
// transaction fails the test that showed it, naming the connection: the
// person answering would hold what the transaction locked. Once it is
// committed or rolled back the same dialogs pass.
TEST_F(DialogSeam, ShownWhileATransactionIsOpenFails)
{
    CVN_REQUIRE_DATABASE();
    data::Connection conexion;
    ASSERT_TRUE(conexion.Open(data::Kind::MySql, test::ConnectionText())) << conexion.LastError().toStdString();
    conexion.SetName("ADOConecta0");
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"Ask", [] { ui::Ask("¿Aplicar?", {}, ui::Answer::Yes); }},
        {"Message", [] { ui::Message("Aplicado"); }},
        {"Input", [] {
             QString valor;
             ui::Input("C", "P", valor);
         }},
        {"Modal", [] {
             NameDialog dialog;
             ui::RunModal(dialog);
         }},
    };
    for (const auto& [tipo, muestra] : casos) {
        SCOPED_TRACE(tipo);
        for (const bool confirma : {true, false}) {
            reported.clear();
            {
                Script script;
                ASSERT_TRUE(conexion.BeginTrans());
                muestra();
                ASSERT_TRUE(confirma ? conexion.CommitTrans() : conexion.RollbackTrans());
                muestra();
                script.Clear();
            }
            const QStringList abiertas = reported.filter("while a transaction is open");
            ASSERT_EQ(abiertas.size(), 1) << reported.join('\n').toStdString();
            EXPECT_TRUE(abiertas[0].startsWith(QString(tipo) + " shown while a transaction is open on ADOConecta0"))
                << abiertas[0].toStdString();
        }
    }

    // one a test made stand for another operation's is left out, until it
    // ends: the next transaction on the connection is watched again
    reported.clear();
    {
        Script script;
        ASSERT_TRUE(conexion.BeginTrans());
        data::testing::TransactionOfAnotherOperation(conexion);
        ui::Message("De otra operación");
        ASSERT_TRUE(conexion.RollbackTrans());
        ASSERT_TRUE(conexion.BeginTrans());
        ui::Message("De esta");
        ASSERT_TRUE(conexion.RollbackTrans());
        script.Clear();
    }
    const QStringList abiertas = reported.filter("while a transaction is open");
    ASSERT_EQ(abiertas.size(), 1) << reported.join('\n').toStdString();
    EXPECT_TRUE(abiertas[0].endsWith(": De esta")) << abiertas[0].toStdString();
}

TEST(DialogSeamReporter, TheTestMainsReporterIsInPlace)
{
    // Set by the test main (and put back by every test that listens itself).
    auto current = ui::testing::SetFailureReporter({});
    EXPECT_TRUE(static_cast<bool>(current));
    ui::testing::SetFailureReporter(current);
}
