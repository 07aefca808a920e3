// snipcase-cli --help: every command with what it does, every option of the commands and the
// precision levels, a line each.
#include "cli/Cli.h"
#include "cli/CommandTable.h"
#include "core/search/Matcher.h"

#include <string>
#include <string_view>

namespace snipcase::cli {
namespace {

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

} // namespace

std::string HelpText() {
    static_assert(MinPrecision == 0 && MaxPrecision == 4 && DefaultPrecision == 2,
                  "the precision lines of the help");
    std::string text = "usage: snipcase-cli [--dir DIR] COMMAND ...\n"
                       "       snipcase-cli --help | --version\n\n"
                       "DIR is the category folder; without it, the folder Snipcase uses.\n\n"
                       "commands:\n";
    for (const CliCommand& command : Commands())
        text += "  " + std::string(command.Usage) + "\n      " + std::string(command.Help) + "\n";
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
