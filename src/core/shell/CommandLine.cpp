#include "core/shell/CommandLine.h"

#include <algorithm>

namespace snipcase {

TResidentCommand ParseResidentCommandLine(const std::vector<std::string>& args) {
    TResidentCommand command;
    const auto has = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (has("--help")) {
        command.Action = TResidentAction::Help;
        return command;
    }
    if (has("--version")) {
        command.Action = TResidentAction::Version;
        return command;
    }
    const auto refuse = [&](std::string error) {
        command = TResidentCommand{};
        command.Action = TResidentAction::UsageError;
        command.Error = std::move(error);
        return command;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "--data-dir" || arg == "--autostart";
        if (!valued)
            return refuse(arg.rfind("-", 0) == 0 ? "unknown option " + arg
                                                 : "unexpected argument " + arg);
        if (i + 1 >= args.size() || args[i + 1].empty())
            return refuse(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--data-dir") {
            command.DataDir = value;
        } else if (value == "on" || value == "off") {
            command.Action = TResidentAction::Autostart;
            command.AutostartOn = value == "on";
        } else {
            return refuse("--autostart takes on or off, not " + value);
        }
    }
    return command;
}

std::string ResidentUsage() {
    return "usage: snipcase [--data-dir DIR] [--autostart on|off] [--help] [--version]";
}

std::string ResidentHelp() {
    return ResidentUsage() +
           "\n\n"
           "Snipcase files clipboard text as memos under categories from the system tray.\n\n"
           "  --data-dir DIR     keep the category files in DIR instead of the usual folder\n"
           "  --autostart on     start Snipcase with the desktop session (writes\n"
           "                     $XDG_CONFIG_HOME/autostart/snipcase.desktop)\n"
           "  --autostart off    stop starting it with the session (removes that file)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n";
}

} // namespace snipcase
