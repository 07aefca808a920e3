// The commands of snipcase-cli, in the order --help lists them. A command is a handler
// (declared in CommandTable.h, defined in the file of its command) and a row here.
#include "cli/CommandTable.h"

#include <algorithm>
#include <iterator>

namespace snipcase::cli {
namespace {

using enum DataFolder;

constexpr CliCommand Table[] = {
    {"categories", "categories", CategoriesCommand, Make, "the category names, one per line"},
    {"count", "count CATEGORY", CountCommand, Make, "the number of live memos of the category"},
    {"list", "list CATEGORY", ListCommand, Make,
     "one line per live memo, newest first: its number, fields and offsets, TAB-separated"},
    {"show", "show CATEGORY NO", ShowCommand, Make,
     "the text of memo NO (the numbers list prints)"},
    {"add", "add CATEGORY [--subject S] [--window W] [--url U] [--wait SECONDS] < TEXT", AddCommand,
     Make, "appends a memo whose text is read from standard input"},
    {"compact", "compact CATEGORY [--wait SECONDS]", CompactCommand, Make,
     "drops the deleted memos from the category's file"},
    {"merge", "merge CATEGORY [--wait SECONDS]", MergeCommand, Make,
     "merges a sync tool's conflict copies of the category into its file and moves them into "
     "merged/"},
    {"grep", "grep CATEGORY [--precision P] [--count] TEXT", GrepCommand, Make,
     "the memos in which any keyword of TEXT occurs, as list prints them"},
    // match works on its arguments alone: it leaves the disk as it is.
    {"match", "match [--precision P] TEXT KEYWORD", MatchCommand, Leave,
     "where KEYWORD occurs in TEXT: START LENGTH in bytes of Shift_JIS, or none"},
    {"new", "new NAME [--wait SECONDS]", NewCommand, Make, "creates an empty category"},
    {"delete", "delete NAME [--wait SECONDS]", DeleteCommand, Make,
     "deletes the category's file, without asking"},
    {"rename", "rename NAME NEWNAME [--wait SECONDS]", RenameCommand, Make,
     "renames the category to NEWNAME"},
    {"remove", "remove CATEGORY NO... [--wait SECONDS]", RemoveCommand, Make,
     "marks memos NO... deleted"},
    {"copy", "copy CATEGORY NO... DEST [--wait SECONDS]", CopyCommand, Make,
     "appends memos NO... to the category DEST"},
    {"move", "move CATEGORY NO... DEST [--wait SECONDS]", MoveCommand, Make,
     "copies memos NO... to DEST, then marks them deleted"},
    {"edit",
     "edit CATEGORY NO [--subject S] [--window W] [--url U] [--body - < TEXT] [--wait SECONDS]",
     EditCommand, Make,
     "saves memo NO with the given fields or text as a new copy; the old one is marked deleted"},
};

} // namespace

std::span<const CliCommand> Commands() {
    return Table;
}

const CliCommand* FindCommand(std::string_view name) {
    const auto* found = std::find_if(std::begin(Table), std::end(Table),
                                     [&](const CliCommand& c) { return c.Name == name; });
    return found == std::end(Table) ? nullptr : found;
}

} // namespace snipcase::cli
