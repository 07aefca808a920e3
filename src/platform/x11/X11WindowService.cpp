#include "platform/x11/X11WindowService.h"

#include "platform/x11/WindowHints.h"
#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace snipcase::x11 {

namespace {

// Rewrites the Motif hints of its window whenever the window gets a native window.
class TNoResizeHints final : public QObject {
public:
    explicit TNoResizeHints(QWidget* window) : QObject(window) {}

    static void Apply(QWidget& window) {
        if (xcb_connection_t* connection = Connection())
            ForbidResizeInMotifHints(connection, static_cast<xcb_window_t>(window.winId()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && watched == parent())
            Apply(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void TX11WindowService::Activate(QWidget& window, const TActivation& activation) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !window.isWindow()) {
        window.activateWindow();
        return;
    }
    const QWindow* focus = QGuiApplication::focusWindow();
    const auto active = focus != nullptr ? static_cast<xcb_window_t>(focus->winId())
                                         : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    RequestActivation(connection, RootWindow(connection), static_cast<xcb_window_t>(window.winId()),
                      activation.X11Time, active);
}

void TX11WindowService::ForbidResize(QWidget& window) {
    if (Connection() == nullptr || !window.isWindow())
        return;
    // The hints go on the native window, which Qt creates (with its own hints) only when the
    // window is first shown; creating it early would change where the window is placed.
    window.installEventFilter(new TNoResizeHints(&window));
    if (window.testAttribute(Qt::WA_WState_Created))
        TNoResizeHints::Apply(window);
}

} // namespace snipcase::x11
