#pragma once

// The desktop entry that grants a portable copy KDE's window management. KWin offers
// org_kde_plasma_window_management (the title of the window in front) only to a program named
// by a desktop entry with its absolute path in Exec= and the interface in
// X-KDE-Wayland-Interfaces, found among the user's applications. The installed package ships
// such an entry; a copy run from anywhere else writes a hidden one of its own, under a name
// made from its path (never snipcase.desktop, which would hide the package's menu entry), with
// a key that marks it as ours. A file without that key is never replaced nor removed.
//
// The entry grants the interface to whatever program later sits at that path.

#include "core/Outcome.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

inline constexpr std::string_view PlasmaWindowsGrant = "org_kde_plasma_window_management";
// The key that marks an entry as written by this program.
inline constexpr std::string_view KdePermissionMark = "X-Snipcase-Written";

// "snipcase-<16 hex digits>.desktop": one name per program path.
std::string KdePermissionFileName(std::string_view programFile);

// Whether XDG_CURRENT_DESKTOP (a ':'-separated list) names KDE.
bool DesktopNamesKde(const std::optional<std::string>& currentDesktop);

// The entry for programFile: hidden from menus, Exec quoted as the autostart entry quotes it.
std::string KdePermissionEntry(std::string_view programFile);

// Whether bytes are an entry this program wrote (its desktop entry group has our mark).
bool IsOwnKdePermission(std::string_view bytes);

enum class TKdePermissionWrite {
    Unchanged, // our entry for this path was there already
    Written,   // written now: KWin grants the interface from the next connection on
    NotOurs,   // a file of that name without our mark: left alone
    Failed,
};

struct TKdePermissionResult final {
    TKdePermissionWrite Result = TKdePermissionWrite::Failed;
    std::string Message; // for the terminal or a box: what was done, or why not (English)
};

// Writes the entry for programFile to entryFile (making its folder) through the crash-safe
// replace, unless our identical entry is there or the file is not ours.
TKdePermissionResult WriteKdePermission(const std::string& entryFile, std::string_view programFile);

// Removes entryFile when it is ours; a missing file is no failure, a file not ours is left and
// said so (not Ok).
Outcome RemoveKdePermission(const std::string& entryFile);

} // namespace snipcase
