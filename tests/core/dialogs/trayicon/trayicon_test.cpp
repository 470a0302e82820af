// The notification-area icon: its tool tip, its clicks, its menu and the
// animation through an image list.
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/dialogs/CvnTrayIcon.h"

namespace {

QIcon Color(Qt::GlobalColor c)
{
    QPixmap p(16, 16);
    p.fill(c);
    return QIcon(p);
}

QRgb Pixel(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

TEST(TrayIcon, ToolTipKeepsItsFirst62Characters)
{
    TTrayIcon t;
    const QString largo = QString(70, 'x').replace(0, 3, "abc");
    t.setToolTip(largo);
    EXPECT_EQ(t.ToolTip(), largo.left(62));
    EXPECT_EQ(t.SystemTrayIcon()->toolTip(), largo.left(62));
    t.setToolTip("Corvanta");
    EXPECT_EQ(t.ToolTip(), "Corvanta");
}

TEST(TrayIcon, AnimationRunsOnlyWhileActiveWithImagesAndGivesTheIconBack)
{
    TTrayIcon t;
    t.setIcon(Color(Qt::blue));
    t.setImages({Color(Qt::red), Color(Qt::green), Color(Qt::yellow)});
    t.setAnimate(true);   // inactive: stays off
    EXPECT_FALSE(t.Animate());
    EXPECT_FALSE(t.AnimationRunning());

    t.setActive(true);
    TTrayIcon vacio;
    vacio.setActive(true);
    vacio.setAnimate(true);   // no images: stays off
    EXPECT_FALSE(vacio.Animate());

    t.setAnimateInterval(0);   // ignored
    EXPECT_EQ(t.AnimateInterval(), 100);
    t.setAnimate(true);
    ASSERT_TRUE(t.AnimationRunning());
    // the first frame shown is image 1, then 2, then back to 0
    QTimer* timer = t.findChild<QTimer*>();
    ASSERT_TRUE(timer);
    const auto tick = [timer] { QMetaObject::invokeMethod(timer, "timeout"); };
    tick();
    EXPECT_EQ(t.Frame(), 1);
    EXPECT_EQ(Pixel(t.Icon()), QColor(Qt::green).rgb());
    tick();
    tick();
    EXPECT_EQ(t.Frame(), 0);
    EXPECT_EQ(Pixel(t.Icon()), QColor(Qt::red).rgb());

    // removing the images stops it and the saved icon comes back
    t.setImages({});
    EXPECT_FALSE(t.Animate());
    EXPECT_FALSE(t.AnimationRunning());
    EXPECT_EQ(Pixel(t.Icon()), QColor(Qt::blue).rgb());
    // turning it off when it never ran keeps an icon set since
    t.setIcon(Color(Qt::cyan));
    t.setAnimate(false);
    EXPECT_EQ(Pixel(t.Icon()), QColor(Qt::cyan).rgb());
}

TEST(TrayIcon, ClicksBecomeSignalsAndTheMenuIsTheIconsContextMenu)
{
    TTrayIcon t;
    QMenu menu;
    menu.addAction("Pantalla Principal");
    QSignalSpy click(&t, &TTrayIcon::OnClick);
    QSignalSpy doble(&t, &TTrayIcon::OnDblClick);
    QSignalSpy derecho(&t, &TTrayIcon::OnRightClick);
    // a right click without a menu still reports itself
    emit t.SystemTrayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(derecho.count(), 1);
    t.setPopupMenu(&menu);
    EXPECT_EQ(t.SystemTrayIcon()->contextMenu(), &menu);
    // a double click: a click for each release, one double click
    emit t.SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    emit t.SystemTrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    emit t.SystemTrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(doble.count(), 1);
}

} // namespace
