#pragma once
// A push button that paints itself so that its face colour, its caption
// colour and a colour while the mouse is over it can be chosen. The till's
// command buttons change their face colour at run time; the launcher's
// program buttons use it too.
#include <QColor>
#include <QPushButton>

class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE setHoverColor)
public:
    // Face and hover colours start as the system's button face, the caption
    // as the system's button text.
    explicit TColorButton(QWidget* parent = nullptr);

    QColor BackColor() const { return backColor_; }
    QColor ForeColor() const { return foreColor_; }
    QColor HoverColor() const { return hoverColor_; }
    // Each repaints the button when the colour changes.
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    void setHoverColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The default button of its window draws the dark outline too.
    bool ActiveDefault() const;
    void DrawButton(QPainter& painter, QRect rect);

    QColor backColor_;
    QColor foreColor_;
    QColor hoverColor_;
    QColor savedColor_;      // the face colour when the mouse entered
    bool hovering_ = false;
};
