#pragma once

// Paths the program derives from its own file: the data directory beside it, the settings
// and help files named after it, and the name of its single-instance guard.

#include <string>
#include <string_view>

namespace snipcase {

struct TProgramPaths final {
    std::string ProgramFile;  // full path of the program file, as given
    std::string ProgramDir;   // its directory, always ending in "/"
    std::string ProgramName;  // file name with extension, without directory ("snipcase")
    std::string LogDir;       // ProgramDir + "Logs/"
    std::string SettingsFile; // program path with its extension replaced by ".ini" (appended
                              // when the name has none)
    std::string HelpFile;     // same with ".hlp"
};

// Replaces the extension of the last path component (from its last '.') by newExtension
// (which includes its dot), or appends newExtension when the name has no '.'.
std::string ChangeFileExtension(std::string_view path, std::string_view newExtension);

// Derives every path from the full program path (absolute, '/'-separated).
TProgramPaths DeriveProgramPaths(std::string_view programFile);

} // namespace snipcase
