// The launcher: its caption from the configuration file, the programs it
// offers and starts (with exactly its own argument, from its own folder),
// the tray menu and its colour buttons.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/dialogs/CvnColorButton.h"
#include "core/dialogs/CvnTrayIcon.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "launcher/CvnInstanciaLanzador.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/ProgramaPrueba.h"
#include "support/corvanta/TeclasMenu.h"

using ui::testing::Script;

namespace {

QString Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The launcher in a fresh current folder, its programs in a folder of
// their own: stand-ins that write their arguments, one a line. There is no
// ConcentradorCorvanta.
class Lanzador : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(actual.isValid() && programas.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(actual.path());
        FijaNombreArchivoConfiguracion("t.ini");
        for (const char* p : {"VentasCorvanta", "CatalogosCorvanta", "ReportesCorvanta", "ExportaCorvanta"}) {
            const QString ruta = programas.filePath(p);
            ASSERT_TRUE(files::WriteText(ruta, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                                                   programas.filePath(QString(p) + ".argv.tmp") + "'\nmv '" +
                                                   programas.filePath(QString(p) + ".argv.tmp") + "' '" +
                                                   programas.filePath(QString(p) + ".argv") + "'\n"));
            QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        w = std::make_unique<TfrmCorvantaPrincipal>();
        w->DirectorioProgramas = programas.path() + "/";
        w->ArgumentosProgramas = {"t.ini"};
    }
    void TearDown() override
    {
        w.reset();
        FijaNombreArchivoConfiguracion(QString());
        QDir::setCurrent(anterior);
        gSQLBaseDatos.clear();
    }
    void EscribeIni()
    {
        ASSERT_TRUE(files::WriteText(actual.filePath("t.ini"), "[BaseDatos]\r\nSQLTipo=MySQL\r\nSQLBaseDatos=corvanta_t\r\n"));
    }

    QTemporaryDir actual, programas;
    QString anterior;
    std::unique_ptr<TfrmCorvantaPrincipal> w;
};

TEST_F(Lanzador, StartsTheProgramBesideItWithExactlyItsArgument)
{
    EscribeIni();
    w->show();
    EXPECT_EQ(w->windowTitle(), "Corvanta 2.68  bd: corvanta_t");
    EXPECT_EQ(w->TrayIcon1->ToolTip(), "Corvanta corvanta_t");
    // no concentrator: its picture, button and menu item are off
    EXPECT_FALSE(w->mnuConcentrador->isEnabled());
    EXPECT_FALSE(w->ImagenConcentrador->isEnabled());
    EXPECT_FALSE(w->btnConcentrador->isEnabled());
    EXPECT_TRUE(w->btnVentas->isEnabled());
    EXPECT_TRUE(w->mnuReportes->isEnabled());

    Script script;
    QTest::mouseClick(w->btnVentas, Qt::LeftButton);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    const QString argv = programas.filePath("VentasCorvanta.argv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(argv); }, 20000));
    EXPECT_EQ(Lee(argv), "t.ini\n");
}

TEST_F(Lanzador, WithoutTheConfigurationFileOrTheProgramNothingStarts)
{
    w->show();
    EXPECT_EQ(w->windowTitle(), "Corvanta 2.68  bd: ");
    {
        Script script;
        QTest::mouseClick(w->btnVentas, Qt::LeftButton);
        EXPECT_FALSE(w->LanzaPrograma(w->ArchivoCatalogos));
        const QString falta = "No se localizó el archivo t.ini\r\nEjecute el programa \"InstalaCorvanta\" para crearlo";
        EXPECT_EQ(script.Texts(), QStringList({falta, falta}));
    }
    EscribeIni();
    QFile::remove(programas.filePath("ReportesCorvanta"));
    {
        Script script;
        w->mnuReportes->trigger();
        EXPECT_EQ(script.Texts(), QStringList{"No se localizó el programa ReportesCorvanta para su ejecución"});
    }
    // a program installed later is offered when the window shows again
    w->hide();
    w->show();
    EXPECT_FALSE(w->btnReportes->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(programas.filePath("VentasCorvanta.argv")));
}

TEST_F(Lanzador, TrayMenuAndMinimising)
{
    EscribeIni();
    w->show();
    QStringList textos;
    for (QAction* a : w->PopupMenu1->actions())
        textos << QString(a->text()).remove('&');
    EXPECT_EQ(textos, QStringList({"Ventas", "Catalogos", "Reportes", "Importa/Exporta", "Concentrador",
                                   "Pantalla Principal", "Terminar"}));
    // opened from the tray by keys, each entry has its letter
    const QStringList letras = test::LetrasRepetidas(w->PopupMenu1->actions());
    EXPECT_TRUE(letras.isEmpty()) << letras.join('\n').toStdString();
    EXPECT_EQ(w->TrayIcon1->PopupMenu(), w->PopupMenu1);
    EXPECT_EQ(w->mnuVentas->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_FALSE(w->TrayIcon1->Active());

    // offscreen there is no notification area: the window only minimises
    ASSERT_FALSE(TTrayIcon::Available());
    QTest::mouseClick(w->btnMinimizar, Qt::LeftButton);
    EXPECT_TRUE(w->isMinimized());
    EXPECT_FALSE(w->TrayIcon1->Active());

    // from the tray: a click takes the icon away and shows the window
    w->TrayIcon1->setActive(true);
    w->hide();
    emit w->TrayIcon1->OnClick();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->TrayIcon1->Active());
    // "Terminar" closes and leaves no icon
    w->TrayIcon1->setActive(true);
    w->mnuTerminar->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->TrayIcon1->Active());
}

// Every button of the window has a letter of its own: Alt and it press the
// button (Minimizar minimises, Terminar closes).
TEST_F(Lanzador, EachButtonHasItsOwnLetter)
{
    EscribeIni();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QHash<QString, QStringList> porLetra;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        const QKeySequence letra = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(letra.isEmpty()) << b->objectName().toStdString() << " sin letra";
        if (!letra.isEmpty())
            porLetra[letra.toString()] << b->objectName();
    }
    for (auto it = porLetra.cbegin(); it != porLetra.cend(); ++it)
        EXPECT_EQ(it->size(), 1) << it.key().toStdString() << ": " << it->join(", ").toStdString();
    // through the window, as the keyboard gives them: a button's Alt key
    // presses it a moment later, as a click does
    QTest::keyClick(w->windowHandle(), Qt::Key_M, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_TRUE(w->isMinimized());
    w->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->windowHandle(), Qt::Key_T, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Lanzador, ColourButtonsHoverYellowAndGiveBackTheColourOfTheirEntry)
{
    EscribeIni();
    w->show();
    TColorButton* b = w->btnCatalogos;
    const QColor cara = QApplication::palette().color(QPalette::Button);
    const auto centro = [b] { return b->grab().toImage().pixelColor(b->width() / 2, 4); };
    EXPECT_EQ(b->BackColor(), cara);
    EXPECT_EQ(centro(), cara);
    EXPECT_TRUE(b->font().bold());
    EXPECT_EQ(b->ForeColor(), QColor(Qt::black));
    QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &entra);
    EXPECT_EQ(centro(), QColor(Qt::yellow));
    b->setBackColor(Qt::red);
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(b, &sale);
    EXPECT_EQ(b->BackColor(), cara);
    EXPECT_EQ(centro(), cara);
}

} // namespace

