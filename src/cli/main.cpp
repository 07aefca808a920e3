// snipcase-cli [--dir DIR] COMMAND ...
#include "cli/Cli.h"
#include "cli/CommandTable.h"
#include "core/shell/CommandLine.h"
#include "core/shell/DataFolder.h"
#include "core/shell/ProgramPaths.h"

#include <clocale>
#include <iostream>
#include <optional>

namespace {

// What was wrong, then the one-line usage hint.
int UsageHint(const std::string& problem) {
    if (!problem.empty())
        snipcase::cli::PrintMessage(std::cerr, problem);
    std::cerr << "usage: snipcase-cli [--dir DIR] COMMAND ... (snipcase-cli --help lists the "
                 "commands)\n";
    return snipcase::cli::ExitRefused;
}

} // namespace

int main(int argc, char** argv) {
    using namespace snipcase::cli;
    // The system's reasons for failed calls in the user's language. Only these two categories:
    // numbers (--wait) are read as the C locale writes them.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::filesystem::path> namedDir;
    std::size_t next = 0;
    while (next < args.size() && args[next].rfind("--", 0) == 0) {
        if (args[next] == "--dir" && next + 1 < args.size()) {
            namedDir = args[next + 1];
            next += 2;
        } else if (args[next] == "--help") {
            std::cout << HelpText();
            return ExitOk;
        } else if (args[next] == "--version") {
            std::cout << "snipcase-cli " << snipcase::ProgramVersion() << "\n";
            return ExitOk;
        } else if (args[next] == "--dir") {
            return UsageHint("--dir needs a value");
        } else {
            return UsageHint("unknown option " + args[next]);
        }
    }
    if (next >= args.size())
        return UsageHint("");

    const std::string name = args[next];
    const std::vector<std::string> rest(args.begin() + static_cast<long>(next) + 1, args.end());
    const CliCommand* command = FindCommand(name);
    if (command == nullptr)
        return UsageHint("unknown command " + name);
    // The folder Snipcase uses (same rule), made when missing unless the command leaves it; a
    // folder named with --dir must exist.
    std::filesystem::path dataDir;
    if (namedDir) {
        dataDir = *namedDir;
    } else {
        const snipcase::TProgramPaths paths = snipcase::RunningProgramPaths();
        if (command->Folder == DataFolder::Make)
            (void)snipcase::MakeDataFolder(paths.LogDir, false);
        dataDir = paths.LogDir;
    }
    CliContext ctx{dataDir, std::cout, std::cerr, std::cin};
    const int rc = command->Run(ctx, rest);
    std::cout.flush();
    return rc;
}
