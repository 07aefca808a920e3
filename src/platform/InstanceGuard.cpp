#include "platform/InstanceGuard.h"

#include "core/text/NameHash.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace snipcase {

namespace {

// Room for the name after the leading NUL of an abstract address.
constexpr std::size_t MaxNameBytes = sizeof(sockaddr_un::sun_path) - 1;

// Pending connections the kernel keeps for the running copy: more later starts at once than
// this are refused and end without an answer.
constexpr int ListenBacklog = 8;

// The abstract address of name, and its length.
socklen_t AbstractAddress(std::string_view name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    address.sun_path[0] = '\0';
    const std::size_t size = std::min(name.size(), MaxNameBytes);
    std::memcpy(address.sun_path + 1, name.data(), size);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
}

} // namespace

std::string TInstanceGuard::GuardName(std::string_view programName, std::string_view dataDir,
                                      unsigned uid) {
    // "-" or "#" and 16 hexadecimal digits of the hash of text.
    const auto hashed = [](char mark, std::string_view text) {
        char digits[18];
        std::snprintf(digits, sizeof digits, "%c%016llx", mark,
                      static_cast<unsigned long long>(NameHash(text)));
        return std::string(digits);
    };
    const std::string prefix = "snipcase-" + std::to_string(uid) + "-";
    const std::string suffix = dataDir.empty() ? std::string() : hashed('-', dataDir);
    const std::size_t room = MaxNameBytes - prefix.size() - suffix.size();
    if (programName.size() <= room)
        return prefix + std::string(programName) + suffix;
    return prefix + std::string(programName.substr(0, room - 17)) + hashed('#', programName) +
           suffix;
}

std::string TInstanceGuard::OwnGuardName(std::string_view programName, std::string_view dataDir) {
    return GuardName(programName, dataDir, ::getuid());
}

TInstanceGuard TInstanceGuard::Acquire(std::string_view programName, std::string_view dataDir) {
    TInstanceGuard guard;
    // CLOEXEC: a program we start (a browser, a file viewer) must not inherit the guard and
    // keep it alive after we end. NONBLOCK: the resident copy accepts from its event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        guard.held_ = true; // no guard available: run rather than refuse to start
        return guard;
    }
    sockaddr_un address;
    const socklen_t length = AbstractAddress(OwnGuardName(programName, dataDir), address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const bool taken = errno == EADDRINUSE;
        ::close(fd);
        guard.held_ = !taken;
        return guard;
    }
    // Later starts may call from now on; they wait in the backlog until the event loop runs.
    // Without listening the guard still guards; later starts then find nobody to call.
    (void)::listen(fd, ListenBacklog);
    guard.fd_ = fd;
    guard.held_ = true;
    return guard;
}

TGuardCall TInstanceGuard::CallRunningCopy(std::string_view guardName,
                                           std::chrono::milliseconds wait, char* answer,
                                           char request) {
    // Non-blocking: a copy whose backlog is full (it hangs) must not hold this start up.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return TGuardCall::NotRunning;
    sockaddr_un address;
    const socklen_t length = AbstractAddress(guardName, address);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const bool busy = errno == EAGAIN;
        ::close(fd);
        return busy ? TGuardCall::NoAnswer : TGuardCall::NotRunning;
    }
    TGuardCall result = TGuardCall::NoAnswer;
    if (::send(fd, &request, 1, MSG_NOSIGNAL) == 1) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            const int polled =
                ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 1) {
                if (answer != nullptr)
                    *answer = byte;
                result = TGuardCall::Answered;
            }
            break;
        }
    }
    ::close(fd);
    return result;
}

TInstanceGuard::~TInstanceGuard() {
    Release();
}

TInstanceGuard::TInstanceGuard(TInstanceGuard&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, false)) {}

TInstanceGuard& TInstanceGuard::operator=(TInstanceGuard&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void TInstanceGuard::Release() noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    held_ = false;
}

} // namespace snipcase
