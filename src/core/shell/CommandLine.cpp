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
        if (arg == "--register") {
            command.Register = true;
            continue;
        }
        const bool valued = arg == "--data-dir" || arg == "--autostart" ||
                            arg == "--gnome-shortcut" || arg == "--kde-permission";
        if (!valued)
            return refuse(arg.rfind("-", 0) == 0 ? "unknown option " + arg
                                                 : "unexpected argument " + arg);
        if (i + 1 >= args.size() || args[i + 1].empty())
            return refuse(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--data-dir") {
            command.DataDir = value;
        } else if (value != "on" && value != "off") {
            return refuse(arg + " takes on or off, not " + value);
        } else if (arg == "--autostart") {
            command.Action = TResidentAction::Autostart;
            command.AutostartOn = value == "on";
        } else if (arg == "--gnome-shortcut") {
            command.Action = TResidentAction::GnomeShortcut;
            command.GnomeShortcutOn = value == "on";
        } else {
            command.Action = TResidentAction::KdePermission;
            command.KdePermissionOn = value == "on";
        }
    }
    return command;
}

std::string ResidentUsage() {
    return "usage: snipcase [--data-dir DIR] [--register] [--autostart on|off] "
           "[--gnome-shortcut on|off] [--kde-permission on|off] [--help] [--version]";
}

std::string ResidentHelp() {
    return ResidentUsage() +
           "\n\n"
           "Snipcase files clipboard text as memos under categories from the system tray.\n\n"
           "  --data-dir DIR     keep the category files in DIR instead of the usual folder\n"
           "  --register         open the registration window as the hot key does (starts\n"
           "                     Snipcase first when it does not run); bind it to a key in\n"
           "                     desktops where programs cannot have global keys\n"
           "  --autostart on     start Snipcase with the desktop session (writes\n"
           "                     $XDG_CONFIG_HOME/autostart/snipcase.desktop)\n"
           "  --autostart off    stop starting it with the session (removes that file)\n"
           "  --gnome-shortcut on   make the hot key of the options a GNOME keyboard shortcut\n"
           "                     that runs snipcase --register (through gsettings)\n"
           "  --gnome-shortcut off  remove that shortcut again\n"
           "  --kde-permission on   let KDE Plasma tell this copy the title of the window in\n"
           "                     front (writes a hidden entry for this program's path to\n"
           "                     $XDG_DATA_HOME/applications/; a copy outside the installed\n"
           "                     place writes it by itself on a Plasma Wayland session)\n"
           "  --kde-permission off  remove that entry again\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n";
}

} // namespace snipcase
