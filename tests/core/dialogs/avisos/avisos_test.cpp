/*
 * Drives the log writer, the notice windows, the yes/no question and the sound routine through
 * their public calls, and checks what lands on disk or on screen. The log tests share a fixture
 * that points the program's globals at a temporary directory and a settable clock. Calls that open
 * a modal window block until it closes, so each test queues its handlers in a Script first; the
 * handlers run in that order while the window is open, and Done() afterwards confirms they were
 * used. Expected log texts are cut at fixed columns, so a change of line layout shows up in
 * several tests at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "support/PreguntasConSi.h"
#include "core/dialogs/CvnAvisoSinPausa.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/ui/DialogScript.h"

using ui::testing::Kind;
using ui::testing::Script;

namespace {

// Time served by the fixture's clock. The clock reads it at each call, so a test moves time by
// assigning here, without installing a new function.
QDateTime gAhora;
int gBeeps = 0;
void Beep() { ++gBeeps; }

// A work directory of its own, a fixed clock and a known till.
// The questions here are made up to try the routines.
const auto* const kInventadas = ::testing::AddGlobalTestEnvironment(new test::PreguntasInventadas);

// Owns the state that the log and sound routines read from globals. GoogleTest builds a new object
// for each test, so each starts with an empty directory and its first log line is again the first
// of a file.
class Bitacora : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The slash is needed because file names are appended directly to this value, as the path
        // expected from ArchivoBitacora shows.
        gDirectorioTrabajo = dir.path() + "/";
        gModulo = "VENTAS";
        gCaja = 3;
        gSucursal = "001";
        gGeneraBitacoraTiempos = false;
        // With this date the log is 20240305SQL.LOG and its lines are stamped 09:05:07, the values
        // the tests below spell out.
        gAhora = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7));
        Reloj.Ahora = [] { return gAhora; };
        // Replaces the audible beep with a counter, so a test can tell how often the routine fell
        // back to it.
        gBeepSistema = &Beep;
        gBeeps = 0;
    }
    void TearDown() override
    {
        // The clock and the beep are process-wide and point at this file's helpers; tests outside
        // the fixture must not inherit them.
        Reloj = {};
        gBeepSistema = &QApplication::beep;
        gGeneraBitacoraTiempos = false;
    }
    // Lines of a log file (Latin-1 view of its bytes); each ends in CR LF
    // and holds no other line break.
    QStringList Lineas(const QString& nombre = "20240305SQL.LOG")
    {
        QFile f(dir.filePath(nombre));
        // A missing file gives an empty list, so a size of 0 is how a test sees that nothing was
        // logged.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Latin-1 turns each byte into exactly one character, so positions in the returned lines
        // are byte columns of the file.
        QString texto = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(texto.endsWith("\r\n"));
        // Without dropping the last CR LF, the split would add an empty element: "a", CR LF, "b",
        // CR LF must give two lines, not three.
        texto.chop(2);
        const QStringList lineas = texto.split("\r\n");
        for (const QString& l : lineas)
            EXPECT_FALSE(l.contains('\r') || l.contains('\n')) << l.toStdString();
        return lineas;
    }
    QTemporaryDir dir;
};

} // namespace

// The till sits at column 43 on the first line of a file and at 45 on later ones, so the logged
// text starts at 47 or 49. Tests that cut a line with mid() depend on this difference.
TEST_F(Bitacora, FixedColumnsWithANarrowerVersionOnTheFirstLine)
{
    EscribeBitacora("hola");
    gAhora = gAhora.addSecs(1);
    EscribeBitacora("adios");
    // One character over the 18 of its column, so everything after it shifts by one and the text
    // of this line starts at 50.
    gModulo = "UN MODULO MUY LARGO";   // 19 characters: written whole
    EscribeBitacora("corrido");

    //            time(15)       module(18)        version     till
    EXPECT_EQ(Lineas(), QStringList({
                            "09:05:07       VENTAS            2.68      3   hola",
                            "09:05:08       VENTAS            2.68        3   adios",
                            "09:05:08       UN MODULO MUY LARGO2.68        3   corrido",
                        }));
}

TEST_F(Bitacora, ALoggedTextStaysOnOneLine)
{
    struct Caso { QString texto; QString escrito; };
    // Each CR LF pair becomes one space, as does each lone control character, including 0x7F and
    // 0x85. Two pairs in a row therefore give two spaces: runs are not collapsed.
    const Caso casos[] = {
        {"uno\r\ndos\r\ntres", "uno dos tres"},        // every CR LF, not only the first
        {"a\nb\rc\td", "a b c d"},                       // lone LF, lone CR, tab
        {"x\r\n\r\ny", "x  y"},
        {QString("campo") + QChar(0x01) + "fin" + QChar(0x7F) + QChar(0x85), "campo fin  "},
        {"\r\n", " "},
    };
    for (const Caso& c : casos) {
        // Starting from no file makes each case the first line, whose text begins at column 47.
        QFile::remove(dir.filePath("20240305SQL.LOG"));
        EscribeBitacora(c.texto);
        const QStringList lineas = Lineas();
        ASSERT_EQ(lineas.size(), 1) << c.escrito.toStdString();
        EXPECT_EQ(lineas[0].mid(47), c.escrito);
    }
}

TEST_F(Bitacora, FileNameDateAndEncoding)
{
    // One reading of the clock names the file and stamps the line.
    gAhora = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59));
    EscribeBitacora(QString::fromUtf8("Artículo año"));
    QFile f(dir.filePath("20231231SQL.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xED because the "c" that follows is a hex digit and would be
    // read as part of the escape. "í" and "ñ" are one byte each, which shows the file is Latin-1
    // and not UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("23:59:59       VENTAS            2.68      3   Art\xED""culo a\xF1o\r\n"));

    gGeneraBitacoraTiempos = true;   // each till its own file
    EscribeBitacora("caja");
    EXPECT_TRUE(QFile::exists(dir.filePath("20231231SQL3.LOG")));
    // With the timing flag on, the till number 3 goes between SQL and the extension, for ordinary
    // lines as well as timed ones.
    EXPECT_EQ(ArchivoBitacora(gAhora), gDirectorioTrabajo + "20231231SQL3.LOG");
}

TEST_F(Bitacora, ErrorsAreSwallowed)
{
    // Neither level of this path exists. The calls must return normally and must not create the
    // directory to make room for the log.
    gDirectorioTrabajo = dir.filePath("no/existe") + "/";
    EscribeBitacora("se pierde");
    MuestraAviso(true, true, "tambien");
    EXPECT_FALSE(QFile::exists(gDirectorioTrabajo));
}

TEST_F(Bitacora, TimedLinesCarryTheMinutesElapsed)
{
    const QTime inicio(9, 3, 37);   // 90 seconds before the clock
    // With the flag off a timed line is dropped altogether, so neither the shared file nor the
    // till's own file may appear.
    EscribeBitacoraTiempo("sin bandera", inicio);
    EXPECT_FALSE(QFile::exists(dir.filePath("20240305SQL.LOG")));
    EXPECT_FALSE(QFile::exists(dir.filePath("20240305SQL3.LOG")));

    gGeneraBitacoraTiempos = true;
    EscribeBitacoraTiempo("venta", inicio);
    // 09:06:37 is 90 seconds after the clock and the other start is 90 seconds before it; both
    // give 1.5 minutes, written as 001.50.
    EscribeBitacoraTiempo("al reves", QTime(9, 6, 37));   // absolute difference
    const QStringList lineas = Lineas("20240305SQL3.LOG");
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas[0].mid(47), "001.50 venta");
    // Column 49 rather than 47, because this is the second line of the file.
    EXPECT_EQ(lineas[1].mid(49), "001.50 al reves");
}

TEST_F(Bitacora, MuestraAvisoShowsAndLogsAsAsked)
{
    struct Caso { bool silencioso; bool bitacora; bool muestra; bool escribe; };
    const Caso casos[] = {
        {false, false, true, false},
        {false, true, true, true},
        {true, true, false, true},
        {true, false, false, false},
    };
    for (const Caso& c : casos) {
        QFile::remove(dir.filePath("20240305SQL.LOG"));
        Script script;
        // A handler is queued just for the cases that should open a window; in the silent ones the
        // record count of 0 proves that none appeared.
        if (c.muestra)
            script.Modal(1);
        MuestraAviso(c.silencioso, c.bitacora, "Sin existencia\r\nsuficiente");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), c.muestra ? 1 : 0);
        if (c.muestra) {
            const auto r = script.Records()[0];
            EXPECT_EQ(r.kind, Kind::Modal);
            EXPECT_EQ(r.className, "TFrmAviso");
            EXPECT_EQ(r.caption, "Aviso");
            // The window keeps the line break, as a plain LF, while the log entry below has a
            // space in its place.
            EXPECT_EQ(r.text, "Sin existencia\nsuficiente");
        }
        const QStringList lineas = Lineas();
        ASSERT_EQ(lineas.size(), c.escribe ? 1 : 0);
        if (c.escribe) {
            // The notice is logged behind the branch code: five spaces, 001, three spaces, then
            // the text.
            EXPECT_EQ(lineas[0].mid(47), "     001   Sin existencia suficiente");
        }
    }
}

TEST_F(Bitacora, NoticeWindowKeysAndButton)
{
    Script script;
    script.Modal([](QDialog& d) {
        // The global points at the window while it is open and must be null again once
        // MuestraAviso returns.
        EXPECT_EQ(FrmAviso, &d);
        auto* texto = d.findChild<QTextEdit*>("RichEdit1");
        auto* boton = d.findChild<QPushButton*>("BtnSalir");
        EXPECT_TRUE(texto->isReadOnly());
        EXPECT_EQ(boton->text(), "Aceptar");
        EXPECT_TRUE(boton->isDefault());
        texto->setFocus();
        QTest::keyClick(texto, Qt::Key_Return);   // moves on, does not close
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(boton->hasFocus());
        // The Return above left the focus on the button, so it goes back to the text; otherwise
        // Escape would be sent to a widget that no longer has the focus.
        texto->setFocus();
        QTest::keyClick(texto, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(boton->hasFocus());
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(d.result(), 1);
        return ui::testing::DialogResult;
    });
    MuestraAviso(false, false, "aviso");
    EXPECT_EQ(FrmAviso, nullptr);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The notice opens with the focus on "Aceptar": one Enter closes it.
TEST_F(Bitacora, OneEnterClosesTheNotice)
{
    Script script;
    script.Modal([](QDialog& d) {
        QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, d.findChild<QPushButton*>("BtnSalir"));
        QTest::keyClick(foco ? foco : &d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), 1);
        return ui::testing::DialogResult;
    });
    MuestraAviso(false, false, "aviso");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Bitacora, CaptionAndVersion)
{
    // The fixture sets just the branch code and the till again for the next test. The other names
    // keep these values, so a test that depends on them has to assign them itself.
    gCodigoPerfilCliente = "001";
    gNombreComercial = "FARMACIA CENTRAL";
    gSucursal = "002";
    gNombreSucursal = "NORTE";
    gCaja = 12;
    gSQLBaseDatos = "corvanta";
    EXPECT_EQ(TituloVentana(true),
              " 2.68  001  FARMACIA CENTRAL  002-NORTE   Caja 12  bd:corvanta  www.corvanta.mx");
    QString texto;
    // This overload writes into its argument instead of returning the caption; with false the
    // result is the bare version, without the leading space of the full caption.
    TituloVentana(false, texto);
    EXPECT_EQ(texto, "2.68");
    TextoVersion(texto);
    EXPECT_EQ(texto, "2.68");
}

// ---------------------------------------------------------------------------

namespace {

// Texts the counter showed while the question was open, without repeats.
void Observa(QLabel* contador, QStringList& vistos)
{
    // Comparing with the last entry is enough because polling sees the same text many times in a
    // row. A text that came back after a different one would be listed again.
    if (contador->isVisible() && (vistos.isEmpty() || vistos.last() != contador->text()))
        vistos << contador->text();
}

} // namespace

TEST(PreguntaSN, WithoutTimeOutWaitsForTheUser)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPreguntaSN&>(d);
        EXPECT_EQ(FrmPreguntaSN, &f);
        EXPECT_EQ(f.windowTitle(), "Confirmación");
        EXPECT_EQ(f.BtnSi->text(), "&Si");
        EXPECT_EQ(f.BtnNo->text(), "&No");
        EXPECT_TRUE(f.BtnSi->isDefault());
        EXPECT_FALSE(f.LblContador->isVisible());
        // A time-out of 0 means no limit: neither timer runs and the counter stays hidden.
        EXPECT_FALSE(f.TimerTimeOut->isActive());
        EXPECT_FALSE(f.TimerContador->isActive());
        QTest::mouseClick(f.BtnSi, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("BtnNo"), Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    // The system close box.
    script.Modal([](QDialog& d) {
        d.close();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PreguntaSN(0, "¿Imprimir el ticket?", ui::Answer::Yes));
    EXPECT_FALSE(PreguntaSN(0, "¿Imprimir el ticket?", ui::Answer::Yes));
    // Closing the window counts as No even though Yes is the default button.
    EXPECT_FALSE(PreguntaSN(0, "¿Cerrar?", ui::Answer::Yes));
    EXPECT_EQ(FrmPreguntaSN, nullptr);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Records()[0].text, "¿Imprimir el ticket?");
}

// Enter answers the button the question offers: Yes unless it is asked with
// No as its default.
TEST(PreguntaSN, EnterAnswersTheDefaultButton)
{
    for (const ui::Answer porOmision : {ui::Answer::Yes, ui::Answer::No}) {
        SCOPED_TRACE(int(porOmision));
        Script script;
        script.Modal([](QDialog& d) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        EXPECT_EQ(PreguntaSN(0, "¿Salir?", porOmision), porOmision == ui::Answer::Yes);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// The question stands over the middle of the window it was asked from, or
// of the screen without one; it was placed at the screen's lower left.
TEST(PreguntaSN, StandsOverTheMiddleOfItsWindowOrOfTheScreen)
{
    // The window must be active before the question is asked, since that is how the question finds
    // what to centre on. Leaving out any frame, its centre is at (499, 359).
    QWidget ventana;
    ventana.setGeometry(100, 80, 800, 560);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QRect sobreVentana, sobrePantalla;
    Script script;
    script.Modal([&](QDialog& d) {
        // The position is copied while the dialog is open; the caller has no dialog to measure
        // after PreguntaSN returns.
        sobreVentana = d.frameGeometry();
        // Returning a number instead of DialogResult answers for the user: 6 comes back from
        // PreguntaSN as true, and 7 further down as false.
        return 6;
    });
    EXPECT_TRUE(PreguntaSN(0, "¿Cerrar?", ui::Answer::Yes));
    ventana.close();
    // With no active window left, the second question has to fall back to the screen.
    QApplication::setActiveWindow(nullptr);
    script.Modal([&](QDialog& d) {
        sobrePantalla = d.frameGeometry();
        return 7;
    });
    EXPECT_FALSE(PreguntaSN(0, "¿Cerrar?", ui::Answer::Yes));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // manhattanLength adds both offsets, so 5 pixels across and 3 down still pass while 5 and 4 do
    // not. The closed window keeps its geometry and can still be measured.
    EXPECT_LE((sobreVentana.center() - ventana.frameGeometry().center()).manhattanLength(), 8)
        << sobreVentana.x() << "," << sobreVentana.y();
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((sobrePantalla.center() - pantalla.center()).manhattanLength(), 8)
        << sobrePantalla.x() << "," << sobrePantalla.y();
}

// The answer's letter, typed to the focused button, answers without Alt.
// (Alt with the letter is the button's own mnemonic.)
TEST(PreguntaSN, TheLetterOfAnAnswerAnswers)
{
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        bool si;
    } casos[] = {
        {Qt::Key_N, Qt::NoModifier, false}, {Qt::Key_S, Qt::NoModifier, true},
        {Qt::Key_N, Qt::ShiftModifier, false}, {Qt::Key_S, Qt::ShiftModifier, true},
    };
    for (const auto& c : casos) {
        Script script;
        script.Modal([&c](QDialog& d) {
            d.activateWindow();
            QWidget* foco = QApplication::focusWidget();
            EXPECT_NE(foco, nullptr);
            QTest::keyClick(foco ? foco : &d, c.tecla, c.mods);
            QApplication::processEvents();
            EXPECT_FALSE(d.isVisible()) << "la tecla no respondió";
            // If the key did nothing, the question is closed here so that the failure is reported
            // and the loop goes on to the next case.
            if (d.isVisible())
                d.close();
            return ui::testing::DialogResult;
        });
        EXPECT_EQ(PreguntaSN(0, "Desea guardar los cambios realizados antes de salir ?", ui::Answer::Yes), c.si)
            << QKeySequence(c.tecla | c.mods).toString().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

TEST(PreguntaSN, TimeOutAnswersNoWhileTheWindowStaysActive)
{
    Script script;
    QStringList vistos;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPreguntaSN&>(d);
        EXPECT_TRUE(f.isActiveWindow());
        // Whole seconds only: 2500 ms starts the counter at 2, and the remaining half second
        // passes after it reaches 0.
        EXPECT_EQ(gSegundosPreguntaSN, 2);
        // Nobody answers: the question closes itself.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Each poll first samples the counter and then tests for the close, so the texts are
            // gathered during the wait itself. The 10 seconds are a ceiling, well above the 2.5
            // the question needs.
            Observa(f.LblContador, vistos);
            return !f.isVisible();
        }, 10000));
        return ui::testing::DialogResult;
    });
    // The time-out answers No although Yes is the default, so an unattended question never counts
    // as consent.
    EXPECT_FALSE(PreguntaSN(2500, "¿Continuar?", ui::Answer::Yes));
    EXPECT_EQ(vistos, QStringList({"2", "1", "0"}));
    EXPECT_EQ(gSegundosPreguntaSN, 0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST(PreguntaSN, OnceDeactivatedItWaitsForTheUser)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPreguntaSN&>(d);
        EXPECT_TRUE(f.TimerTimeOut->isActive());
        QWidget otra;
        otra.show();
        QApplication::setActiveWindow(&otra);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isActiveWindow(); }, 2000));
        // Losing activation stops both timers for good; the question then stays until someone
        // answers.
        EXPECT_FALSE(f.TimerTimeOut->isActive());
        EXPECT_FALSE(f.TimerContador->isActive());
        // Active again: the timers stay off and the time-out has long passed.
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.isActiveWindow(); }, 2000));
        // Longer than the whole 1000 ms limit, so a timer started again on activation would have
        // closed the question by now. The counter still reads "1" because it stopped before its
        // first step.
        QTest::qWait(1500);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.LblContador->text(), "1");
        QTest::mouseClick(f.BtnSi, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PreguntaSN(1000, "¿Guardar?", ui::Answer::Yes));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// ---------------------------------------------------------------------------

TEST_F(Bitacora, ReproduceSonido)
{
    // A stand-in player on the PATH that records what it played.
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString registro = dir.filePath("tocado.txt");
    auto reproductor = [&](int salida) {
        QFile f(bin + "/paplay");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script notes its argument before exiting, so a run that reports failure is recorded
        // too. It needs just the shell's own echo, which matters because PATH holds nothing but
        // this directory.
        f.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n").arg(registro).arg(salida).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QString wav = dir.filePath("venta.wav");
    QFile(wav).open(QIODevice::WriteOnly);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());

    // The counter is cumulative: an empty name is silent, then the system beep, a missing file, an
    // absent player and a failing player add one each, ending at 4. A successful play adds
    // nothing.
    ReproduceSonido("");
    EXPECT_EQ(gBeeps, 0);
    ReproduceSonido("BeepSistema");
    EXPECT_EQ(gBeeps, 1);
    ReproduceSonido(dir.filePath("falta.wav"));
    EXPECT_EQ(gBeeps, 2);
    ReproduceSonido(wav);   // no player at all
    EXPECT_EQ(gBeeps, 3);
    reproductor(0);
    ReproduceSonido(wav);
    EXPECT_EQ(gBeeps, 3);
    reproductor(1);         // the player fails
    ReproduceSonido(wav);
    EXPECT_EQ(gBeeps, 4);

    // Restored before the next ASSERT, which may leave the test early and would otherwise leave
    // later tests with the reduced PATH.
    qputenv("PATH", path);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two entries for three calls with the same file: the first came before the player was
    // written.
    EXPECT_EQ(f.readAll(), (wav + "\n" + wav + "\n").toUtf8());
}

TEST(AvisoSinPausa, ShownWithoutWaitingAndClosedByTheCaller)
{
    Script script;
    TFrmAvisoSinPausa* f = MuestraAvisoSinPausa("Respaldando la base de datos...");
    ASSERT_EQ(f, FrmAvisoSinPausa);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), "Aviso");
    EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f->lblMensaje->text(), "Respaldando la base de datos...");
    EXPECT_EQ(f->lblMensaje->alignment(), Qt::AlignCenter);
    QPointer<TFrmAvisoSinPausa> vigila(f);
    f->close();
    // Closing hides the window with result 1 but must not destroy it, since the object is still
    // read here.
    EXPECT_EQ(f->result(), 1);
    CierraAvisoSinPausa();
    // The guarded pointer is null as soon as the call returns, so the window is deleted at once
    // and not on a later turn of the event loop. From here on f must not be used.
    EXPECT_TRUE(vigila.isNull());
    EXPECT_EQ(FrmAvisoSinPausa, nullptr);
    EXPECT_TRUE(script.Records().isEmpty());
}
