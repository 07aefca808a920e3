#pragma once

// The copies that sync tools make of a category file when two machines changed it while apart.
// Each tool names its copy after the file with a mark of its own before the extension:
//   Syncthing  NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE7.log
//   Nextcloud  NAME (conflicted copy YYYY-MM-DD HHMMSS).log
//   Dropbox    NAME (HOST's conflicted copy YYYY-MM-DD).log
// Such a file is a copy of category NAME, not a category of its own, whenever NAME is listed:
// its memos belong in NAME's file (MergeCopies.h) and the catalogue shows NAME once.

#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

// Which tool made a conflict copy.
enum class ConflictTool { Syncthing, Nextcloud, Dropbox };

struct ConflictName {
    std::string Base; // the category name the copy was made of (CP932, like the name)
    ConflictTool Tool = ConflictTool::Syncthing;
};

// The base of a category name that a sync tool's conflict copy carries (the file name less
// its ".log"), or nothing for any other name. The marks are ASCII and start with a byte that
// is never the trail byte of a CP932 character, so the base is always a whole CP932 name.
std::optional<ConflictName> ParseConflictName(std::string_view name);

} // namespace snipcase
