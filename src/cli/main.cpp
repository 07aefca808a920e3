// snipcase-cli [--dir DIR] COMMAND ...
#include "cli/Cli.h"

#include <iostream>
#include <unistd.h>

namespace {

// The directory of the running program file; the default data directory is "Logs" beside it.
std::filesystem::path ProgramDirectory(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

int PrintHelp(std::ostream& os) {
    os << "usage: snipcase-cli [--dir DIR] COMMAND ...\n\ncommands:\n";
    for (const auto& c : snipcase::cli::Commands())
        os << "  " << c.usage << "\n";
    return snipcase::cli::ExitRefused;
}

} // namespace

int main(int argc, char** argv) {
    using namespace snipcase::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path dataDir = ProgramDirectory(argv[0]) / "Logs";
    std::size_t next = 0;
    while (next < args.size() && args[next].rfind("--", 0) == 0) {
        if (args[next] == "--dir" && next + 1 < args.size()) {
            dataDir = args[next + 1];
            next += 2;
        } else if (args[next] == "--help") {
            PrintHelp(std::cout);
            return ExitOk;
        } else {
            std::cerr << "snipcase-cli: unknown option " << args[next] << "\n";
            return PrintHelp(std::cerr);
        }
    }
    if (next >= args.size())
        return PrintHelp(std::cerr);

    const std::string name = args[next];
    const std::vector<std::string> rest(args.begin() + static_cast<long>(next) + 1, args.end());
    for (const auto& c : Commands()) {
        if (c.name == name) {
            CliContext ctx{dataDir, std::cout, std::cerr, std::cin};
            const int rc = c.run(ctx, rest);
            std::cout.flush();
            return rc;
        }
    }
    std::cerr << "snipcase-cli: unknown command " << name << "\n";
    return PrintHelp(std::cerr);
}
