// snipcase-cli --help: every command with what it does, every option of the commands and the
// precision levels, a line each.
#include "cli/Cli.h"
#include "core/search/Matcher.h"

#include <string_view>
#include <utility>

namespace snipcase::cli {
namespace {

// What each command does, by its name. A command without a line here is a test failure.
constexpr std::pair<std::string_view, std::string_view> CommandLines[] = {
    {"categories", "the category names, one per line"},
    {"count", "the number of live memos of the category"},
    {"list", "one line per live memo, newest first: its number, fields and offsets, TAB-separated"},
    {"show", "the text of memo NO (the numbers list prints)"},
    {"add", "appends a memo whose text is read from standard input"},
    {"compact", "drops the deleted memos from the category's file"},
    {"merge", "merges a sync tool's conflict copies of the category into its file and moves "
              "them into merged/"},
    {"grep", "the memos in which any keyword of TEXT occurs, as list prints them"},
    {"match", "where KEYWORD occurs in TEXT: START LENGTH in bytes of Shift_JIS, or none"},
    {"new", "creates an empty category"},
    {"delete", "deletes the category's file, without asking"},
    {"rename", "renames the category to NEWNAME"},
    {"remove", "marks memos NO... deleted"},
    {"copy", "appends memos NO... to the category DEST"},
    {"move", "copies memos NO... to DEST, then marks them deleted"},
    {"edit", "saves memo NO with the given fields or text as a new copy; the old one is "
             "marked deleted"},
};

constexpr std::string_view OptionLines =
    "  --subject S       add, edit: the memo's subject (one line)\n"
    "  --window W        add, edit: the title of the window the text came from (one line)\n"
    "  --url U           add, edit: the address of the page the text came from (one line)\n"
    "  --body -          edit: the new memo text, read from standard input as show prints it\n"
    "  --precision P     grep, match: how loosely keywords match, 0 to 4 (default 2)\n"
    "  --count           grep: print the number of matching memos instead of the memos\n"
    "  --wait SECONDS    commands that write: retry a file locked by another program for up "
    "to SECONDS\n";

// One line per level, MinPrecision to MaxPrecision.
constexpr std::string_view PrecisionLines =
    "  0  exact: every character as typed\n"
    "  1  case-blind: a matches A, also in full-width letters\n"
    "  2  also width-blind: full- and half-width forms, katakana sound marks (the default)\n"
    "  3  also across line breaks\n"
    "  4  also across blanks\n";

bool Described(const std::string& name) {
    for (const auto& [command, line] : CommandLines)
        if (command == name)
            return true;
    return false;
}

} // namespace

std::string HelpText() {
    static_assert(MinPrecision == 0 && MaxPrecision == 4 && DefaultPrecision == 2,
                  "the precision lines of the help");
    std::string text = "usage: snipcase-cli [--dir DIR] COMMAND ...\n"
                       "       snipcase-cli --help | --version\n\n"
                       "DIR is the category folder; without it, the folder Snipcase uses.\n\n"
                       "commands:\n";
    // In the order of the lines above; a command without a line comes last, as registered.
    for (const auto& [command, line] : CommandLines)
        for (const CommandEntry& c : Commands())
            if (c.name == command)
                text += "  " + c.usage + "\n      " + std::string(line) + "\n";
    for (const CommandEntry& c : Commands())
        if (!Described(c.name))
            text += "  " + c.usage + "\n";
    text += "\noptions of the commands:\n";
    text += OptionLines;
    text += "\nprecision levels (--precision P):\n";
    text += PrecisionLines;
    text += "\nexit status: 0 done; 1 refused (a usage error, a name refused or not found, no "
            "such memo,\n"
            "nothing found by grep or match); 2 a file or folder could not be read or "
            "written.\n";
    return text;
}

} // namespace snipcase::cli
