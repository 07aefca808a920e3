#include "platform/TrayIcon.h"

#include "platform/Application.h"
#include "platform/TrayPictures.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QStyleHints>
#include <QSystemTrayIcon>

namespace snipcase {

TTrayIcon::TTrayIcon(bool hasTray, const THostWatchMaker& watch, QObject* parent)
    : ITrayIcon(parent), hasTray_(hasTray) {
    clock_.start();
    icon_ = new QSystemTrayIcon(TrayPicture(0), this);
    icon_->setToolTip(QString::fromUtf8(ApplicationTitle));
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    // Qt updates its view of the tray host when it handles the announcement: look after it.
    if (watch) {
        hostWatch_ = watch([this] {
            QMetaObject::invokeMethod(this, &TTrayIcon::TrayWindowChanged, Qt::QueuedConnection);
        });
    }
}

TTrayIcon::~TTrayIcon() {
    Hide();
}

void TTrayIcon::Activated(int reason) {
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    TrayClick click = TrayClick::None;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        click = pairing_.Activation(clock_.elapsed(), interval);
        break;
    case QSystemTrayIcon::DoubleClick:
        click = pairing_.ToolkitDoubleClick(clock_.elapsed(), interval);
        break;
    case QSystemTrayIcon::Context:
        emit RightClicked();
        return;
    default:
        return;
    }
    if (click == TrayClick::Single)
        emit LeftClicked();
    else if (click == TrayClick::Double)
        emit DoubleClicked();
}

void TTrayIcon::TrayWindowChanged() {
    if (shown_ && HostPresent())
        emit HostAppeared();
}

bool TTrayIcon::Show() {
    if (!hasTray_)
        return false;
    icon_->setIcon(TrayPicture(picture_));
    // Shown without a host too: Qt docks an XEmbed icon once a tray selection owner appears.
    icon_->show();
    shown_ = true;
    return true;
}

void TTrayIcon::Hide() {
    if (shown_)
        icon_->hide();
    shown_ = false;
}

bool TTrayIcon::HostPresent() const {
    return hasTray_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetPicture(int index) {
    if (index < 0 || index >= TrayPictureCount || index == picture_)
        return;
    picture_ = index;
    if (shown_)
        icon_->setIcon(TrayPicture(picture_));
}

} // namespace snipcase
