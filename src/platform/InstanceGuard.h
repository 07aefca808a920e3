#pragma once

// One resident copy per user and program file name. The guard is an abstract Unix socket
// named "snipcase-<uid>-<program file name>": the kernel owns the name for exactly as long as
// the process holds the socket, so a crash or kill frees it and nothing is left on disk.
// Qt-free: usable before any application object exists.
//
// Usage, first thing in main():
//     auto guard = TInstanceGuard::Acquire(paths.ProgramName);
//     if (!guard.Held()) return 0;   // another copy runs: end silently, touch nothing

#include <string>
#include <string_view>

namespace snipcase {

class TInstanceGuard final {
public:
    // Tries to take the guard for programName (file name without directory) and the current
    // user. Held() tells whether it was taken. When another process holds it, nothing is
    // changed. When the socket cannot be made at all (no abstract sockets), the guard counts
    // as held so that the program still runs.
    static TInstanceGuard Acquire(std::string_view programName);

    // The abstract socket name used for programName and uid (without the leading NUL).
    // Long program names are shortened with a hash so that the name fits sockaddr_un.
    static std::string GuardName(std::string_view programName, unsigned uid);

    TInstanceGuard() = default;
    ~TInstanceGuard();
    TInstanceGuard(TInstanceGuard&& other) noexcept;
    TInstanceGuard& operator=(TInstanceGuard&& other) noexcept;
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // This process may run as the resident copy.
    bool Held() const noexcept { return held; }
    // Gives the guard up early (the destructor does it otherwise).
    void Release() noexcept;

private:
    int fd = -1;
    bool held = false;
};

} // namespace snipcase
