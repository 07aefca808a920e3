#include "platform/InstanceGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace snipcase {
namespace {

// A guard name no other test run shares.
std::string UniqueName(const char* what) {
    return std::string("guard-test-") + what + "-" + std::to_string(::getpid());
}

// FNV-1a 64 of text as 16 hexadecimal digits, computed here the long way round.
std::string FnvHex(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// Exit code of a forked child that tries to take the guard: 0 taken, 1 refused.
// keep: the child ends with _exit while still holding it (as a crash would).
int TryInChild(const std::string& name, const std::string& dataDir = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        TInstanceGuard guard = TInstanceGuard::Acquire(name, dataDir);
        ::_exit(guard.Held() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceGuardTest, SecondProcessIsRefusedWhileTheFirstHoldsIt) {
    const std::string name = UniqueName("second");
    TInstanceGuard first = TInstanceGuard::Acquire(name);
    ASSERT_TRUE(first.Held());
    EXPECT_EQ(TryInChild(name), 1);
    // The refused start left the guard in place: a third start is refused too.
    EXPECT_EQ(TryInChild(name), 1);
    EXPECT_TRUE(first.Held());
    first.Release();
    EXPECT_EQ(TryInChild(name), 0);
}

TEST(InstanceGuardTest, OtherProgramNamesRunSideBySide) {
    TInstanceGuard first = TInstanceGuard::Acquire(UniqueName("one"));
    ASSERT_TRUE(first.Held());
    EXPECT_EQ(TryInChild(UniqueName("two")), 0);
}

TEST(InstanceGuardTest, OneCopyPerDataFolder) {
    const std::string name = UniqueName("folders");
    TInstanceGuard first = TInstanceGuard::Acquire(name, "/home/u/.local/share/snipcase/Logs/");
    ASSERT_TRUE(first.Held());
    EXPECT_EQ(TryInChild(name, "/home/u/.local/share/snipcase/Logs/"), 1);
    EXPECT_EQ(TryInChild(name, "/home/u/other memos/"), 0);
    EXPECT_EQ(TryInChild(name), 0);
}

TEST(InstanceGuardTest, AKilledHolderFreesTheGuard) {
    const std::string name = UniqueName("killed");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        TInstanceGuard guard = TInstanceGuard::Acquire(name);
        const char byte = guard.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause(); // until killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_FALSE(TInstanceGuard::Acquire(name).Held());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(TInstanceGuard::Acquire(name).Held());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceGuardTest, MovedGuardKeepsHoldingIt) {
    const std::string name = UniqueName("moved");
    TInstanceGuard moved;
    {
        TInstanceGuard original = TInstanceGuard::Acquire(name);
        moved = std::move(original);
    }
    EXPECT_TRUE(moved.Held());
    EXPECT_EQ(TryInChild(name), 1);
}

TEST(InstanceGuardTest, NamesFitTheSocketAddressAndStayDistinct) {
    const std::string longA(300, 'a');
    const std::string longB = std::string(299, 'a') + "b";
    const std::string longDir = "/" + std::string(300, 'd') + "/Logs/";
    for (const std::string& dir : {std::string(), longDir}) {
        const std::string nameA = TInstanceGuard::GuardName(longA, dir, 1000);
        const std::string nameB = TInstanceGuard::GuardName(longB, dir, 1000);
        EXPECT_LE(nameA.size(), sizeof(sockaddr_un::sun_path) - 1);
        EXPECT_NE(nameA, nameB);
    }
    EXPECT_EQ(TInstanceGuard::GuardName("snipcase", "", 1000), "snipcase-1000-snipcase");
    // FNV-1a of "/a/Logs/": scripts/run.sh computes the same name to tell whether a copy runs.
    EXPECT_EQ(TInstanceGuard::GuardName("snipcase", "/a/Logs/", 1000),
              "snipcase-1000-snipcase-" + FnvHex("/a/Logs/"));
    EXPECT_NE(TInstanceGuard::GuardName("snipcase", "/a/Logs/", 1000),
              TInstanceGuard::GuardName("snipcase", "/b/Logs/", 1000));
    EXPECT_NE(TInstanceGuard::GuardName("snipcase", "", 1000),
              TInstanceGuard::GuardName("snipcase", "", 1001));
}

} // namespace
} // namespace snipcase
