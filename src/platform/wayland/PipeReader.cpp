#include "platform/wayland/PipeReader.h"

#include <cerrno>
#include <unistd.h>

namespace snipcase::wayland {

namespace {

// Read per wake-up at most, so that a fast writer of a huge text still lets the event loop
// breathe between slices.
constexpr std::size_t SliceBytes = 4 << 20;
constexpr std::size_t ChunkBytes = 256 << 10;

} // namespace

TPipeReader::TPipeReader(int fd, TDone done, std::chrono::milliseconds stallTimeout,
                         QObject* parent)
    : TPipeEnd(fd, QSocketNotifier::Read, stallTimeout, parent), done_(std::move(done)) {
    connect(&notifier_, &QSocketNotifier::activated, this, &TPipeReader::ReadSome);
    connect(&stall_, &QTimer::timeout, this, [this] { Finish(false); });
}

void TPipeReader::ReadSome() {
    std::size_t taken = 0;
    while (taken < SliceBytes) {
        const std::size_t old = bytes_.size();
        bytes_.resize(old + ChunkBytes);
        const ssize_t got = ::read(fd_, bytes_.data() + old, ChunkBytes);
        bytes_.resize(old + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got > 0) {
            taken += static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0)
            return Finish(true);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        return Finish(false);
    }
    if (taken > 0)
        stall_.start();
}

void TPipeReader::Finish(bool ok) {
    if (!Close())
        return;
    // The callback may destroy this object: nothing of it is touched afterwards.
    TDone done = std::move(done_);
    done(ok, std::move(bytes_));
}

} // namespace snipcase::wayland
