#include "platform/InstanceGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace snipcase {

namespace {

// FNV-1a: stable across runs and builds, enough to tell long names apart.
unsigned long long Fnv1a(std::string_view text) {
    unsigned long long hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Room for the name after the leading NUL of an abstract address.
constexpr std::size_t MaxNameBytes = sizeof(sockaddr_un::sun_path) - 1;

} // namespace

std::string TInstanceGuard::GuardName(std::string_view programName, unsigned uid) {
    std::string name = "snipcase-" + std::to_string(uid) + "-";
    if (name.size() + programName.size() <= MaxNameBytes)
        return name + std::string(programName);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", Fnv1a(programName));
    const std::size_t keep = MaxNameBytes - name.size() - 17;
    return name + std::string(programName.substr(0, keep)) + "#" + hash;
}

TInstanceGuard TInstanceGuard::Acquire(std::string_view programName) {
    TInstanceGuard guard;
    // CLOEXEC: a program we start (a browser, a file viewer) must not inherit the guard and
    // keep it alive after we end.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        guard.held = true; // no guard available: run rather than refuse to start
        return guard;
    }
    const std::string name = GuardName(programName, ::getuid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    address.sun_path[0] = '\0';
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const bool taken = errno == EADDRINUSE;
        ::close(fd);
        guard.held = !taken;
        return guard;
    }
    guard.fd = fd;
    guard.held = true;
    return guard;
}

TInstanceGuard::~TInstanceGuard() {
    Release();
}

TInstanceGuard::TInstanceGuard(TInstanceGuard&& other) noexcept
    : fd(std::exchange(other.fd, -1)), held(std::exchange(other.held, false)) {}

TInstanceGuard& TInstanceGuard::operator=(TInstanceGuard&& other) noexcept {
    if (this != &other) {
        Release();
        fd = std::exchange(other.fd, -1);
        held = std::exchange(other.held, false);
    }
    return *this;
}

void TInstanceGuard::Release() noexcept {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    held = false;
}

} // namespace snipcase
