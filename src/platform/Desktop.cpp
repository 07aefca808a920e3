#include "platform/Desktop.h"

#include "platform/x11/WindowHints.h"
#include "platform/x11/X11Connection.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace snipcase {

namespace {

// "c:" or "C:\..." would parse as a one-letter scheme; real schemes are longer.
bool HasScheme(const QUrl& url) {
    return url.isValid() && url.scheme().size() > 1;
}

// Rewrites the Motif hints of its window whenever the window gets a native window.
class TNoResizeHints final : public QObject {
public:
    explicit TNoResizeHints(QWidget* window) : QObject(window) {}

    static void Apply(QWidget& window) {
        if (xcb_connection_t* connection = x11::Connection())
            x11::ForbidResizeInMotifHints(connection, static_cast<xcb_window_t>(window.winId()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && watched == parent())
            Apply(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QUrl AddressToUrl(const QString& addressOrPath) {
    const QString text = addressOrPath.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.startsWith(QLatin1Char('/'))) {
        const QUrl url(text, QUrl::TolerantMode);
        if (HasScheme(url))
            return url;
    }
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

bool OpenAddress(const QString& addressOrPath) {
    const QUrl url = AddressToUrl(addressOrPath);
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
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

void PreferXcbPlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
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

void ActivateWindow(QWidget& window, std::uint32_t userTime) {
    xcb_connection_t* connection = x11::Connection();
    if (connection == nullptr || !window.isWindow()) {
        window.activateWindow();
        return;
    }
    const QWindow* focus = QGuiApplication::focusWindow();
    const auto active = focus != nullptr ? static_cast<xcb_window_t>(focus->winId())
                                         : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    x11::RequestActivation(connection, x11::RootWindow(connection),
                           static_cast<xcb_window_t>(window.winId()), userTime, active);
}

void FixWindowSize(QWidget& window, QSize size) {
    window.setFixedSize(size);
    if (x11::Connection() == nullptr || !window.isWindow())
        return;
    // The hints go on the native window, which Qt creates (with its own hints) only when the
    // window is first shown; creating it early would change where the window is placed.
    window.installEventFilter(new TNoResizeHints(&window));
    if (window.testAttribute(Qt::WA_WState_Created))
        TNoResizeHints::Apply(window);
}

} // namespace snipcase
