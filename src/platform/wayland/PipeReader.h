#pragma once

// Reads what another client writes into a pipe, to its end, without ever blocking the event
// loop: the read end is non-blocking and watched by a socket notifier. A writer that stays
// silent for StallTimeout is given up (a clipboard owner that never answers must not hold the
// next copy back), but one that keeps writing may take as long as it needs (a text of a hundred
// megabytes).

#include "platform/wayland/PipeEnd.h"

#include <chrono>
#include <functional>
#include <string>

namespace snipcase::wayland {

class TPipeReader final : public TPipeEnd {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds StallTimeout{3000};

    // ok is false when the writer stalled or the read failed; bytes holds what came then.
    using TDone = std::function<void(bool ok, std::string bytes)>;

    // Takes the read end fd (closed here in every case) and calls done once, from the event
    // loop, unless this object is destroyed first.
    TPipeReader(int fd, TDone done, std::chrono::milliseconds stallTimeout = StallTimeout,
                QObject* parent = nullptr);

private:
    void ReadSome();
    void Finish(bool ok);

    TDone done_;
    std::string bytes_;
};

} // namespace snipcase::wayland
