// snipcase-cli as a user runs it: arguments, standard input, standard output and error, the
// exit status and the exact bytes left in the data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One live record as the registration window writes it (CP932 bytes).
std::string Record(char marker, const std::string& date, const std::string& time,
                   const std::string& subject, const std::string& window, const std::string& url,
                   const std::string& body) {
    return std::string(1, marker) + "HEaDER " + date + "\t" + time + "\t" + subject + "\t" +
           window + "\t" + url + "\r\n" + body + "\r\n";
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snipcase-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        logs_ = root_ / "Logs";
        fs::create_directory(logs_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs snipcase-cli --dir logs_ args... with stdinBytes on standard input.
    Outcome Run(std::vector<std::string> args, const std::string& stdinBytes = "",
                const fs::path* dir = nullptr) {
        args.insert(args.begin(), {"--dir", (dir ? *dir : logs_).string()});
        return RunRaw(args, stdinBytes);
    }

    Outcome RunRaw(const std::vector<std::string>& args, const std::string& stdinBytes) {
        const fs::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
        WriteFile(in, stdinBytes);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fdIn = ::open(in.c_str(), O_RDONLY);
            const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fdIn, 0);
            ::dup2(fdOut, 1);
            ::dup2(fdErr, 2);
            std::vector<char*> argv{const_cast<char*>(SNIPCASE_CLI)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(SNIPCASE_CLI, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome outcome;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadFile(out);
        outcome.err = ReadFile(err);
        fs::remove(in);
        fs::remove(out);
        fs::remove(err);
        return outcome;
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(logs_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path logs_;
};

// 件名 (subject) and メモ (memo) in CP932 and UTF-8.
const std::string SubjectCp932 = "\x8C\x8F\x96\xBC";
const std::string SubjectUtf8 = "件名";
const std::string MemoCp932 = "\x83\x81\x83\x82";
const std::string MemoUtf8 = "メモ";

// A category file with three live records (one with an LF and one with a NUL in its header),
// a deleted one between them, and a line before the first header.
std::string SampleFile() {
    return "stray line\r\n" +
           Record('!', "03/01/05", "10:00:00", SubjectCp932, "Win\nTitle", "http://a", "one\r\n") +
           Record('~', "03/01/06", "11:00:00", "gone", "", "", "deleted body\r\n") +
           Record('!', "02/12/31", "23:59:59", "old", "", "", "") +
           Record('!', "03/01/04", "09:00:00", std::string("nul\0cut", 7), "w", "u",
                  MemoCp932 + "\r\n\r\n");
}

} // namespace

TEST_F(CliTest, ReadCommands) {
    WriteFile(logs_ / (MemoUtf8 + ".Log"), SampleFile());
    WriteFile(logs_ / "b.LOG", "");
    WriteFile(logs_ / "A.log", "no header at all\r\n");
    WriteFile(logs_ / "notes.txt", "");
    fs::create_directory(logs_ / "dir.Log");
    const std::string file = SampleFile();
    const auto at = [&](const char* needle) { return std::to_string(file.find(needle)); };
    // The body starts after the CR LF of the header line that starts at offset header.
    const auto body = [&](const std::string& header) {
        return std::to_string(file.find("\r\n", std::stoul(header)) + 2);
    };
    const std::string deleted = at("~HEaDER"), second = at("!HEaDER 02");
    const std::string third = at("!HEaDER 03/01/04");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"categories"}, 0, "A\nb\n" + MemoUtf8 + "\n", ""},
        {{"count", MemoUtf8}, 0, "3\n", ""},
        {{"count", "b"}, 0, "0\n", ""},
        {{"count", "A"}, 0, "0\n", ""},
        {{"list", "b"}, 0, "", ""},
        {{"list", MemoUtf8},
         0,
         "3\t03/01/05\t10:00:00\t" + SubjectUtf8 + "\tWin Title\thttp://a\t12\t" + body("12") +
             "\t" + deleted + "\n" + "2\t03/01/04\t09:00:00\tnul\t\t\t" + third + "\t" +
             body(third) + "\t" + std::to_string(file.size()) + "\n" +
             "1\t02/12/31\t23:59:59\told\t\t\t" + second + "\t" + body(second) + "\t" + third +
             "\n",
         ""},
        {{"show", MemoUtf8, "3"}, 0, "one\r\n\r\n", ""},
        {{"show", MemoUtf8, "2"}, 0, MemoUtf8 + "\r\n\r\n\r\n", ""},
        {{"show", MemoUtf8, "1"}, 0, "\r\n", ""},
        {{"show", MemoUtf8, "4"}, 1, "", "snipcase-cli: no record 4 in " + MemoUtf8 + "\n"},
        {{"show", MemoUtf8, "x"}, 1, "", "usage: snipcase-cli [--dir DIR] show CATEGORY NO\n"},
        {{"show", MemoUtf8, "0"}, 1, "", "usage: snipcase-cli [--dir DIR] show CATEGORY NO\n"},
        {{"count", "missing"}, 2, "", (logs_ / "missing.Log").string() + "のI/Oエラー\n"},
        {{"count", "a"}, 2, "", (logs_ / "a.Log").string() + "のI/Oエラー\n"}, // exact name
        {{"count", "dir"}, 2, "", (logs_ / "dir.Log").string() + "のI/Oエラー\n"},
        {{"count"}, 1, "", "usage: snipcase-cli [--dir DIR] count CATEGORY\n"},
        {{"list", "a", "b"}, 1, "", "usage: snipcase-cli [--dir DIR] list CATEGORY\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args);
        const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(o.status, c.status) << what;
        EXPECT_EQ(o.out, c.out) << what;
        EXPECT_EQ(o.err, c.err) << what;
    }
    EXPECT_EQ(ReadFile(logs_ / (MemoUtf8 + ".Log")), file); // reading changes nothing
}
