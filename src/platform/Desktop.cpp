#include "platform/Desktop.h"

#include "platform/WindowService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace snipcase {

namespace {

// The window service where the backend installed none: Qt's own requests.
class TPlainWindowService final : public IWindowService {
public:
    void Activate(QWidget& window, const TActivation&) override { window.activateWindow(); }
    void ForbidResize(QWidget&) override {}
};

std::unique_ptr<IWindowService>& InstalledService() {
    static std::unique_ptr<IWindowService> service;
    return service;
}

IWindowService& CurrentWindowService() {
    static TPlainWindowService plain;
    IWindowService* installed = InstalledService().get();
    return installed != nullptr ? *installed : plain;
}

} // namespace

void InstallWindowService(std::unique_ptr<IWindowService> service) {
    InstalledService() = std::move(service);
}

THourglass::THourglass() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

THourglass::~THourglass() {
    QGuiApplication::restoreOverrideCursor();
}

void InstallFontSubstitutes() {
    // Proportional and fixed-pitch Japanese Gothic faces, best first; fontconfig picks the
    // first one that is installed.
    static const bool installed = [] {
        QFont::insertSubstitutions(QString::fromUtf8(ProportionalGothicFamily),
                                   {QStringLiteral("IPAPGothic"),
                                    QStringLiteral("Noto Sans CJK JP"),
                                    QStringLiteral("VL PGothic"), QStringLiteral("Sans Serif")});
        QFont::insertSubstitutions(QString::fromUtf8(FixedGothicFamily),
                                   {QStringLiteral("IPAGothic"),
                                    QStringLiteral("Noto Sans Mono CJK JP"),
                                    QStringLiteral("VL Gothic"), QStringLiteral("Monospace")});
        return true;
    }();
    (void)installed;
}

QFont ProportionalGothicFont(int pointSize) {
    InstallFontSubstitutes();
    QFont font(QString::fromUtf8(ProportionalGothicFamily), pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont FixedGothicFont(int pointSize) {
    InstallFontSubstitutes();
    QFont font(QString::fromUtf8(FixedGothicFamily), pointSize);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

void ChooseQtPlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
}

bool BoxesReachAUser() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void CenterOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ActivateWindow(QWidget& window, const TActivation& activation) {
    CurrentWindowService().Activate(window, activation);
}

void FixWindowSize(QWidget& window, QSize size) {
    window.setFixedSize(size);
    CurrentWindowService().ForbidResize(window);
}

} // namespace snipcase
