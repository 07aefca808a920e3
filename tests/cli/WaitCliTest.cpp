// --wait on the writing commands: a file locked by another process is waited for, opened
// anew on every try, and nothing else is retried.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/file.h>
#include <thread>

using namespace snipcase::testing;

namespace {

const std::string One = Record('!', "03/01/01", "00:00:00", "one", "", "", "1\r\n");
const std::string Two = Record('!', "03/01/02", "00:00:00", "two", "", "", "2\r\n");

// Holds an exclusive lock on a file as another Snipcase process would.
class HeldLock final {
public:
    explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

using WaitCli = CliTest;

TEST_F(WaitCli, WithoutTimeLeftABusyFileIsTheIoErrorAndNothingIsWritten) {
    const fs::path file = logs_ / "c.Log";
    WriteFile(file, One + Two);
    WriteFile(logs_ / "d.Log", "");
    const HeldLock held(file);
    const std::vector<std::vector<std::string>> commands = {
        {"add", "c"},
        {"compact", "c"},
        {"remove", "c", "1"},
        {"copy", "c", "1", "d"},
        {"move", "c", "1", "d"},
        {"edit", "c", "1", "--subject", "s"},
    };
    for (auto args : commands) {
        for (const char* wait : {"0", "0.2"}) {
            args.insert(args.end(), {"--wait", wait});
            const CliRun o = Run(args, "memo\n");
            EXPECT_EQ(o.status, 2) << args[0] << " " << wait;
            EXPECT_EQ(o.err, Message(file.string() + "のI/Oエラー")) << args[0] << " " << wait;
            args.resize(args.size() - 2);
        }
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"delete", "c", "--wait", "0.1"}, {"rename", "c", "e", "--wait", "0"}}) {
        const CliRun o = Run(args);
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.err, Message(args[0] == "delete" ? "分類の削除に失敗しました"
                                                     : "分類の名称変更に失敗しました") +
                             ReasonLine(EWOULDBLOCK));
    }
    EXPECT_EQ(ReadFile(file), One + Two);
    EXPECT_EQ(ReadFile(logs_ / "d.Log"), "");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"c.Log", "d.Log"}));

    // Failures that are not a lock end at once however long the wait: a missing category, a
    // missing record, a refused name.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"add", "none", "--wait", "600"},
                                               {"remove", "d", "1", "--wait", "600"},
                                               {"new", "a/b", "--wait", "600"}}) {
        const CliRun o = Run(args);
        EXPECT_NE(o.status, 0) << args[0];
        EXPECT_NE(o.err, "") << args[0];
    }
    for (const char* bad : {"-1", "x", "", "1e999", "nan"}) {
        const CliRun o = Run({"add", "c", "--wait", bad});
        EXPECT_EQ(o.status, 1) << bad;
        EXPECT_EQ(o.err.rfind("usage: snipcase-cli [--dir DIR] add CATEGORY", 0), 0u) << bad;
    }
}

// The lock stays on the old file, which a compaction replaces meanwhile: only a writer that
// opens the path again on each try gets through, and it writes to the new file.
TEST_F(WaitCli, EachTryOpensTheFileAgain) {
    struct Case {
        std::vector<std::string> args;
        std::string after; // the new file once the command went through
        std::string out;
    };
    std::string deletedOne = One;
    deletedOne[0] = '~';
    const Case cases[] = {
        {{"remove", "c", "1"}, deletedOne + Two, ""},
        {{"compact", "c"},
         One + Two,
         "最適化が完了しました(圧縮率0%)\n"}, // the old had a deleted one
        {{"copy", "c", "2", "c"}, "", ""},    // the same file twice: refused by its own lock
    };
    for (const Case& c : cases) {
        const fs::path file = logs_ / "c.Log";
        WriteFile(file, Record('~', "03/01/01", "00:00:00", "old", "", "", "") + One);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--wait", c.after.empty() ? "0.3" : "60"});
        const HeldLock held(file);
        const pid_t pid = Start(args);
        // The command is most likely waiting by now; it must get through either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        WriteFile(logs_ / "c.new", One + Two);
        fs::rename(logs_ / "c.new", file);
        const CliRun o = Finish(pid);
        if (c.after.empty()) {
            EXPECT_EQ(o.status, 2) << c.args[0];
            EXPECT_EQ(ReadFile(file), One + Two);
            continue;
        }
        EXPECT_EQ(o.status, 0) << c.args[0] << ": " << o.err;
        EXPECT_EQ(o.out, c.out) << c.args[0];
        EXPECT_EQ(ReadFile(file), c.after) << c.args[0];
    }

    // add: the memo lands in the new file, after its records.
    const fs::path file = logs_ / "c.Log";
    WriteFile(file, One);
    const HeldLock held(file);
    const pid_t pid = Start({"add", "c", "--wait", "60", "--subject", "new"}, "memo\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    WriteFile(logs_ / "c.new", Two);
    fs::rename(logs_ / "c.new", file);
    const CliRun o = Finish(pid);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), Two.size());
    EXPECT_EQ(bytes.substr(0, Two.size()), Two);
    const std::string tail = "\tnew\t\t\r\nmemo\r\n\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

} // namespace
