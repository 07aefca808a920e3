#pragma once

// The command table of snipcase-cli and the handlers it names. Adding a command: write its
// handler in a file of its own (or beside its kin), declare it below, and give it a row in
// CommandTable.cpp where --help should list it.

#include "cli/Cli.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase::cli {

// Whether main() makes the folder Snipcase uses, when it is missing and no --dir names
// another, before the command runs. A command that works on its arguments alone leaves it.
enum class DataFolder { Make, Leave };

struct CliCommand final {
    std::string_view Name;
    std::string_view Usage; // the usage line after "snipcase-cli [--dir DIR] "
    CommandFunction Run;
    DataFolder Folder;
    std::string_view Help; // what the command does, one line of --help
};

// Every command, in the order --help lists them.
std::span<const CliCommand> Commands();

// The command of that name; null when there is none.
const CliCommand* FindCommand(std::string_view name);

// CatalogueCommands.cpp
int CategoriesCommand(CliContext& ctx, const std::vector<std::string>& args);
int NewCommand(CliContext& ctx, const std::vector<std::string>& args);
int DeleteCommand(CliContext& ctx, const std::vector<std::string>& args);
int RenameCommand(CliContext& ctx, const std::vector<std::string>& args);
// ReadCommands.cpp
int CountCommand(CliContext& ctx, const std::vector<std::string>& args);
int ListCommand(CliContext& ctx, const std::vector<std::string>& args);
int ShowCommand(CliContext& ctx, const std::vector<std::string>& args);
// WriteCommands.cpp
int AddCommand(CliContext& ctx, const std::vector<std::string>& args);
int CompactCommand(CliContext& ctx, const std::vector<std::string>& args);
// MergeCommand.cpp
int MergeCommand(CliContext& ctx, const std::vector<std::string>& args);
// GrepCommand.cpp
int GrepCommand(CliContext& ctx, const std::vector<std::string>& args);
// MatchCommand.cpp
int MatchCommand(CliContext& ctx, const std::vector<std::string>& args);
// RecordCommands.cpp
int RemoveCommand(CliContext& ctx, const std::vector<std::string>& args);
int CopyCommand(CliContext& ctx, const std::vector<std::string>& args);
int MoveCommand(CliContext& ctx, const std::vector<std::string>& args);
int EditCommand(CliContext& ctx, const std::vector<std::string>& args);

} // namespace snipcase::cli
