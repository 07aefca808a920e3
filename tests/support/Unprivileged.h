#pragma once

// Parts of a test that need a permission refused. Root ignores file modes, so such a part
// runs in a forked child that first becomes user and group 65534 (the fixture is handed to
// that user beforehand where it must own something); run as any other user, the child keeps
// the user it has, for whom the modes apply already.

#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace snipcase::testing {

inline constexpr uid_t NobodyId = 65534;

// The exit code of a child that could not give up root.
inline constexpr int CouldNotDropRoot = 99;

// Makes this process user and group 65534 with no supplementary groups; true when it is.
inline bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}

// Runs body in a forked child; the child's exit code, or -1 when it did not exit normally.
inline int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs body in a child that is not root (user 65534 when the tests run as root).
inline int AsUnprivileged(const std::function<int()>& body) {
    return InChild([&] {
        if (::geteuid() == 0 && !BecomeNobody())
            return CouldNotDropRoot;
        return body();
    });
}

} // namespace snipcase::testing
