// remove, copy, move and edit: the memo list window's record changes run from a script, judged
// by the exact bytes of both category files.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/file.h>

using namespace snipcase::testing;

namespace {

// Four records in file order; list numbers them by date, oldest first: a=2, b=3, c=1 (the
// deleted one has no number), d=4.
const std::string A = Record('!', "03/01/02", "10:00:00", "sa", "wa", "ua", "a1\r\na2\r\n");
const std::string Dead = Record('~', "03/01/05", "10:00:00", "sx", "", "", "gone\r\n");
const std::string B = Record('!', "03/01/03", "10:00:00", "sb", "wb", "ub", "");
const std::string C = Record('!', "03/01/01", "10:00:00", "sc", "", "", "c\r\n\r\n");
const std::string D = Record('!', "03/01/04", "10:00:00", "sd", "", "", "d\r\n");
const std::string Source = A + Dead + B + C + D;

std::string Deleted(std::string record) {
    record[0] = '~';
    return record;
}

class RecordCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        Reset();
    }
    void Reset() {
        WriteFile(Src(), Source);
        WriteFile(Dst(), "old\r\n");
    }
    fs::path Src() const { return logs_ / "src.Log"; }
    fs::path Dst() const { return logs_ / "dst.log"; }
};

TEST_F(RecordCli, RemoveCopyAndMoveActOnTheNumberedRecords) {
    struct Case {
        std::vector<std::string> args;
        std::string source; // the category files afterwards
        std::string destination;
    };
    const Case cases[] = {
        // Marked records are handled in file order whatever order the numbers come in.
        {{"remove", "src", "4", "2", "4"}, Deleted(A) + Dead + B + C + Deleted(D), "old\r\n"},
        {{"remove", "src", "1"}, A + Dead + B + Deleted(C) + D, "old\r\n"},
        {{"copy", "src", "3", "2", "dst"}, Source, "old\r\n" + A + B},
        {{"move", "src", "1", "dst"}, A + Dead + B + Deleted(C) + D, "old\r\n" + C},
        {{"move", "src", "4", "3", "2", "1", "dst"},
         Deleted(A) + Dead + Deleted(B) + Deleted(C) + Deleted(D),
         "old\r\n" + A + B + C + D},
    };
    for (const Case& c : cases) {
        Reset();
        const CliRun o = Run(c.args);
        EXPECT_EQ(o.status, 0) << c.args[0] << ": " << o.err;
        EXPECT_EQ(o.out + o.err, "") << c.args[0];
        EXPECT_EQ(ReadFile(Src()), c.source) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(ReadFile(Dst()), c.destination) << c.args[0] << " " << c.args[2];
    }
    // The numbers are those list prints: its first line is the newest record.
    Reset();
    const std::string listed = Run({"list", "src"}).out;
    ASSERT_EQ(Run({"remove", "src", listed.substr(0, listed.find('\t'))}).status, 0);
    EXPECT_EQ(ReadFile(Src()), A + Dead + B + C + Deleted(D));
}

