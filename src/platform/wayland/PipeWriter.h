#pragma once

// Writes a text into a pipe another client reads, without ever blocking the event loop: the
// write end is non-blocking and watched by a socket notifier. A reader that takes nothing for
// StallTimeout is given up; the pipe is closed when all is written or the reader went away.

#include "platform/wayland/PipeEnd.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace snipcase::wayland {

class TPipeWriter final : public TPipeEnd {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds StallTimeout{3000};

    // Takes the write end fd (closed here in every case) and the bytes, shared with other
    // writers of the same text; calls done once, from the event loop, unless destroyed first.
    // Without done, the writer deletes itself when finished (make it a child of its owner).
    TPipeWriter(int fd, std::shared_ptr<const std::string> bytes, std::function<void()> done,
                std::chrono::milliseconds stallTimeout = StallTimeout, QObject* parent = nullptr);

private:
    void WriteSome();
    void Finish();

    std::shared_ptr<const std::string> bytes_;
    std::size_t written_ = 0;
    std::function<void()> done_;
};

} // namespace snipcase::wayland
