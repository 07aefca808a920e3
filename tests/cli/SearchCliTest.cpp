// grep and match run as the real program.
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status = -1;
    std::string out;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliRun Cli(const std::string& args) {
    CliRun run;
    FILE* pipe = ::popen((std::string(SNIPCASE_CLI) + " " + args + " 2>&1").c_str(), "r");
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SearchCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Two memos in CP932: 03/01/05 "クリップ\r\nボード", and 03/01/04 "plain memo".
        std::ofstream(dir / "memo.Log", std::ios::binary)
            << "!HEaDER 03/01/05\t10:00:00\tsub\twin\turl\r\n\x83N\x83\x8A\x83\x62\x83v\r\n"
               "\x83{\x81[\x83h\r\n\r\n"
               "!HEaDER 03/01/04\t09:00:00\tsub2\twin2\turl2\r\nplain memo\r\n\r\n";
    }
    std::string Dir() const { return "--dir " + Quote(dir.string()) + " "; }
    snipcase::testing::TempDir temp;
    fs::path dir = temp.Path();
};

} // namespace

TEST_F(SearchCli, GrepPrintsListLinesCountsAndExitStatus) {
    const CliRun all = Cli(Dir() + "grep memo --precision 1 HEADER");
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, "2\t03/01/05\t10:00:00\tsub\twin\turl\t0\t39\t59\n"
                       "1\t03/01/04\t09:00:00\tsub2\twin2\turl2\t59\t101\t115\n");
    EXPECT_EQ(Cli(Dir() + "grep memo --count クリップボード").out, "0\n");
    const CliRun rough = Cli(Dir() + "grep --precision 3 --count memo クリップボード");
    EXPECT_EQ(rough.status, 0);
    EXPECT_EQ(rough.out, "1\n");
    const CliRun none = Cli(Dir() + "grep memo nothing");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
}

// A precision out of range says which are allowed, then the command's usage.
TEST_F(SearchCli, PrecisionOutOfRangeNamesTheRange) {
    const std::string range = "snipcase-cli: --precision takes 0 to 4 (0 exact ... 4 also across "
                              "blanks; snipcase-cli --help explains each), not ";
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {Dir() + "grep memo --precision 5 x",
         range + "5\nusage: snipcase-cli [--dir DIR] grep CATEGORY [--precision P] [--count] "
                 "TEXT\n"},
        {Dir() + "grep memo --count --precision -1 x",
         range + "-1\nusage: snipcase-cli [--dir DIR] grep CATEGORY [--precision P] [--count] "
                 "TEXT\n"},
        {"match --precision 10 text t",
         range + "10\nusage: snipcase-cli [--dir DIR] match [--precision P] TEXT KEYWORD\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(run.out, c.out) << c.args;
    }
}

TEST_F(SearchCli, GrepRefusesAMissingCategory) {
    for (const char* count : {"", "--count "}) {
        const CliRun missing = Cli(Dir() + "grep " + count + "nosuch x");
        EXPECT_EQ(missing.status, 1) << count;
        EXPECT_EQ(missing.out, "snipcase-cli: 分類名: nosuch の分類は存在しません\n") << count;
    }
}

TEST_F(SearchCli, MatchPrintsCp932Offsets) {
    const CliRun found = Cli("match --precision 4 " + Quote("xｸﾘｯﾌﾟ ﾎﾞｰﾄﾞ") + " クリップボード");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "1 11\n");
    EXPECT_EQ(Cli("match 能 '¥'").out, "none\n"); // U+00A5 has no CP932 form: "?"
    const CliRun strict = Cli("match --precision 0 'a memo' Memo");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "none\n");
}
