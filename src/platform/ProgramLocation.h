#pragma once

// Where the running program file lives, read from /proc/self/exe, and the paths derived from
// it (data directory, settings file, help file: see core/shell/ProgramPaths.h).

#include "core/shell/ProgramPaths.h"

#include <string>

namespace snipcase {

// Full path of the running program file; empty when /proc/self/exe cannot be read.
std::string RunningProgramFile();

// DeriveProgramPaths(RunningProgramFile()).
TProgramPaths RunningProgramPaths();

} // namespace snipcase
