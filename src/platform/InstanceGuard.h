#pragma once

// One resident copy per user, program file name and data folder. The guard is an abstract
// Unix socket named "snipcase-<uid>-<program file name>-<hash of the data folder>": the kernel
// owns the name for exactly as long as the process holds the socket, so a crash or kill frees
// it and nothing is left on disk. Two copies on two data folders (--data-dir) run side by side.
// Qt-free: usable before any application object exists.
//
// The socket also listens: a later start connects and sends one request byte, asking the
// running copy to come forward or to open its registration window (TInstanceGuardServer in
// InstanceGuardServer.h serves it), then waits a little for a one-byte answer. An abstract socket
// has no file permissions, so the server checks the caller's credentials itself.
//
// Usage, first thing in main():
//     auto guard = TInstanceGuard::Acquire(paths.ProgramName, paths.LogDir);
//     if (!guard.Held()) {   // another copy runs: ask it to come forward, then end
//         TInstanceGuard::CallRunningCopy(
//             TInstanceGuard::OwnGuardName(paths.ProgramName, paths.LogDir), SecondStartWait);
//         return 0;
//     }

#include <chrono>
#include <string>
#include <string_view>

namespace snipcase {

// The requests a later start sends (a plain start; snipcase --register), and the running
// copy's answer to either.
inline constexpr char GuardRequestComeForward = 'S';
inline constexpr char GuardRequestRegister = 'R';
inline constexpr char GuardAnswerDone = 'A';
// How long a later start waits for the answer.
inline constexpr std::chrono::milliseconds SecondStartWait{2000};

enum class TGuardCall {
    Answered,   // the running copy answered
    NoAnswer,   // it took the request but gave no answer in time, or hung up
    NotRunning, // nobody listens under that name
};

class TInstanceGuard final {
public:
    // Tries to take the guard for programName (file name without directory), dataDir and the
    // current user. Held() tells whether it was taken. When another process holds it, nothing is
    // changed. When the socket cannot be made at all (no abstract sockets), the guard counts
    // as held so that the program still runs.
    static TInstanceGuard Acquire(std::string_view programName, std::string_view dataDir = {});

    // The abstract socket name used for programName, dataDir and uid (without the leading
    // NUL): "snipcase-<uid>-<programName>", then "-" and 16 hexadecimal digits of a hash of
    // dataDir when one is given. A long program name is shortened with a hash of its own so
    // that the name fits sockaddr_un.
    static std::string GuardName(std::string_view programName, std::string_view dataDir,
                                 unsigned uid);
    // GuardName for the current user.
    static std::string OwnGuardName(std::string_view programName, std::string_view dataDir = {});

    // A later start: connects to the copy that holds guardName, sends request and waits up to
    // wait for its one-byte answer (stored in *answer when given).
    static TGuardCall CallRunningCopy(std::string_view guardName, std::chrono::milliseconds wait,
                                      char* answer = nullptr,
                                      char request = GuardRequestComeForward);

    TInstanceGuard() = default;
    ~TInstanceGuard();
    TInstanceGuard(TInstanceGuard&& other) noexcept;
    TInstanceGuard& operator=(TInstanceGuard&& other) noexcept;
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // This process may run as the resident copy.
    bool Held() const noexcept { return held_; }
    // The listening socket of a held guard, -1 without one (no abstract sockets). Owned by
    // the guard; serve it with TInstanceGuardServer.
    int ListenSocket() const noexcept { return fd_; }
    // Gives the guard up early (the destructor does it otherwise).
    void Release() noexcept;

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace snipcase
