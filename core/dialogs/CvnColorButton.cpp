/*
 * Paints a push button in chosen face, caption and hover colours, while its borders and outlines
 * come from the application's palette. A change of colour, focus, font or enabled state asks for a
 * repaint, and paintEvent hands the whole rectangle to DrawButton. Hovering works by swapping the
 * face colour itself: enterEvent saves it and puts the hover colour in its place, and leaveEvent
 * puts the saved one back.
 */
#include "core/dialogs/CvnColorButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

// Hover and face start equal, so the mouse changes nothing at first. Once another face colour is
// set, the hover colour must be set too, or the button turns to the system colour under the mouse.
TColorButton::TColorButton(QWidget* parent) : QPushButton(parent)
{
    const QPalette sistema = QApplication::palette();
    backColor_ = sistema.color(QPalette::Button);
    foreColor_ = sistema.color(QPalette::ButtonText);
    hoverColor_ = sistema.color(QPalette::Button);
}

void TColorButton::setBackColor(const QColor& color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    update();
}

void TColorButton::setForeColor(const QColor& color)
{
    if (color == foreColor_)
        return;
    foreColor_ = color;
    update();
}

// While the mouse is over the button the face holds a copy of the old hover colour, so a new one
// shows from the next entry on.
void TColorButton::setHoverColor(const QColor& color)
{
    if (color == hoverColor_)
        return;
    hoverColor_ = color;
    update();
}

void TColorButton::enterEvent(QEnterEvent* event)
{
    // Saved before setBackColor, which overwrites backColor_ with the hover colour.
    savedColor_ = backColor_;
    hovering_ = true;
    setBackColor(hoverColor_);
    QPushButton::enterEvent(event);
}

void TColorButton::leaveEvent(QEvent* event)
{
    // A colour assigned while the mouse was over the button gives way to
    // the one saved at the entry.
    if (hovering_) {
        // The flag makes a leave without an earlier entry harmless: savedColor_ would still be an
        // invalid colour then.
        hovering_ = false;
        setBackColor(savedColor_);
    }
    QPushButton::leaveEvent(event);
}

void TColorButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

// DrawButton reads hasFocus() for the outline and the focus frame, so both focus events must
// repaint.
void TColorButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    update();
}

void TColorButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    update();
}

bool TColorButton::ActiveDefault() const
{
    return isDefault();
}

void TColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    DrawButton(painter, rect());
}

// Works from the outside in: each border drawn shrinks r, and what is left is filled and takes the
// caption. A default, unpressed 80x24 button goes from 80x24 to 78x22 after the outline and to
// 74x18 after the raised border, starting at (3, 3).
void TColorButton::DrawButton(QPainter& painter, QRect r)
{
    // The focus frame is measured from the full rectangle, so it doesn't move with the shrinking
    // or the pressed shift of r.
    const QRect original = r;
    const QPalette sistema = QApplication::palette();
    const bool enfocado = hasFocus();
    const bool presionado = isDown();

    // QRect's right()/bottom() are inclusive: an outline drawn on r with a
    // 1-pixel pen covers exactly the button's border pixels.
    if (ActiveDefault() || enfocado) {
        painter.setPen(QPen(sistema.color(QPalette::WindowText), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (presionado) {
        painter.setPen(QPen(sistema.color(QPalette::Dark), 1));
        painter.setBrush(sistema.color(QPalette::Button));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
        // Moves the face and the caption one pixel right and down, which gives the pressed look.
        r.translate(1, 1);
    } else {
        qDrawWinButton(&painter, r, sistema, false);
        r.adjust(2, 2, -2, -2);
    }
    painter.fillRect(r, backColor_);

    painter.setBackgroundMode(Qt::TransparentMode);
    if (!isEnabled()) {
        // The system's disabled text: embossed, light under dark.
        const QFontMetrics medidas(painter.font());
        // drawText at a point doesn't interpret mnemonics, so the '&' would be painted as a
        // character.
        const QString texto = QString(text()).remove(QLatin1Char('&'));
        const QRect caja = medidas.boundingRect(texto);
        // With r.left() 3, a width of 74 and a text 40 wide, x is 3 + 34 / 2 = 20.
        const int x = r.left() + (r.width() - medidas.horizontalAdvance(texto)) / 2;
        const int y = r.top() + (r.height() - caja.height()) / 2 + medidas.ascent();
        painter.setPen(sistema.color(QPalette::Light));
        painter.drawText(x + 1, y + 1, texto);
        painter.setPen(sistema.color(QPalette::Dark));
        painter.drawText(x, y, texto);
    } else {
        painter.setPen(foreColor_);
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    }

    if (ActiveDefault() && enfocado) {
        QStyleOptionFocusRect opcion;
        opcion.initFrom(this);
        // Set after initFrom, which fills rect with the whole widget.
        opcion.rect = original.adjusted(4, 4, -4, -4);
        opcion.backgroundColor = backColor_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opcion, &painter, this);
    }
}
