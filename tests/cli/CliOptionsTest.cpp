// snipcase-cli's own options: --help, --version, the one-line usage hint, and the data folder
// it finds without --dir (a copy of the program in a folder of its own: the portable layout).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Hint =
    "usage: snipcase-cli [--dir DIR] COMMAND ... (snipcase-cli --help lists the commands)\n";

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CliOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snipcase-cli-opt-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    Result Run(const std::string& program, const std::vector<std::string>& args) {
        const fs::path out = root_ / "out", err = root_ / "err";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(::open("/dev/null", O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    fs::path root_;
};

TEST_F(CliOptionsTest, HelpAndVersion) {
    const Result version = Run(SNIPCASE_CLI, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "snipcase-cli 1.2\n");
    const Result help = Run(SNIPCASE_CLI, {"--help"});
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
        const Result r = Run(SNIPCASE_CLI, c.args);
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
    Run(program, {});
    Run(program, {"--help"});
    EXPECT_EQ(Run(program, {"match", "abc", "b"}).out, "1 1\n");
    EXPECT_FALSE(fs::exists(root_ / "bin" / "Logs"));
    // A command makes the missing folder, empty: only the resident program adds a category.
    const Result first = Run(program, {"categories"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "");
    ASSERT_TRUE(fs::is_directory(root_ / "bin" / "Logs"));
    EXPECT_TRUE(fs::is_empty(root_ / "bin" / "Logs"));
    std::ofstream(root_ / "bin" / "Logs" / "work.Log").close();
    EXPECT_EQ(Run(program, {"categories"}).out, "work\n");
    // A folder named with --dir is never made.
    const Result named = Run(program, {"--dir", (root_ / "named").string(), "categories"});
    EXPECT_EQ(named.status, 2);
    EXPECT_FALSE(fs::exists(root_ / "named"));
}

} // namespace
