#pragma once

// A GNOME custom keyboard shortcut that runs "snipcase --register": on desktops where no
// program may grab a global key (GNOME on Wayland), the desktop itself runs the command that
// opens the registration window. The entry lives in the media-keys settings of
// gnome-settings-daemon and is written with gsettings: the list of custom keybindings gets our
// path added (every entry the user made stays), and the entry under that path gets a name, the
// command and the settings' key combination. "off" removes our path and our entry only.

#include "core/Outcome.h"
#include "core/io/RunProgram.h"
#include "core/settings/HotKey.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

inline constexpr const char* MediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";
inline constexpr const char* CustomKeybindingSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
inline constexpr const char* CustomKeybindingsKey = "custom-keybindings";
inline constexpr const char* CustomKeybindingsFolder =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
// The shortcut's name in GNOME's keyboard settings.
inline constexpr const char* GnomeShortcutName = "Snipcase 登録画面を開く";

// A string array in the text form gsettings prints ("@as []", "['a', \"b'c\"]"); nullopt when
// text is not one.
std::optional<std::vector<std::string>> ParseGvariantStrings(std::string_view text);
// The text form gsettings reads for a string (in single quotes, ' and \ escaped), and for a
// string array.
std::string FormatGvariantString(std::string_view value);
std::string FormatGvariantStrings(const std::vector<std::string>& strings);

// The accelerator GNOME reads for combination ("<Control><Alt>c", "<Shift>7"); empty when the
// combination names no key.
std::string GnomeAccelerator(HotKeyCombination combination);

// argv as one command line for gnome-settings-daemon, which splits it as a shell would: each
// argument in single quotes, a quote inside written '\''.
std::string ShellCommandLine(const std::vector<std::string>& argv);

// Our entry's settings path for the program at programFile with dataDir (empty: the usual
// folder): a copy per program file and data folder, so that "off" of one leaves the other's.
std::string GnomeShortcutPath(std::string_view programFile, std::string_view dataDir);

// Runs gsettings with the arguments after the program name.
using TGsettings = std::function<TProgramRun(const std::vector<std::string>& args)>;
// The real one: the gsettings program found on PATH.
TProgramRun RunGsettings(const std::vector<std::string>& args);

// Adds (or updates) our shortcut: combination runs programFile --register [--data-dir DIR].
// Message says what was done or why not (English, for the terminal).
Outcome EnableGnomeShortcut(std::string_view programFile, std::string_view dataDir,
                            HotKeyCombination combination, const TGsettings& gsettings);
// Removes our shortcut; one that is not there is no failure.
Outcome DisableGnomeShortcut(std::string_view programFile, std::string_view dataDir,
                             const TGsettings& gsettings);

} // namespace snipcase
