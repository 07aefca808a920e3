#pragma once

// The fixture of the snipcase-cli tests: a temporary data directory and the real program run
// on it with given arguments and standard input, its status, output and error collected.

#include "support/TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace snipcase::testing {

namespace fs = std::filesystem;

// What one run of the program did.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A message line as snipcase-cli prints it on standard error: "snipcase-cli: TEXT\n".
inline std::string Message(const std::string& text) {
    return "snipcase-cli: " + text + "\n";
}

// The system's reason for errorNumber as the line under a failure's message, in the language
// the program finds in this environment (LC_ALL, LC_MESSAGES, LANG), as it words it.
inline std::string ReasonLine(int errorNumber) {
    locale_t locale = ::newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "", locale_t{});
    if (locale == locale_t{})
        locale = ::newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "C", locale_t{});
    const std::string reason = ::strerror_l(errorNumber, locale);
    ::freelocale(locale);
    return Message(reason);
}

// One live record as the registration window writes it (CP932 bytes).
inline std::string Record(char marker, const std::string& date, const std::string& time,
                          const std::string& subject, const std::string& window,
                          const std::string& url, const std::string& body) {
    return std::string(1, marker) + "HEaDER " + date + "\t" + time + "\t" + subject + "\t" +
           window + "\t" + url + "\r\n" + body + "\r\n";
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(logs_); }

    // Runs snipcase-cli --dir logs_ args... with stdinBytes on standard input.
    CliRun Run(std::vector<std::string> args, const std::string& stdinBytes = "",
               const fs::path* dir = nullptr) {
        args.insert(args.begin(), {"--dir", (dir ? *dir : logs_).string()});
        return RunRaw(args, stdinBytes);
    }

    CliRun RunRaw(const std::vector<std::string>& args, const std::string& stdinBytes) {
        return Finish(StartRaw(args, stdinBytes));
    }

    // Starts snipcase-cli --dir logs_ args... without waiting for it (one at a time).
    pid_t Start(std::vector<std::string> args, const std::string& stdinBytes = "") {
        args.insert(args.begin(), {"--dir", logs_.string()});
        return StartRaw(args, stdinBytes);
    }

    pid_t StartRaw(const std::vector<std::string>& args, const std::string& stdinBytes) {
        return StartProgram(SNIPCASE_CLI, args, stdinBytes);
    }

    // Runs program (a copy of snipcase-cli, say) with args... and nothing on standard input.
    CliRun RunProgram(const fs::path& program, const std::vector<std::string>& args) {
        return Finish(StartProgram(program, args, ""));
    }

    pid_t StartProgram(const fs::path& program, const std::vector<std::string>& args,
                       const std::string& stdinBytes) {
        WriteFile(root_ / "stdin", stdinBytes);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fdIn = ::open((root_ / "stdin").c_str(), O_RDONLY);
            const int fdOut =
                ::open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int fdErr =
                ::open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fdIn, 0);
            ::dup2(fdOut, 1);
            ::dup2(fdErr, 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // Waits for a started run and collects what it did.
    CliRun Finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        CliRun outcome;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadFile(root_ / "stdout");
        outcome.err = ReadFile(root_ / "stderr");
        for (const char* name : {"stdin", "stdout", "stderr"})
            fs::remove(root_ / name);
        return outcome;
    }

    std::vector<std::string> Listing() const { return FileNames(logs_); }

    TempDir temp_;
    fs::path root_ = temp_.Path();
    fs::path logs_ = root_ / "Logs";
};

} // namespace snipcase::testing
