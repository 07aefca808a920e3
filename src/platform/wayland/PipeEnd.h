#pragma once

// What the pipe reader and writer share: one end of a pipe, made non-blocking and watched by a
// socket notifier from the event loop, and a stall timer, started here, that the owner restarts
// whenever bytes move and that gives up on a silent peer. The end is closed by Close() or at
// destruction, whichever comes first.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

namespace snipcase::wayland {

class TPipeEnd : public QObject {
protected:
    TPipeEnd(int fd, QSocketNotifier::Type type, std::chrono::milliseconds stallTimeout,
             QObject* parent);
    ~TPipeEnd() override;

    TPipeEnd(const TPipeEnd&) = delete;
    TPipeEnd& operator=(const TPipeEnd&) = delete;

    // Stops watching and closes the end; false when it was closed already.
    bool Close();

    int fd_;
    QSocketNotifier notifier_;
    QTimer stall_;
};

} // namespace snipcase::wayland