namespace {

// The launcher put away (in the tray, or minimised where there is none) is
// brought back by starting it again; the second one ends at once. The
// socket is the user's: in his runtime folder, his id in the name.
TEST_F(Lanzador, ASecondStartBringsTheRunningOneBackAndEnds)
{
    const QString programa = qEnvironmentVariable("CORVANTA_PROGRAMS_DIR") + "/Corvanta";
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
    test::ProgramaPrueba propio;
    test::VariableEntorno runtime("XDG_RUNTIME_DIR", propio.Carpeta().toUtf8());
    TInstanciaLanzador instancia;
    ASSERT_TRUE(instancia.Primera());
    EXPECT_TRUE(instancia.Ruta().startsWith(propio.Carpeta() + "/")) << instancia.Ruta().toStdString();
    EXPECT_TRUE(QFileInfo(instancia.Ruta()).fileName().contains(QString::number(::getuid())));
    QObject::connect(&instancia, &TInstanciaLanzador::Llamada, w.get(), &TfrmCorvantaPrincipal::TrayIcon1Click);
    EscribeIni();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->btnMinimizar->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(w->isMinimized());

    QProcess segunda;
    QProcessEnvironment entorno = propio.Entorno();
    entorno.insert("QT_QPA_PLATFORM", "offscreen");
    segunda.setProcessEnvironment(entorno);
    segunda.setProcessChannelMode(QProcess::MergedChannels);
    segunda.setWorkingDirectory(actual.path());
    segunda.start(programa, {"t.ini"});
    // the first one answers from its event loop
    ASSERT_TRUE(QTest::qWaitFor([&] { return segunda.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(segunda.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segunda.exitCode(), 0) << segunda.readAll().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized(); }, 2000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->TrayIcon1->Active());
}

// One launcher per configuration file: a start with another file is a
// launcher of its own, a start with the same file however it is written
// (absolute, through "..") brings the first one back.
TEST_F(Lanzador, OneLauncherPerConfigurationFile)
{
    test::ProgramaPrueba propio;
    test::VariableEntorno runtime("XDG_RUNTIME_DIR", propio.Carpeta().toUtf8());
    ASSERT_TRUE(QDir(actual.path()).mkpath("sub"));
    EscribeIni();
    TInstanciaLanzador primera;
    ASSERT_TRUE(primera.Primera());
    int llamadas = 0;
    QObject::connect(&primera, &TInstanciaLanzador::Llamada, [&llamadas] { ++llamadas; });

    FijaNombreArchivoConfiguracion("otra.ini");
    TInstanciaLanzador otra;
    EXPECT_TRUE(otra.Primera());
    EXPECT_NE(otra.Ruta(), primera.Ruta());

    int esperadas = 0;
    for (const QString& nombre : {actual.filePath("t.ini"), QString("sub/../t.ini")}) {
        SCOPED_TRACE(nombre.toStdString());
        FijaNombreArchivoConfiguracion(nombre);
        TInstanciaLanzador misma;
        EXPECT_EQ(misma.Ruta(), primera.Ruta());
        EXPECT_FALSE(misma.Primera());
        ++esperadas;
        EXPECT_TRUE(QTest::qWaitFor([&] { return llamadas == esperadas; }, 5000)) << llamadas;
    }
}

} // namespace