TEST_F(RecordCli, EditAppendsTheNewCopyWithTheOldDateAndTime) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string input;
        std::string appended; // the new record after "!HEaDER 03/01/02\t10:00:00\t"
    };
    const Case cases[] = {
        {"subject only", {"--subject", "件名"}, "", "\x8C\x8F\x96\xBC\twa\tua\r\na1\r\na2\r\n\r\n"},
        {"window and an empty address",
         {"--window", "W", "--url", ""},
         "",
         "sa\tW\t\r\na1\r\na2\r\n\r\n"},
        {"body from standard input",
         {"--body", "-"},
         "メモ\nx\n",
         "sa\twa\tua\r\n\x83\x81\x83\x82\r\nx\r\n\r\n"},
        // The editor shows the closing empty line as a line of its own: one is dropped.
        {"body as show prints it",
         {"--body", "-"},
         "a1\r\na2\r\n\r\n",
         "sa\twa\tua\r\na1\r\na2\r\n\r\n"},
        {"kept empty line", {"--body", "-"}, "x\n\n\n", "sa\twa\tua\r\nx\r\n\r\n\r\n"},
        {"empty body", {"--body", "-"}, "", "sa\twa\tua\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Reset();
        std::vector<std::string> args{"edit", "src", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun o = Run(args, c.input);
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_EQ(o.out + o.err, "") << c.name;
        EXPECT_EQ(ReadFile(Src()),
                  Deleted(A) + Dead + B + C + D + "!HEaDER 03/01/02\t10:00:00\t" + c.appended)
            << c.name;
        EXPECT_EQ(ReadFile(Dst()), "old\r\n") << c.name;
    }
    // show piped into edit changes nothing but the record's place; its number stays.
    Reset();
    const std::string shown = Run({"show", "src", "1"}).out;
    ASSERT_EQ(Run({"edit", "src", "1", "--body", "-"}, shown).status, 0);
    EXPECT_EQ(ReadFile(Src()), A + Dead + B + Deleted(C) + D + C);
    EXPECT_EQ(Run({"show", "src", "1"}).out, shown);
}

TEST_F(RecordCli, RefusalsAndFailuresChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage = "usage: snipcase-cli [--dir DIR] ";
    const std::string editUsage =
        usage + "edit CATEGORY NO [--subject S] [--window W] [--url U] [--body - < TEXT] "
                "[--wait SECONDS]\n";
    const Case cases[] = {
        {{"remove", "src"}, 1, usage + "remove CATEGORY NO... [--wait SECONDS]\n"},
        {{"remove", "src", "1", "x"}, 1, usage + "remove CATEGORY NO... [--wait SECONDS]\n"},
        {{"remove", "src", "0"}, 1, usage + "remove CATEGORY NO... [--wait SECONDS]\n"},
        {{"copy", "src", "dst"}, 1, usage + "copy CATEGORY NO... DEST [--wait SECONDS]\n"},
        {{"move", "src", "1"}, 1, usage + "move CATEGORY NO... DEST [--wait SECONDS]\n"},
        {{"edit", "src", "1", "2", "--subject", "s"}, 1, editUsage},
        {{"edit", "src", "1"}, 1, editUsage}, // nothing to change: the window's save is off too
        {{"edit", "src", "1", "--body", "file.txt"}, 1, editUsage},
        {{"edit", "src", "1", "--window", "a\nb"}, 1, Message("--window must be one line")},
        {{"remove", "src", "2", "5"}, 1, Message("no record 5 in src")},
        {{"move", "src", "9", "dst"}, 1, Message("no record 9 in src")},
        {{"edit", "src", "5", "--subject", "s"}, 1, Message("no record 5 in src")},
        {{"remove", "none", "1"}, 1, Message("分類名: none の分類は存在しません")},
        {{"copy", "src", "1", "none"}, 1, Message("分類名: none の分類は存在しません")},
        // The source holds its shared lock while the destination is opened for changing.
        {{"copy", "src", "1", "src"}, 2, Message(Src().string() + "のI/Oエラー")},
        {{"move", "src", "1", "src"}, 2, Message(Src().string() + "のI/Oエラー")},
    };
    for (const Case& c : cases) {
        const CliRun o = Run(c.args, "text\n");
        EXPECT_EQ(o.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(o.out, "") << c.args[0] << " " << c.args.back();
        EXPECT_EQ(o.err, c.err) << c.args[0] << " " << c.args.back();
    }
    EXPECT_EQ(ReadFile(Src()), Source);
    EXPECT_EQ(ReadFile(Dst()), "old\r\n");

    // A file busy in another process: every command gets its I/O error and writes nothing.
    for (const fs::path& held : {Src(), Dst()}) {
        const int fd = ::open(held.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"copy", "src", "1", "dst"},
                                                   {"move", "src", "1", "dst"},
                                                   {"remove", "src", "1"},
                                                   {"edit", "src", "1", "--subject", "s"}}) {
            if (held == Dst() && args.back() != "dst")
                continue;
            const CliRun o = Run(args);
            EXPECT_EQ(o.status, 2) << args[0];
            EXPECT_EQ(o.err, Message(held.string() + "のI/Oエラー")) << args[0];
        }
        ::close(fd);
    }
    EXPECT_EQ(ReadFile(Src()), Source);
    EXPECT_EQ(ReadFile(Dst()), "old\r\n");
}

} // namespace
