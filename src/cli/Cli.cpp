#include "cli/Cli.h"
#include "cli/CommandTable.h"

#include <algorithm>
#include <ostream>

namespace snipcase::cli {

void PrintMessage(std::ostream& err, std::string_view message) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = message.find('\n', start);
        err << MessagePrefix << message.substr(start, end - start) << '\n';
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

const std::string* ParsedArgs::Option(const std::string& name) const {
    for (const auto& [key, value] : options)
        if (key == name)
            return &value;
    return nullptr;
}

bool ParsedArgs::Flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, ParsedArgs& parsed, std::ostream& err) {
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyPositional || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        const std::string name = arg.substr(2);
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            parsed.flags.push_back(name);
        } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
            if (i + 1 >= args.size()) {
                PrintMessage(err, arg + " needs a value");
                return false;
            }
            parsed.options.emplace_back(name, args[++i]);
        } else {
            PrintMessage(err, "unknown option " + arg);
            return false;
        }
    }
    return true;
}

int UsageError(CliContext& ctx, const std::string& commandName) {
    if (const CliCommand* command = FindCommand(commandName))
        ctx.err << "usage: snipcase-cli [--dir DIR] " << command->Usage << "\n";
    return ExitRefused;
}

} // namespace snipcase::cli
