#include "core/dialogs/CvnTrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int kLargoToolTip = 62;
}

TTrayIcon::TTrayIcon(QObject* owner)
    : QObject(owner), tray_(new QSystemTrayIcon(this)), timer_(new QTimer(this))
{
    timer_->setInterval(animateInterval_);
    connect(timer_, &QTimer::timeout, this, [this] { AnimateTick(); });
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Activated(int(reason)); });
}

TTrayIcon::~TTrayIcon()
{
    if (active_)
        tray_->hide();
}

bool TTrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TTrayIcon::AnimationRunning() const
{
    return timer_->isActive();
}

void TTrayIcon::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active) {
        Modify();
        tray_->show();
    } else {
        tray_->hide();
    }
}

void TTrayIcon::setAnimate(bool animate)
{
    if (animate && (images_.isEmpty() || !active_))
        return;
    animate_ = animate;
    if (animate) {
        savedIcon_ = icon_;
        animated_ = true;
        frame_ = 0;
        timer_->start();
    } else {
        timer_->stop();
        // only an animation that ran has an icon to give back
        if (animated_) {
            animated_ = false;
            setIcon(savedIcon_);
        }
    }
}

void TTrayIcon::setAnimateInterval(int interval)
{
    if (interval <= 0)
        return;
    animateInterval_ = interval;
    timer_->setInterval(interval);
}

void TTrayIcon::setIcon(const QIcon& icon)
{
    icon_ = icon;
    Modify();
}

void TTrayIcon::setImages(const QList<QIcon>& images)
{
    images_ = images;
    if (images_.isEmpty() && animate_)
        setAnimate(false);
}

void TTrayIcon::setToolTip(const QString& toolTip)
{
    toolTip_ = toolTip.left(kLargoToolTip);
    Modify();
}

void TTrayIcon::setPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
    tray_->setContextMenu(menu);
}

void TTrayIcon::Modify()
{
    tray_->setIcon(icon_);
    tray_->setToolTip(toolTip_);
}

void TTrayIcon::Activated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
        emit OnClick();
        break;
    case QSystemTrayIcon::DoubleClick:
        emit OnDblClick();
        break;
    case QSystemTrayIcon::Context:
        // the tray pops the context menu up itself; then the event
        emit OnRightClick(QCursor::pos());
        break;
    default:
        break;
    }
}

void TTrayIcon::AnimateTick()
{
    if (images_.isEmpty())
        return;
    frame_ = frame_ + 1 >= images_.size() ? 0 : frame_ + 1;
    setIcon(images_.at(frame_));
}
