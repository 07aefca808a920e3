#pragma once

// The --precision option shared by the search commands.

#include "cli/Cli.h"

#include <optional>

namespace snipcase::cli {

// The precision given with --precision (0..4), the default when absent, or nothing when the
// value is not one of 0..4.
std::optional<int> PrecisionOption(const ParsedArgs& parsed);

// Prints "--precision takes 0 to 4 (0 exact ... 4 also across blanks), not VALUE" and the
// command's usage line; returns ExitRefused.
int RefusePrecision(CliContext& ctx, const ParsedArgs& parsed, const std::string& command);

} // namespace snipcase::cli
