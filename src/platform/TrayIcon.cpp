#include "platform/TrayIcon.h"

#include "platform/Application.h"
#include "platform/TrayPictures.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace snipcase {

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    icon = new QSystemTrayIcon(TrayPicture(0), this);
    icon->setToolTip(QString::fromUtf8(ApplicationTitle));
    connect(icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    emit LeftClicked();
                    break;
                case QSystemTrayIcon::DoubleClick:
                    emit DoubleClicked();
                    break;
                case QSystemTrayIcon::Context:
                    emit RightClicked();
                    break;
                default:
                    break;
                }
            });
}

TTrayIcon::~TTrayIcon() {
    Hide();
}

bool TTrayIcon::Show() {
    // Only the X11 tray protocol is served; without a tray host the program runs silently.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    icon->setIcon(TrayPicture(picture));
    icon->show();
    return icon->isVisible();
}

void TTrayIcon::Hide() {
    if (icon->isVisible())
        icon->hide();
}

bool TTrayIcon::IsShown() const {
    return icon->isVisible();
}

void TTrayIcon::SetPicture(int index) {
    if (index < 0 || index >= TrayPictureCount || index == picture)
        return;
    picture = index;
    if (icon->isVisible())
        icon->setIcon(TrayPicture(picture));
}

void TTrayIcon::SetToolTip(const QString& tip) {
    icon->setToolTip(tip);
}

} // namespace snipcase
