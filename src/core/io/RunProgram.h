#pragma once

// Running a helper program (gsettings and the like) and collecting what it prints. The
// program is found on PATH and gets its arguments as they are: no shell sees them.

#include <string>
#include <vector>

namespace snipcase {

struct TProgramRun final {
    bool Started = false; // the program could be started at all
    int ExitCode = -1;    // its exit status; -1 when it did not exit normally
    std::string Output;   // standard output
    std::string Errors;   // standard error

    bool Succeeded() const { return Started && ExitCode == 0; }
};

// Runs argv[0] (looked up on PATH) with argv, standard input closed, and waits for it.
TProgramRun RunProgram(const std::vector<std::string>& argv);

} // namespace snipcase
