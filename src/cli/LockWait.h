#pragma once

// --wait SECONDS, shared by every command that writes. Snipcase's locks never wait: a file busy
// in another process is an I/O error. A script may rather wait for the other writer, so such a
// command runs its whole operation again (finding the category, opening and locking its files
// anew, since a compaction may have replaced a file meanwhile) until it goes through or the
// time is up. Only a lock conflict is retried; any other failure ends the command at once.

#include "cli/Cli.h"

#include <functional>

namespace snipcase::cli {

// The option's name, to list among a command's valued options.
inline constexpr const char* WaitOption = "wait";

// Reads --wait: seconds (a non-negative decimal number), 0 when the option is absent. False
// for any other value.
bool ParseWait(const ParsedArgs& parsed, double& seconds);

// Runs attempt, and runs it again while it fails because a file was locked elsewhere and the
// deadline seconds from now has not passed. What an attempt writes to out and err is held
// back; only the last attempt's output is written. Returns the last attempt's exit status.
int RunWaiting(CliContext& ctx, double seconds, const std::function<int(CliContext&)>& attempt);

} // namespace snipcase::cli
