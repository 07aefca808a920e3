#include "platform/TrayIcon.h"

#include "platform/Application.h"
#include "platform/TrayPictures.h"
#include "platform/x11/TrayIconHost.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QSystemTrayIcon>

namespace snipcase {

namespace {

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    clock.start();
    icon = new QSystemTrayIcon(TrayPicture(0), this);
    icon->setToolTip(QString::fromUtf8(ApplicationTitle));
    connect(icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    // Qt updates its view of the tray host when it handles the announcement: look after it.
    managerFilter = std::make_unique<x11::TTrayManagerFilter>([this] {
        QMetaObject::invokeMethod(this, &TTrayIcon::TrayWindowChanged, Qt::QueuedConnection);
    });
}

TTrayIcon::~TTrayIcon() {
    Hide();
}

void TTrayIcon::Activated(int reason) {
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    TrayClick click = TrayClick::None;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        click = pairing.Activation(clock.elapsed(), interval);
        break;
    case QSystemTrayIcon::DoubleClick:
        click = pairing.ToolkitDoubleClick(clock.elapsed(), interval);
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
    if (shown && HostPresent())
        emit HostAppeared();
}

bool TTrayIcon::Show() {
    if (!OnX11())
        return false;
    icon->setIcon(TrayPicture(picture));
    // Shown without a host too: Qt docks an XEmbed icon once a tray selection owner appears.
    icon->show();
    shown = true;
    return true;
}

void TTrayIcon::Hide() {
    if (shown)
        icon->hide();
    shown = false;
}

bool TTrayIcon::IsShown() const {
    return shown;
}

bool TTrayIcon::HostPresent() const {
    return OnX11() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetPicture(int index) {
    if (index < 0 || index >= TrayPictureCount || index == picture)
        return;
    picture = index;
    if (shown)
        icon->setIcon(TrayPicture(picture));
}

void TTrayIcon::SetToolTip(const QString& tip) {
    icon->setToolTip(tip);
}

} // namespace snipcase
