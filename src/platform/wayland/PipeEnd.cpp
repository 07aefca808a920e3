#include "platform/wayland/PipeEnd.h"

#include <fcntl.h>
#include <unistd.h>

namespace snipcase::wayland {

TPipeEnd::TPipeEnd(int fd, QSocketNotifier::Type type, std::chrono::milliseconds stallTimeout,
                   QObject* parent)
    : QObject(parent), fd_(fd), notifier_(fd, type) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    stall_.setSingleShot(true);
    stall_.setInterval(stallTimeout);
    stall_.start();
}

TPipeEnd::~TPipeEnd() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool TPipeEnd::Close() {
    if (fd_ < 0)
        return false;
    notifier_.setEnabled(false);
    stall_.stop();
    ::close(fd_);
    fd_ = -1;
    return true;
}

} // namespace snipcase::wayland
