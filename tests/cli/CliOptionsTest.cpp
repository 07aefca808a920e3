// snipcase-cli's own options: --help, --version, the one-line usage hint, and the data folder
// it finds without --dir (a copy of the program in a folder of its own: the portable layout).
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace snipcase::testing {
namespace {

const std::string Hint =
    "usage: snipcase-cli [--dir DIR] COMMAND ... (snipcase-cli --help lists the commands)\n";

// No --dir is given here: each test names the program and every argument itself.
class CliOptionsTest : public CliTest {};

TEST_F(CliOptionsTest, HelpAndVersion) {
    const CliRun version = RunProgram(SNIPCASE_CLI, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "snipcase-cli 1.2\n");
    const CliRun help = RunProgram(SNIPCASE_CLI, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: snipcase-cli [--dir DIR] COMMAND ...\n", 0), 0u);
    EXPECT_EQ(help.err, "");
}

TEST_F(CliOptionsTest, ErrorsGiveOneUsageLine) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, Hint},
        {{"--bogus"}, "snipcase-cli: unknown option --bogus\n" + Hint},
        {{"--dir"}, "snipcase-cli: --dir needs a value\n" + Hint},
        {{"--dir", "/nonexistent", "frobnicate"},
         "snipcase-cli: unknown command frobnicate\n" + Hint},
    };
    for (const auto& c : cases) {
        const CliRun r = RunProgram(SNIPCASE_CLI, c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(CliOptionsTest, FindsAndMakesTheFolderBesideItself) {
    fs::create_directory(root_ / "bin");
    const fs::path program = root_ / "bin" / "snipcase-cli";
    fs::copy_file(SNIPCASE_CLI, program);
    // Usage errors, --help and match (which reads no category) touch nothing.
    RunProgram(program, {});
    RunProgram(program, {"--help"});
    EXPECT_EQ(RunProgram(program, {"match", "abc", "b"}).out, "1 1\n");
    EXPECT_FALSE(fs::exists(root_ / "bin" / "Logs"));
    // A command makes the missing folder, empty: only the resident program adds a category.
    const CliRun first = RunProgram(program, {"categories"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "");
    ASSERT_TRUE(fs::is_directory(root_ / "bin" / "Logs"));
    EXPECT_TRUE(fs::is_empty(root_ / "bin" / "Logs"));
    std::ofstream(root_ / "bin" / "Logs" / "work.Log").close();
    EXPECT_EQ(RunProgram(program, {"categories"}).out, "work\n");
    // A folder named with --dir is never made.
    const CliRun named = RunProgram(program, {"--dir", (root_ / "named").string(), "categories"});
    EXPECT_EQ(named.status, 2);
    EXPECT_FALSE(fs::exists(root_ / "named"));
}

} // namespace
} // namespace snipcase::testing
