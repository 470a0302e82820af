#pragma once
// An icon with a tool tip in the desktop's notification area: clicks come as
// signals, a right click pops up its menu, and the icon can cycle through a
// list of images. Built on QSystemTrayIcon; without a notification area
// (no tray host) it does nothing visible and the caller keeps its window.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include "platform/sys/ParaPruebas.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* owner = nullptr);
    ~TTrayIcon() override;

    // The icon is in the notification area.
    bool Active() const { return active_; }
    void setActive(bool active);

    // Cycles through Images while active; turning it on is ignored without
    // images or while inactive. Turning it off gives back the icon saved when
    // the animation started.
    bool Animate() const { return animate_; }
    CVN_PARA_PRUEBAS void setAnimate(bool animate);

    // Milliseconds between frames (100); values of 0 or less are ignored.
    int AnimateInterval() const { return animateInterval_; }
    CVN_PARA_PRUEBAS void setAnimateInterval(int interval);

    QIcon Icon() const { return icon_; }
    void setIcon(const QIcon& icon);

    // Frames of the animation; an empty list (the list removed) stops it.
    QList<QIcon> Images() const { return images_; }
    CVN_PARA_PRUEBAS void setImages(const QList<QIcon>& images);

    // Cut to its first 62 characters.
    QString ToolTip() const { return toolTip_; }
    void setToolTip(const QString& toolTip);

    // Shown at the cursor on a right click (not owned).
    QMenu* PopupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu* menu);

    // The frame shown last by the animation (-1 before the first).
    int Frame() const { return frame_; }
    CVN_PARA_PRUEBAS bool AnimationRunning() const;

    QSystemTrayIcon* SystemTrayIcon() const { return tray_; }
    // Whether the desktop has a notification area to show the icon in.
    static bool Available();

signals:
    void OnClick();                    // left button released on the icon
    void OnDblClick();                 // left button double click
    void OnRightClick(const QPoint&);  // right click, after the menu; screen position

private:
    void Activated(int reason);
    void AnimateTick();
    void Modify();

    QSystemTrayIcon* tray_;
    QTimer* timer_;
    bool active_ = false;
    bool animate_ = false;
    bool animated_ = false;   // an animation ran since the icon was saved
    int animateInterval_ = 100;
    QIcon icon_;
    QIcon savedIcon_;
    QList<QIcon> images_;
    QString toolTip_;
    QMenu* popupMenu_ = nullptr;
    int frame_ = -1;
};
