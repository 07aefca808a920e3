#include "platform/wayland/PipeWriter.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace snipcase::wayland {

namespace {

constexpr std::size_t SliceBytes = 4 << 20;

// write(2) to a pipe whose reader has gone raises SIGPIPE, which would end the program: the
// signal is blocked around the write and, when the write raised it, taken off again.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t put = ::write(fd, data, size);
    const int error = errno;
    if (put < 0 && error == EPIPE && !wasPending) {
        const timespec now = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return put;
}

} // namespace

TPipeWriter::TPipeWriter(int fd, std::shared_ptr<const std::string> bytes,
                         std::function<void()> done, std::chrono::milliseconds stallTimeout,
                         QObject* parent)
    : TPipeEnd(fd, QSocketNotifier::Write, stallTimeout, parent), bytes_(std::move(bytes)),
      done_(std::move(done)) {
    connect(&notifier_, &QSocketNotifier::activated, this, &TPipeWriter::WriteSome);
    connect(&stall_, &QTimer::timeout, this, &TPipeWriter::Finish);
}

void TPipeWriter::WriteSome() {
    std::size_t taken = 0;
    while (written_ < bytes_->size() && taken < SliceBytes) {
        const std::size_t want = std::min(bytes_->size() - written_, SliceBytes - taken);
        const ssize_t put = WriteWithoutSigpipe(fd_, bytes_->data() + written_, want);
        if (put > 0) {
            written_ += static_cast<std::size_t>(put);
            taken += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return Finish(); // the reader went away (EPIPE)
    }
    if (written_ == bytes_->size())
        return Finish();
    if (taken > 0)
        stall_.start();
}

void TPipeWriter::Finish() {
    if (!Close())
        return;
    // The callback may destroy this object: nothing of it is touched afterwards.
    if (!done_)
        return deleteLater();
    std::function<void()> done = std::move(done_);
    done();
}

} // namespace snipcase::wayland
