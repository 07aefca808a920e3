#pragma once

// Starting with the desktop session: a desktop entry in $XDG_CONFIG_HOME/autostart/ that runs
// the program by its absolute path. The options dialog has no control for it; the resident
// program's --autostart on|off writes or removes the entry.

#include "core/Outcome.h"

#include <string>
#include <string_view>

namespace snipcase {

// One argument of a desktop entry's Exec key, always quoted: inside the quotes '"', '`', '$'
// and '\' take a backslash and '%' is doubled (a field code otherwise); then the string
// escapes of the file format apply ('\' doubled, tab, CR and LF as \t \r \n).
std::string DesktopExecArgument(std::string_view argument);

// The autostart entry that runs programFile, with "--data-dir DIR" when dataDir is given.
std::string AutostartEntry(std::string_view programFile, std::string_view dataDir);

// Writes the entry to autostartFile (making its folder), replacing an older one whole. Message
// says what was done, or why it failed (English, for the terminal).
Outcome EnableAutostart(const std::string& autostartFile, std::string_view programFile,
                        std::string_view dataDir);

// Removes autostartFile; one that is not there is no failure. Message as above.
Outcome DisableAutostart(const std::string& autostartFile);

} // namespace snipcase
