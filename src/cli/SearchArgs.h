#pragma once

// The --precision option shared by the search commands.

#include "cli/Cli.h"

#include <optional>

namespace snipcase::cli {

// The precision given with --precision (0..4), the default when absent, or nothing when the
// value is not one of 0..4.
std::optional<int> PrecisionOption(const ParsedArgs& parsed);

} // namespace snipcase::cli
