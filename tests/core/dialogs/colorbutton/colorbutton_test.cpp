// The colour button: its face follows BackColor, the hover colour while the
// mouse is over it, and focus and the default state draw the dark outline.
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/dialogs/CvnColorButton.h"

namespace {

class ColorButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* capa = new QVBoxLayout(&ventana);
        boton = new TColorButton(&ventana);
        boton->setText("F3 &Total");
        otro = new TColorButton(&ventana);
        otro->setText("Otro");
        capa->addWidget(boton);
        capa->addWidget(otro);
        boton->setFixedSize(120, 40);
        ventana.show();
        ventana.activateWindow();
        QApplication::setActiveWindow(&ventana);
        otro->setFocus();   // the window gave the first button the focus
        QApplication::processEvents();
    }

    void Entra()
    {
        QEnterEvent evento(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(boton, &evento);
    }
    void Sale()
    {
        QEvent evento(QEvent::Leave);
        QApplication::sendEvent(boton, &evento);
    }
    QImage Imagen() { return boton->grab().toImage(); }
    // The face, away from the frame and the caption.
    QColor Cara() { return Imagen().pixelColor(8, 20); }
    QColor Esquina() { return Imagen().pixelColor(0, 0); }
    bool TienePixel(const QColor& color)
    {
        const QImage imagen = Imagen();
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (imagen.pixelColor(x, y) == color)
                    return true;
        return false;
    }

    QWidget ventana;
    TColorButton* boton = nullptr;
    TColorButton* otro = nullptr;
    const QPalette sistema = QApplication::palette();
};

} // namespace

TEST_F(ColorButton, StartsWithTheSystemColoursAndPaintsBackColor)
{
    EXPECT_EQ(boton->BackColor(), sistema.color(QPalette::Button));
    EXPECT_EQ(boton->ForeColor(), sistema.color(QPalette::ButtonText));
    EXPECT_EQ(boton->HoverColor(), sistema.color(QPalette::Button));
    EXPECT_EQ(Cara(), sistema.color(QPalette::Button));

    boton->setBackColor(QColor(0, 128, 0));
    EXPECT_EQ(Cara(), QColor(0, 128, 0));
    // the properties are reachable by name, as a designer would set them
    EXPECT_TRUE(boton->setProperty("HoverColor", QColor(Qt::yellow)));
    EXPECT_EQ(boton->HoverColor(), QColor(Qt::yellow));
}

TEST_F(ColorButton, HoverShowsTheHoverColourAndLeavingBringsBackTheColourSavedAtEntry)
{
    // with the default hover colour the face does not change
    Entra();
    EXPECT_EQ(Cara(), sistema.color(QPalette::Button));
    Sale();
    EXPECT_EQ(Cara(), sistema.color(QPalette::Button));

    boton->setBackColor(Qt::green);
    boton->setHoverColor(Qt::yellow);
    Entra();
    EXPECT_EQ(boton->BackColor(), QColor(Qt::yellow));
    EXPECT_EQ(Cara(), QColor(Qt::yellow));
    Sale();
    EXPECT_EQ(boton->BackColor(), QColor(Qt::green));
    EXPECT_EQ(Cara(), QColor(Qt::green));

    // a colour assigned while the mouse is over it gives way on leaving
    Entra();
    boton->setBackColor(Qt::red);
    EXPECT_EQ(Cara(), QColor(Qt::red));
    Sale();
    EXPECT_EQ(Cara(), QColor(Qt::green));

    // a leave without an entry leaves the colour alone
    Sale();
    EXPECT_EQ(boton->BackColor(), QColor(Qt::green));
}

TEST_F(ColorButton, FocusAndTheDefaultStateDrawTheDarkOutline)
{
    const QColor marco = sistema.color(QPalette::WindowText);
    boton->setBackColor(Qt::cyan);
    ASSERT_FALSE(boton->hasFocus());
    EXPECT_NE(Esquina(), marco);

    boton->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(boton->hasFocus());
    EXPECT_EQ(Esquina(), marco);
    EXPECT_EQ(Cara(), QColor(Qt::cyan));   // the face keeps its colour

    otro->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(boton->hasFocus());
    EXPECT_NE(Esquina(), marco);

    // the default button has the outline without the focus
    boton->setDefault(true);
    EXPECT_EQ(Esquina(), marco);
}

TEST_F(ColorButton, APressedButtonDrawsItsFaceOnePixelRightAndDown)
{
    boton->setBackColor(Qt::cyan);
    const QImage suelto = Imagen();
    boton->setDown(true);
    const QImage presionado = Imagen();
    // released: the system frame takes two pixels on each side
    EXPECT_NE(suelto.pixelColor(1, 1), QColor(Qt::cyan));
    EXPECT_EQ(suelto.pixelColor(2, 2), QColor(Qt::cyan));
    // pressed: a one-pixel shadow line, then the face moved by one
    EXPECT_EQ(presionado.pixelColor(0, 0).rgb(), sistema.color(QPalette::Dark).rgb());
    EXPECT_NE(presionado.pixelColor(1, 1), QColor(Qt::cyan));
    EXPECT_EQ(presionado.pixelColor(2, 2), QColor(Qt::cyan));
}

TEST_F(ColorButton, ADisabledButtonDrawsItsCaptionInTheSystemsDisabledStyle)
{
    boton->setBackColor(Qt::white);
    boton->setForeColor(Qt::red);
    EXPECT_TRUE(TienePixel(Qt::red));
    boton->setEnabled(false);
    EXPECT_FALSE(TienePixel(Qt::red));
}
