// The keyboard after a window of the program closes: back to the window
// under it that the program keeps open, never left to the desktop's choice.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/util/CvnUtilsFormas.h"

namespace {

bool Activa(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

bool QuedaActiva(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
}

TEST(DevuelveTecladoAlCerrar, ThePreviewThatClosesGivesTheKeyboardBackToTheTillOrItsOpenDialog)
{
    QWidget principal;
    auto* codigo = new QLineEdit(&principal);
    ASSERT_TRUE(Activa(principal));
    codigo->setFocus();
    DevuelveTecladoAlCerrar(&principal);

    // a window of its own, as a print preview is, closed over the till
    {
        QDialog vista;
        ASSERT_TRUE(Activa(vista));
        vista.close();
    }
    EXPECT_TRUE(QuedaActiva(&principal));
    EXPECT_EQ(QApplication::focusWidget(), codigo);

    // over a modal window still open (the gift deliveries under their
    // report's preview): that window gets it back
    QDialog entregas;
    auto* boton = new QLineEdit(&entregas);
    entregas.setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(Activa(entregas));
    boton->setFocus();
    {
        QDialog vista;
        ASSERT_TRUE(Activa(vista));
        vista.close();
    }
    EXPECT_TRUE(QuedaActiva(&entregas));
    EXPECT_EQ(QApplication::focusWidget(), boton);
    entregas.close();
    EXPECT_TRUE(QuedaActiva(&principal));
}

} // namespace
