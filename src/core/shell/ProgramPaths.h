#pragma once

// Where the program's files live, derived from the running program file, the installed
// location compiled in, the XDG variables and the command line. Both programs (snipcase and
// snipcase-cli) use this one rule, so a script finds the memos of the tray program.
//
// Portable layout: a program that runs from anywhere but the installed binary folder, or that
// finds "Logs/" beside itself, keeps its data beside itself: LogDir = <program folder>/Logs/,
// settings = <program path>.ini. People who bring their old folder along rely on this.
//
// Installed layout: a program running from the compiled-in binary folder
// (CMAKE_INSTALL_PREFIX/bin) keeps LogDir in $XDG_DATA_HOME/snipcase/Logs/ and its settings in
// $XDG_CONFIG_HOME/snipcase/snipcase.ini. The decision is made by the folder, never by write
// permission: root can write anywhere.
//
// A data folder named on the command line (--data-dir, the CLI's --dir) replaces LogDir only;
// the settings file stays where the layout puts it.

#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

// Where an installed copy lives: compiled in from the install prefix.
struct TInstallLocation final {
    std::string BinDir;  // "<prefix>/bin"; empty: no installed place (always portable)
    std::string DataDir; // "<prefix>/share/snipcase": the help document
};

// The install location this build was configured for.
TInstallLocation CompiledInstallLocation();

// Everything the derivation reads besides the program file. An unset variable is nullopt.
struct TPathContext final {
    TInstallLocation Install;
    std::optional<std::string> Home;
    std::optional<std::string> XdgDataHome;
    std::optional<std::string> XdgConfigHome;
    std::optional<std::string> XdgStateHome;
    bool LogsBesideProgram = false; // "<program folder>/Logs" exists
    std::string DataDirOverride;    // named on the command line; empty when not
};

enum class TLayout { Portable, Installed };

struct TProgramPaths final {
    std::string ProgramFile; // full path of the program file, as given
    std::string ProgramDir;  // its directory, always ending in "/"
    std::string ProgramName; // file name with extension, without directory ("snipcase")
    TLayout Layout = TLayout::Portable;
    std::string LogDir;        // the data folder, ending in "/"
    bool LogDirNamed = false;  // LogDir came from the command line (never created for it)
    std::string SettingsFile;  // see the layouts above
    std::string SettingsDir;   // the folder of SettingsFile, ending in "/"
    std::string HelpFile;      // the help document, when one is installed or put beside
    std::string AutostartFile; // $XDG_CONFIG_HOME/autostart/snipcase.desktop
    // $XDG_STATE_HOME/snipcase/portal-shortcut: the hot key last bound through the desktop
    // portal (state of this machine's session, not a setting)
    std::string PortalStateFile;
    // $XDG_DATA_HOME/applications/snipcase-<hash of ProgramFile>.desktop: the entry that grants
    // a portable copy KDE's window management (KdePermission.h)
    std::string KdePermissionFile;
};

// Replaces the extension of the last path component (from its last '.') by newExtension
// (which includes its dot), or appends newExtension when the name has no '.'.
std::string ChangeFileExtension(std::string_view path, std::string_view newExtension);

// An XDG base folder: the variable's value when it is an absolute path, else home + fallback
// (".local/share", ".config"); an unset, empty or relative value means the default. Ends in
// "/".
std::string XdgBaseDir(const std::optional<std::string>& value, std::string_view home,
                       std::string_view fallback);

// Derives every path from the full program path (absolute, '/'-separated). The default
// context has no installed place, so it gives the portable layout.
TProgramPaths DeriveProgramPaths(std::string_view programFile, const TPathContext& context = {});

// Full path of the running program file (/proc/self/exe); empty when it cannot be read.
std::string RunningProgramFile();

// The context of this process: the compiled-in install location (with its links resolved,
// as /proc/self/exe resolves them), HOME (or the password database), the XDG variables,
// whether Logs/ is beside programFile, and dataDirOverride made absolute.
TPathContext CurrentPathContext(std::string_view programFile, std::string_view dataDirOverride);

// DeriveProgramPaths for the running program in this process's context.
TProgramPaths RunningProgramPaths(std::string_view dataDirOverride = {});

// Why the resident program cannot start on a data folder named on the command line, which is
// never made for it (a typing error should not make folders): "データフォルダ「DIR」が見つかりま
// せん" when nothing is there, else "データフォルダ「DIR」を開けません" with the system's reason
// on a second line (a file in its place, no permission). Empty when the folder was not named
// or is a folder.
std::string NamedDataFolderProblem(const TProgramPaths& paths);

} // namespace snipcase
