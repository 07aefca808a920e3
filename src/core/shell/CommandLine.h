#pragma once

// The resident program's command line. It is read before the instance guard and before any
// display is opened, so --help, --version, --autostart, --gnome-shortcut and --kde-permission
// work from a plain terminal.

#include <string>
#include <vector>

namespace snipcase {

// The program's version, as the version dialog shows it ("1.2").
const char* ProgramVersion();

enum class TResidentAction {
    Run,
    Help,
    Version,
    Autostart,
    GnomeShortcut,
    KdePermission,
    UsageError
};

struct TResidentCommand final {
    TResidentAction Action = TResidentAction::Run;
    std::string DataDir;          // --data-dir DIR; empty when not given
    bool AutostartOn = false;     // --autostart on (true) or off (false)
    bool GnomeShortcutOn = false; // --gnome-shortcut on (true) or off (false)
    bool KdePermissionOn = false; // --kde-permission on (true) or off (false)
    // --register: the running copy (or this one, once it runs) acts as on its hot key.
    bool Register = false;
    std::string Error; // for UsageError: what was wrong, one line without newline
};

// Reads the arguments after the program name. --help and --version win over everything
// else; an unknown option, a missing value or an argument that is no option is a usage error.
TResidentCommand ParseResidentCommandLine(const std::vector<std::string>& args);

// "usage: snipcase [--data-dir DIR] [--register] [--autostart on|off] ..."
std::string ResidentUsage();

// The --help text: the usage line and one line per option.
std::string ResidentHelp();

} // namespace snipcase
