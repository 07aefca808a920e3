// The running copy's side of the instance guard: who is heard, and what counts as a request.
// Each caller is a forked child, as a later start is another process; the test's event loop
// serves it meanwhile.

#include "platform/InstanceGuardServer.h"
#include "platform/InstanceGuard.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace snipcase {
namespace {

std::string UniqueName(const char* what) {
    return std::string("guard-server-test-") + what + "-" + std::to_string(::getpid());
}

// Runs body in a forked child while this process serves events; the child's exit code.
int RunCaller(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ::usleep(2000);
    }
    QCoreApplication::processEvents(); // a close the server has not seen yet
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a caller learnt: 0 answered, 1 closed without an answer, 2 no answer in time,
// 3 could not connect.
int RawCall(const std::string& guardName, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, guardName.data(), guardName.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + guardName.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return 3;
    if (!bytes.empty())
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    else
        ::shutdown(fd, SHUT_WR);
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 5000) <= 0)
        return 2;
    char byte = 0;
    return ::recv(fd, &byte, 1, 0) == 1 && byte == GuardAnswerDone ? 0 : 1;
}

class InstanceGuardServerTest : public ::testing::Test {
protected:
    void Start(const char* what) {
        name = UniqueName(what);
        guard = TInstanceGuard::Acquire(name);
        ASSERT_TRUE(guard.Held());
        ASSERT_GE(guard.ListenSocket(), 0);
        server = std::make_unique<TInstanceGuardServer>(guard.ListenSocket());
        server->SetRequestHandler([this](char request) {
            ++heard;
            requests += request;
        });
    }

    std::string name;
    TInstanceGuard guard;
    std::unique_ptr<TInstanceGuardServer> server;
    int heard = 0;
    std::string requests; // the request bytes the handler got
};

TEST_F(InstanceGuardServerTest, ALaterStartOfTheSameUserIsHeardAndAnswered) {
    Start("same");
    const std::string guardName = TInstanceGuard::OwnGuardName(name);
    for (int start = 1; start <= 2; ++start) {
        const int result = RunCaller([&] {
            char answer = 0;
            const TGuardCall call =
                TInstanceGuard::CallRunningCopy(guardName, SecondStartWait, &answer);
            return call == TGuardCall::Answered && answer == GuardAnswerDone ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << "start " << start;
        EXPECT_EQ(heard, start);
    }
    EXPECT_EQ(RunCaller([&] {
                  return TInstanceGuard::CallRunningCopy(guardName, SecondStartWait, nullptr,
                                                         GuardRequestRegister) ==
                                 TGuardCall::Answered
                             ? 0
                             : 1;
              }),
              0);
    EXPECT_EQ(requests, "SSR");
}

struct RequestCase {
    const char* name;
    std::string bytes;
    int expectedResult; // as RawCall
    int expectedHeard;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class GuardRequestTest : public InstanceGuardServerTest,
                         public ::testing::WithParamInterface<RequestCase> {};

TEST_P(GuardRequestTest, OnlyTheOneRequestByteCounts) {
    Start("request");
    const std::string guardName = TInstanceGuard::OwnGuardName(name);
    EXPECT_EQ(RunCaller([&] { return RawCall(guardName, GetParam().bytes); }),
              GetParam().expectedResult);
    EXPECT_EQ(heard, GetParam().expectedHeard);
}

INSTANTIATE_TEST_SUITE_P(Table, GuardRequestTest,
                         ::testing::Values(RequestCase{"Request", "S", 0, 1},
                                           RequestCase{"Register", "R", 0, 1},
                                           RequestCase{"OtherByte", "X", 1, 0},
                                           RequestCase{"RequestAfterOtherByte", "XS", 1, 0},
                                           RequestCase{"HangUpSilently", "", 1, 0}));

TEST_F(InstanceGuardServerTest, AnotherUsersRequestIsRefused) {
    if (::geteuid() != 0) {
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
            FAIL() << "needs root to run a caller as user 65534";
        GTEST_SKIP() << "needs root to run a caller as user 65534";
    }
    Start("other");
    QSignalSpy refused(server.get(), &TInstanceGuardServer::Refused);
    // The other user names this user's guard on purpose: abstract sockets have no modes.
    const std::string guardName = TInstanceGuard::GuardName(name, "", ::getuid());
    const int result = RunCaller([&] {
        if (!snipcase::testing::BecomeNobody())
            return 9;
        const TGuardCall call = TInstanceGuard::CallRunningCopy(guardName, SecondStartWait);
        return call == TGuardCall::NoAnswer ? 0 : call == TGuardCall::Answered ? 1 : 2;
    });
    ASSERT_NE(result, 9) << "could not become user 65534";
    EXPECT_EQ(result, 0) << "the other user's call was answered or not connected";
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(refused.count(), 1);
}

TEST(InstanceGuardCallTest, NobodyListeningIsNotRunningAndASilentHolderGivesNoAnswer) {
    const std::string name = UniqueName("silent");
    EXPECT_EQ(TInstanceGuard::CallRunningCopy(TInstanceGuard::OwnGuardName(name), SecondStartWait),
              TGuardCall::NotRunning);
    // Held but not served (a copy still starting or hung): the call gives up after its wait.
    TInstanceGuard holder = TInstanceGuard::Acquire(name);
    ASSERT_TRUE(holder.Held());
    EXPECT_EQ(TInstanceGuard::CallRunningCopy(TInstanceGuard::OwnGuardName(name),
                                              std::chrono::milliseconds(50)),
              TGuardCall::NoAnswer);
}

} // namespace
} // namespace snipcase
