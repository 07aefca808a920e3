#pragma once

// snipcase-cli: a thin scripting shell over the core. Each command lives in a file of its own
// kind and is a row of the command table (CommandTable.h); main() only parses the common
// options and dispatches.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase::cli {

// Exit statuses shared by every command.
enum ExitCode : int { ExitOk = 0, ExitRefused = 1, ExitIoError = 2 };

// Every message on standard error has this form, whatever its language: each of its lines
// starts with "snipcase-cli: " (a failure's system reason is a second line of its own). Only
// the usage lines that may follow a message start with "usage: snipcase-cli" instead.
inline constexpr const char* MessagePrefix = "snipcase-cli: ";

// Writes message (UTF-8, one or more lines) to err in that form, with a final line break.
void PrintMessage(std::ostream& err, std::string_view message);

struct CliContext {
    std::filesystem::path dataDir; // the category directory (--dir, else core/shell/ProgramPaths)
    std::ostream& out;             // UTF-8 results
    std::ostream& err;             // UTF-8 messages, the program's Japanese texts
    std::istream& in;
};

using CommandFunction = int (*)(CliContext& ctx, const std::vector<std::string>& args);

// Splits args into "--name value" options (names listed in valued), "--flag" switches
// (listed in flags) and positional arguments. Returns false, with a message on err,
// for an unknown option or a missing value.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name without dashes, value
    std::vector<std::string> flags;
    const std::string* Option(const std::string& name) const;
    bool Flag(const std::string& name) const;
};
bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, ParsedArgs& parsed, std::ostream& err);

// Prints "usage: snipcase-cli [--dir DIR] <usage>" for a command and returns ExitRefused.
int UsageError(CliContext& ctx, const std::string& commandName);

// The --help text: the usage, every command with what it does, every option of the commands
// and the precision levels, a line each (Help.cpp).
std::string HelpText();

} // namespace snipcase::cli
