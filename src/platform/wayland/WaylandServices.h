#pragma once

// The services a Wayland session gets over the side connection, kept in place for the whole
// run: chosen at start by what the compositor offers (WaylandChoice.h); when the compositor
// drops the connection (it restarts), XWayland's services take over at once and the display is
// tried again every RetryInterval, the Wayland services coming back when it answers.

#include "platform/ClipboardSource.h"
#include "platform/wayland/WaylandChoice.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace snipcase {

class TDesktopServices;

namespace wayland {

class TWaylandKeeper final : public QObject {
    Q_OBJECT
public:
    using TMakeClipboard = std::function<std::unique_ptr<IClipboardSource>()>;

    static constexpr std::chrono::milliseconds RetryInterval{3000};
    // How long a display may take to answer at a connection attempt.
    static constexpr std::chrono::milliseconds AnswerWait{1000};

    // makeXWayland makes XWayland's clipboard source (the one an X11 session uses), for what
    // the compositor does not offer and for the time without a connection. The services must
    // outlive this object (make it their child).
    TWaylandKeeper(TDesktopServices& services, TMakeClipboard makeXWayland,
                   QObject* parent = nullptr);

    // Connects and puts the services in place when the session is Wayland's; returns what was
    // chosen. Outside a Wayland session (WAYLAND_DISPLAY unset) nothing happens and nothing is
    // retried; a display that does not answer is tried again later.
    TClipboardChoice Start();

    // After a desktop entry granting window management was written: KWin reads the grant when
    // a program connects, so the side connection is opened again; done(true) once the title
    // comes from window management, done(false) when GrantAttempts connections, GrantInterval
    // apart, went without it (the titles then come from the next start).
    static constexpr int GrantAttempts = 3;
    static constexpr std::chrono::milliseconds GrantInterval{1000};
    void ReconnectForGrant(std::function<void(bool granted)> done);

private:
    void OnLost();
    void TryGrant(int attemptsLeft, std::function<void(bool)> done);

    TDesktopServices& services_;
    TMakeClipboard makeXWayland_;
    QTimer retry_;
};

} // namespace wayland
} // namespace snipcase
