#include "platform/wayland/WaylandServices.h"

#include "platform/DesktopServices.h"
#include "platform/wayland/WaylandClipboardSource.h"
#include "platform/wayland/WaylandConnection.h"

namespace snipcase::wayland {

TWaylandKeeper::TWaylandKeeper(TDesktopServices& services, TMakeClipboard makeXWayland,
                               QObject* parent)
    : QObject(parent), services_(services), makeXWayland_(std::move(makeXWayland)) {
    retry_.setInterval(RetryInterval);
    connect(&retry_, &QTimer::timeout, this, &TWaylandKeeper::Start);
}

TClipboardChoice TWaylandKeeper::Start() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    std::unique_ptr<TWaylandConnection> connection = TWaylandConnection::Open(AnswerWait);
    if (connection == nullptr) {
        retry_.start();
        return {};
    }
    retry_.stop();
    const TClipboardChoice choice = ChooseClipboardServices(connection->Offer());
    if (!choice.UsesWayland())
        return choice; // XWayland's services stay, as in an X11 session
    auto source =
        std::make_unique<TWaylandClipboardSource>(std::move(connection), choice, makeXWayland_());
    // Queued: the source and its connection are destroyed in the handler.
    connect(source.get(), &TWaylandClipboardSource::ConnectionLost, this, &TWaylandKeeper::OnLost,
            Qt::QueuedConnection);
    services_.Replace(std::move(source));
    return choice;
}

void TWaylandKeeper::ReconnectForGrant(std::function<void(bool granted)> done) {
    TryGrant(GrantAttempts, std::move(done));
}

void TWaylandKeeper::TryGrant(int attemptsLeft, std::function<void(bool)> done) {
    // The connection in place stays until a new one is made: Start() replaces the source.
    const TClipboardChoice choice = Start();
    if (choice.Title == TTitleFrom::PlasmaWindows)
        return done(true);
    if (--attemptsLeft <= 0)
        return done(false);
    QTimer::singleShot(GrantInterval, this, [this, attemptsLeft, done = std::move(done)]() mutable {
        TryGrant(attemptsLeft, std::move(done));
    });
}

void TWaylandKeeper::OnLost() {
    services_.Replace(makeXWayland_());
    retry_.start();
}

} // namespace snipcase::wayland
