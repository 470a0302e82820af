// Children of a work area: a child that closes itself takes its frame along
// (deleted with it, or hidden with it when the child is only hidden).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/Mdi.h"

namespace {

// A screen with a field and an "Esc Salir" button that closes it, as the
// programs' screens have; `rehusa` makes it refuse to close.
class Pantalla : public QWidget {
public:
    explicit Pantalla(bool borraAlCerrar, bool rehusa = false) : rehusa_(rehusa)
    {
        auto* v = new QVBoxLayout(this);
        campo = new QLineEdit(this);
        auto* salir = new QPushButton(QStringLiteral("Esc Salir"), this);
        salir->setShortcut(QKeySequence(Qt::Key_Escape));
        v->addWidget(campo);
        v->addWidget(salir);
        connect(salir, &QPushButton::clicked, this, &QWidget::close);
        setAttribute(Qt::WA_DeleteOnClose, borraAlCerrar);
    }
    QLineEdit* campo;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (rehusa_)
            event->ignore();
    }

private:
    bool rehusa_;
};

// A button's shortcut clicks it a moment later, as its Alt key does.
void Procesa()
{
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class Mdi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ventana.resize(800, 600);
        area = new QMdiArea(&ventana);
        ventana.setCentralWidget(area);
        ventana.show();
        ventana.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }
    QMdiSubWindow* Abre(Pantalla* p)
    {
        QMdiSubWindow* sub = area->addSubWindow(p);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        ui::MuestraSubventana(area, sub);
        area->setActiveSubWindow(sub);
        p->campo->setFocus();
        Procesa();
        return sub;
    }
    QMainWindow ventana;
    QMdiArea* area = nullptr;
};

TEST_F(Mdi, EscOnAChildDeletedOnCloseClosesItsFrame)
{
    for (int vez = 0; vez < 2; ++vez) {
        auto* p = new Pantalla(true);
        Abre(p);
        ASSERT_EQ(area->subWindowList().size(), 1);
        ASSERT_EQ(QApplication::focusWidget(), p->campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Procesa();
        EXPECT_TRUE(area->subWindowList().isEmpty());
    }
}

// A child only hidden by its close is its owner's to show again: it is not
// deleted with a frame, and no frame of it stays in sight.
TEST_F(Mdi, AChildHiddenOnCloseIsKeptWithItsFrame)
{
    auto* p = new Pantalla(false);
    QPointer<QMdiSubWindow> sub(Abre(p));
    QPointer<Pantalla> hijo(p);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Procesa();
    ASSERT_TRUE(hijo);
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(sub->widget(), p);
    p->show();
    Procesa();
    EXPECT_TRUE(sub->isVisible());
}

TEST_F(Mdi, ARefusedCloseKeepsTheFrameAndADeletedChildTakesIt)
{
    for (const bool borra : {true, false}) {
        SCOPED_TRACE(borra ? "deleted on close" : "hidden on close");
        auto* rehusa = new Pantalla(borra, true);
        QMdiSubWindow* sub = Abre(rehusa);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Procesa();
        ASSERT_EQ(area->subWindowList().size(), 1);
        EXPECT_EQ(sub->widget(), rehusa);
        EXPECT_TRUE(rehusa->isVisible());
        EXPECT_TRUE(sub->isVisible());

        delete rehusa;
        Procesa();
        EXPECT_TRUE(area->subWindowList().isEmpty());
    }
}

// Closing the frame itself still works, and a second show adds no second
// watcher that would close it twice.
TEST_F(Mdi, TheFrameClosedByItselfClosesOnce)
{
    auto* p = new Pantalla(true);
    QMdiSubWindow* sub = Abre(p);
    ui::MuestraSubventana(area, sub);
    QPointer<QMdiSubWindow> marco(sub);
    sub->close();
    Procesa();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(marco.isNull());
}

// Ctrl+F4 closes the active child from any of its fields, as the desktop's
// work areas do; a child that refuses to close stays, and the other child
// is left alone.
TEST_F(Mdi, CtrlF4ClosesTheActiveChildUnlessItRefuses)
{
    auto* otra = new Pantalla(true);
    QPointer<QMdiSubWindow> marcoOtra(Abre(otra));
    for (const bool rehusa : {true, false}) {
        SCOPED_TRACE(rehusa ? "refuses" : "closes");
        auto* p = new Pantalla(true, rehusa);
        QPointer<QMdiSubWindow> sub(Abre(p));
        ASSERT_EQ(QApplication::focusWidget(), p->campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        Procesa();
        EXPECT_EQ(sub.isNull(), !rehusa);
        EXPECT_TRUE(marcoOtra);
        if (rehusa)
            delete p;
        Procesa();
    }
    EXPECT_EQ(area->subWindowList(), QList<QMdiSubWindow*>{marcoOtra.data()});
}

// Ctrl+Tab in a child that holds pages turns them, and Ctrl+Shift+Tab back:
// the child stays the active one (a record being edited is never left
// behind another window), and the page's first box has its text selected
// as Tab selects it. In a child without pages the key still goes on
// to the next child.
TEST_F(Mdi, CtrlTabTurnsTheChildsPagesAndElsewhereGoesToTheNextChild)
{
    auto* sinPaginas = new Pantalla(true);
    QPointer<QMdiSubWindow> marcoSinPaginas(Abre(sinPaginas));
    auto* p = new Pantalla(true);
    auto* paginas = new QTabWidget(p);
    p->layout()->addWidget(paginas);
    QLineEdit* campos[3];
    for (int i = 0; i < 3; ++i) {
        auto* pagina = new QWidget;
        campos[i] = new QLineEdit(QStringLiteral("0.00"), pagina);
        (new QVBoxLayout(pagina))->addWidget(campos[i]);
        paginas->addTab(pagina, QStringLiteral("Página %1").arg(i + 1));
    }
    QMdiSubWindow* marco = Abre(p);
    campos[0]->setFocus();
    Procesa();
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int pagina;
    } pasos[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                 {Qt::Key_Tab, Qt::ControlModifier, 2},
                 {Qt::Key_Tab, Qt::ControlModifier, 0},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1}};
    for (const auto& paso : pasos) {
        QTest::keyClick(QApplication::focusWidget(), paso.tecla, paso.mods);
        Procesa();
        EXPECT_EQ(paginas->currentIndex(), paso.pagina);
        EXPECT_EQ(area->activeSubWindow(), marco);
        // the page's first box takes what is typed over its text, as from Tab
        ASSERT_EQ(QApplication::focusWidget(), campos[paso.pagina]);
        EXPECT_EQ(campos[paso.pagina]->selectedText(), "0.00");
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.5"));
    EXPECT_EQ(campos[1]->text(), "12.5");
    // from the child without pages, to the next child
    area->setActiveSubWindow(marcoSinPaginas);
    sinPaginas->campo->setFocus();
    Procesa();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    Procesa();
    EXPECT_EQ(area->activeSubWindow(), marco);
    EXPECT_EQ(paginas->currentIndex(), 1);
}

} // namespace
